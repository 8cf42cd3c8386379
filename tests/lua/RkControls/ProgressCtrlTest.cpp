// The progress bar: the foreground's width for each value, the ignored values, the value texts, the parts
// set once, and the sliding foreground of repeat mode, drawn in the running scene and read back.
#include <gtest/gtest.h>

#include <string>

#include "CCArray.h"
#include "CCLabelTTF.h"
#include "ProgressCtrl.h"
#include "WidgetFixture.h"

using namespace engine2d;

namespace RkCxControl
{
namespace testing
{
namespace
{

const Rgb kBlue{0, 0, 255};
const Rgb kRed{255, 0, 0};

class ProgressCtrlTest : public WidgetTest
{
  protected:
    // A 200 x 20 blue bar with a 50-point red foreground, its lower-left corner at (100, 100).
    ProgressCtrl* addBar(bool repeat = false)
    {
        ProgressCtrl* bar = ProgressCtrl::node(repeat);
        bar->setBackground(solidTexture(200, 20, kBlue));
        bar->setForeground(solidTexture(50, 20, kRed));
        bar->setAnchorPoint(CCPoint(0, 0));
        bar->setPosition(CCPoint(100, 100));
        scene->addChild(bar);
        return bar;
    }

    // The foreground is stretched by its scale rather than resized, so its visible width is the
    // product of the two: a 50-point texture at scale 2 covers 100.
    float fillWidth(ProgressCtrl* bar)
    {
        return bar->getForeground()->getContentSize().width * bar->getForeground()->getScaleX();
    }
};

// With the maximum at 100, a value of 50 fills 200 * 50 / 100 = 100 points. The fill starts one
// point in, so it covers 101 to 201 in the window: 100 and 203 stay blue, 102 and 199 are red.
TEST_F(ProgressCtrlTest, ForegroundGrowsFromOnePointInsideTheLeftEdge)
{
    ProgressCtrl* bar = addBar();
    bar->setCurrentValue(50);
    EXPECT_FLOAT_EQ(100, fillWidth(bar));
    EXPECT_EQ(CCPoint(1, 0), bar->getForeground()->getPosition());
    drawFrame();
    EXPECT_TRUE(colorNear(pixel(100, 110), kBlue)) << pixel(100, 110);
    EXPECT_TRUE(colorNear(pixel(102, 110), kRed)) << pixel(102, 110);
    EXPECT_TRUE(colorNear(pixel(199, 110), kRed)) << pixel(199, 110);
    EXPECT_TRUE(colorNear(pixel(203, 110), kBlue)) << pixel(203, 110);

    bar->setCurrentValue(0);
    EXPECT_FLOAT_EQ(0.15f, fillWidth(bar)) << "never narrower than 0.15 points";
    // One above the maximum and one below zero: both are dropped, not clamped, so the value and
    // the width stay as they were.
    for (int ignored : {101, -1})
    {
        bar->setCurrentValue(ignored);
        EXPECT_EQ(0, bar->getCurrentValue()) << ignored;
        EXPECT_FLOAT_EQ(0.15f, fillWidth(bar)) << ignored;
    }
}

// With a maximum of 1 the value 1 is already the full bar, hence the whole 200 points.
TEST_F(ProgressCtrlTest, MaximumBelowOneIsOne)
{
    ProgressCtrl* bar = addBar();
    for (int max : {0, -5})
    {
        bar->setMaxValue(max);
        EXPECT_EQ(1, bar->getMaxValue()) << max;
    }
    bar->setCurrentValue(1);
    EXPECT_FLOAT_EQ(200, fillWidth(bar));
}

// SVT_RAW prints value and maximum, while SVT_CALC prints their whole quotient: 30 / 100 gives 0
// and 100 / 100 gives 1. The label sits at the middle of the 200 x 20 bar and stays hidden until
// showValue(true).
TEST_F(ProgressCtrlTest, LabelShowsTheValueByItsType)
{
    ProgressCtrl* bar = addBar();
    ASSERT_NE(nullptr, bar->getLabel());
    EXPECT_FALSE(bar->getLabel()->getIsVisible());
    EXPECT_EQ(CCPoint(100, 10), bar->getLabel()->getPosition());
    bar->showValue(true);
    struct
    {
        int type, value;
        const char* text;
    } cases[] = {{ProgressCtrl::SVT_RAW, 30, "30/100"},
                 {ProgressCtrl::SVT_CALC, 30, "0"},
                 {ProgressCtrl::SVT_CALC, 100, "1"}};
    for (const auto& c : cases)
    {
        // The type is set before the value, so the text read below comes from an update made under
        // the new type.
        bar->setShowValueType(c.type);
        bar->setCurrentValue(c.value);
        EXPECT_STREQ(c.text, bar->getLabel()->getString());
        EXPECT_TRUE(bar->getLabel()->getIsVisible());
    }
    bar->showValue(false);
    // A new value must not bring the hidden label back.
    bar->setCurrentValue(10);
    EXPECT_FALSE(bar->getLabel()->getIsVisible());
}

// 10 is within the range, so the value stays at 0 only because a part is missing.
TEST_F(ProgressCtrlTest, PartsAreSetOnceAndNeededBeforeAValue)
{
    ProgressCtrl* bare = ProgressCtrl::node(false);
    bare->setCurrentValue(10);
    EXPECT_EQ(0, bare->getCurrentValue()) << "no parts yet";
    bare->setBackground(solidTexture(200, 20, kBlue));
    bare->setCurrentValue(10);
    EXPECT_EQ(0, bare->getCurrentValue()) << "no foreground yet";

    ProgressCtrl* bar = addBar();
    CCTexture2D* background = bar->getTexture();
    CCSprite* foreground = bar->getForeground();
    CCLabelTTF* label = bar->getLabel();
    // These textures differ in size and colour from the first ones, yet the old pointers remain,
    // so a second call replaces nothing. The two children are the foreground and the label; the
    // background is the bar's own texture.
    bar->setBackground(solidTexture(64, 8, kRed));
    bar->setForeground(solidTexture(8, 8, kBlue));
    EXPECT_EQ(background, bar->getTexture());
    EXPECT_EQ(foreground, bar->getForeground());
    EXPECT_EQ(label, bar->getLabel());
    EXPECT_EQ(2u, bar->getChildren()->count());
}

// The free width is 200 - 50 = 150, and one round takes 6 seconds, 3 each way. After 1.5 s the
// foreground is at 75, after 4.5 s it is back at 75, and after 6 s it is at the start. That
// averages 50 points a second, or about 0.83 a frame, so the tolerance of 3 covers roughly three
// frames.
TEST_F(ProgressCtrlTest, RepeatModeSlidesTheFreeWidthBackAndForth)
{
    ProgressCtrl* bar = addBar(true);
    CCSprite* foreground = bar->getForeground();
    // Repeat mode ignores values: the value stays 0 and the foreground keeps its own width.
    bar->setCurrentValue(50);
    EXPECT_EQ(0, bar->getCurrentValue());
    EXPECT_FLOAT_EQ(1, foreground->getScaleX());
    const float x0 = foreground->getPosition().x;
    // Each step is one frame of 1/60 s. After 1.5 s the foreground is halfway right, 3 s later halfway back.
    auto advance = [this](double seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i)
            step();
    };
    advance(1.5);
    EXPECT_NEAR(x0 + 75, foreground->getPosition().x, 3);
    advance(3);
    EXPECT_NEAR(x0 + 75, foreground->getPosition().x, 3);
    advance(1.5);
    EXPECT_NEAR(x0, foreground->getPosition().x, 3);
    EXPECT_EQ(1u, foreground->numberOfRunningActions()) << "runs forever";
}

} // namespace
} // namespace testing
} // namespace RkCxControl

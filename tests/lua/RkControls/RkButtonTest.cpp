// The menu button on real image files, touched through the view: the label's alignments, the item's
// images, enabled and selected states across a new listener, and the checks before and after its init.
#include <gtest/gtest.h>

#include <string>

#include "CCLabelTTF.h"
#include "CCMenuItem.h"
#include "ImageFixtures.h"
#include "RecordingScriptEngine.h"
#include "RkButton.h"
#include "TempDir.h"
#include "WidgetFixture.h"

using namespace engine2d;

namespace RkCxControl
{
namespace testing
{
namespace
{

const Rgb kRed{255, 0, 0};
const Rgb kGreen{0, 255, 0};
const Rgb kGrey{128, 128, 128};

// Counts the activations that reach its selector.
class Target : public SelectorProtocol
{
  public:
    // Reached through the native selector given to initListener, separately from the Lua function
    // name, which the recording script engine notes.
    void clicked(CCObject*) { ++clicks; }
    int clicks = 0;
};

class RkButtonTest : public WidgetTest
{
  protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        normal = image("normal.png", kRed);
        selected = image("selected.png", kGreen);
        disabled = image("disabled.png", kGrey);
    }

    // The image has the same 120 x 40 size as the button, in one opaque colour, so a single pixel
    // tells which of the three images is drawn.
    std::string image(const char* name, Rgb color)
    {
        imagefixture::Bytes rgba;
        for (int i = 0; i < 120 * 40; ++i)
            rgba.insert(rgba.end(), {color.r, color.g, color.b, 255});
        const imagefixture::Bytes file = imagefixture::rgbaPng(120, 40, rgba);
        return files.writeFile(name, std::string(file.begin(), file.end()));
    }

    // A 120 x 40 button with its lower-left corner at (100, 100), calling "clicked" when activated.
    CRkButton* addButton(int alignment = 1, const char* selectedImage = nullptr,
                         const char* disabledImage = nullptr)
    {
        // Null picks the fixture's image, whereas an empty string is passed on as it is.
        // EmptyImageNamesGiveNoImage relies on that difference.
        CRkButton* button = CRkButton::buttonWithString(
            normal.c_str(), selectedImage ? selectedImage : selected.c_str(),
            disabledImage ? disabledImage : disabled.c_str(), "OK", alignment, 20, CCSize(120, 40), "Arial");
        EXPECT_NE(nullptr, button);
        button->setPosition(CCPoint(100, 100));
        button->setListener("clicked");
        scene->addChild(button);
        step();
        return button;
    }

    // Counts the activations since the last call and then clears the engine's whole record, so a
    // second call in a row gives 0.
    int clicks()
    {
        const int count = static_cast<int>(engine.callsOf("executeCallFuncN").size());
        engine.calls.clear();
        return count;
    }

    // Reads a point 5 in from the button's corner, away from the label, which the default
    // alignment centres.
    Rgb shown()
    {
        drawFrame();
        return pixel(105, 105);
    }

    engine2d::testing::TempDir files;
    engine2d::testing::RecordingScriptEngine engine;
    std::string normal, selected, disabled;
};

// -1 marks an edge that the row does not check. Alignment 0 puts the text's left edge at 0, 1 puts
// its middle at 120 / 2 = 60, and 2 puts its right edge at 120.
TEST_F(RkButtonTest, LabelAlignmentsWithinTheGivenSize)
{
    struct
    {
        int alignment;
        float left, right;
    } cases[] = {{0, 0, -1}, {1, -1, -1}, {2, -1, 120}};
    for (const auto& c : cases)
    {
        CRkButton* button = addButton(c.alignment);
        EXPECT_EQ(CCSize(120, 40), button->getContentSize()) << "not the window's size";
        CCLabelTTF* label = button->getLabelTTF();
        const CCSize size = label->getContentSize();
        // Works the edge out from position and anchor, so the check holds whichever anchor an
        // alignment uses: a 30-point label anchored at 0.5 on x = 60 starts at 60 - 15 = 45.
        const float left = label->getPosition().x - label->getAnchorPoint().x * size.width;
        const float middle = label->getPosition().y + (0.5f - label->getAnchorPoint().y) * size.height;
        EXPECT_FLOAT_EQ(20, middle) << c.alignment;
        if (c.left >= 0)
        {
            EXPECT_FLOAT_EQ(c.left, left) << c.alignment;
        }
        if (c.right >= 0)
        {
            EXPECT_FLOAT_EQ(c.right, left + size.width) << c.alignment;
        }
        if (c.alignment == 1)
        {
            EXPECT_FLOAT_EQ(60, left + size.width / 2);
        }
        EXPECT_EQ(button->getMenuItemImage(), label->getParent());
        button->removeFromParentAndCleanup(true);
    }
}

// All the end points lie inside the button, which covers 100 to 220 by 100 to 140, so only the
// distance moved can refuse the tap.
TEST_F(RkButtonTest, TapsActivateUnlessDisabledOrMovedTooFar)
{
    addButton();
    EXPECT_TRUE(colorNear(shown(), kRed));
    tap(150, 120);
    EXPECT_EQ(1, clicks());
    drag(150, 120, 161, 120);
    EXPECT_EQ(0, clicks()) << "ended 11 points away";
    // The limit applies to each axis by itself: this drag is about 14.1 points long in a straight
    // line and still counts.
    drag(150, 120, 160, 110);
    EXPECT_EQ(1, clicks()) << "10 points on each axis";
}

TEST_F(RkButtonTest, EnabledAndSelectedLooksSurviveANewListener)
{
    CRkButton* button = addButton();
    button->setSelected(true);
    EXPECT_TRUE(colorNear(shown(), kGreen));
    button->setSelected(false);
    EXPECT_TRUE(colorNear(shown(), kRed));

    button->setEnabled(false);
    EXPECT_TRUE(colorNear(shown(), kGrey));
    tap(150, 120);
    EXPECT_EQ(0, clicks()) << "disabled";

    // Selected while still disabled, so that the listener change below has to carry both states
    // over at once.
    button->setSelected(true);
    Target target;
    EXPECT_TRUE(button->initListener(&target, menu_selector(Target::clicked)));
    EXPECT_FALSE(button->getMenuItemImage()->getIsEnabled()) << "still disabled";
    EXPECT_TRUE(button->getMenuItemImage()->getIsSelected()) << "still selected";
    // The item has to keep its lower-left anchor, or it would shift against the button.
    EXPECT_EQ(CCPoint(0, 0), button->getMenuItemImage()->getAnchorPoint());
    // Both states are undone first, because a disabled button would not react to the tap.
    button->setEnabled(true);
    button->setSelected(false);
    tap(150, 120);
    EXPECT_EQ(1, target.clicks);
    // The native target is called in addition to the function set by setListener, not in place of
    // it.
    EXPECT_EQ(1, clicks()) << "and the Lua function";
}

// The selected and disabled images are optional: the button is still created, and its normal image
// is there.
TEST_F(RkButtonTest, EmptyImageNamesGiveNoImage)
{
    CRkButton* button = addButton(1, "", "");
    auto* item = button->getMenuItemImage();
    EXPECT_EQ(nullptr, item->getSelectedImage());
    EXPECT_EQ(nullptr, item->getDisabledImage());
    EXPECT_NE(nullptr, item->getNormalImage());
}

// The setters are ignored before init, so the getters still give enabled, not selected and an
// empty listener name.
TEST_F(RkButtonTest, CallsBeforeInitAndASecondInitAreRefused)
{
    CRkButton bare;
    bare.setEnabled(false);
    bare.setSelected(true);
    bare.setListener("x");
    bare.setLabelColor(ccc3(1, 2, 3));
    EXPECT_FALSE(bare.initListener(nullptr, nullptr));
    EXPECT_TRUE(bare.getEnabled());
    EXPECT_FALSE(bare.getSelected());
    EXPECT_EQ("", bare.getListener());

    CRkButton* button = addButton();
    // The refused second init leaves the first one's label text in place.
    EXPECT_FALSE(
        button->initWithString(normal.c_str(), nullptr, nullptr, "again", 1, 20, CCSize(10, 10), "Arial"));
    EXPECT_STREQ("OK", button->getLabelTTF()->getString());
    // One channel is read from the label and another from the button, so both have to carry the
    // new colour.
    button->setLabelColor(ccc3(1, 2, 3));
    EXPECT_EQ(1, button->getLabelTTF()->getColor().r);
    EXPECT_EQ(2, button->getLabelColor().g);
    // Unlike the other two images, the normal one is required: if its file cannot be loaded, the
    // factory returns null.
    EXPECT_EQ(nullptr, CRkButton::buttonWithString("/no/such.png", nullptr, nullptr, "x", 1, 20, CCSize(1, 1),
                                                   "Arial"));
}

} // namespace
} // namespace testing
} // namespace RkCxControl

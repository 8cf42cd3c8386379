// The blink, fade and tint actions: visibility, opacity and colour at a fraction t, reverses and copies.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "CCActionColor.h"
#include "CCLayer.h"
#include "EngineDoubles.h"
#include "Held.h"

namespace engine2d
{
namespace
{

using testing::DirectorState;
using testing::Held;

// Starts fade, tint and blink actions by hand and calls update with a chosen fraction, so the
// expected opacity, colour or visibility follows from that fraction alone and no frame loop runs.
// The fixture tests share one layer: a test sets its opacity or colour, and run() then starts the
// action, which reads its starting values at that moment, and applies one update. The blink test
// and the test for nodes without colour use a plain CCNode instead.
class ColorActionTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        DirectorState::reset();
        layer = CCLayerColor::layerWithColor(ccc4(200, 100, 100, 255));
        // The factory's object belongs to the autorelease pool, so the fixture takes a reference
        // of its own and gives it back in TearDown.
        layer->retain();
    }
    void TearDown() override { layer->release(); }

    // Starts the action on the layer and updates it with t.
    void run(CCActionInterval* pAction, float t)
    {
        pAction->startWithTarget(layer);
        pAction->update(t);
    }

    CCLayerColor* layer = nullptr;
};

TEST_F(ColorActionTest, FadesTruncateToAByte)
{
    // Results are cut to an integer, not rounded: 255 * 0.5 = 127.5 gives 127 and 255 * 0.75 =
    // 191.25 gives 191.
    const struct
    {
        const char* name;
        GLubyte startOpacity;
        std::function<CCActionInterval*()> make;
        float t;
        int opacity;
    } cases[] = {
        {"fade in at 0.5", 0, [] { return CCFadeIn::actionWithDuration(1); }, 0.5f, 127},
        {"fade in at 1", 0, [] { return CCFadeIn::actionWithDuration(1); }, 1, 255},
        {"fade out at 0.25", 255, [] { return CCFadeOut::actionWithDuration(1); }, 0.25f, 191},
        {"fade out at 1", 255, [] { return CCFadeOut::actionWithDuration(1); }, 1, 0},
        {"fade to 0 from 255 at 0.5", 255, [] { return CCFadeTo::actionWithDuration(1, 0); }, 0.5f, 127},
        {"fade to 200 from 100 at 0.25", 100, [] { return CCFadeTo::actionWithDuration(1, 200); }, 0.25f,
         125},
        // Beyond the end, as a script's own update can go: the low byte of the integer.
        {"fade in at 1.2 keeps the low byte of 306", 0, [] { return CCFadeIn::actionWithDuration(1); }, 1.2f,
         50},
        {"fade out at 2 keeps the low byte of -255", 0, [] { return CCFadeOut::actionWithDuration(1); }, 2,
         1},
    };
    for (const auto& c : cases)
    {
        // Has to come before run(), since a fade to a value begins at the current opacity: 100 +
        // (200 - 100) * 0.25 = 125. Fade out ignores it: the last row starts at 0 and still gets
        // 255 * (1 - 2) = -255.
        layer->setOpacity(c.startOpacity);
        run(c.make(), c.t);
        EXPECT_EQ(layer->getOpacity(), c.opacity) << c.name;
    }
}

TEST_F(ColorActionTest, TintsMoveEachComponentOnItsOwnLine)
{
    // A tint to a colour covers part of the distance from the current colour, as in 100 + (255 -
    // 100) * 0.5 = 177.5, cut to 177. A tint by deltas adds its share: 200 - 100 * 0.5 = 150.
    const struct
    {
        const char* name;
        std::function<CCActionInterval*()> make;
        float t;
        ccColor3B color;
    } cases[] = {
        {"tint to at 0.5",
         [] { return CCTintTo::actionWithDuration(1, 0, 200, 255); },
         0.5f,
         {100, 150, 177}},
        {"tint to at 1", [] { return CCTintTo::actionWithDuration(1, 0, 200, 255); }, 1, {0, 200, 255}},
        {"tint by at 0.5",
         [] { return CCTintBy::actionWithDuration(1, -100, 0, 50); },
         0.5f,
         {150, 100, 125}},
        {"tint by at 1", [] { return CCTintBy::actionWithDuration(1, -100, 0, 50); }, 1, {100, 100, 150}},
        // Past a byte's range the low byte is kept: 200 + 100 = 300 gives 44, 100 - 200 = -100 gives 156.
        {"tint by beyond a byte",
         [] { return CCTintBy::actionWithDuration(1, 100, -200, 0); },
         1,
         {44, 156, 100}},
    };
    for (const auto& c : cases)
    {
        // Each case needs the same starting colour again, because the one before has changed the
        // layer.
        layer->setColor(ccc3(200, 100, 100));
        run(c.make(), c.t);
        const ccColor3B color = layer->getColor();
        EXPECT_EQ(color.r, c.color.r) << c.name;
        EXPECT_EQ(color.g, c.color.g) << c.name;
        EXPECT_EQ(color.b, c.color.b) << c.name;
    }
}

TEST_F(ColorActionTest, TintByCopiesAndReversesItsSignedDeltas)
{
    CCTintBy* tint = CCTintBy::actionWithDuration(2, -100, 0, 50);
    CCTintBy* copy = static_cast<CCTintBy*>(tint->copy());
    layer->setColor(ccc3(200, 100, 100));
    run(copy, 1);
    EXPECT_EQ(layer->getColor().r, 100);
    EXPECT_EQ(layer->getColor().b, 150);
    // copy() hands its caller a reference, unlike the autoreleased factory results, so it is
    // released here.
    copy->release();

    // Continues from the colour the copy left, (100, 100, 150). The negated deltas 100, 0 and -50
    // lead back to (200, 100, 100), so this part depends on the run above.
    CCActionInterval* back = tint->reverse();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getDuration(), 2);
    run(back, 1);
    EXPECT_EQ(layer->getColor().r, 200);
    EXPECT_EQ(layer->getColor().g, 100);
    EXPECT_EQ(layer->getColor().b, 100);
}

TEST_F(ColorActionTest, FadeReversesSwapAndToFormsHaveNone)
{
    CCActionInterval* fadeInBack = CCFadeIn::actionWithDuration(3)->reverse();
    EXPECT_NE(dynamic_cast<CCFadeOut*>(fadeInBack), nullptr);
    EXPECT_EQ(fadeInBack->getDuration(), 3);
    // The cast gives null for a null reverse too, so one check covers both a missing reverse and a
    // wrong class.
    EXPECT_NE(dynamic_cast<CCFadeIn*>(CCFadeOut::actionWithDuration(1)->reverse()), nullptr);
    EXPECT_EQ(CCFadeTo::actionWithDuration(1, 9)->reverse(), nullptr);
    EXPECT_EQ(CCTintTo::actionWithDuration(1, 1, 2, 3)->reverse(), nullptr);

    CCFadeTo* fade = CCFadeTo::actionWithDuration(1, 40);
    CCFadeTo* copy = static_cast<CCFadeTo*>(fade->copy());
    layer->setOpacity(200);
    run(copy, 1);
    EXPECT_EQ(layer->getOpacity(), 40);
    copy->release();
}

TEST_F(ColorActionTest, ANodeWithoutColourIsLeftAsItIs)
{
    Held<CCNode> node;
    // A braced list in a range-for needs a single element type, hence the casts to the common
    // base.
    for (CCActionInterval* action :
         {static_cast<CCActionInterval*>(CCFadeIn::actionWithDuration(1)),
          static_cast<CCActionInterval*>(CCFadeTo::actionWithDuration(1, 3)),
          static_cast<CCActionInterval*>(CCTintTo::actionWithDuration(1, 1, 2, 3)),
          static_cast<CCActionInterval*>(CCTintBy::actionWithDuration(1, 1, 2, 3))})
    {
        action->startWithTarget(node.get());
        action->update(0.5f);
        EXPECT_EQ(action->getTarget(), node.get());
    }
}

TEST(BlinkAction, VisibleInTheSecondHalfOfEachSliceUntilDone)
{
    Held<CCNode> node;
    CCBlink* blink = CCBlink::actionWithDuration(1, 5);
    blink->startWithTarget(node.get());
    // Five blinks make slices of 0.2. At 0.39 the time within the slice is 0.19, past 0.1, so the
    // node shows; at 0.81 it is 0.01, so it is hidden.
    const struct
    {
        float t;
        bool visible;
    } samples[] = {{0.05f, false}, {0.15f, true},  {0.25f, false},
                   {0.39f, true},  {0.81f, false}, {0.95f, true}};
    for (const auto& s : samples)
    {
        blink->update(s.t);
        EXPECT_EQ(node->getIsVisible(), s.visible) << s.t;
    }

    // Once done the visibility stays as the last update left it.
    node->setIsVisible(false);
    // The first step leaves the elapsed time at 0, and the second brings it to the full duration
    // of 1.
    blink->step(0);
    blink->step(1);
    EXPECT_TRUE(blink->isDone());
    EXPECT_FALSE(node->getIsVisible());

    CCActionInterval* back = blink->reverse();
    ASSERT_NE(dynamic_cast<CCBlink*>(back), nullptr);
    back->startWithTarget(node.get());
    back->update(0.15f);
    EXPECT_TRUE(node->getIsVisible());
    // Going back to an earlier time hides the node again: visibility depends on t, not on the
    // updates before.
    back->update(0.05f);
    EXPECT_FALSE(node->getIsVisible());
}

} // namespace
} // namespace engine2d

// The progress actions on a progress timer (without a sprite: the percentage alone is what they drive).
#include <gtest/gtest.h>

#include <cfloat>
#include <memory>

#include "CCActionProgressTimer.h"
#include "CCProgressTimer.h"
#include "EngineDoubles.h"
#include "Held.h"

namespace engine2d
{
namespace
{

using testing::DirectorState;
using testing::Held;

// Runs the progress actions by calling startWithTarget, update and step directly, then reads the
// percentage they leave on the timer. The percentage has to be set before startWithTarget, because
// that call fixes the value a CCProgressTo interpolates from. SetUp resets the director state
// ahead of each test, and each test works on a timer of its own.
class ProgressActionTest : public ::testing::Test
{
  protected:
    void SetUp() override { DirectorState::reset(); }
    Held<CCProgressTimer> timer;
};

TEST_F(ProgressActionTest, ProgressToRunsFromTheTimersPercentageAndAFullTimerFromEmpty)
{
    const struct
    {
        float start, expectedAtHalf;
    } cases[] = {{30, 40}, {100, 25}, {0, 25}};
    // The expected value is start + (50 - start) * t, so 30 gives 40 at half-way. A timer at 100
    // counts as starting from 0 and reads 25, the same as an empty one.
    for (const auto& c : cases)
    {
        timer->setPercentage(c.start);
        CCProgressTo* action = CCProgressTo::actionWithDuration(1, 50);
        action->startWithTarget(timer.get());
        action->update(0.5f);
        EXPECT_FLOAT_EQ(timer->getPercentage(), c.expectedAtHalf) << "from " << c.start;
        action->update(1);
        EXPECT_FLOAT_EQ(timer->getPercentage(), 50);
    }
}

TEST_F(ProgressActionTest, ProgressFromToRunsBetweenItsValuesAndReversesThem)
{
    CCProgressFromTo* action = CCProgressFromTo::actionWithDuration(2, 20, 80);
    action->startWithTarget(timer.get());
    // 20 + (80 - 20) * 0.25 = 35.
    action->update(0.25f);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 35);

    CCActionInterval* reverse = action->reverse();
    ASSERT_NE(dynamic_cast<CCProgressFromTo*>(reverse), nullptr);
    EXPECT_FLOAT_EQ(reverse->getDuration(), 2);
    reverse->startWithTarget(timer.get());
    reverse->update(0);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 80);
    reverse->update(1);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 20);
    EXPECT_EQ(CCProgressTo::actionWithDuration(1, 50)->reverse(), nullptr);
}

TEST_F(ProgressActionTest, CopiesKeepDurationAndValues)
{
    timer->setPercentage(10);
    // The copy comes with a reference the caller owns. The deleter gives it up through release,
    // since the object is reference counted and must not be deleted directly.
    std::unique_ptr<CCObject, void (*)(CCObject*)> toCopy(CCProgressTo::actionWithDuration(3, 70)->copy(),
                                                          [](CCObject* p) { p->release(); });
    std::unique_ptr<CCObject, void (*)(CCObject*)> fromToCopy(
        CCProgressFromTo::actionWithDuration(4, 90, 60)->copy(), [](CCObject* p) { p->release(); });
    CCProgressTo* to = dynamic_cast<CCProgressTo*>(toCopy.get());
    CCProgressFromTo* fromTo = dynamic_cast<CCProgressFromTo*>(fromToCopy.get());
    ASSERT_TRUE(to && fromTo);
    EXPECT_FLOAT_EQ(to->getDuration(), 3);
    EXPECT_FLOAT_EQ(fromTo->getDuration(), 4);
    to->startWithTarget(timer.get());
    to->update(1);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 70);
    fromTo->startWithTarget(timer.get());
    fromTo->update(0);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 90);
}

TEST_F(ProgressActionTest, OtherTargetsAndNoTargetChangeNothing)
{
    Held<CCNode> node;
    CCProgressTo* action = CCProgressTo::actionWithDuration(1, 50);
    timer->setPercentage(30);
    action->startWithTarget(timer.get());
    action->startWithTarget(node.get());
    action->update(0.5f);
    action->startWithTarget(nullptr);
    action->update(0.5f);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 30);
    // This start records 30. setTarget later puts the timer back without a new start, so update(0)
    // writes the recorded 30 over the 90.
    action->startWithTarget(timer.get());
    timer->setPercentage(90);
    action->startWithTarget(nullptr);
    action->setTarget(timer.get());
    action->update(0);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 30) << "a start on nil keeps the previous start value";
}

TEST_F(ProgressActionTest, ZeroDurationSetsTheStartThenTheTarget)
{
    timer->setPercentage(10);
    CCProgressTo* action = CCProgressTo::actionWithDuration(0, 60);
    EXPECT_EQ(action->getDuration(), FLT_EPSILON);
    // The first step ignores its 0.016 and writes t = 0, which leaves 10. The second adds 0.016,
    // far more than FLT_EPSILON, so t is held at 1 and the timer reads 60.
    action->startWithTarget(timer.get());
    action->step(0.016f);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 10);
    action->step(0.016f);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 60);
    EXPECT_TRUE(action->isDone());
}

} // namespace
} // namespace engine2d

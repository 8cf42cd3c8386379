// The action root's tag, description and copy, its update without a target, and the follow action's limits.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CCAction.h"
#include "CCActionInstant.h"
#include "CCActionInterval.h"
#include "CCActionManager.h"
#include "CCAutoreleasePool.h"
#include "CCNode.h"
#include "CCScheduler.h"
#include "EngineDoubles.h"
#include "Held.h"

namespace engine2d
{
namespace
{

using testing::DirectorState;
using testing::Held;

std::string describe(CCAction* pAction)
{
    // description() returns an array that the caller must free with delete[]. The returned string
    // is a copy, made before the array goes.
    std::unique_ptr<char[]> text(pAction->description());
    return text.get();
}

TEST(Action, ANewActionHasNoTagAndACopyKeepsOnlyTheTag)
{
    Held<CCAction> action;
    EXPECT_EQ(action->getTag(), kCCActionTagInvalid);
    EXPECT_EQ(describe(action.get()), "<CCAction | Tag = -1>");

    Held<CCNode> node;
    action->setTag(7);
    action->startWithTarget(node.get());
    EXPECT_EQ(action->getTarget(), node.get());
    // A copy starts out idle: it takes over the tag, but neither the target nor the original
    // target of the running action. It comes with one reference that the caller must release.
    CCAction* copy = static_cast<CCAction*>(action->copy());
    EXPECT_EQ(copy->getTag(), 7);
    EXPECT_EQ(copy->getTarget(), nullptr);
    EXPECT_EQ(copy->getOriginalTarget(), nullptr);
    EXPECT_EQ(copy->retainCount(), 1u);
    EXPECT_FALSE(copy->isPoolManaged()) << "the caller owns the copy";
    copy->release();

    action->stop();
    EXPECT_EQ(action->getTarget(), nullptr);
    EXPECT_EQ(action->getOriginalTarget(), node.get()) << "kept so the manager finds the action";
}

// Turns its target, with no check of its own that there is one.
class Spin : public CCActionInterval
{
  public:
    Spin() { initWithDuration(1); }
    // Counts how often an update got as far as the target, which tells a skipped update from one
    // that changed nothing visible.
    int updates = 0;

  protected:
    // Reached through update(), which has to make sure that there is a target. Without that check
    // the line below would dereference null.
    void updateTarget(ccTime t) override
    {
        ++updates;
        m_pTarget->setRotation(90 * t);
    }
};

// Lets go of the node it is called with.
class Releaser : public CCNode
{
  public:
    // The signature matches callfuncN_selector, so a call-back action can pass in its own target
    // and have it released.
    void let(CCNode* pNode) { pNode->release(); }
};

class TargetGoneTest : public ::testing::Test
{
  protected:
    void TearDown() override
    {
        CCActionManager::purgeSharedManager();
        CCScheduler::purgeSharedScheduler();
        CCPoolManager::getInstance()->pop();
    }
};

TEST_F(TargetGoneTest, AnActionWhoseNodeDiedBeforeItsStepChangesNothing)
{
    CCNode* pNode = new CCNode();
    Held<Spin> spin;
    // Starting an action does not retain the node. The release below therefore destroys it, and
    // the action's target must read as null afterwards instead of pointing at freed memory.
    spin->startWithTarget(pNode);
    spin->update(0.5f);
    EXPECT_EQ(spin->updates, 1);
    pNode->release();
    EXPECT_EQ(spin->getTarget(), nullptr);
    // Both ways into the action are tried, the timed step and the direct update, and neither may
    // reach updateTarget. The counter stays at 1.
    spin->step(0.1f);
    spin->update(0.5f);
    EXPECT_EQ(spin->updates, 1);
}

TEST_F(TargetGoneTest, AnActionWhoseNodeDiesEarlierInTheSameStepChangesNothing)
{
    // Stepped by its holder, not by the manager (whose record keeps the node): the call-back's release
    // ends the node inside the sequence's first step, before the spin starts.
    CCNode* pNode = new CCNode();
    Held<Releaser> releaser;
    Held<Spin> spin;
    // The call-back takes no time, so it fires as soon as the sequence is stepped, and the spin
    // fills the remaining second. The test does not release the node itself, since the call-back
    // gives up its only reference.
    CCSequence* pSequence = CCSequence::actionOneTwo(
        CCCallFuncN::actionWithTarget(releaser.get(), callfuncN_selector(Releaser::let)), spin.get());
    pSequence->startWithTarget(pNode);
    pSequence->step(0);
    // Half a second would be the middle of the spin if the node were still alive.
    pSequence->step(0.5f);
    EXPECT_EQ(pSequence->getTarget(), nullptr);
    EXPECT_EQ(spin->updates, 0);
}

class FollowTest : public ::testing::Test
{
  protected:
    void SetUp() override { DirectorState::reset(); }
    void TearDown() override
    {
        CCActionManager::purgeSharedManager();
        CCScheduler::purgeSharedScheduler();
    }

    // Where the follow puts its target for a followed node at this position.
    CCPoint followAt(CCFollow* pFollow, CCPoint followedAt)
    {
        // The position has to be set before the step, because the follow reads it there. A step of
        // zero time is enough, as the result depends on where the followed node is and not on
        // elapsed time.
        followed->setPosition(followedAt);
        pFollow->step(0);
        return target->getPosition();
    }

    Held<CCNode> target, followed;
};

TEST_F(FollowTest, AWorldWiderThanTheWindowClampsTheTargetToIt)
{
    CCFollow* follow = CCFollow::actionWithTarget(followed.get(), CCRect(0, 0, 2000, 640));
    ASSERT_NE(follow, nullptr);
    EXPECT_TRUE(follow->isBoundarySet());
    follow->startWithTarget(target.get());
    // The window is 960 by 640, so the target's x is 480 minus the followed x, kept between 960 -
    // 2000 = -1040 and 0. For 1500 that gives -1020. For 2000 it would be -1520, which is raised
    // to -1040, and for 0 it would be 480, which is lowered to 0.
    const struct
    {
        CCPoint followed;
        float x;
    } cases[] = {
        {{0, 100}, 0}, {{480, 320}, 0}, {{1500, 320}, -1020}, {{2000, 0}, -1040}, {{5000, 900}, -1040}};
    for (const auto& c : cases)
    {
        CCPoint at = followAt(follow, c.followed);
        EXPECT_EQ(at.x, c.x) << c.followed.x;
        EXPECT_EQ(at.y, 0) << "the world is exactly as high as the window";
    }
}

TEST_F(FollowTest, WithoutLimitsTheFollowedNodeStaysInTheMiddle)
{
    CCFollow* follow = CCFollow::actionWithTarget(followed.get());
    follow->startWithTarget(target.get());
    // The target moves by the distance from the followed node to the middle of the window: 480 -
    // 100 = 380 and 320 - 50 = 270.
    CCPoint at = followAt(follow, CCPoint(100, 50));
    EXPECT_EQ(at.x, 380);
    EXPECT_EQ(at.y, 270);
}

TEST_F(FollowTest, AWorldInsideTheWindowNeverMovesTheTarget)
{
    CCFollow* follow = CCFollow::actionWithTarget(followed.get(), CCRect(0, 0, 500, 300));
    follow->startWithTarget(target.get());
    // A position that the follow would not produce by itself. The world of 500 by 300 fits into
    // the window, so there is nothing to scroll and the target must stay exactly here.
    target->setPosition(CCPoint(7, 8));
    CCPoint at = followAt(follow, CCPoint(900, 600));
    EXPECT_EQ(at.x, 7);
    EXPECT_EQ(at.y, 8);
}

TEST_F(FollowTest, TheFollowEndsWhenTheFollowedNodeLeavesTheStage)
{
    // Both nodes have to be on the stage. The target's actions run only while it is active, and
    // the follow counts as done once the followed node is not.
    followed->onEnter();
    target->onEnter();
    target->runAction(CCFollow::actionWithTarget(followed.get()));
    CCScheduler::sharedScheduler()->tick(0.1f);
    EXPECT_EQ(target->numberOfRunningActions(), 1u);
    // Leaving the stage removes nothing by itself. The next tick steps the follow, finds it done
    // and takes it off the target.
    followed->onExit();
    CCScheduler::sharedScheduler()->tick(0.1f);
    EXPECT_EQ(target->numberOfRunningActions(), 0u);
    target->onExit();
}

TEST_F(FollowTest, CopiesShareTheFollowedNodeWhichIsReleasedOnceEach)
{
    // Created with new rather than by the factory, so no pool reference is involved and the
    // releases below destroy both actions at once. The count of followed goes from 1 to 2 with the
    // first action, to 3 with the copy, and back to 1.
    CCFollow* follow = new CCFollow();
    ASSERT_TRUE(follow->initWithTarget(followed.get(), CCRect(0, 0, 2000, 640)));
    follow->setTag(4);
    EXPECT_EQ(followed->retainCount(), 2u);
    CCFollow* copy = static_cast<CCFollow*>(follow->copy());
    EXPECT_EQ(followed->retainCount(), 3u);
    EXPECT_EQ(copy->getTag(), 4);
    EXPECT_TRUE(copy->isBoundarySet());
    copy->startWithTarget(target.get());
    EXPECT_EQ(followAt(copy, CCPoint(2000, 0)).x, -1040) << "the limits came along";
    copy->stop();
    EXPECT_EQ(followed->retainCount(), 3u) << "stopping keeps the followed node";
    copy->release();
    follow->release();
    EXPECT_EQ(followed->retainCount(), 1u);
}

TEST_F(FollowTest, ANullFollowedNodeIsRefused)
{
    // Both factories hand back null instead of an action that would have nothing to follow, so
    // callers have to check the result.
    EXPECT_EQ(CCFollow::actionWithTarget(nullptr), nullptr);
    EXPECT_EQ(CCFollow::actionWithTarget(nullptr, CCRect(0, 0, 10, 10)), nullptr);
}

} // namespace
} // namespace engine2d

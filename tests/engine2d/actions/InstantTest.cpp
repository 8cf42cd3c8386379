// The instant actions and the call-func family: effects at start, copies and reverses, native selectors and
// script names, and call-backs that change the running actions.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "CCActionInstant.h"
#include "CCActionInterval.h"
#include "CCActionManager.h"
#include "CCAutoreleasePool.h"
#include "CCNode.h"
#include "CCScheduler.h"
#include "CCSprite.h"
#include "Held.h"
#include "ProbeAction.h"
#include "RecordingScriptEngine.h"

namespace engine2d
{
namespace
{

using testing::Held;
using testing::Log;
using testing::RecordingScriptEngine;

// The tests drive the real shared manager and scheduler, so what one test leaves running must not
// reach the next. TearDown runs before the members are destroyed, so actions released by the
// purges and the pool can still reach the node and the log.
class InstantTest : public ::testing::Test
{
  protected:
    void TearDown() override
    {
        CCActionManager::purgeSharedManager();
        CCScheduler::purgeSharedScheduler();
        CCPoolManager::getInstance()->pop();
    }

    // Ticks the scheduler rather than the manager itself. Tests that depend on frames call
    // node->onEnter() before running actions and onExit() at the end.
    void frame(ccTime dt = 0.1f) { CCScheduler::sharedScheduler()->tick(dt); }

    Held<CCNode> node;
    Log log;
};

TEST_F(InstantTest, VisibilityActionsWorkAtStartAndTheirCopiesAndReversesKeepTheirKind)
{
    struct Case
    {
        const char* name;
        CCActionInstant* action;
        bool visibleBefore, visibleAfter;
        // A reference is enough, as type_info objects live until the program ends.
        const std::type_info& reverse;
    };
    const Case cases[] = {
        {"show", CCShow::action(), false, true, typeid(CCHide)},
        {"hide", CCHide::action(), true, false, typeid(CCShow)},
        {"toggle on", CCToggleVisibility::action(), false, true, typeid(CCToggleVisibility)},
        {"toggle off", CCToggleVisibility::action(), true, false, typeid(CCToggleVisibility)},
    };
    for (const Case& c : cases)
    {
        // copy() hands over an owned reference; autorelease passes it to the pool that TearDown
        // pops.
        CCActionInstant* copy = static_cast<CCActionInstant*>(c.action->copy());
        copy->autorelease();
        EXPECT_EQ(typeid(*copy), typeid(*c.action)) << c.name;
        for (CCActionInstant* action : {c.action, copy})
        {
            // Set again for each action, because the previous start changed it. Without this the
            // "toggle on" copy would start from true and end at false.
            node->setIsVisible(c.visibleBefore);
            // An instant action reports done even before it is started.
            EXPECT_TRUE(action->isDone());
            action->startWithTarget(node.get());
            EXPECT_EQ(node->getIsVisible(), c.visibleAfter) << c.name;
            action->step(0.5f);
            EXPECT_EQ(node->getIsVisible(), c.visibleAfter) << c.name << ": a step changes nothing";
        }
        EXPECT_EQ(typeid(*c.action->reverse()), c.reverse) << c.name;
        // Starting without a target has to be harmless; there is no result to compare, the call
        // just has to return.
        c.action->startWithTarget(nullptr);
    }
}

TEST_F(InstantTest, ToggleRunTwiceRestoresTheVisibilityItFound)
{
    node->setIsVisible(false);
    // No frame is ticked, so both effects come from runAction itself: false becomes true, then
    // false again.
    node->runAction(CCToggleVisibility::action());
    node->runAction(CCToggleVisibility::action());
    EXPECT_FALSE(node->getIsVisible());
}

TEST_F(InstantTest, FlipsSetASpritesFlipReverseToTheOppositeAndLeaveOtherNodesAlone)
{
    Held<CCSprite> sprite;
    CCFlipX* flipX = CCFlipX::actionWithFlipX(true);
    CCFlipY* flipY = CCFlipY::actionWithFlipY(true);
    flipX->startWithTarget(sprite.get());
    flipY->startWithTarget(sprite.get());
    EXPECT_TRUE(sprite->isFlipX());
    EXPECT_TRUE(sprite->isFlipY());

    CCFiniteTimeAction* unflipX = flipX->reverse();
    // Checked with ASSERT because the next lines rely on the reverse being a flip; reversing
    // actionWithFlipX(true) gives one that sets false.
    ASSERT_EQ(typeid(*unflipX), typeid(CCFlipX));
    unflipX->startWithTarget(sprite.get());
    EXPECT_FALSE(sprite->isFlipX());
    CCFlipY* copyY = static_cast<CCFlipY*>(flipY->copy());
    copyY->autorelease();
    // Cleared first, so that a true flag afterwards can only come from the copy.
    sprite->setFlipY(false);
    copyY->startWithTarget(sprite.get());
    EXPECT_TRUE(sprite->isFlipY()) << "the copy keeps the flag";
    flipY->reverse()->startWithTarget(sprite.get());
    EXPECT_FALSE(sprite->isFlipY());

    // A plain CCNode has no flip to set, and a null target has nothing at all; both starts must
    // pass without effect.
    flipX->startWithTarget(node.get());
    flipX->startWithTarget(nullptr);
}

TEST_F(InstantTest, PlaceSetsThePositionAndItsCopyAndReversePlaceTheSame)
{
    CCPlace* place = CCPlace::actionWithPosition(CCPoint(10, 20));
    place->setTag(3);
    // The reverse of a place is a copy of it, so it carries the tag and moves the node to the same
    // point (10, 20) rather than back to where it was.
    CCFiniteTimeAction* reversed = place->reverse();
    ASSERT_EQ(typeid(*reversed), typeid(CCPlace));
    EXPECT_EQ(reversed->getTag(), 3);
    reversed->startWithTarget(node.get());
    EXPECT_EQ(node->getPosition().x, 10);
    EXPECT_EQ(node->getPosition().y, 20);
    place->startWithTarget(nullptr);
    // The base class also reverses to its own kind.
    EXPECT_EQ(typeid(*Held<CCActionInstant>()->reverse()), typeid(CCActionInstant));
}

TEST_F(InstantTest, ASequenceOfTwoInstantActionsWorksInTheFirstFrameAndEndsInTheSecond)
{
    node->setIsVisible(false);
    node->onEnter();
    node->runAction(CCSequence::actionOneTwo(CCPlace::actionWithPosition(CCPoint(5, 6)), CCShow::action()));
    frame();
    EXPECT_EQ(node->getPosition().x, 5);
    EXPECT_TRUE(node->getIsVisible());
    // The first step applies time 0 whatever its delta. That already runs both actions, but the
    // sequence's zero length is stored as FLT_EPSILON, so it is not over until the second frame
    // adds its 0.1 s.
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    frame();
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    node->onExit();
}

// A selector target that records which selector was called, with what.
class Receiver : public CCNode
{
  public:
    explicit Receiver(Log* log) : m_log(log) {}
    void plain() { m_log->push_back("plain"); }
    void withNode(CCNode* pNode) { m_log->push_back(pNode ? "node" : "no node"); }
    // pData must point to a terminated string. A null node leaves out the prefix, so the entry is
    // "data" instead of "node data".
    void withData(CCNode* pNode, void* pData)
    {
        m_log->push_back(std::string(pNode ? "node " : "") + static_cast<const char*>(pData));
    }
    void withObject(CCObject* pObject) { m_log->push_back(pObject ? "object" : "no object"); }

  private:
    // Not owned; the log must outlive the receiver.
    Log* m_log;
};

TEST_F(InstantTest, NativeSelectorsAreCalledWithTheirArgumentsAndTheirTargetsHeldOnce)
{
    Held<Receiver> receiver(&log);
    Held<CCObject> object;
    char data[] = "data";
    // Held through the base type, so that starting, reversing and releasing them below go through
    // the same calls for all four argument forms.
    CCCallFunc* actions[] = {
        CCCallFunc::actionWithTarget(receiver.get(), callfunc_selector(Receiver::plain)),
        CCCallFuncN::actionWithTarget(receiver.get(), callfuncN_selector(Receiver::withNode)),
        CCCallFuncND::actionWithTarget(receiver.get(), callfuncND_selector(Receiver::withData), data),
        CCCallFuncO::actionWithTarget(receiver.get(), callfuncO_selector(Receiver::withObject), object.get()),
    };
    // The extra reference keeps the actions alive when the pool is popped halfway through the
    // test.
    for (CCCallFunc* action : actions)
        action->retain();
    // One reference from Held and one from each of the four actions. The object has two: its
    // holder and the single action that passes it.
    EXPECT_EQ(receiver->retainCount(), 5u);
    EXPECT_EQ(object->retainCount(), 2u);
    for (CCCallFunc* action : actions)
        action->startWithTarget(node.get());
    EXPECT_EQ(log, (Log{"plain", "node", "node data", "object"}));

    log.clear();
    for (CCCallFunc* action : actions)
    {
        CCFiniteTimeAction* copy = action->reverse();
        EXPECT_EQ(typeid(*copy), typeid(*action));
        // With no target the node forms receive null, which tells these entries apart from the
        // first round.
        copy->startWithTarget(nullptr);
    }
    EXPECT_EQ(log, (Log{"plain", "no node", "data", "object"})) << "copies call the same selectors";
    // Destroys the reversed copies, which hold references to the receiver and the object too, and
    // drops the pool's share of the originals. The releases below are then the last ones, and the
    // counts return to 1.
    CCPoolManager::getInstance()->pop();

    for (CCCallFunc* action : actions)
        action->release();
    EXPECT_EQ(receiver->retainCount(), 1u);
    EXPECT_EQ(object->retainCount(), 1u);
}

TEST_F(InstantTest, ScriptNamesGoToTheScriptEngineAndOnlyThePlainFormSkipsAnEmptyName)
{
    // Nothing hands the engine to the actions; having it constructed is enough for them to find
    // it.
    RecordingScriptEngine engine;
    CCCallFunc* actions[] = {
        CCCallFunc::actionWithScriptFuncName("f"),      CCCallFunc::actionWithScriptFuncName(""),
        CCCallFunc::actionWithScriptFuncName(nullptr),  CCCallFuncN::actionWithScriptFuncName("t.g"),
        CCCallFuncN::actionWithScriptFuncName(nullptr), CCCallFuncND::actionWithScriptFuncName("h", nullptr),
        CCCallFuncO::actionWithScriptFuncName("t:k"),
    };
    // Seven actions give five calls. The plain form drops both "" and null, while the node form
    // passes null on as an empty name. The calls are made at start, without a frame.
    for (CCCallFunc* action : actions)
        node->runAction(action);
    const std::vector<std::pair<std::string, std::string>> expected = {{"executeCallFunc", "f"},
                                                                       {"executeCallFuncN", "t.g"},
                                                                       {"executeCallFuncN", ""},
                                                                       {"executeCallFuncND", "h"},
                                                                       {"executeCallFuncO", "t:k"}};
    // The loop indexes both lists, so a differing size has to end the test here.
    ASSERT_EQ(engine.calls.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(engine.calls[i].operation, expected[i].first);
        EXPECT_EQ(engine.calls[i].name, expected[i].second);
    }

    engine.calls.clear();
    CCCallFunc* copy = static_cast<CCCallFunc*>(actions[0]->copy());
    // execute() is called directly, so the copy needs neither a target nor a running node.
    copy->execute();
    copy->release();
    ASSERT_EQ(engine.calls.size(), 1u);
    EXPECT_EQ(engine.calls[0].name, "f") << "a copy calls the same function";
}

TEST_F(InstantTest, WithoutAScriptEngineOnlyTheSelectorIsCalled)
{
    Held<Receiver> receiver(&log);
    CCCallFuncN* action =
        CCCallFuncN::actionWithTarget(receiver.get(), callfuncN_selector(Receiver::withNode));
    // The action now has both a selector and a script name. With no engine present the name is
    // passed over, and since the action was never started, the selector receives a null node.
    action->initWithScriptFuncName("f");
    action->execute();
    EXPECT_EQ(log, (Log{"no node"}));
}

TEST_F(InstantTest, ACallBackAfterAMoveRunsInTheFrameWhereTheMoveEnds)
{
    Held<Receiver> receiver(&log);
    node->onEnter();
    node->runAction(CCSequence::actionOneTwo(
        testing::ProbeAction::probe("move", 0.3f, &log),
        CCCallFuncN::actionWithTarget(receiver.get(), callfuncN_selector(Receiver::withNode))));
    // One log per frame, so the test can tell in which frame an entry was made.
    std::vector<Log> frames;
    for (int i = 0; i < 5; ++i)
    {
        log.clear();
        frame(0.1f);
        frames.push_back(log);
    }
    // The first frame's 0.1 s is not counted. The move is therefore at 0, 0.1, 0.2 and 0.3 s in
    // frames 0 to 3 and reaches its end in frame 3, where the call-back follows at once.
    EXPECT_EQ(frames[0], (Log{"move start", "move 0"}));
    EXPECT_EQ(frames[3], (Log{"move 1", "move stop", "node", "move stop"}))
        << "the sequence's stop stops both";
    EXPECT_EQ(frames[4], (Log{}));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    node->onExit();
}

// Stops every action of its node from inside the call-back.
class Stopper : public CCNode
{
  public:
    // Needs a non-null node, so the selector has to be used by an action that was started on one.
    void stopAll(CCNode* pNode) { pNode->stopAllActions(); }
};

TEST_F(InstantTest, ACallBackThatStopsItsOwnNodesActionsLeavesTheManagerWhole)
{
    Held<Stopper> stopper;
    testing::ProbeAction* probe = testing::ProbeAction::probe("other", 5, &log);
    // Keeps the probe readable after the manager has let go of it.
    probe->retain();
    node->onEnter();
    node->runAction(probe);
    node->runAction(CCSequence::actionOneTwo(
        CCDelayTime::actionWithDuration(0.1f),
        CCCallFuncN::actionWithTarget(stopper.get(), callfuncN_selector(Stopper::stopAll))));
    // Drops the pool's references, leaving the probe with two: the manager's and the test's.
    CCPoolManager::getInstance()->pop();
    frame();
    // The first frame only applied time 0, so the delay ends here. The probe was added first and
    // is stepped first, reaching 0.1 / 5 = 0.02, before the call-back empties the list the manager
    // is walking.
    frame();
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    EXPECT_EQ(probe->retainCount(), 1u) << "removed, not stopped";
    EXPECT_EQ(log.back(), "other 0.02");
    EXPECT_EQ(node->retainCount(), 1u) << "the emptied record went";
    // One more frame shows that the manager can go on after the node's record has gone.
    frame();
    probe->release();
    node->onExit();
}

} // namespace
} // namespace engine2d

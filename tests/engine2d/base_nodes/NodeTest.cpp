// The node's children, life events, script handler, actions, timers, transform and conversions, and the
// scene.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "CCAction.h"
#include "CCActionManager.h"
#include "CCArray.h"
#include "CCLayer.h"
#include "CCNode.h"
#include "CCScene.h"
#include "CCScheduler.h"
#include "CCTouch.h"
#include "EngineDoubles.h"
#include "Held.h"
#include "LifeLogging.h"
#include "RecordingScriptEngine.h"

namespace engine2d
{
namespace
{

using testing::DirectorState;
using testing::Held;
using testing::RecordingScriptEngine;

// A node that counts what reaches it.
class ProbeNode : public CCNode
{
  public:
    // Counts first and then hands on to CCNode, so the probe still behaves as a plain node while
    // the test reads how often the call came.
    void onEnterTransitionDidFinish() override
    {
        ++transitions;
        CCNode::onEnterTransitionDidFinish();
    }
    void tick(ccTime) { ++ticks; }

    int transitions = 0;
    int ticks = 0;
};

// The selector carries ProbeNode's member as a generic SEL_SCHEDULE, so it may only fire on a
// ProbeNode. RefusedCallsChangeNothing passes it to a plain CCNode, which works because that call
// is refused and no tick runs.
const SEL_SCHEDULE kTick = schedule_selector(ProbeNode::tick);

// Every test starts from a reset director state and leaves no scheduler, action manager or
// director setting behind. The test's own Held nodes are locals of its body, so they are gone
// before TearDown runs.
class NodeTest : public ::testing::Test
{
  protected:
    void SetUp() override { DirectorState::reset(); }
    void TearDown() override
    {
        // Both managers are process-wide and keep timers and actions by target. Purged here, they
        // cannot carry one test's targets into the next test's tick.
        CCScheduler::purgeSharedScheduler();
        CCActionManager::purgeSharedManager();
        DirectorState::reset();
    }

    // Copies the children out in array order, so a test can compare them with a plain vector. A
    // node without a children array counts as one without children, which is why the loop tests
    // getChildren() before it asks for the count.
    static std::vector<CCNode*> childrenOf(CCNode* node)
    {
        std::vector<CCNode*> children;
        for (unsigned int i = 0; node->getChildren() && i < node->getChildren()->count(); ++i)
            children.push_back(static_cast<CCNode*>(node->getChildren()->objectAtIndex(i)));
        return children;
    }

    // The (handler, event) pairs that reached the script engine.
    std::vector<std::pair<int, int>> scriptEvents() const
    {
        // The engine keeps its calls until a test clears them, so the pairs cover everything since
        // the start or the last engine.calls.clear(), in the order they arrived.
        std::vector<std::pair<int, int>> events;
        for (const auto& call : engine.callsOf("executeHandlerWithInt"))
            events.emplace_back(call.handler, static_cast<int>(call.value));
        return events;
    }

    // As a fixture member it outlives the nodes local to a test body, so the handler a dying node
    // releases is still recorded.
    RecordingScriptEngine engine;
};

TEST_F(NodeTest, ChildrenStandInZOrderAfterEqualOnesAndTakeTheirTags)
{
    Held<CCNode> parent, a, b, c, d;
    // The tag is set before the node is added without a tag argument: addChild must then keep the
    // node's own tag, while a takes the 10 passed along with it.
    d->setTag(13);
    parent->addChild(a.get(), 1, 10);
    parent->addChild(b.get(), -1);
    parent->addChild(c.get(), 0);
    parent->addChild(d.get(), 1);

    // By z the order is b (-1), c (0), then a and d, both 1. d was added after a, so it stands
    // behind it.
    EXPECT_EQ(childrenOf(parent.get()), (std::vector<CCNode*>{b.get(), c.get(), a.get(), d.get()}));
    EXPECT_EQ(a->getTag(), 10);
    EXPECT_EQ(b->getZOrder(), -1);
    EXPECT_EQ(parent->getChildByTag(13), d.get());
    EXPECT_EQ(parent->getChildByTag(99), nullptr);
    EXPECT_EQ(d->getParent(), parent.get());
    // One reference belongs to the test's Held and one to the parent.
    EXPECT_EQ(d->retainCount(), 2u);
}

TEST_F(NodeTest, ReorderChildMovesItBehindEveryChildUpToTheNewZ)
{
    Held<CCNode> parent, moved, three, five, seven;
    parent->addChild(moved.get(), 0);
    parent->addChild(three.get(), 3);
    parent->addChild(five.get(), 5);
    parent->addChild(seven.get(), 7);

    // Moving from z 0 to 5 passes three and also five, whose z is equal, and stops before seven.
    // The same rule as for addChild holds: the last to arrive at a z stands behind the others
    // there.
    parent->reorderChild(moved.get(), 5);
    EXPECT_EQ(childrenOf(parent.get()),
              (std::vector<CCNode*>{three.get(), five.get(), moved.get(), seven.get()}));
    EXPECT_EQ(moved->getZOrder(), 5);
    EXPECT_EQ(moved->getParent(), parent.get());
    // Reordering must leave the references as they were: a count of 1 would mean the parent lost
    // its hold, 3 that it took a second one.
    EXPECT_EQ(moved->retainCount(), 2u);
}

TEST_F(NodeTest, RefusedCallsChangeNothing)
{
    // The tree is grandparent, parent, child, with adopted under another node and stranger under
    // none. The table's lambdas work on these nodes by reference, and all rows share the one tree,
    // so a refused call that did change something would also show in the rows after it.
    Held<CCNode> grandparent, parent, child, stranger, adopted, other;
    grandparent->addChild(parent.get());
    parent->addChild(child.get(), 0, 4);
    other->addChild(adopted.get());
    CCNode* p = parent.get();

    const std::vector<std::pair<const char*, std::function<void()>>> refusals = {
        {"addChild(null)", [&] { p->addChild(nullptr); }},
        {"addChild(null, z)", [&] { p->addChild(nullptr, 1); }},
        {"addChild(null, z, tag)", [&] { p->addChild(nullptr, 1, 2); }},
        {"addChild(itself)", [&] { p->addChild(p); }},
        {"addChild(an ancestor)", [&] { child->addChild(grandparent.get()); }},
        {"addChild(a child of another node)", [&] { p->addChild(adopted.get(), 2); }},
        {"reorderChild(null)", [&] { p->reorderChild(nullptr, 3); }},
        {"reorderChild(a stranger)", [&] { p->reorderChild(stranger.get(), 3); }},
        {"removeChild(a stranger)", [&] { p->removeChild(stranger.get(), true); }},
        {"removeChildByTag(-1)", [&] { p->removeChildByTag(kCCNodeTagInvalid, true); }},
        {"removeFromParentAndCleanup without parent", [&] { stranger->removeFromParentAndCleanup(true); }},
        {"getChildByTag(-1)", [&] { EXPECT_EQ(p->getChildByTag(kCCNodeTagInvalid), nullptr); }},
        {"runAction(null)", [&] { EXPECT_EQ(p->runAction(nullptr), nullptr); }},
        {"getActionByTag(-1)", [&] { EXPECT_EQ(p->getActionByTag(kCCActionTagInvalid), nullptr); }},
        {"stopActionByTag(-1)", [&] { p->stopActionByTag(kCCActionTagInvalid); }},
        {"schedule(null)", [&] { p->schedule(nullptr); }},
        {"schedule with a negative interval", [&] { p->schedule(kTick, -1.0f); }},
    };
    for (const auto& refusal : refusals)
    {
        SCOPED_TRACE(refusal.first);
        refusal.second();
        // The whole state is checked after each call, not just the part the call aims at. An
        // accepted ancestor, for example, would show up as a child of child and as a parent of
        // grandparent.
        EXPECT_EQ(childrenOf(p), std::vector<CCNode*>{child.get()});
        EXPECT_EQ(childrenOf(child.get()), std::vector<CCNode*>{});
        EXPECT_EQ(grandparent->getParent(), nullptr);
        EXPECT_EQ(adopted->getParent(), other.get());
        EXPECT_EQ(stranger->getParent(), nullptr);
        EXPECT_EQ(stranger->retainCount(), 1u);
        // One reference from Held and one from grandparent. A timer or an action that had been
        // accepted could add another.
        EXPECT_EQ(p->retainCount(), 2u);
        EXPECT_EQ(p->numberOfRunningActions(), 0u);
        // The node has not entered, so a timer it did get would start paused and this would read
        // true, as TimersAndActionsStartPausedUntilTheNodeEnters shows. False therefore means that
        // the scheduler does not know the node.
        EXPECT_FALSE(CCScheduler::sharedScheduler()->isTargetPaused(p)) << "no timer element was made";
    }
}

TEST_F(NodeTest, EveryNodeWhoseParentADyingNodeIsForgetsIt)
{
    Held<CCNode> kept, taken, adopted, moved, other;
    // Made with new rather than Held, so that the single release below ends the parent while the
    // other nodes live on.
    CCNode* pParent = new CCNode();
    pParent->addChild(kept.get());
    pParent->addChild(taken.get());
    // Out of the children array behind the node's back, as a script can do through getChildren.
    pParent->getChildren()->removeObject(taken.get());
    // These two get the parent through setParent alone and are in no children array. A dying node
    // therefore cannot find everyone who points at it by walking its children.
    adopted->setParent(pParent);
    moved->setParent(pParent);
    // The later parent replaces the first one, so the first one's death must leave this link
    // alone.
    moved->setParent(other.get());
    EXPECT_EQ(taken->getParent(), pParent);
    pParent->release();
    EXPECT_EQ(kept->getParent(), nullptr);
    EXPECT_EQ(taken->getParent(), nullptr);
    EXPECT_EQ(adopted->getParent(), nullptr);
    EXPECT_EQ(moved->getParent(), other.get());
    // addChild refuses a node that has a parent elsewhere, so this works only because the dead
    // parent was forgotten.
    other->addChild(kept.get());
    EXPECT_EQ(kept->getParent(), other.get());
}

TEST_F(NodeTest, ANodeHearsOfItsEnteringAfterItsChildrenAndOfItsExitingBeforeThem)
{
    Held<CCNode> parent, child, grandchild;
    parent->addChild(child.get());
    child->addChild(grandchild.get());
    parent->registerScriptHandler(1);
    child->registerScriptHandler(2);
    grandchild->registerScriptHandler(3);

    // Entering goes down the tree before a node's own event is sent, which gives 3, 2, 1. Exiting
    // sends the node's event first and then goes down, which gives 1, 2, 3. A handler can thus
    // count on its children being on stage in both events.
    parent->onEnter();
    EXPECT_TRUE(grandchild->getIsRunning());
    parent->onExit();
    EXPECT_FALSE(grandchild->getIsRunning());
    EXPECT_EQ(scriptEvents(), (std::vector<std::pair<int, int>>{{3, kCCNodeOnEnter},
                                                                {2, kCCNodeOnEnter},
                                                                {1, kCCNodeOnEnter},
                                                                {1, kCCNodeOnExit},
                                                                {2, kCCNodeOnExit},
                                                                {3, kCCNodeOnExit}}));
}

TEST_F(NodeTest, AChildOfARunningNodeEntersAtOnceAndLeavesWithCleanup)
{
    Held<CCNode> parent;
    Held<ProbeNode> child;
    Held<CCAction> action;
    parent->onEnter();
    child->registerScriptHandler(5);

    // The parent runs already, so addChild itself has to bring the child on stage, including the
    // end-of-transition call that a child added earlier would get along with its parent.
    parent->addChild(child.get());
    EXPECT_TRUE(child->getIsRunning());
    EXPECT_EQ(child->transitions, 1);
    child->schedule(kTick);
    child->runAction(action.get());
    CCScheduler::sharedScheduler()->tick(0.1f);
    EXPECT_EQ(child->ticks, 1);

    parent->removeChild(child.get(), true);
    EXPECT_EQ(scriptEvents(), (std::vector<std::pair<int, int>>{{5, kCCNodeOnEnter}, {5, kCCNodeOnExit}}));
    EXPECT_FALSE(child->getIsRunning());
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(child->numberOfRunningActions(), 0u);
    EXPECT_EQ(child->retainCount(), 1u) << "neither the parent nor the scheduler holds it";
    // A timer that outlived the removal would raise the count to 2 here.
    CCScheduler::sharedScheduler()->tick(0.1f);
    EXPECT_EQ(child->ticks, 1);
}

// An action that never ends and counts its steps.
class CountingAction : public CCAction
{
  public:
    bool isDone() override { return false; }
    void step(ccTime) override { ++steps; }
    int steps = 0;
};

TEST_F(NodeTest, TimersAndActionsStartPausedUntilTheNodeEnters)
{
    Held<ProbeNode> node;
    Held<CountingAction> before, after;
    CCScheduler* scheduler = CCScheduler::sharedScheduler();
    // The node has not entered yet, so both the action and the timer are accepted but wait. The
    // tick below must reach neither.
    node->runAction(before.get());
    node->schedule(kTick, 0.0f);
    EXPECT_TRUE(scheduler->isTargetPaused(node.get()));
    scheduler->tick(0.1f);
    EXPECT_EQ(node->ticks, 0);
    EXPECT_EQ(before->steps, 0);

    node->onEnter();
    node->runAction(after.get());
    // One tick moves the timer, the action that waited for the entry, and the one started after
    // it, by one step each.
    scheduler->tick(0.1f);
    EXPECT_EQ(node->ticks, 1);
    EXPECT_EQ(before->steps, 1);
    EXPECT_EQ(after->steps, 1);
    node->onExit();
    scheduler->tick(0.1f);
    EXPECT_EQ(node->ticks, 1);
    // One step of each action from the tick before the exit, and none from the tick after it.
    EXPECT_EQ(before->steps + after->steps, 2);
    // Neither action ends by itself, so stopping them is what takes them out of the manager before
    // the node goes.
    node->stopAllActions();
}

TEST_F(NodeTest, ActionCallsGoToTheManagerWithTheNodeAsTarget)
{
    Held<CCNode> node;
    Held<CCAction> action, tagged;
    tagged->setTag(3);
    // runAction hands back the action it was given, so a caller can start and keep it in one
    // expression. The node never enters in this test: paused actions are counted and found by tag
    // like running ones.
    EXPECT_EQ(node->runAction(action.get()), action.get());
    node->runAction(tagged.get());
    EXPECT_EQ(node->numberOfRunningActions(), 2u);
    EXPECT_EQ(action->getTarget(), node.get());
    EXPECT_EQ(node->getActionByTag(3), tagged.get());
    EXPECT_EQ(node->getActionByTag(4), nullptr);
    node->stopActionByTag(3);
    EXPECT_EQ(node->getActionByTag(3), nullptr);
    node->stopAction(action.get());
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    node->runAction(action.get());
    node->stopAllActions();
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    EXPECT_EQ(node->retainCount(), 1u) << "the manager let go of the node";
}

TEST_F(NodeTest, AReplacedHandlerIsReleasedOnceAndTheLastOneWithTheNode)
{
    // Held by a plain pointer because the test has to decide when the node dies: the last handler
    // must be released by that death.
    CCNode* node = new CCNode();
    ::testing::internal::CaptureStdout();
    node->registerScriptHandler(1);
    node->registerScriptHandler(2);
    std::string output = ::testing::internal::GetCapturedStdout();
    // The order of the lines shows that registering a second handler first takes the old one off
    // and only then adds the new one.
    EXPECT_EQ(output, "Engine2d: [LUA] Add CCNode event handler: 1\n"
                      "Engine2d: [LUA] Remove CCNode event handler: 1\n"
                      "Engine2d: [LUA] Add CCNode event handler: 2\n");
    EXPECT_EQ(engine.releasesOf(1), 1);
    EXPECT_EQ(engine.releasesOf(2), 0);

    node->unregisterScriptHandler();
    // The second call finds no handler left and must not release handler 2 again, so the count
    // below stays at 1.
    node->unregisterScriptHandler();
    EXPECT_EQ(engine.releasesOf(2), 1);

    node->registerScriptHandler(3);
    node->release();
    EXPECT_EQ(engine.releasesOf(3), 1);
}

TEST_F(NodeTest, HandlersThatChangeChildrenDuringAWalkCannotBreakIt)
{
    Held<CCNode> parent, a, b, c, late, added;
    parent->addChild(a.get());
    parent->addChild(b.get());
    parent->addChild(c.get());
    a->registerScriptHandler(1);
    b->registerScriptHandler(2);
    c->registerScriptHandler(3);
    // While entering, a adds a sibling; while exiting, a removes b and adds another child.
    engine.onHandlerWithInt = [&](int handler, int event)
    {
        // Only a changes the tree. The events of b and c pass through and are merely recorded, to
        // be counted at the end.
        if (handler != 1)
            return;
        if (event == kCCNodeOnEnter)
            parent->addChild(late.get());
        else
        {
            b->removeFromParentAndCleanup(true);
            parent->addChild(added.get());
        }
    };
    parent->onEnter();
    EXPECT_TRUE(late->getIsRunning()) << "a child added while entering still enters";

    // a exits first, and its handler takes b out of the parent and adds another child while the
    // walk is under way. The walk must neither visit b a second time nor remove the newcomer.
    parent->removeAllChildrenWithCleanup(true);
    for (CCNode* node : {a.get(), b.get(), c.get(), late.get()})
    {
        EXPECT_EQ(node->getParent(), nullptr);
        EXPECT_FALSE(node->getIsRunning());
        EXPECT_EQ(node->retainCount(), 1u);
    }
    EXPECT_EQ(childrenOf(parent.get()), std::vector<CCNode*>{added.get()})
        << "a child added during the walk stays";
    // a, b and c exit once each. A second exit for b, which a's handler had removed already, would
    // make it 4. late and added have no handler and so do not count.
    int exits = 0;
    for (const auto& event : scriptEvents())
        exits += event.second == kCCNodeOnExit;
    EXPECT_EQ(exits, 3);
}

using LoggingNode = testing::LifeLogging<CCNode>;

TEST_F(NodeTest, ClearingChildrenExitsAndCleansEachInArrayOrder)
{
    const struct
    {
        bool cleanup;
        std::vector<std::string> log;
    } cases[] = {
        {true, {"exit b", "cleanup b", "exit a", "cleanup a", "exit c", "cleanup c", "exit d", "cleanup d"}},
        {false, {"exit b", "exit a", "exit c", "exit d"}},
    };
    for (const auto& c : cases)
    {
        // Declared before the nodes that point at it, so it is destroyed after them.
        std::vector<std::string> log;
        Held<CCNode> parent;
        Held<LoggingNode> children[4];
        const int zOrders[] = {1, -1, 1, 2}; // the array: b, a, c, d
        for (int i = 0; i < 4; ++i)
        {
            children[i]->log = &log;
            children[i]->name = std::string(1, static_cast<char>('a' + i));
            parent->addChild(children[i].get(), zOrders[i]);
        }
        // This brings the four children on stage, so that each has an exit to log. The parent
        // itself writes nothing, being a plain CCNode.
        parent->onEnter();
        parent->removeAllChildrenWithCleanup(c.cleanup);
        // Each child's exit and cleanup stand together, so one child is finished before the next
        // begins. Without cleanup the order is the same and just the exits remain.
        EXPECT_EQ(log, c.log) << c.cleanup;
        EXPECT_TRUE(childrenOf(parent.get()).empty());
        for (auto& child : children)
        {
            EXPECT_EQ(child->getParent(), nullptr);
            EXPECT_EQ(child->retainCount(), 1u) << "the parent let go of it";
        }
    }
}

TEST_F(NodeTest, AChildAddedBackWhileItsSiblingsLeaveStaysOnce)
{
    Held<CCNode> parent, a, b, c;
    for (CCNode* child : {a.get(), b.get(), c.get()})
        parent->addChild(child);
    c->registerScriptHandler(3);
    // c's exit adds a, which has left already, back, after the children still there.
    engine.onHandlerWithInt = [&](int handler, int event)
    {
        if (handler == 3 && event == kCCNodeOnExit)
            parent->addChild(a.get(), 5);
    };
    parent->onEnter();
    parent->removeAllChildrenWithCleanup(true);
    // a and b leave first, then c's exit puts a back. Had the parent links been cleared, or the
    // array emptied, in one go after the walk, a would lose the place it had just been given.
    EXPECT_EQ(childrenOf(parent.get()), std::vector<CCNode*>{a.get()});
    EXPECT_EQ(a->getParent(), parent.get());
    EXPECT_TRUE(a->getIsRunning());
    EXPECT_EQ(a->retainCount(), 2u) << "held by the test and once by the parent";
    EXPECT_EQ(b->retainCount(), 1u);
}

// A node whose own onEnter runs a hook before or after its base entry, once.
class HookedNode : public CCNode
{
  public:
    // The before hook acts on a node whose base entry has not begun, the after hook on one whose
    // base entry has returned. They reach the two moments that a script handler, called from
    // inside the base entry, does not.
    void onEnter() override
    {
        runOnce(before);
        CCNode::onEnter();
        runOnce(after);
    }
    std::function<void()> before, after;

  private:
    static void runOnce(std::function<void()>& hook)
    {
        // The hook is moved out before it runs. It is then already empty if it leads to another
        // onEnter of the same node, and when the parent is taken in again later.
        std::function<void()> run;
        run.swap(hook);
        if (run)
            run();
    }
};

// The ways an entering child takes its parent out of the tree, with the scene running (the parent added to
// it) or entering itself.
enum class Removal
{
    ScriptHandler,
    OverrideBeforeItsEntry,
    OverrideAfterItsEntry,
    // Here the removal comes from two levels below the parent, so remover is itself in the middle
    // of entering its children when the parent leaves.
    GrandchildScriptHandler,
};

TEST_F(NodeTest, ANodeThatLeavesWhileItEntersExitsWhatEnteredAndRunsNothing)
{
    const struct
    {
        const char* name;
        Removal removal;
    } cases[] = {
        {"the child's script handler", Removal::ScriptHandler},
        {"the child's override before its entry", Removal::OverrideBeforeItsEntry},
        {"the child's override after its entry", Removal::OverrideAfterItsEntry},
        {"a grandchild's script handler", Removal::GrandchildScriptHandler},
    };
    // The values serve both as script handlers and as indices into balance below. They start at 1,
    // so slot 0 stays unused.
    enum Handler
    {
        kParent = 1,
        kFirst,
        kRemover,
        kLast,
        kGrandchild
    };
    CCScheduler* scheduler = CCScheduler::sharedScheduler();
    // Four ways of removal, each with the scene entering and with the scene running, make eight
    // runs with fresh nodes but the same engine, scheduler and dispatchers.
    for (const auto& row : cases)
        for (bool bSceneEnters : {false, true})
        {
            SCOPED_TRACE(std::string(row.name) +
                         (bSceneEnters ? ", the scene entering" : ", the scene running"));
            // The engine is shared by the runs. Events left from the last one would spoil the
            // balance counted below.
            engine.calls.clear();
            Held<CCNode> scene, first, last, grandchild;
            Held<CCLayer> parent;
            Held<HookedNode> remover;
            Held<CountingAction> action;
            parent->setIsTouchEnabled(true);
            parent->setIsKeypadEnabled(true);
            // Gives the layer a timer, because isTargetPaused reports true only for a target the
            // scheduler knows.
            parent->schedule(schedule_selector(SelectorProtocol::tick));
            parent->runAction(action.get());
            // Measured after the timer and the action are set up, so it includes whatever they
            // hold, and before the parent is added anywhere. The later checks can then look at the
            // scene and the dispatchers alone.
            const unsigned int nHeldOffStage = parent->retainCount();
            parent->registerScriptHandler(kParent);
            first->registerScriptHandler(kFirst);
            last->registerScriptHandler(kLast);
            parent->addChild(first.get());
            parent->addChild(remover.get());
            parent->addChild(last.get());
            // Without cleanup the timer and the action survive the removal. That lets the test see
            // them paused first and running again once the parent is back.
            const auto takeParentOut = [&] { parent->removeFromParentAndCleanup(false); };
            const auto onEnterOf = [&](int nHandler)
            {
                // nHandler is copied because it is a parameter that is gone when this lambda runs.
                // The rest is captured by reference, so the callback is taken off again before the
                // run ends.
                engine.onHandlerWithInt = [&, nHandler](int handler, int event)
                {
                    if (handler == nHandler && event == kCCNodeOnEnter)
                        takeParentOut();
                };
            };
            switch (row.removal)
            {
            case Removal::ScriptHandler:
                remover->registerScriptHandler(kRemover);
                onEnterOf(kRemover);
                break;
            case Removal::OverrideBeforeItsEntry:
                remover->before = takeParentOut;
                break;
            case Removal::OverrideAfterItsEntry:
                remover->after = takeParentOut;
                break;
            case Removal::GrandchildScriptHandler:
                remover->addChild(grandchild.get());
                grandchild->registerScriptHandler(kGrandchild);
                onEnterOf(kGrandchild);
                break;
            }
            // With the scene entering, the parent is added first and the removal happens inside
            // scene->onEnter(). Otherwise the scene runs first and the removal happens inside
            // addChild.
            if (bSceneEnters)
                scene->addChild(parent.get());
            else
                scene->onEnter();
            if (bSceneEnters)
                scene->onEnter();
            else
                scene->addChild(parent.get());

            // The scene's own entry must finish even though its child left in the middle of it.
            EXPECT_TRUE(scene->getIsRunning());
            EXPECT_EQ(parent->getParent(), nullptr);
            // first had entered and must have been taken back, while last comes after remover and
            // must not enter at all. grandchild is in the tree only in the last row and stands
            // alone in the others.
            for (CCNode* node : {static_cast<CCNode*>(parent.get()), first.get(),
                                 static_cast<CCNode*>(remover.get()), last.get(), grandchild.get()})
                EXPECT_FALSE(node->getIsRunning());
            EXPECT_TRUE(scheduler->isTargetPaused(parent.get()));
            scheduler->tick(0.1f);
            EXPECT_EQ(action->steps, 0) << "its actions stay paused";
            EXPECT_EQ(parent->retainCount(), nHeldOffStage)
                << "neither the touch nor the keypad dispatcher holds it";
            // An entry counts 1 and an exit -1 for its handler, so 0 means either both or neither.
            // The loop below tells these apart for the parent and last, which must not be heard of
            // at all.
            std::vector<int> balance(kGrandchild + 1, 0);
            for (const auto& event : scriptEvents())
                balance[event.first] += event.second == kCCNodeOnEnter ? 1 : -1;
            EXPECT_EQ(balance, std::vector<int>(kGrandchild + 1, 0)) << "every entry heard of has its exit";
            for (const auto& event : scriptEvents())
                EXPECT_TRUE(event.first != kParent && event.first != kLast)
                    << "never entered: " << event.first;

            // Taken in again, it enters as any node does.
            engine.onHandlerWithInt = nullptr;
            // The hooks have been used up, so nothing interferes this time. remover must enter
            // normally although its first entry was broken off.
            scene->addChild(parent.get());
            for (CCNode* node : {static_cast<CCNode*>(parent.get()), first.get(),
                                 static_cast<CCNode*>(remover.get()), last.get()})
                EXPECT_TRUE(node->getIsRunning());
            scheduler->tick(0.1f);
            EXPECT_EQ(action->steps, 1);
            EXPECT_EQ(parent->retainCount(), nHeldOffStage + 3) << "the scene and both dispatchers";
            // The exit ends the dispatchers' hold, and the cleanup drops the timer and the action.
            // Otherwise the parent would stay known to the shared managers during the next run.
            scene->onExit();
            scene->removeAllChildrenWithCleanup(true);
        }
}

TEST_F(NodeTest, TransformFollowsPositionRotationSkewScaleAndAnchor)
{
    // Each case states where nodePoint, given in the node's own space, must land in its parent's
    // space. The way back is checked from the same pair.
    struct Case
    {
        const char* what;
        std::function<void(CCNode*)> setUp;
        CCPoint nodePoint;
        CCPoint parentPoint;
    };
    // With a relative anchor the anchor lands on the position: (50, 25) goes to (10, 20). With it
    // off the node's origin does, so (0, 0) goes there. Turning 90 degrees clockwise takes (1, 0)
    // to (0, -1), and a skew of 45 degrees shifts by tan 45 = 1 per unit.
    const Case cases[] = {
        {"position", [](CCNode* n) { n->setPosition(CCPoint(10, 20)); }, CCPoint(1, 1), CCPoint(11, 21)},
        {"anchor inside the content",
         [](CCNode* n)
         {
             n->setContentSize(CCSize(100, 50));
             n->setAnchorPoint(CCPoint(0.5f, 0.5f));
             n->setPosition(CCPoint(10, 20));
         },
         CCPoint(50, 25), CCPoint(10, 20)},
        {"anchor with relative anchor off",
         [](CCNode* n)
         {
             n->setContentSize(CCSize(100, 50));
             n->setAnchorPoint(CCPoint(0.5f, 0.5f));
             n->setIsRelativeAnchorPoint(false);
             n->setPosition(CCPoint(10, 20));
         },
         CCPoint(0, 0), CCPoint(10, 20)},
        {"rotation is clockwise", [](CCNode* n) { n->setRotation(90); }, CCPoint(1, 0), CCPoint(0, -1)},
        {"scale",
         [](CCNode* n)
         {
             n->setScaleX(2);
             n->setScaleY(3);
         },
         CCPoint(1, 1), CCPoint(2, 3)},
        {"skew x", [](CCNode* n) { n->setSkewX(45); }, CCPoint(0, 1), CCPoint(1, 1)},
        {"skew y", [](CCNode* n) { n->setSkewY(45); }, CCPoint(1, 0), CCPoint(1, 1)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Held<CCNode> node;
        node->nodeToParentTransform(); // caches the identity, so each setter must mark it dirty
        c.setUp(node.get());
        CCPoint p = CCPointApplyAffineTransform(c.nodePoint, node->nodeToParentTransform());
        EXPECT_NEAR(p.x, c.parentPoint.x, 1e-5);
        EXPECT_NEAR(p.y, c.parentPoint.y, 1e-5);
        CCPoint back = CCPointApplyAffineTransform(p, node->parentToNodeTransform());
        EXPECT_NEAR(back.x, c.nodePoint.x, 1e-4);
        EXPECT_NEAR(back.y, c.nodePoint.y, 1e-4);
    }
}

TEST_F(NodeTest, SizesAnchorsAndPositionsKeepPointsAndPixelsInStep)
{
    Held<CCNode> node;
    node->setAnchorPoint(CCPoint(0.5f, 0.5f));
    node->setContentSize(CCSize(100, 50));
    EXPECT_EQ(node->getAnchorPointInPixels().x, 50.0f);
    EXPECT_EQ(node->getAnchorPointInPixels().y, 25.0f);

    // Changing the factor does not touch values the node has computed already. They follow at the
    // next setter that really changes something, which is why the same size leaves the anchor at
    // 50 and not 100.
    DirectorState::current().contentScaleFactor = 2.0f;
    node->setContentSize(CCSize(100, 50));
    EXPECT_EQ(node->getAnchorPointInPixels().x, 50.0f) << "the same size changes nothing";
    // 30 x 40 points are 60 x 80 pixels at factor 2, and half of that puts the anchor at (30, 40).
    node->setContentSize(CCSize(30, 40));
    EXPECT_EQ(node->getContentSizeInPixels().width, 60.0f);
    EXPECT_EQ(node->getAnchorPointInPixels().y, 40.0f);
    node->setContentSizeInPixels(CCSize(10, 20));
    EXPECT_EQ(node->getContentSize().width, 5.0f);
    node->setPosition(CCPoint(3, 4));
    EXPECT_EQ(node->getPositionInPixels().x, 6.0f);
    node->setPositionInPixels(CCPoint(10, 6));
    EXPECT_EQ(node->getPosition().y, 3.0f);
    node->setVertexZ(2.5f);
    EXPECT_EQ(node->getVertexZ(), 2.5f);
    // Only x is changed, so the scales are 2 and 1, and getScale has to choose between them.
    node->setScaleX(2.0f);
    EXPECT_EQ(node->getScale(), 2.0f) << "scale x when the two differ";
}

TEST_F(NodeTest, BoundingBoxIsTheTransformedContentInPoints)
{
    struct Case
    {
        const char* what;
        float contentScaleFactor;
        float rotation;
        CCRect expected;
    };
    // The content of 100 x 50 doubles to 200 x 100 around the anchor at (10, 20), so the box
    // begins at 10 - 100 = -90 and 20 - 50 = -30. Turned by 90 degrees it is 100 x 200 and begins
    // at 10 - 50 = -40 and 20 - 100 = -80. A content scale of 2 must not show, since the box is in
    // points.
    const Case cases[] = {
        {"scaled", 1.0f, 0.0f, CCRect(-90, -30, 200, 100)},
        {"scaled and rotated", 1.0f, 90.0f, CCRect(-40, -80, 100, 200)},
        {"at content scale 2", 2.0f, 0.0f, CCRect(-90, -30, 200, 100)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Set before the node gets its size and position, because the setters work out the pixel
        // values with the factor of that moment.
        DirectorState::current().contentScaleFactor = c.contentScaleFactor;
        Held<CCNode> node;
        node->setContentSize(CCSize(100, 50));
        node->setAnchorPoint(CCPoint(0.5f, 0.5f));
        node->setPosition(CCPoint(10, 20));
        node->setScale(2.0f);
        node->setRotation(c.rotation);
        CCRect box = node->boundingBox();
        EXPECT_NEAR(box.origin.x, c.expected.origin.x, 1e-3);
        EXPECT_NEAR(box.origin.y, c.expected.origin.y, 1e-3);
        EXPECT_NEAR(box.size.width, c.expected.size.width, 1e-3);
        EXPECT_NEAR(box.size.height, c.expected.size.height, 1e-3);
    }
}

TEST_F(NodeTest, ConversionsBetweenNodeWorldTouchAndWindowSpace)
{
    for (float contentScaleFactor : {1.0f, 2.0f})
    {
        SCOPED_TRACE(contentScaleFactor);
        DirectorState::current().contentScaleFactor = contentScaleFactor;
        Held<CCNode> parent, child;
        parent->setPosition(CCPoint(100, 50));
        parent->setRotation(90);
        parent->setScale(2);
        child->setContentSize(CCSize(20, 20));
        child->setAnchorPoint(CCPoint(0.5f, 0.5f));
        child->setPosition(CCPoint(10, 0));
        parent->addChild(child.get());

        // The child's origin lies at (10, 0) - (10, 10) = (0, -10) in the parent. Doubled that is
        // (0, -20), turned clockwise (-20, 0), and moved by (100, 50) it gives (80, 50).
        CCPoint origin = child->convertToWorldSpace(CCPointZero);
        EXPECT_NEAR(origin.x, 80, 1e-3);
        EXPECT_NEAR(origin.y, 50, 1e-3);
        // The AR variants count from the anchor, which lies at (10, 0) in the parent. Doubled and
        // turned it is (0, -20), and with the parent's position (100, 30).
        CCPoint anchor = child->convertToWorldSpaceAR(CCPointZero);
        EXPECT_NEAR(anchor.x, 100, 1e-3);
        EXPECT_NEAR(anchor.y, 30, 1e-3);

        CCPoint p(3, -7);
        CCPoint back = child->convertToNodeSpaceAR(child->convertToWorldSpaceAR(p));
        EXPECT_NEAR(back.x, p.x, 1e-3);
        EXPECT_NEAR(back.y, p.y, 1e-3);

        // The view's origin is the top left of the 640-point-high window.
        Held<CCTouch> touch(0, 100.0f, 610.0f);
        // Flipped, y becomes 640 - 610 = 30, so the touch falls on the child's anchor at (100,
        // 30). That is (0, 0) counted from the anchor and (10, 10) counted from the node's corner.
        CCPoint touched = child->convertTouchToNodeSpaceAR(touch.get());
        EXPECT_NEAR(touched.x, 0, 1e-3);
        EXPECT_NEAR(touched.y, 0, 1e-3);
        CCPoint inNode = child->convertTouchToNodeSpace(touch.get());
        EXPECT_NEAR(inNode.x, 10, 1e-3);
        EXPECT_NEAR(inNode.y, 10, 1e-3);
    }
    DirectorState::current().contentScaleFactor = 1.0f;
    Held<CCNode> node;
    node->setPosition(CCPoint(100, 30));
    // The flip goes the other way here: 640 - 30 = 610.
    CCPoint ui = node->convertToUISpace(CCPointZero);
    EXPECT_NEAR(ui.x, 100, 1e-4);
    EXPECT_NEAR(ui.y, 610, 1e-4);
}

TEST_F(NodeTest, SceneSpansTheWindowAroundItsCentre)
{
    for (float contentScaleFactor : {1.0f, 2.0f})
    {
        SCOPED_TRACE(contentScaleFactor);
        DirectorState::current().contentScaleFactor = contentScaleFactor;
        CCScene* scene = CCScene::node();
        ASSERT_NE(scene, nullptr);
        // node() does not give the caller a reference of its own, so the test takes one and gives
        // it back at the end of the pass.
        scene->retain();
        EXPECT_EQ(scene->getContentSize().width, 960.0f);
        EXPECT_EQ(scene->getContentSize().height, 640.0f);
        EXPECT_EQ(scene->getAnchorPointInPixels().x, 480.0f * contentScaleFactor);
        EXPECT_EQ(scene->getAnchorPointInPixels().y, 320.0f * contentScaleFactor);
        // The anchor is in the middle, but with relative anchoring off it does not shift the
        // scene: the translation below stays 0 instead of -480. Rotation and scale still work
        // around the centre.
        EXPECT_FALSE(scene->getIsRelativeAnchorPoint());
        EXPECT_EQ(scene->getSceneType(), ccNormalScene);
        EXPECT_EQ(scene->nodeToParentTransform().tx, 0.0f) << "a scene sits at the window's origin";
        scene->release();
    }
}

TEST_F(NodeTest, DescriptionNamesTheTag)
{
    Held<CCNode> node;
    node->setTag(42);
    char* text = node->description();
    EXPECT_STREQ(text, "<CCNode | Tag = 42>");
    // description() hands over a new array that the caller must free with delete[]. The check
    // above does not end the test when it fails, so this line is reached either way.
    delete[] text;
}

} // namespace
} // namespace engine2d

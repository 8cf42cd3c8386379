// The action manager: stepping, finishing, pausing, lookups, and staying whole when a step adds or
// removes actions.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CCAction.h"
#include "CCActionManager.h"
#include "CCAutoreleasePool.h"
#include "CCNode.h"
#include "CCScheduler.h"
#include "Held.h"

namespace engine2d
{
namespace
{

using testing::Held;
using Log = std::vector<std::string>;

// Logs its steps and stop as "<name> step" and "<name> stop", runs a test's code inside its step, and
// finishes when told to. Its destruction is logged too.
class ScriptedAction : public CCAction
{
  public:
    ScriptedAction(std::string name, Log* log) : m_name(std::move(name)), m_log(log) {}
    // The log is reached through a raw pointer, so it must outlive the action. In these tests it
    // is a fixture member, and TearDown drops the last references while it still exists.
    ~ScriptedAction() override { m_log->push_back(m_name + " gone"); }

    // The name is logged before the hook runs, so whatever the hook causes, such as another
    // action's destruction, comes after "<name> step" in the log.
    void step(ccTime) override
    {
        m_log->push_back(m_name + " step");
        if (onStep)
            onStep();
    }
    bool isDone() override { return done; }
    void stop() override
    {
        m_log->push_back(m_name + " stop");
        if (onStop)
            onStop();
        // The base stop clears the target, so it runs last and onStop still sees the action as it
        // was while running.
        CCAction::stop();
    }

    std::function<void()> onStep;
    std::function<void()> onStop;
    bool done = false;

  private:
    std::string m_name;
    Log* m_log;
};

class ActionManagerTest : public ::testing::Test
{
  protected:
    void SetUp() override { manager = CCActionManager::sharedManager(); }
    void TearDown() override
    {
        // The manager goes first and gives up its references, and the pool goes last. Actions
        // still in the pool are therefore destroyed here, while the log they write to is alive.
        CCActionManager::purgeSharedManager();
        CCScheduler::purgeSharedScheduler();
        CCPoolManager::getInstance()->pop();
    }

    // A new action that the manager will own once it runs.
    ScriptedAction* action(const char* name)
    {
        ScriptedAction* pAction = new ScriptedAction(name, &log);
        // The pool owns the only reference until addAction adds the record's own. A test can keep
        // using the raw pointer after the manager drops the action, as long as the pool has not
        // been popped.
        pAction->autorelease();
        return pAction;
    }
    // Runs one pass on the manager directly, without the scheduler, and returns a copy of what
    // that pass logged. Clearing first keeps entries from setup or earlier frames out of the
    // comparison, while the member log keeps growing after the copy is taken.
    Log frame()
    {
        log.clear();
        manager->update(0.1f);
        return log;
    }

    CCActionManager* manager = nullptr;
    // Each holder accounts for one reference, so a count of 1 means that no record retains the
    // node and 2 means that one record does.
    Held<CCNode> node, other;
    Log log;
};

TEST_F(ActionManagerTest, TheSchedulerStepsActionsEachFrameUntilTheyAreDone)
{
    ScriptedAction* a = action("a");
    manager->addAction(a, node.get(), false);
    EXPECT_EQ(a->getTarget(), node.get());
    EXPECT_EQ(node->retainCount(), 2u) << "the record holds its target";
    log.clear();
    // This step goes through the scheduler rather than through frame(), which shows that the
    // manager is hooked up to it without any call from the test.
    CCScheduler::sharedScheduler()->tick(0.1f);
    EXPECT_EQ(log, (Log{"a step"}));
    // An action is asked whether it is done after its step, not before. One that is already done
    // still gets a last step, and is then stopped and removed.
    a->done = true;
    EXPECT_EQ(frame(), (Log{"a step", "a stop"}));
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node.get()), 0u);
    EXPECT_EQ(node->retainCount(), 1u) << "the emptied record went";
    // The record has released the action by now, but the pool's reference kept it alive. Its
    // destruction is logged only when the pool is popped.
    CCPoolManager::getInstance()->pop();
    EXPECT_EQ(log.back(), "a gone");
}

TEST_F(ActionManagerTest, PausedTargetsAreSkippedAndANewActionKeepsTheRecordsFlag)
{
    // The first action creates the record, and with it the paused flag. The second call passes
    // false but finds the record in place, so both a and b stay paused until resumeTarget.
    manager->addAction(action("a"), node.get(), true);
    manager->addAction(action("b"), node.get(), false);
    manager->addAction(action("c"), other.get(), false);
    EXPECT_EQ(frame(), (Log{"c step"}));
    manager->resumeTarget(node.get());
    manager->pauseAllActionsForTarget(other.get());
    EXPECT_EQ(frame(), (Log{"a step", "b step"}));
    // Neither a null target nor a node without a record has anything to pause or resume, and both
    // calls must simply return.
    manager->pauseTarget(nullptr);
    manager->resumeTarget(Held<CCNode>().get());
}

TEST_F(ActionManagerTest, LookupsByTagAndTheOriginalTarget)
{
    ScriptedAction* a = action("a");
    ScriptedAction* b = action("b");
    a->setTag(1);
    b->setTag(1);
    manager->addAction(a, node.get(), false);
    manager->addAction(b, node.get(), false);
    // Both actions carry tag 1, and the lookup returns the one that was added first.
    EXPECT_EQ(manager->getActionByTag(1, node.get()), a);
    EXPECT_EQ(manager->getActionByTag(2, node.get()), nullptr);
    EXPECT_EQ(manager->getActionByTag(1, other.get()), nullptr);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(other.get()), 0u);

    // The action stays in the record of node but now names other as its original target. Removal
    // by tag compares both the tag and the original target, so it passes over a, the first match
    // by tag, and takes b.
    a->setOriginalTarget(other.get());
    manager->removeActionByTag(1, node.get());
    EXPECT_EQ(manager->getActionByTag(1, node.get()), a) << "found, though started elsewhere";
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node.get()), 1u) << "b went, a was not taken for it";
    // removeAction finds the record through the action's original target. That is other, which has
    // no record, so a stays where it is and the count remains 1.
    manager->removeAction(a);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node.get()), 1u)
        << "looked up under its original target";
}

TEST_F(ActionManagerTest, RefusedCallsChangeNothing)
{
    ScriptedAction* a = action("a");
    a->setTag(3);
    manager->addAction(a, node.get(), false);
    // Adding an action that already runs on this target is ignored. A second entry would show up
    // as a count of 2 below, and as a third reference on a.
    manager->addAction(a, node.get(), false);
    manager->addAction(nullptr, node.get(), false);
    manager->addAction(action("b"), nullptr, false);
    manager->removeActionByTag(kCCActionTagInvalid, node.get());
    manager->removeActionByTag(3, nullptr);
    EXPECT_EQ(manager->getActionByTag(kCCActionTagInvalid, node.get()), nullptr);
    manager->removeAction(nullptr);
    manager->removeAllActionsFromTarget(nullptr);
    manager->removeAllActionsFromTarget(other.get());
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node.get()), 1u);
    EXPECT_EQ(a->retainCount(), 2u) << "the pool and the record, once";
}

TEST_F(ActionManagerTest, AnActionThatRemovesItselfIsReleasedOnceAfterItsStepAndNotStopped)
{
    ScriptedAction* a = action("a");
    // The hook empties the record that is being stepped. The manager has to keep a alive until its
    // step returns, because the hook itself is stored inside a and still has a line to run.
    a->onStep = [this]
    {
        manager->removeAllActionsFromTarget(node.get());
        log.push_back("removed");
    };
    manager->addAction(a, node.get(), false);
    manager->addAction(action("b"), node.get(), false);
    // With the pool emptied, the record holds the only references to a and b. Each "gone" entry
    // then marks the exact moment at which the manager lets go.
    CCPoolManager::getInstance()->pop();
    // b is not being stepped, so it dies at once, before "removed" is logged. a dies only after
    // its hook has returned. No "stop" appears, because removal does not stop an action.
    EXPECT_EQ(frame(), (Log{"a step", "b gone", "removed", "a gone"}));
    EXPECT_EQ(node->retainCount(), 1u) << "the emptied record went after its pass";
}

TEST_F(ActionManagerTest, RemovingAnotherActionDuringAStepSkipsNone)
{
    ScriptedAction* actions[4];
    for (int i = 0; i < 4; ++i)
    {
        actions[i] = action(("a" + std::to_string(i)).c_str());
        manager->addAction(actions[i], node.get(), false);
    }
    // Removing a0 while a2 is stepped moves a3 from index 3 to index 2. The position of the pass
    // has to move back with it, or a3 would be missed. The pool keeps the removed actions alive,
    // so the pointers in the array remain usable.
    actions[2]->onStep = [&] { manager->removeAction(actions[0]); };
    EXPECT_EQ(frame(), (Log{"a0 step", "a1 step", "a2 step", "a3 step"})) << "an earlier one went";
    actions[1]->onStep = [&] { manager->removeAction(actions[3]); };
    actions[2]->onStep = nullptr;
    EXPECT_EQ(frame(), (Log{"a1 step", "a2 step"})) << "a later one went";
    ScriptedAction* pLast = action("a4");
    manager->addAction(pLast, node.get(), false);
    // The record now holds a1, a2 and a4. The running action removes itself at the front and then
    // its successor, so a4 moves from index 2 to index 0 and must still be stepped in this pass.
    actions[1]->onStep = [&]
    {
        manager->removeAction(actions[1]);
        manager->removeAction(actions[2]);
    };
    EXPECT_EQ(frame(), (Log{"a1 step", "a4 step"})) << "the first one went, and then the next";
}

TEST_F(ActionManagerTest, ARecordEmptiedAndRefilledInItsPassStays)
{
    ScriptedAction* a = action("a");
    ScriptedAction* b = action("b");
    // The record is empty for a moment in the middle of its own pass. It must not be deleted at
    // that point, because b goes straight back into it. b takes the place of a at the front and
    // gets its first step in the next frame.
    a->onStep = [&]
    {
        manager->removeAllActionsFromTarget(node.get());
        manager->addAction(b, node.get(), false);
    };
    manager->addAction(a, node.get(), false);
    EXPECT_EQ(frame(), (Log{"a step"}));
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node.get()), 1u);
    EXPECT_EQ(frame(), (Log{"b step"}));
}

TEST_F(ActionManagerTest, ATargetGivenItsFirstActionDuringAPassIsSteppedInIt)
{
    ScriptedAction* a = action("a");
    // other has no record when the pass begins, so one is added while the records are being
    // walked. It comes after the current one and is reached in the same pass. The count check
    // keeps a second "late" from being added.
    a->onStep = [&]
    {
        if (manager->numberOfRunningActionsInTarget(other.get()) == 0)
            manager->addAction(action("late"), other.get(), false);
    };
    manager->addAction(a, node.get(), false);
    EXPECT_EQ(frame(), (Log{"a step", "late step"}));
}

TEST_F(ActionManagerTest, ThousandsOfTargetsAreSteppedInTheOrderTheyCameAndFoundAfterRemovals)
{
    // Enough records for the table to grow many times over.
    const int kTargets = 3000;
    // The nodes are plain pointers with one reference each, which the test gives back at the end.
    std::vector<CCNode*> targets;
    Log expected;
    for (int i = 0; i < kTargets; ++i)
    {
        targets.push_back(new CCNode());
        const std::string name = std::to_string(i);
        manager->addAction(action(name.c_str()), targets.back(), false);
        if (i % 3 != 0)
            expected.push_back(name + " step");
    }
    // Every third target goes, 1000 of the 3000. The remaining 2000 have to keep the order in
    // which they were added, and the lookups below must find exactly those.
    for (int i = 0; i < kTargets; i += 3)
        manager->removeAllActionsFromTarget(targets[i]);
    EXPECT_EQ(frame(), expected);
    for (int i = 0; i < kTargets; ++i)
        EXPECT_EQ(manager->numberOfRunningActionsInTarget(targets[i]), i % 3 ? 1u : 0u) << i;
    // The records must go before the nodes are released. Each node is then back to the test's
    // single reference, and the release in the loop destroys it.
    manager->removeAllActions();
    for (CCNode* pTarget : targets)
    {
        EXPECT_EQ(pTarget->retainCount(), 1u);
        pTarget->release();
    }
}

TEST_F(ActionManagerTest, RecordsDeletedInAndOutsideAPassLeaveTheOthersInTheirOrder)
{
    std::vector<Held<CCNode>> targets(10);
    std::vector<ScriptedAction*> actions;
    for (size_t i = 0; i < targets.size(); ++i)
    {
        actions.push_back(action(std::to_string(i).c_str()));
        manager->addAction(actions.back(), targets[i].get(), false);
    }
    // Target 0 has already been stepped in this pass and target 5 has not. So "0 step" is still in
    // the log, "5 step" is missing, and the targets after the deleted records are neither skipped
    // nor stepped twice.
    actions[2]->onStep = [&]
    {
        manager->removeAllActionsFromTarget(targets[0].get());
        manager->removeAllActionsFromTarget(targets[5].get());
    };
    EXPECT_EQ(frame(), (Log{"0 step", "1 step", "2 step", "3 step", "4 step", "6 step", "7 step", "8 step",
                            "9 step"}));
    actions[2]->onStep = nullptr;
    // Half of the records gone, outside a pass.
    for (int i : {1, 3, 4})
        manager->removeAllActionsFromTarget(targets[i].get());
    // A target added after the deletions goes to the end of the order and does not take over the
    // place of a deleted record.
    Held<CCNode> late;
    manager->addAction(action("late"), late.get(), false);
    EXPECT_EQ(frame(), (Log{"2 step", "6 step", "7 step", "8 step", "9 step", "late step"}));
    for (size_t i = 0; i < targets.size(); ++i)
        EXPECT_EQ(manager->numberOfRunningActionsInTarget(targets[i].get()), i == 2 || i > 5 ? 1u : 0u) << i;
    manager->removeAllActionsFromTarget(late.get());
    EXPECT_EQ(late->retainCount(), 1u);
}

TEST_F(ActionManagerTest, AFinishedActionThatRemovesItselfWhenStoppedIsReleased)
{
    ScriptedAction* a = action("a");
    manager->addAction(a, node.get(), false);
    a->done = true;
    // The manager removes a finished action itself, and here the action's own stop does so as
    // well. Only one of the two may release it: the record and the pool hold one reference each,
    // so a second release would log "a gone" within the frame.
    a->onStop = [&] { manager->removeAction(a); };
    EXPECT_EQ(frame(), (Log{"a step", "a stop"}));
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node.get()), 0u);
    CCPoolManager::getInstance()->pop();
    EXPECT_EQ(log.back(), "a gone");
    EXPECT_EQ(node->retainCount(), 1u);
}

TEST_F(ActionManagerTest, PurgingTheManagerDropsEveryActionAndReleasesEveryTargetOnce)
{
    manager->addAction(action("a"), node.get(), false);
    manager->addAction(action("b"), other.get(), true);
    // The records become the only owners, so purging destroys the actions at once and in the order
    // of their targets. The paused one is dropped in the same way.
    CCPoolManager::getInstance()->pop();
    log.clear();
    CCActionManager::purgeSharedManager();
    EXPECT_EQ(log, (Log{"a gone", "b gone"})) << "dropped without being stopped";
    EXPECT_EQ(node->retainCount(), 1u);
    EXPECT_EQ(other->retainCount(), 1u);
    CCActionManager* fresh = CCActionManager::sharedManager();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->numberOfRunningActionsInTarget(node.get()), 0u);
    // The old manager is gone, so the fixture's pointer has to be moved to the new one before
    // anything uses it again.
    manager = fresh;
}

TEST_F(ActionManagerTest, ASecondManagerLeavesTheSharedOneInPlace)
{
    CCActionManager* pSecond = new CCActionManager();
    EXPECT_EQ(CCActionManager::sharedManager(), manager);
    // This is the only reference, so the second manager is destroyed here. Its destruction must
    // not clear the shared instance.
    pSecond->release();
    EXPECT_EQ(CCActionManager::sharedManager(), manager);
}

TEST_F(ActionManagerTest, ARecordOfManyActionsKeepsTheirOrderThroughRemovalsAndAdditionsInAStep)
{
    // More actions than a record holds in place: its storage moves while the record is being stepped.
    std::vector<ScriptedAction*> actions;
    for (int i = 0; i < 6; ++i)
    {
        actions.push_back(action(("a" + std::to_string(i)).c_str()));
        manager->addAction(actions.back(), node.get(), false);
    }
    // a1 lies before the running action and is removed, then three actions are appended. a5 moves
    // down by one place and is still stepped, and the new ones follow in the same pass, which
    // leaves 6 - 1 + 3 = 8 actions.
    actions[4]->onStep = [&]
    {
        manager->removeAction(actions[1]);
        for (const char* name : {"b0", "b1", "b2"})
            manager->addAction(action(name), node.get(), false);
    };
    EXPECT_EQ(frame(), (Log{"a0 step", "a1 step", "a2 step", "a3 step", "a4 step", "a5 step", "b0 step",
                            "b1 step", "b2 step"}));
    actions[4]->onStep = nullptr;
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node.get()), 8u);
    // a0 finishes at the front of the record, so all the others move down by one during the pass.
    // a2 must still be stepped next.
    actions[0]->done = true;
    EXPECT_EQ(frame(), (Log{"a0 step", "a0 stop", "a2 step", "a3 step", "a4 step", "a5 step", "b0 step",
                            "b1 step", "b2 step"}));
}

// A node that asks the manager for its actions as it dies.
class LoggedNode : public CCNode
{
  public:
    explicit LoggedNode(Log* log) : m_log(log) {}
    // The question is asked from within the manager's own release of the node. The answer must be
    // 0, so the record has to be out of the lookup before its target is released.
    ~LoggedNode() override
    {
        m_log->push_back(
            "node gone, actions " +
            std::to_string(CCActionManager::sharedManager()->numberOfRunningActionsInTarget(this)));
    }

  private:
    Log* m_log;
};

TEST_F(ActionManagerTest, ATargetKeptOnlyByItsRecordGoesWithItsLastAction)
{
    CCNode* pNode = new LoggedNode(&log);
    std::vector<ScriptedAction*> actions;
    for (int i = 0; i < 5; ++i)
    {
        actions.push_back(action(("a" + std::to_string(i)).c_str()));
        manager->addAction(actions.back(), pNode, false);
    }
    CCPoolManager::getInstance()->pop();
    // After this the record alone keeps the node alive, and the pointer may no longer be used once
    // the last action is gone.
    pNode->release();
    // The pool was popped above, so each call destroys its action. The pointer to a4 stays valid
    // because the record still holds it.
    for (int i = 0; i < 4; ++i)
        manager->removeAction(actions[i]);
    actions[4]->done = true;
    // The order matters: the action is released before the node, and the node only after the
    // record has been emptied.
    EXPECT_EQ(frame(), (Log{"a4 step", "a4 stop", "a4 gone", "node gone, actions 0"}));
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node.get()), 0u);
}

} // namespace
} // namespace engine2d

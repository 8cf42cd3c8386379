// The director's scene stack: run, push, pop and replace with the scenes' enter and exit order, transitions,
// the purge after the last scene, and the first frame of a process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "CCAction.h"
#include "CCActionManager.h"
#include "CCEGLView.h"
#include "CCLayer.h"
#include "CCScheduler.h"
#include "CCTouchDispatcher.h"
#include "Held.h"
#include "ViewFixture.h"

namespace engine2d
{
namespace testing
{
namespace
{

using Log = std::vector<std::string>;

// Steps the director frame by frame and compares what its scenes wrote to one shared log. The
// scenes keep a raw pointer to that log, which is a fixture member and so outlives TearDown, where
// the director is purged.
class DirectorSceneTest : public ViewTest
{
  protected:
    // A scene that the director will own; the test keeps no reference.
    LoggingScene* scene(const char* name, bool bTransition = false)
    {
        LoggingScene* pScene = new LoggingScene(name, &log, bTransition);
        // Leaves the creating reference to the autorelease pool, so that later retain counts show
        // the director's own references.
        pScene->autorelease();
        return pScene;
    }
    // The log of one frame.
    Log frame()
    {
        // Cleared before the step, so whatever was logged between frames, such as a direct onEnter
        // call, is not part of the result.
        log.clear();
        step();
        return log;
    }

    Log log;
};

TEST_F(DirectorSceneTest, ScenesEnterAndExitAsTheStackChanges)
{
    LoggingScene* a = scene("a");
    director->runWithScene(a);
    // Running a scene only stores it as the next one; the enter events come with the frame that
    // makes the switch.
    EXPECT_EQ(director->getNextScene(), a);
    EXPECT_EQ(frame(), (Log{"a enter", "a entered"}));
    EXPECT_EQ(director->getRunningScene(), a);

    // The scene below stays on the stack, so it gets an exit but no cleanup and can enter again
    // after a pop.
    director->pushScene(scene("b"));
    EXPECT_FALSE(director->isSendCleanupToScene());
    EXPECT_EQ(frame(), (Log{"a exit", "b enter", "b entered"})) << "a pushed-over scene is not cleaned up";

    // Replacing takes b off the stack for good, hence the cleanup between its exit and the enter
    // of c.
    director->replaceScene(scene("c"));
    EXPECT_TRUE(director->isSendCleanupToScene());
    EXPECT_EQ(frame(), (Log{"b exit", "b cleanup", "c enter", "c entered"}));

    // The stack is a, c at this point; popping c brings a back with a full enter.
    director->popScene();
    EXPECT_EQ(frame(), (Log{"c exit", "c cleanup", "a enter", "a entered"}));
    EXPECT_EQ(director->getRunningScene(), a);
    EXPECT_EQ(a->retainCount(), 2u) << "held by the stack and as the running scene";
}

TEST_F(DirectorSceneTest, RefusedCallsLeaveTheStackAsItWas)
{
    // With no scene yet, a frame logs nothing, and the pop after it has nothing to remove.
    EXPECT_EQ(frame(), Log{});
    director->popScene();
    LoggingScene* a = scene("a");
    director->runWithScene(a);
    frame();
    // A scene is already running, so this call is refused; the null scenes below are refused as
    // well. None of them may leave a next scene behind, or the following frame would switch to it.
    director->runWithScene(scene("late"));
    director->runWithScene(nullptr);
    director->pushScene(nullptr);
    director->replaceScene(nullptr);
    EXPECT_EQ(director->getNextScene(), nullptr);
    EXPECT_EQ(frame(), Log{});
    EXPECT_EQ(director->getRunningScene(), a);
}

TEST_F(DirectorSceneTest, ReplacingOnAnEmptyStackRunsTheScene)
{
    director->replaceScene(scene("a"));
    EXPECT_EQ(frame(), (Log{"a enter", "a entered"}));
}

TEST_F(DirectorSceneTest, ATransitionRunsTheExitsAndEntersOfItsScenesItself)
{
    director->runWithScene(scene("a"));
    frame();
    // The scene type marks this one as a transition, and the director then leaves out the exit and
    // cleanup of scene a.
    director->replaceScene(scene("transition", true));
    EXPECT_EQ(frame(), (Log{"transition enter", "transition entered"})) << "no exit for the outgoing scene";
    // Entered by the transition, as a transition enters its incoming scene.
    LoggingScene* b = scene("b");
    // Puts b in the entered state before the director sees it. The "b enter" logged here is wiped
    // by the clear in frame(), so the expected log holds the transition's events alone.
    b->onEnter();
    director->replaceScene(b);
    EXPECT_EQ(frame(), (Log{"transition exit", "transition cleanup"})) << "no enter for the incoming scene";
    // A scene that no transition brought in enters after one.
    director->replaceScene(scene("transition", true));
    frame();
    director->replaceScene(scene("c"));
    EXPECT_EQ(frame(), (Log{"transition exit", "transition cleanup", "c enter", "c entered"}));
}

TEST_F(DirectorSceneTest, PoppingTheLastScenePurgesTheDirectorAtTheNextFrame)
{
    // Does not finish by itself, so the action manager still holds the action and its node when
    // the purge comes.
    class EndlessAction : public CCAction
    {
        bool isDone() override { return false; }
    };
    Held<UpdateProbe> probe;
    // The probe, layer, node and action are each registered with a different owner or held by one.
    // After the purge their counts must be back at 1, the test's own reference.
    CCScheduler::sharedScheduler()->scheduleUpdateForTarget(probe.get(), 0, false);
    Held<CCLayer> layer;
    CCTouchDispatcher::sharedDispatcher()->addTargetedDelegate(layer.get(), 0, true);
    Held<CCNode> node;
    Held<EndlessAction> action;
    node->runAction(action.get());
    int frames = 0;
    director->setAfterDrawCallback([](void* pFrames) { ++*static_cast<int*>(pFrames); }, &frames);
    director->runWithScene(scene("a"));
    frame();
    director->detach(); // the purge would otherwise end the process

    // The stack is empty after this pop, but the running scene still gets its exit and cleanup in
    // the next frame, ahead of the purge.
    director->popScene();
    EXPECT_EQ(frame(), (Log{"a exit", "a cleanup"}));
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_EQ(probe->retainCount(), 1u) << "the scheduler was purged";
    EXPECT_EQ(node->retainCount(), 1u) << "the action manager was purged";
    EXPECT_EQ(action->retainCount(), 1u);
    EXPECT_EQ(layer->retainCount(), 1u) << "the touch dispatcher let its delegates go";
    // The count stays at 1 from the frame that ran scene a: neither the purging frame nor this one
    // reaches the callback.
    step();
    EXPECT_EQ(frames, 1) << "the animation stopped";

    // The director is given its view again before it runs a scene, as in SetUp. No startAnimation
    // call is needed here.
    director->setOpenGLView(CCEGLView::sharedView());
    director->runWithScene(scene("b"));
    EXPECT_EQ(frame(), (Log{"b enter", "b entered"})) << "a purged director runs again";
}

// In a process of their own: ending ends it, and the first frame's delta is only known there.
class DirectorProcessTest : public ViewTest
{
  protected:
    void SetUp() override
    {
        // In this style googletest starts the test program afresh for the child, so the director
        // there has not drawn a frame yet. It must be set before EXPECT_EXIT runs.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        ViewTest::SetUp();
    }
};

TEST_F(DirectorProcessTest, EndingTheDirectorEndsTheProcessWithStatusZero)
{
    // There is no detach here, so the step after end() ends the process with status 0. Status 3 is
    // reached only if the process survives that step, and fails the test.
    EXPECT_EXIT(
        {
            director->runWithScene(CCScene::node());
            step();
            director->end();
            step();
            std::exit(3);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(DirectorProcessTest, TheFirstFrameHasNoTime)
{
    // The child reports through its exit status. The first delta must be exactly 0 and the second
    // one frame period: 1/60 s is about 0.0167, which lies below the bound of 0.02.
    EXPECT_EXIT(
        {
            Held<UpdateProbe> probe;
            CCScheduler::sharedScheduler()->scheduleUpdateForTarget(probe.get(), 0, false);
            director->runWithScene(CCScene::node());
            step();
            step();
            bool zeroThenAPeriod = probe->deltas.size() == 2 && probe->deltas[0] == 0.0f &&
                                   probe->deltas[1] > 0.0f && probe->deltas[1] < 0.02f;
            std::exit(zeroThenAPeriod ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace testing
} // namespace engine2d

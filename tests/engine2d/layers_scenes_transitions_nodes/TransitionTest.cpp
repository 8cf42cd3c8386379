// Every transition through the real director with a hand-driven clock: the scene switch at the end, the
// enter and exit order of the two scenes, touch delivery off while it runs and back on in every way it can
// end, and the inits that fail.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CCAutoreleasePool.h"
#include "CCLayer.h"
#include "CCSet.h"
#include "CCTouch.h"
#include "CCTouchDispatcher.h"
#include "CCTransition.h"
#include "CCTransitionFade.h"
#include "CCTransitionFlip.h"
#include "CCTransitionMove.h"
#include "CCTransitionPageTurn.h"
#include "CCTransitionRadial.h"
#include "CCTransitionTiles.h"
#include "DirectorTeardown.h"
#include "ViewFixture.h"

namespace engine2d
{
namespace testing
{
namespace
{

using Log = std::vector<std::string>;
using Maker = CCTransitionScene* (*)(ccTime, CCScene*);

// Gives a class's static creator the two-argument signature of Maker, so a plain function pointer
// to it can stand in the kKinds table.
template <class T> CCTransitionScene* make(ccTime t, CCScene* pScene)
{
    return T::transitionWithDuration(t, pScene);
}
// The orientation is a template argument because Maker has no room for a third parameter; each
// orientation becomes a function of its own.
template <class T, int orientation> CCTransitionScene* makeOriented(ccTime t, CCScene* pScene)
{
    return T::transitionWithDuration(t, pScene, orientation);
}
// Covers the overload that takes a colour; the fade made through make passes none.
CCTransitionScene* makeRedFade(ccTime t, CCScene* pScene)
{
    return CCTransitionFade::transitionWithDuration(t, pScene, ccc3(255, 0, 0));
}
// As with the orientation, the direction is fixed at compile time so that the result still fits
// Maker.
template <bool backwards> CCTransitionScene* makePageTurn(ccTime t, CCScene* pScene)
{
    return CCTransitionPageTurn::transitionWithDuration(t, pScene, backwards);
}

struct Kind
{
    // Becomes the first part of the generated test name, so it must be unique in the table and
    // hold only letters, digits or underscores.
    const char* name;
    Maker maker;
};

// Each row is run once per duration of the instantiation below. A new transition needs just a row
// here, with a small maker of its own if its creator takes other arguments.
const Kind kKinds[] = {
    {"RotoZoom", make<CCTransitionRotoZoom>},
    {"JumpZoom", make<CCTransitionJumpZoom>},
    {"MoveInL", make<CCTransitionMoveInL>},
    {"MoveInR", make<CCTransitionMoveInR>},
    {"MoveInT", make<CCTransitionMoveInT>},
    {"MoveInB", make<CCTransitionMoveInB>},
    {"SlideInL", make<CCTransitionSlideInL>},
    {"SlideInR", make<CCTransitionSlideInR>},
    {"SlideInT", make<CCTransitionSlideInT>},
    {"SlideInB", make<CCTransitionSlideInB>},
    {"ShrinkGrow", make<CCTransitionShrinkGrow>},
    {"FlipXLeft", makeOriented<CCTransitionFlipX, kOrientationLeftOver>},
    {"FlipXRight", makeOriented<CCTransitionFlipX, kOrientationRightOver>},
    {"FlipYUp", makeOriented<CCTransitionFlipY, kOrientationUpOver>},
    {"FlipYDown", makeOriented<CCTransitionFlipY, kOrientationDownOver>},
    {"FlipAngular", makeOriented<CCTransitionFlipAngular, kOrientationRightOver>},
    {"ZoomFlipX", makeOriented<CCTransitionZoomFlipX, kOrientationLeftOver>},
    {"ZoomFlipY", makeOriented<CCTransitionZoomFlipY, kOrientationDownOver>},
    {"ZoomFlipAngular", makeOriented<CCTransitionZoomFlipAngular, kOrientationLeftOver>},
    {"Fade", make<CCTransitionFade>},
    {"RedFade", makeRedFade},
    {"CrossFade", make<CCTransitionCrossFade>},
    {"TurnOffTiles", make<CCTransitionTurnOffTiles>},
    {"SplitCols", make<CCTransitionSplitCols>},
    {"SplitRows", make<CCTransitionSplitRows>},
    {"FadeTR", make<CCTransitionFadeTR>},
    {"FadeBL", make<CCTransitionFadeBL>},
    {"FadeUp", make<CCTransitionFadeUp>},
    {"FadeDown", make<CCTransitionFadeDown>},
    {"PageTurn", makePageTurn<false>},
    {"PageTurnBackwards", makePageTurn<true>},
    {"RadialCCW", make<CCTransitionRadialCCW>},
    {"RadialCW", make<CCTransitionRadialCW>},
};

// Reads the shared dispatcher's own switch, the one a running transition turns off and must turn
// on again.
bool touchesOn()
{
    return CCTouchDispatcher::sharedDispatcher()->isDispatchEvents();
}

// Starts each test with scene a running and b waiting off the stage. Both scenes write their
// life-cycle calls into the shared log, and time moves only when a test calls frame() or step().
class TransitionTest : public ViewTest
{
  protected:
    // Frames of a quarter second each, so the actions' times fall on exact fractions.
    static constexpr ccTime kFrame = 0.25f;

    void SetUp() override
    {
        ViewTest::SetUp();
        director->setAnimationInterval(kFrame);
        a = scene("a");
        b = scene("b");
        // scene() returns autoreleased objects. These references keep a and b readable after the
        // director and the transition have dropped them, and TearDown gives them back.
        a->retain();
        b->retain();
        director->runWithScene(a);
        // Lets the director really switch to a, since a transition takes the running scene as its
        // outgoing one when it is initialised. What a logs here is wiped by the next frame().
        frame();
    }
    void TearDown() override
    {
        // Transitions made in a test go while its view's GL context is still current.
        CCPoolManager::getInstance()->pop();
        // The base teardown comes before the two releases, so a and b still exist while it runs.
        ViewTest::TearDown();
        a->release();
        b->release();
    }
    // A scene that lives as long as the director or a transition holds it.
    LoggingScene* scene(const char* name)
    {
        // The scene keeps a pointer to the fixture's log, so the log has to outlive every scene
        // made here.
        LoggingScene* pScene = new LoggingScene(name, &log);
        pScene->autorelease();
        return pScene;
    }
    // Clears the log before stepping, so the result holds the calls of that one frame. Entries
    // logged between two frames are lost unless the test reads the log first.
    Log frame()
    {
        log.clear();
        step();
        return log;
    }
    // Frames until the director runs the scene (at most `limit`); how many it took.
    int framesUntilRunning(CCScene* pScene, int limit)
    {
        for (int frames = 1; frames <= limit; ++frames)
        {
            // The step comes before the check, so a switch in the very first frame gives 1. The
            // log is not cleared here, so it gathers the entries of all the frames stepped.
            step();
            if (director->getRunningScene() == pScene)
                return frames;
            // Reached just in frames where the switch has not happened yet; touches must be off in
            // each of them.
            EXPECT_FALSE(touchesOn()) << "frame " << frames;
        }
        // No real count is negative, so a scene that never arrives fails the caller's comparison.
        return -1;
    }

    Log log;
    LoggingScene* a = nullptr;
    LoggingScene* b = nullptr;
};

// The tuple pairs a row of kKinds with a duration in seconds.
class EveryTransition : public TransitionTest, public ::testing::WithParamInterface<std::tuple<Kind, float>>
{
};

TEST_P(EveryTransition, SwitchesToItsSceneAfterItsDurationWithTheScenesEnteredAndExitedOnce)
{
    const Kind kind = std::get<0>(GetParam());
    const ccTime duration = std::get<1>(GetParam());
    // Made while a runs, which makes a the outgoing scene; b is the incoming one.
    CCTransitionScene* pTransition = kind.maker(duration, b);
    ASSERT_NE(pTransition, nullptr);
    EXPECT_EQ(pTransition->getSceneType(), ccTransitionScene);
    EXPECT_TRUE(touchesOn()) << "not yet running";
    director->replaceScene(pTransition);
    // The new scene gets its enter call now, but "entered" comes with the switch. Nothing from a
    // may appear here, as it stays on the stage beneath the animation.
    EXPECT_EQ(frame(), Log{"b enter"}) << "the outgoing scene keeps running";
    EXPECT_EQ(director->getRunningScene(), pTransition);
    EXPECT_FALSE(touchesOn());

    // framesUntilRunning() adds to the log, so the enter entry has to go first for the comparison
    // below to see just the switch.
    log.clear();
    // One frame gives the actions their first step and one per quarter second ends them (instant ones end in
    // the frame after their first step); the switch, a timer that the finish schedules, runs in the same tick
    // after the actions.
    const int expected = duration == 0 ? 2 : static_cast<int>(duration / kFrame) + 1;
    // The limit leaves two spare frames, so a switch that comes slightly late is reported with its
    // real count instead of -1.
    EXPECT_EQ(framesUntilRunning(b, expected + 2), expected);
    // The order matters: a leaves the stage before b is told that it has entered, and a is cleaned
    // up last because it was replaced, not covered by a push.
    EXPECT_EQ(log, (Log{"a exit", "b entered", "a cleanup"}));
    EXPECT_TRUE(touchesOn());
    EXPECT_TRUE(a->getIsVisible()) << "shown again for a later run";
    EXPECT_TRUE(b->getIsVisible());
    // Several of the transitions move, scale or turn b on the way. Whatever they did, b must end
    // at its neutral place, size and angle.
    EXPECT_EQ(b->getPosition(), CCPointZero);
    EXPECT_FLOAT_EQ(b->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(b->getRotation(), 0.0f);
    // One more frame must be silent, which shows that no scene is entered, exited or cleaned a
    // second time.
    EXPECT_EQ(frame(), Log{});
}

// Combine gives the full product: 33 rows times 2 durations, that is 66 tests.
INSTANTIATE_TEST_SUITE_P(Transitions, EveryTransition,
                         ::testing::Combine(::testing::ValuesIn(kKinds), ::testing::Values(0.0f, 1.0f)),
                         [](const ::testing::TestParamInfo<EveryTransition::ParamType>& info)
                         {
                             // Gives names such as "FadeInstant" and "FadeOneSecond". Any duration
                             // other than zero gets the second ending, so a third duration needs
                             // its own text or the names would collide.
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == 0 ? "Instant" : "OneSecond");
                         });

TEST_F(TransitionTest, TheSwitchWaitsForTheSchedulerTickAfterFinish)
{
    // The base class is used directly because it runs no animation: nothing but the explicit
    // finish() below can end it.
    CCTransitionScene* pTransition = CCTransitionScene::transitionWithDuration(1, b);
    director->replaceScene(pTransition);
    frame();
    frame();
    EXPECT_EQ(director->getRunningScene(), pTransition) << "the base starts no action";
    pTransition->finish();
    // finish() has already shown b and hidden a, but the director must know nothing of the switch
    // yet: the running scene is unchanged and no next scene is set.
    EXPECT_EQ(director->getRunningScene(), pTransition);
    EXPECT_EQ(director->getNextScene(), nullptr);
    EXPECT_TRUE(b->getIsVisible());
    EXPECT_FALSE(a->getIsVisible());
    // The scheduled switch fires in this tick, and the whole change of scenes happens inside the
    // one frame.
    EXPECT_EQ(frame(), (Log{"a exit", "b entered", "a cleanup"}));
    EXPECT_EQ(director->getRunningScene(), b);
}

TEST_F(TransitionTest, APushedTransitionLeavesTheOutgoingSceneUncleaned)
{
    director->pushScene(CCTransitionFade::transitionWithDuration(0, b));
    frame();
    // An instant transition needs two frames to switch after the one that enters it, so three
    // leave one to spare.
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_EQ(director->getRunningScene(), b);
    EXPECT_TRUE(b->getIsVisible());
    // The switch put b in the transition's place on the stack with a still below, so the pop
    // uncovers a.
    director->popScene();
    EXPECT_EQ(frame(), (Log{"b exit", "b cleanup", "a enter", "a entered"})) << "a was never cleaned";
}

TEST_F(TransitionTest, InitsOutsideTheSceneLimitFailWithoutTouchingInput)
{
    EXPECT_EQ(CCTransitionFade::transitionWithDuration(1, nullptr), nullptr);
    // The incoming scene must differ from the running one, which would otherwise be on both sides
    // of the transition.
    EXPECT_EQ(CCTransitionSlideInL::transitionWithDuration(1, a), nullptr) << "the running scene";
    EXPECT_EQ(CCTransitionFlipX::transitionWithDuration(1, nullptr, kOrientationLeftOver), nullptr);
    EXPECT_EQ(CCTransitionPageTurn::transitionWithDuration(1, a, true), nullptr);

    CCTransitionRadialCW* pTwice = CCTransitionRadialCW::transitionWithDuration(1, b);
    ASSERT_NE(pTwice, nullptr);
    // A second init is refused even with a valid scene, because the transition already holds the
    // two scenes of its first.
    EXPECT_FALSE(pTwice->initWithDuration(1, scene("c"))) << "keeps its first scenes";

    // Scenes that the transition itself would hold or draw.
    CCTransitionScene* pSelf = new CCTransitionScene();
    pSelf->autorelease();
    EXPECT_FALSE(pSelf->initWithDuration(1, pSelf));
    // After its failed init pSelf is an ordinary scene and can run as one. That sets up the next
    // check, where the outgoing scene would be the transition itself.
    director->replaceScene(pSelf);
    frame();
    EXPECT_FALSE(pSelf->initWithDuration(1, b)) << "the running scene is the transition";
    // The type changes to a transition scene only when an init succeeds, and both of them failed
    // here.
    EXPECT_EQ(pSelf->getSceneType(), ccNormalScene);
    EXPECT_TRUE(touchesOn());
}

TEST_F(TransitionTest, WithNoSceneRunningTheInitFails)
{
    // Leaves the director without a running scene, so there is nothing to take as the outgoing
    // one, although b is valid.
    purgeDirectorWithoutView();
    ASSERT_EQ(director->getRunningScene(), nullptr);
    EXPECT_EQ(CCTransitionMoveInL::transitionWithDuration(1, b), nullptr);
}

TEST_F(TransitionTest, ATransitionWithoutScenesDoesWhatAPlainSceneDoes)
{
    // Constructed without any init call, so it has neither an incoming nor an outgoing scene. The
    // calls below must cope with that.
    CCTransitionSplitCols* pEmpty = new CCTransitionSplitCols();
    pEmpty->autorelease();
    EXPECT_EQ(pEmpty->getSceneType(), ccNormalScene);
    pEmpty->draw();
    pEmpty->finish();
    pEmpty->hideOutShowIn();
    EXPECT_NE(pEmpty->action(), nullptr);
    // Null goes in and null comes out: there is no action to wrap in an ease.
    EXPECT_EQ(pEmpty->easeActionWithAction(nullptr), nullptr);
    director->replaceScene(pEmpty);
    EXPECT_EQ(frame(), (Log{"a exit", "a cleanup"})) << "a plain scene change";
    frame();
    EXPECT_EQ(director->getRunningScene(), pEmpty);
    // Entering the stage without scenes must start no animation, and so must not switch touches
    // off either.
    EXPECT_EQ(pEmpty->numberOfRunningActions(), 0u);
    EXPECT_TRUE(touchesOn());
}

TEST_F(TransitionTest, TouchesComeBackWhenATransitionIsReplacedOrNeverRun)
{
    // Creating a transition does not touch the dispatcher; entering the stage does. One that never
    // enters therefore has nothing to give back.
    CCTransitionScene* pNeverRun = CCTransitionZoomFlipY::transitionWithDuration(1, b, kOrientationUpOver);
    pNeverRun->retain();
    EXPECT_TRUE(touchesOn());
    pNeverRun->release();

    // Two seconds need 2 / 0.25 + 1 = 9 frames, so two frames leave it well in the middle.
    director->replaceScene(CCTransitionMoveInT::transitionWithDuration(2, b));
    frame();
    frame();
    EXPECT_FALSE(touchesOn());
    LoggingScene* c = scene("c");
    // Replacing it makes the transition exit early, and that exit has to turn touches on without
    // the switch to b ever taking place.
    director->replaceScene(c);
    frame();
    EXPECT_EQ(director->getRunningScene(), c);
    EXPECT_TRUE(touchesOn());
}

TEST_F(TransitionTest, ATransitionLeftBeforeItsSwitchTakesItsIncomingSceneWithIt)
{
    struct Case
    {
        // Chooses pushScene or replaceScene for the transition; the expected logs differ just in
        // "a cleanup".
        bool pushed;
        Log log;
    };
    // A pushed transition keeps the scene under it for a later pop.
    const Case cases[] = {
        {false, {"a exit", "b exit", "a cleanup", "b cleanup", "c enter", "c entered"}},
        {true, {"a exit", "b exit", "b cleanup", "c enter", "c entered"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pushed ? "pushed" : "replaced");
        CCTransitionScene* pFade = CCTransitionFade::transitionWithDuration(2, b);
        if (c.pushed)
            director->pushScene(pFade);
        else
            director->replaceScene(pFade);
        frame();
        // The first frame enters the transition and the second animates it; with a duration of two
        // seconds the switch is still far off.
        frame();
        LoggingScene* pNext = scene("c");
        // Takes the transition's place at the top of the stack. In the pushed case a stays below
        // it.
        director->replaceScene(pNext);
        EXPECT_EQ(frame(), c.log);
        EXPECT_EQ(director->getRunningScene(), pNext);
        EXPECT_FALSE(b->getIsRunning());
        // Puts a back on the stage for the next case: by uncovering it if it is still on the
        // stack, otherwise by running it again.
        if (c.pushed)
            director->popScene();
        else
            director->replaceScene(a);
        frame();
        // An assertion that stops the test, because the next case needs a as its outgoing scene.
        ASSERT_EQ(director->getRunningScene(), a);
    }
}

TEST_F(TransitionTest, TwoTransitionsHoldTouchesOffUntilBothHaveLetGo)
{
    CCTransitionScene* pFirst = CCTransitionFadeUp::transitionWithDuration(1, b);
    CCTransitionScene* pSecond = CCTransitionShrinkGrow::transitionWithDuration(1, scene("c"));
    // The scenes are entered by hand, without the director, so that two transitions can be on the
    // stage at once.
    pFirst->onEnter();
    pSecond->onEnter();
    // A second enter of the same transition must not count as a second hold: the single exit below
    // has to give up everything pFirst took.
    pFirst->onEnter();
    pFirst->onExit();
    EXPECT_FALSE(touchesOn());
    pSecond->onExit();
    // If the repeated enter had been counted, touches would still be off here.
    EXPECT_TRUE(touchesOn());
}

TEST_F(TransitionTest, DuringTheAnimationTouchesReachNoHandler)
{
    struct Claimer : public CCLayer
    {
        int began = 0;
        // The count is raised before the comparison, so the result is true each time and the touch
        // is claimed.
        bool ccTouchBegan(CCTouch*, CCEvent*) override { return ++began > 0; }
    };
    Claimer* pClaimer = new Claimer();
    pClaimer->autorelease();
    CCTouchDispatcher* pDispatcher = CCTouchDispatcher::sharedDispatcher();
    pDispatcher->addTargetedDelegate(pClaimer, 0, true);
    // Sends a whole touch, began and ended, so that no claim is left open between the two calls.
    // The set and the touch are released after both deliveries.
    auto touch = [pDispatcher]()
    {
        CCTouch* pTouch = new CCTouch(0, 10, 10);
        CCSet* pSet = new CCSet();
        pSet->addObject(pTouch);
        pDispatcher->touchesBegan(pSet, nullptr);
        pDispatcher->touchesEnded(pSet, nullptr);
        pSet->release();
        pTouch->release();
    };
    director->replaceScene(CCTransitionSlideInB::transitionWithDuration(0.5f, b));
    frame();
    touch();
    EXPECT_EQ(pClaimer->began, 0);
    // Half a second takes 0.5 / 0.25 + 1 = 3 frames, within the limit of 5. Afterwards the same
    // touch must reach the layer.
    framesUntilRunning(b, 5);
    touch();
    EXPECT_EQ(pClaimer->began, 1);
    // The dispatcher is shared between tests, so the layer must not stay registered beyond this
    // one.
    pDispatcher->removeDelegate(pClaimer);
}

} // namespace
} // namespace testing
} // namespace engine2d

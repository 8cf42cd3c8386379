// The director's frames through the real frame driver: periods, delta times, the pool drain, pause and
// resume, the frame-rate text and the back handler.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CCKeypadDispatcher.h"
#include "CCScheduler.h"
#include "Held.h"
#include "RecordingScriptEngine.h"
#include "SdlInput.h"
#include "ViewFixture.h"

namespace engine2d
{
namespace testing
{
namespace
{

// Keeps a probe scheduled for per-frame updates for the length of a test.
struct ScheduledProbe
{
    // Priority 0, not paused. The probe member is built before this body runs and destroyed after
    // the destructor's body, so it exists for as long as it is scheduled.
    ScheduledProbe() { CCScheduler::sharedScheduler()->scheduleUpdateForTarget(probe.get(), 0, false); }
    ~ScheduledProbe() { CCScheduler::sharedScheduler()->unscheduleUpdateForTarget(probe.get()); }
    Held<UpdateProbe> probe;
};

// Matches the after-draw callback's signature; the argument must point to an int that outlives the
// registration.
void countFrame(void* pCount)
{
    ++*static_cast<int*>(pCount);
}

using DirectorFrameTest = ViewTest;

TEST_F(DirectorFrameTest, TheIntervalBecomesWholeSixtiethsOfASecond)
{
    const struct
    {
        // Seconds times 60: 0.25 gives 15, while 1/120 gives half a sixtieth and is expected as 0,
        // not raised to 1.
        double seconds;
        int sixtieths;
    } cases[] = {{1.0 / 30, 2}, {0.25, 15}, {1.0 / 60, 1}, {1.0 / 120, 0}};
    for (const auto& c : cases)
    {
        director->setAnimationInterval(c.seconds);
        EXPECT_EQ(CCDirectorCaller::sharedDirectorCaller()->interval(), c.sixtieths) << c.seconds;
        // The director keeps the seconds exactly as given, even where the caller's whole sixtieths
        // have lost a fraction.
        EXPECT_EQ(director->getAnimationInterval(), c.seconds);
    }
}

TEST_F(DirectorFrameTest, OneFramePerPeriodTimedByTheClockWithoutCatchingUpAfterAStall)
{
    ScheduledProbe scheduled;
    director->runWithScene(CCScene::node());
    director->setAnimationInterval(1.0 / 30);
    // Makes the first delta exactly 0, whatever time passed before the scene ran.
    director->setNextDeltaTimeZero(true);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(step());
    // The clock counts microseconds: three periods of 2/60 s are 100000.
    EXPECT_EQ(clock.now(), kStart + 100000);

    // The next frame is already overdue after this second, so it runs without waiting and its
    // delta is 1.0 rather than 1.0 plus a period. The frame after it waits a full period again.
    clock.advance(1000000);
    step();
    step();
    const std::vector<ccTime>& deltas = scheduled.probe->deltas;
    ASSERT_EQ(deltas.size(), 5u) << "one frame per period, none made up for the stall";
    EXPECT_EQ(deltas[0], 0.0f);
    EXPECT_NEAR(deltas[1], 1.0 / 30, 1e-5);
    EXPECT_NEAR(deltas[2], 1.0 / 30, 1e-5);
    EXPECT_NEAR(deltas[3], 1.0, 1e-5) << "the stall's time reaches the frame after it";
    EXPECT_NEAR(deltas[4], 1.0 / 30, 1e-4);
}

TEST_F(DirectorFrameTest, TheMainLoopRunsTheOneTimerUntilTheWindowIsClosed)
{
    director->runWithScene(CCScene::node());
    director->setAnimationInterval(1.0 / 30);
    struct Frames
    {
        int count = 0;
    } frames;
    director->setAfterDrawCallback(
        [](void* pFrames)
        {
            // The quit event pushed in the third frame is what lets startMainLoop return.
            if (++static_cast<Frames*>(pFrames)->count == 3)
                pushQuit();
        },
        &frames);
    platform::Microseconds start = clock.now();
    CCDirectorCaller::sharedDirectorCaller()->startMainLoop();
    EXPECT_EQ(frames.count, 3);
    // Three frames at 1/30 s each take 100000 microseconds of the test clock.
    EXPECT_EQ(clock.now(), start + 100000) << "a second timer would have drawn more often";
}

TEST_F(DirectorFrameTest, WhatAFrameAutoreleasesIsReleasedAfterIt)
{
    // Reports its own destruction through a flag, which has to outlive the object.
    class Mortal : public CCObject
    {
      public:
        explicit Mortal(bool* pDead) : m_pDead(pDead) {}
        ~Mortal() override { *m_pDead = true; }

      private:
        bool* m_pDead;
    };
    bool dead = false;
    struct Seen
    {
        bool* pDead;
        bool aliveWhileDrawing = false;
    } seen{&dead};
    ScheduledProbe scheduled;
    scheduled.probe->onUpdate = [&dead]
    {
        // The pool takes over the reference that new gave, so draining it destroys the object. The
        // flag stays true from then on, and a later update would make no second one.
        if (!dead)
            (new Mortal(&dead))->autorelease();
    };
    // Runs after the scheduler's update and before the pool is drained, so the object made in this
    // frame must still be alive here.
    director->setAfterDrawCallback(
        [](void* p) { static_cast<Seen*>(p)->aliveWhileDrawing = !*static_cast<Seen*>(p)->pDead; }, &seen);
    director->runWithScene(CCScene::node());
    step();
    EXPECT_TRUE(seen.aliveWhileDrawing);
    EXPECT_TRUE(dead);
}

TEST_F(DirectorFrameTest, PauseSlowsTheFramesAndStopsTheSchedulerUntilResume)
{
    RecordingScriptEngine engine;
    director->RegisterPauseHandler("onPause");
    director->RegisterResumeHandler("onResume");
    ScheduledProbe scheduled;
    int frames = 0;
    director->setAfterDrawCallback(countFrame, &frames);
    director->runWithScene(CCScene::node());
    director->setAnimationInterval(1.0 / 30);
    step();

    director->pause();
    // The repeated call must not store the slow paused interval as the one to restore, nor run the
    // pause handler again; the checks after resume cover both.
    director->pause();
    EXPECT_TRUE(director->isPaused());
    // Paused frames come every 15/60 s, so the two steps below move the clock by 500000
    // microseconds.
    EXPECT_EQ(CCDirectorCaller::sharedDirectorCaller()->interval(), 15);
    platform::Microseconds pausedAt = clock.now();
    step();
    step();
    // One frame before the pause and two during it.
    EXPECT_EQ(frames, 3) << "frames go on while paused";
    EXPECT_EQ(clock.now(), pausedAt + 500000);
    EXPECT_EQ(scheduled.probe->deltas.size(), 1u) << "but the scheduler stands still";

    director->resume();
    EXPECT_EQ(director->getAnimationInterval(), 1.0 / 30) << "the interval from before the first pause";
    EXPECT_EQ(CCDirectorCaller::sharedDirectorCaller()->interval(), 2);
    step();
    ASSERT_EQ(scheduled.probe->deltas.size(), 2u);
    // A delta counted from the last frame before the pause would be over half a second.
    EXPECT_NEAR(scheduled.probe->deltas[1], 1.0 / 30, 1e-4) << "measured from the last paused frame";
    EXPECT_EQ(engine.callsOf("executeCallFunc").size(), 2u);
    EXPECT_EQ(engine.callsOf("executeCallFunc")[0].name, "onPause");
    EXPECT_EQ(engine.callsOf("executeCallFunc")[1].name, "onResume");
}

// After-draw callbacks that log their calls; one may remove another while the frame walks them.
struct AfterDrawLog
{
    struct Entry
    {
        AfterDrawLog* pLog;
        char name;
        Entry* pRemoves = nullptr;
    };
    static void note(void* pEntry)
    {
        // The name is logged before the removal, so an entry that removes itself still shows up
        // once in that frame.
        Entry* entry = static_cast<Entry*>(pEntry);
        entry->pLog->calls += entry->name;
        if (entry->pRemoves)
            CCDirector::sharedDirector()->removeAfterDrawCallback(note, entry->pRemoves);
    }
    std::string calls;
};

TEST_F(DirectorFrameTest, AfterDrawCallbacksRunInTheOrderAddedAndMayBeRemovedDuringTheFrame)
{
    AfterDrawLog log;
    AfterDrawLog::Entry a{&log, 'a'}, b{&log, 'b'}, c{&log, 'c'};
    director->runWithScene(CCScene::node());
    director->addAfterDrawCallback(AfterDrawLog::note, &a);
    director->addAfterDrawCallback(AfterDrawLog::note, &b);
    // The same function and argument again: the pair is not added twice, or the log would read
    // "aba".
    director->addAfterDrawCallback(AfterDrawLog::note, &a);
    // Were this one called, note would read through a null pointer.
    director->addAfterDrawCallback(AfterDrawLog::note, nullptr);
    step();
    EXPECT_EQ(log.calls, "ab") << "in order, each pair once, none without an argument";

    a.pRemoves = &b;
    // The list is now a, b, c. In each of the two frames a takes its turn and b is gone before its
    // own, which adds "ac" twice.
    director->addAfterDrawCallback(AfterDrawLog::note, &c);
    step();
    step();
    EXPECT_EQ(log.calls, "abacac") << "b removed by a before its turn in the same frame";

    // The first frame adds "ac", in which c drops itself; the second adds only "a".
    c.pRemoves = &c;
    step();
    step();
    EXPECT_EQ(log.calls, "abacacaca") << "c removed itself after its call";

    director->setAfterDrawCallback(AfterDrawLog::note, &b);
    step();
    director->setAfterDrawCallback(nullptr, nullptr);
    step();
    EXPECT_EQ(log.calls, "abacacacab") << "set replaces them all, null empties the list";
}

// A label stand-in: counts its drawing and keeps the texts the director gives it.
class FpsLabel : public CCNode
{
  public:
    void draw() override { ++draws; }
    int draws = 0;
    std::vector<std::string> texts;
};

TEST_F(DirectorFrameTest, TheFrameRateIsShownEveryHalfSecond)
{
    // The hooks are shared by the whole process, so they are put back at the end of the test.
    CCDirectorHooks saved = ccDirectorHooks();
    // Static, so that the hook lambdas can reach the label without a capture.
    static FpsLabel* s_pLabel;
    s_pLabel = new FpsLabel();
    ccDirectorHooks().newFPSLabel = []
    {
        // Gives the director a reference of its own; the one from new stays with the test, which
        // can then read the label until its release at the end.
        s_pLabel->retain();
        return static_cast<CCNode*>(s_pLabel);
    };
    ccDirectorHooks().setFPSLabelString = [](CCNode*, const char* pszText)
    { s_pLabel->texts.push_back(pszText); };
    director->setGLDefaultValues();
    director->setDisplayFPS(true);
    director->runWithScene(CCScene::node());
    // With the first delta 0, the time adds up as 0, 0.25, 0.5, 0.75. No text is expected at
    // exactly 0.5, so the first one is 4 / 0.75 = 5.3 and the next 3 / 0.75 = 4.0.
    director->setAnimationInterval(0.25);
    director->setNextDeltaTimeZero(true);
    for (int i = 0; i < 7; ++i)
        step();
    // 4 frames over 0.75 s (the first has no time), then 3 over 0.75 s.
    EXPECT_EQ(s_pLabel->texts, (std::vector<std::string>{"5.3", "4.0"}));
    // The label is drawn in every frame, also in those before its first text.
    EXPECT_EQ(s_pLabel->draws, 7);
    ccDirectorHooks() = saved;
    s_pLabel->release();
}

TEST_F(DirectorFrameTest, ACachePurgeAskedForDuringAFrameWaitsForItsEnd)
{
    CCDirectorHooks saved = ccDirectorHooks();
    static int s_purges;
    // A static keeps its value if the test is run again in the same process.
    s_purges = 0;
    ccDirectorHooks().purgeTextureCache = [] { ++s_purges; };
    // Below zero means the purge has not been asked for yet; the update uses this to ask only
    // once.
    int purgesSeenInFrame = -1;
    ScheduledProbe scheduled;
    scheduled.probe->onUpdate = [this, &purgesSeenInFrame]
    {
        if (purgesSeenInFrame >= 0)
            return;
        director->purgeCachedData();
        // Read straight after the request: still 0 if the purge was put off, 1 if it ran inside
        // the frame.
        purgesSeenInFrame = s_purges;
    };
    director->runWithScene(CCScene::node());
    step();
    EXPECT_EQ(purgesSeenInFrame, 0);
    EXPECT_EQ(s_purges, 1);
    EXPECT_FALSE(director->isDrawingFrame());
    director->purgeCachedData();
    EXPECT_EQ(s_purges, 2) << "outside a frame at once";
    ccDirectorHooks() = saved;
}

// A script engine whose named functions fail, as a script with an error does.
class FailingScriptEngine : public RecordingScriptEngine
{
  public:
    bool executeCallFunc(const char* pszFuncName) override
    {
        // The call is still recorded; only the result tells the director that the script failed.
        RecordingScriptEngine::executeCallFunc(pszFuncName);
        return false;
    }
};

TEST_F(DirectorFrameTest, TheBackHandlerConsumesTheBackKeyWhenItRuns)
{
    EXPECT_FALSE(director->ExcuteBackHandler()) << "no handler";
    director->RegisterBackHandler("onBack");
    // A registered name is not enough: with no engine to run it, the key is left unconsumed.
    EXPECT_FALSE(director->ExcuteBackHandler()) << "no script engine";
    {
        RecordingScriptEngine engine;
        EXPECT_TRUE(director->ExcuteBackHandler());
        director->RegisterBackHandler(nullptr);
        // The second recorded call comes from here, which shows that the keypad dispatcher's back
        // message reaches the director's handler.
        EXPECT_TRUE(CCKeypadDispatcher::sharedDispatcher()->dispatchKeypadMSG(kTypeBackClicked));
        ASSERT_EQ(engine.callsOf("executeCallFunc").size(), 2u) << "a null name keeps the handler";
        EXPECT_EQ(engine.callsOf("executeCallFunc")[1].name, "onBack");
        director->RegisterBackHandler("");
        EXPECT_FALSE(director->ExcuteBackHandler());
        EXPECT_EQ(engine.callsOf("executeCallFunc").size(), 2u);
    }
    // Made only after the block above has ended the recording engine's life, so the handler runs
    // in this one and its failure leaves the key unconsumed.
    FailingScriptEngine failing;
    director->RegisterBackHandler("broken");
    EXPECT_FALSE(director->ExcuteBackHandler());
}

} // namespace
} // namespace testing
} // namespace engine2d

// The frame timer stepped with a hand-driven clock: periods in sixtieths, no burst after a stall, input
// first.
#include "FrameLoop.h"
#include "ManualFrameClock.h"
#include "SdlEventSource.h"
#include "SdlInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace engine2d
{
namespace platform
{
namespace
{

using namespace engine2d::testing;

TEST(FrameLoop, IntervalIsTruncatedToWholeSixtieths)
{
    // Seconds times 60, cut to an int: 1/120 gives 0.5 and so 0. Negative and NaN inputs give 0,
    // and 6e13 is held at INT_MAX; both need a check before the cast, which is undefined for NaN
    // or a value out of range.
    const struct
    {
        double seconds;
        int sixtieths;
    } cases[] = {
        {1.0 / 30, 2}, {0.25, 15}, {1.0 / 60, 1}, {1.0 / 120, 0}, {0, 0}, {-1, 0}, {NAN, 0}, {1e12, INT_MAX},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FrameLoop::sixtiethsOf(c.seconds), c.sixtieths) << c.seconds;
}

class FrameLoopTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // SDL's event queue is shared by the whole process, so input left by an earlier test would
        // show up in this one's log.
        InputEvent leftOver;
        while (m_events.poll(leftOver))
        {
        }
    }

    SdlEventSource m_events;
    ManualFrameClock m_clock{1000};
    std::vector<std::string> m_log;
    std::vector<Microseconds> m_frameTimes;
    std::function<void()> m_duringFrame;
    // Declared last because members are built in order: the loop takes m_events, and its two
    // handlers use the clock, the logs and the hook above.
    FrameLoop m_loop{m_events,
                     [this](const InputEvent& e)
                     {
                         m_log.push_back("key " + std::to_string(e.keyCode));
                         if (e.kind == InputKind::Quit)
                             m_loop.stop();
                     },
                     [this]
                     {
                         m_log.push_back("frame");
                         m_frameTimes.push_back(m_clock.now());
                         if (m_duringFrame)
                             m_duringFrame();
                     }};
};

TEST_F(FrameLoopTest, FiresOncePerPeriodWithoutDrift)
{
    m_loop.setAnimationInterval(1.0 / 30);
    EXPECT_EQ(m_loop.interval(), 2);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(m_loop.runOnce());
    // Two sixtieths are 33333.33 microseconds. Deadlines are counted from the start, so the third
    // is exactly 100000; adding a rounded 33333 three times would give 99999.
    EXPECT_EQ(m_frameTimes, (std::vector<Microseconds>{1000 + 33333, 1000 + 66666, 1000 + 100000}));

    m_loop.setAnimationInterval(1.0 / 60);
    Microseconds start = m_clock.now();
    for (int i = 0; i < 60; ++i)
        m_loop.runOnce();
    // Sixty periods make exactly one second, where sixty steps of 16666 would fall 40 microseconds
    // short.
    EXPECT_EQ(m_clock.now(), start + 1000000);
}

TEST_F(FrameLoopTest, StalledFrameSkipsMissedPeriodsInsteadOfCatchingUp)
{
    m_loop.setAnimationInterval(2.0 / 60);
    m_duringFrame = [this]
    {
        // The first frame, at +33333, lasts until +133333, past the deadlines at +66666 and
        // +100000. Those bring one frame, not two, and the next comes at +166666.
        if (m_frameTimes.size() == 1)
            m_clock.advance(100000);
    };
    // The late frame fires once as soon as it can, the next one on the original schedule.
    m_loop.runOnce();
    m_loop.runOnce();
    m_loop.runOnce();
    EXPECT_EQ(m_frameTimes, (std::vector<Microseconds>{1000 + 33333, 1000 + 133333, 1000 + 166666}));
}

TEST_F(FrameLoopTest, QueuedInputIsHandedOutBeforeTheFrameInArrivalOrder)
{
    m_loop.start();
    pushKey('a', SDL_SCANCODE_A, true);
    pushKey('b', SDL_SCANCODE_B, true);
    ASSERT_TRUE(m_loop.runOnce());
    EXPECT_EQ(m_log, (std::vector<std::string>{"key 97", "key 98", "frame"}));
}

TEST_F(FrameLoopTest, NewIntervalFromInsideAFrameStartsTheOneTimerOver)
{
    m_loop.setAnimationInterval(1.0 / 60);
    m_duringFrame = [this]
    {
        if (m_frameTimes.size() == 1)
            m_loop.setAnimationInterval(0.25);
    };
    m_loop.runOnce();
    m_loop.runOnce();
    // The new period counts from the frame that set it, and the old deadline one sixtieth later
    // brings no frame.
    EXPECT_EQ(m_frameTimes, (std::vector<Microseconds>{1000 + 16666, 1000 + 16666 + 250000}));

    m_loop.start();
    m_loop.start();
    // A second start() replaces the deadline, so there is still one timer, a full period from now.
    EXPECT_EQ(m_loop.deadline(), m_clock.now() + 250000);
}

TEST_F(FrameLoopTest, ZeroIntervalStillWaitsAShortPeriod)
{
    m_loop.setAnimationInterval(0.001);
    m_loop.runOnce();
    m_loop.runOnce();
    // 0.001 s truncates to 0 sixtieths, and the loop then waits 100 microseconds a frame, so the
    // clock still advances.
    EXPECT_EQ(m_frameTimes, (std::vector<Microseconds>{1100, 1200}));
}

TEST_F(FrameLoopTest, StoppingFromAHandlerEndsTheRun)
{
    EXPECT_FALSE(m_loop.runOnce()) << "not started";
    m_loop.start();
    m_duringFrame = [this]
    {
        if (m_frameTimes.size() == 3)
            m_loop.stop();
    };
    m_loop.run();
    EXPECT_EQ(m_frameTimes.size(), 3u);

    m_loop.start();
    // Queued before run(), the quit event is handed out ahead of the first frame, and its handler
    // stops the loop.
    pushQuit();
    m_loop.run();
    EXPECT_EQ(m_frameTimes.size(), 3u) << "no frame after the quit event stopped the loop";
}

} // namespace
} // namespace platform
} // namespace engine2d

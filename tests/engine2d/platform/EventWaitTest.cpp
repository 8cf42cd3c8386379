// Waiting for input until a deadline: asleep on the real clock, woken by input, instant on a test's clock.
#include "ManualFrameClock.h"
#include "SdlEventSource.h"
#include "SdlInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <thread>

namespace engine2d
{
namespace platform
{
namespace
{

using namespace engine2d::testing;

double processCpuSeconds()
{
    timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

TEST(EventWait, SleepsUntilTheDeadlineWithoutSpinning)
{
    SdlEventSource events;
    const Microseconds wait = 300000;
    double cpuBefore = processCpuSeconds();
    Microseconds start = frameClock().now();
    InputEvent event;
    EXPECT_FALSE(events.waitUntil(start + wait, event));
    Microseconds waited = frameClock().now() - start;
    double cpu = processCpuSeconds() - cpuBefore;
    EXPECT_GE(waited, wait);
    // Not much later, with a margin for a loaded machine.
    EXPECT_LT(waited, wait + 5000000);
    EXPECT_LT(cpu, 0.3 * wait / 1e6) << "the wait used the processor";
}

TEST(EventWait, InputFromAnotherThreadEndsTheWaitAtOnce)
{
    SdlEventSource events;
    std::thread typist(
        []
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            pushKey(SDLK_q, SDL_SCANCODE_Q, true);
        });
    Microseconds start = frameClock().now();
    InputEvent event;
    bool arrived = events.waitUntil(start + 60000000, event);
    Microseconds waited = frameClock().now() - start;
    typist.join();
    ASSERT_TRUE(arrived);
    EXPECT_EQ(event.keyCode, SDLK_q);
    // Well before the deadline, also on a loaded machine.
    EXPECT_LT(waited, 15000000);
}

TEST(EventWait, TestClockJumpsToTheDeadlineOnceTheQueueIsEmpty)
{
    SdlEventSource events;
    ManualFrameClock clock(500);
    pushMouseButton(MouseButtonRight, true, 1, 1);
    InputEvent event;
    ASSERT_TRUE(events.waitUntil(1000000, event));
    EXPECT_EQ(event.kind, InputKind::RightMouseDown);
    EXPECT_EQ(clock.now(), 500);
    EXPECT_FALSE(events.waitUntil(1000000, event));
    EXPECT_EQ(clock.now(), 1000000);
    EXPECT_FALSE(events.waitUntil(20, event)) << "a deadline already passed";
    EXPECT_EQ(clock.now(), 1000000);
}

} // namespace
} // namespace platform
} // namespace engine2d

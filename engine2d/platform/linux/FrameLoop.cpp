#include "FrameLoop.h"

#include "SdlEventSource.h"

#include <climits>
#include <utility>

namespace engine2d
{
namespace platform
{

namespace
{

// A zero period would spin; the run-loop timer this replaces then fires every 0.1 ms.
const Microseconds kShortestPeriod = 100;

} // namespace

FrameLoop::FrameLoop(SdlEventSource& events, EventHandler onEvent, FrameHandler onFrame)
    : m_events(events), m_onEvent(std::move(onEvent)), m_onFrame(std::move(onFrame))
{
}

int FrameLoop::sixtiethsOf(double seconds)
{
    // Scripts set the interval: a negative or not-a-number one gets the shortest period, not a bad cast.
    double sixtieths = seconds * 60;
    if (!(sixtieths > 0))
        return 0;
    return sixtieths >= INT_MAX ? INT_MAX : static_cast<int>(sixtieths);
}

void FrameLoop::setAnimationInterval(double seconds)
{
    m_interval = sixtiethsOf(seconds);
    start();
}

void FrameLoop::start()
{
    m_origin = frameClock().now();
    m_tick = 1;
    m_running = true;
}

void FrameLoop::stop()
{
    m_running = false;
}

Microseconds FrameLoop::offsetOfTick(Microseconds tick) const
{
    // From the start each time, so that periods of 1/60 s do not drift by rounding.
    return m_interval > 0 ? tick * m_interval * 1000000 / 60 : tick * kShortestPeriod;
}

Microseconds FrameLoop::deadline() const
{
    return m_origin + offsetOfTick(m_tick);
}

void FrameLoop::advancePast(Microseconds now)
{
    Microseconds elapsed = now - m_origin;
    Microseconds ticksElapsed =
        m_interval > 0 ? elapsed * 60 / (Microseconds(m_interval) * 1000000) : elapsed / kShortestPeriod;
    if (ticksElapsed > m_tick)
        m_tick = ticksElapsed;
    while (deadline() <= now)
        ++m_tick;
}

bool FrameLoop::runOnce()
{
    InputEvent event;
    while (m_running && m_events.waitUntil(deadline(), event))
        m_onEvent(event);
    if (!m_running)
        return false;
    // Before the frame, so that a frame that restarts the timer keeps its new start.
    advancePast(frameClock().now());
    m_onFrame();
    return true;
}

void FrameLoop::run()
{
    while (runOnce())
    {
    }
}

} // namespace platform
} // namespace engine2d

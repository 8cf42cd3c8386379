// The repeating frame timer: hands out input until the next period's deadline, then fires one frame.
#ifndef ENGINE2D_PLATFORM_FRAME_LOOP_H
#define ENGINE2D_PLATFORM_FRAME_LOOP_H

#include "FrameClock.h"
#include "InputEvent.h"

#include <functional>

namespace engine2d
{
namespace platform
{

class SdlEventSource;

// Periods are whole sixtieths of a second. Deadlines fall on whole periods after the start; frames missed
// during a stall are skipped, never caught up in a burst. All times come from frameClock().
class FrameLoop
{
  public:
    using EventHandler = std::function<void(const InputEvent&)>;
    using FrameHandler = std::function<void()>;

    FrameLoop(SdlEventSource& events, EventHandler onEvent, FrameHandler onFrame);

    // An interval in seconds as whole sixtieths, truncated: 1/30 s gives 2, 0.25 s gives 15, under 1/60 s 0.
    static int sixtiethsOf(double seconds);

    // Sets the period and, like a newly made timer, starts it from now.
    void setAnimationInterval(double seconds);
    int interval() const { return m_interval; }

    // Starts the one timer from now (a running one starts over); stop() ends run() after the current step.
    void start();
    void stop();

    // When the timer runs: hands each event to onEvent until the deadline, then fires onFrame once (true).
    // False when the loop is stopped, before or by one of the handlers.
    bool runOnce();
    // runOnce until the loop is stopped.
    void run();

    // The time at which the next frame fires.
    Microseconds deadline() const;

  private:
    Microseconds offsetOfTick(Microseconds tick) const;
    void advancePast(Microseconds now);

    SdlEventSource& m_events;
    EventHandler m_onEvent;
    FrameHandler m_onFrame;
    int m_interval = 1;
    bool m_running = false;
    Microseconds m_origin = 0;
    Microseconds m_tick = 1;
};

} // namespace platform
} // namespace engine2d

#endif

// The monotonic clock that times frames and event waits; tests put a clock of their own in its place.
#ifndef ENGINE2D_PLATFORM_FRAME_CLOCK_H
#define ENGINE2D_PLATFORM_FRAME_CLOCK_H

#include <cstdint>

namespace engine2d
{
namespace platform
{

using Microseconds = std::int64_t;

class FrameClock
{
  public:
    virtual ~FrameClock() = default;

    // Time since an arbitrary fixed start; never goes back.
    virtual Microseconds now() = 0;

    // Called when the caller has nothing to do before `deadline`: how many milliseconds it may block waiting
    // for input. A clock driven by a test moves itself to the deadline and answers 0, so nothing sleeps.
    virtual int idleMilliseconds(Microseconds deadline) = 0;
};

// The process's clock: the system's monotonic clock unless one was installed.
FrameClock& frameClock();

// Installs a clock (not owned; it must outlive its use); null puts the monotonic clock back.
void setFrameClock(FrameClock* clock);

} // namespace platform
} // namespace engine2d

#endif

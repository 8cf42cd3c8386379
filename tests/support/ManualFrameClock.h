// A frame clock that a test moves by hand: frames are stepped with a controlled time and nothing sleeps.
#ifndef ENGINE2D_TESTS_MANUAL_FRAME_CLOCK_H
#define ENGINE2D_TESTS_MANUAL_FRAME_CLOCK_H

#include "FrameClock.h"

namespace engine2d
{
namespace testing
{

// Installed as the process's frame clock while it lives. A wait for input that finds none moves the clock to
// the wait's deadline at once.
class ManualFrameClock : public platform::FrameClock
{
  public:
    explicit ManualFrameClock(platform::Microseconds start = 0);
    ~ManualFrameClock() override;

    ManualFrameClock(const ManualFrameClock&) = delete;
    ManualFrameClock& operator=(const ManualFrameClock&) = delete;

    platform::Microseconds now() override { return m_now; }
    int idleMilliseconds(platform::Microseconds deadline) override;

    void advance(platform::Microseconds by);

  private:
    platform::Microseconds m_now;
    platform::FrameClock* m_previous;
};

} // namespace testing
} // namespace engine2d

#endif

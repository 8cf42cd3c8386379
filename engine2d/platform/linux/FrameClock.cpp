#include "FrameClock.h"

#include <chrono>
#include <climits>

namespace engine2d
{
namespace platform
{

namespace
{

class MonotonicClock : public FrameClock
{
  public:
    Microseconds now() override
    {
        auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
        return std::chrono::duration_cast<std::chrono::microseconds>(sinceStart).count();
    }

    int idleMilliseconds(Microseconds deadline) override
    {
        Microseconds remaining = deadline - now();
        if (remaining <= 0)
            return 0;
        // Rounded up: a wait that ends just before the deadline would only spin until it.
        Microseconds milliseconds = (remaining + 999) / 1000;
        return milliseconds > INT_MAX ? INT_MAX : static_cast<int>(milliseconds);
    }
};

MonotonicClock g_monotonicClock;
FrameClock* g_installedClock = nullptr;

} // namespace

FrameClock& frameClock()
{
    return g_installedClock ? *g_installedClock : g_monotonicClock;
}

void setFrameClock(FrameClock* clock)
{
    g_installedClock = clock;
}

} // namespace platform
} // namespace engine2d

/*
 * Replaces the process's frame clock with one that moves only forward, through a wait's deadline
 * or advance(), then puts the earlier clock back; nested clocks must therefore end in reverse
 * order.
 */
#include "ManualFrameClock.h"

namespace engine2d
{
namespace testing
{

ManualFrameClock::ManualFrameClock(platform::Microseconds start)
    : m_now(start), m_previous(&platform::frameClock())
{
    platform::setFrameClock(this);
}

ManualFrameClock::~ManualFrameClock()
{
    platform::setFrameClock(m_previous);
}

int ManualFrameClock::idleMilliseconds(platform::Microseconds deadline)
{
    if (deadline > m_now)
        m_now = deadline;
    return 0;
}

void ManualFrameClock::advance(platform::Microseconds by)
{
    if (by > 0)
        m_now += by;
}

} // namespace testing
} // namespace engine2d

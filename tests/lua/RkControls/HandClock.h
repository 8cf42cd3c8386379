// A processor clock that a test moves by hand (setProcessorClock(handClock)).
#ifndef RK_CONTROLS_HAND_CLOCK_H
#define RK_CONTROLS_HAND_CLOCK_H

#include <ctime>

namespace RkCxControl::testing
{

inline std::clock_t s_ticks = 0;

inline std::clock_t handClock()
{
    return s_ticks;
}

} // namespace RkCxControl::testing

#endif

// The processor-time clock that the lists' fling rules read (1,000,000 ticks per second); tests put a
// clock of their own in its place.
#ifndef RKCONTROLS_CXPROCESSORCLOCK_H
#define RKCONTROLS_CXPROCESSORCLOCK_H

#include <cstdint>
#include <ctime>

namespace RkCxControl
{

using ProcessorClock = std::clock_t (*)();

std::clock_t processorClock();
// Null puts the system's clock() back.
void setProcessorClock(ProcessorClock clock);
// now - start as a signed 32-bit difference.
std::int32_t processorTicksSince(std::clock_t start);

} // namespace RkCxControl

#endif

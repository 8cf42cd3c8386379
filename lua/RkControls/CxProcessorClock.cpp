// The lists' processor clock.
#include "CxProcessorClock.h"

namespace RkCxControl
{

namespace
{

ProcessorClock s_clock = nullptr;

} // namespace

std::clock_t processorClock()
{
    return s_clock ? s_clock() : std::clock();
}

void setProcessorClock(ProcessorClock clock)
{
    s_clock = clock;
}

std::int32_t processorTicksSince(std::clock_t start)
{
    // Unsigned subtraction stays right when the low 32 bits wrap: from 4294967290 to 5 gives 11.
    // Longer spans than 2^31 - 1 ticks do not fit.
    const auto difference = static_cast<std::uint32_t>(processorClock()) - static_cast<std::uint32_t>(start);
    return static_cast<std::int32_t>(difference);
}

} // namespace RkCxControl

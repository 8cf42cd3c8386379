// The widgets' script hooks and processor clock.
#include "CxScriptHooks.h"

namespace RkCxControl
{

namespace
{

// The struct's member initialisers leave each hook null until a set is installed.
ScriptHooks s_hooks;

} // namespace

const ScriptHooks& scriptHooks()
{
    return s_hooks;
}

void installScriptHooks(const ScriptHooks& hooks)
{
    // The whole set is replaced, clock included, so a hook left null in the new set is switched
    // off.
    s_hooks = hooks;
}

std::clock_t processorClock()
{
    return s_hooks.processorClock ? s_hooks.processorClock() : std::clock();
}

void setProcessorClock(ProcessorClock clock)
{
    s_hooks.processorClock = clock;
}

std::int32_t processorTicksSince(std::clock_t start)
{
    // Unsigned subtraction keeps a wrapped counter right: from 0xFFFFFFF0 to 0x10 gives 32.
    const auto difference = static_cast<std::uint32_t>(processorClock()) - static_cast<std::uint32_t>(start);
    return static_cast<std::int32_t>(difference);
}

} // namespace RkCxControl

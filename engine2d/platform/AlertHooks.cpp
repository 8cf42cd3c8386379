// Where the installed alert hooks are kept.
#include "AlertHooks.h"

namespace engine2d
{
namespace platform
{

namespace
{

AlertHooks& installed()
{
    static AlertHooks s_hooks;
    return s_hooks;
}

} // namespace

const AlertHooks& alertHooks()
{
    return installed();
}

void installAlertHooks(const AlertHooks& hooks)
{
    installed() = hooks;
}

} // namespace platform
} // namespace engine2d

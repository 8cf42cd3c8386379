// Hand-written rows of the CCUserDefault script bindings: boxes of a purged instance are cleared.
#ifndef ENGINE2D_CCUSERDEFAULT_SCRIPT_H
#define ENGINE2D_CCUSERDEFAULT_SCRIPT_H

#include "CCUserDefault.h"
#include "ScriptApiSupport.h"

namespace engine2d_script
{

inline engine2d::CCUserDefault* userDefaultShared()
{
    return HandedOutSingleton<engine2d::CCUserDefault>::handOut(engine2d::CCUserDefault::sharedUserDefault());
}

inline void userDefaultPurge()
{
    HandedOutSingleton<engine2d::CCUserDefault>::forget();
    engine2d::CCUserDefault::purgeSharedUserDefault();
}

} // namespace engine2d_script

#endif

// Hand-written rows of the CCUserDefault script bindings: boxes of a purged instance are cleared.
#ifndef ENGINE2D_CCUSERDEFAULT_SCRIPT_H
#define ENGINE2D_CCUSERDEFAULT_SCRIPT_H

#include "CCUserDefault.h"
#include "ScriptApiSupport.h"

namespace engine2d_script
{

// The instance that the binding last handed out; it may already be gone, so it is only compared.
inline const void*& userDefaultHandedOut()
{
    static const void* s_pInstance = nullptr;
    return s_pInstance;
}

inline engine2d::CCUserDefault* userDefaultShared()
{
    engine2d::CCUserDefault* pInstance = engine2d::CCUserDefault::sharedUserDefault();
    userDefaultHandedOut() = pInstance;
    return pInstance;
}

inline void userDefaultPurge()
{
    forgetAddress(userDefaultHandedOut());
    userDefaultHandedOut() = nullptr;
    engine2d::CCUserDefault::purgeSharedUserDefault();
}

} // namespace engine2d_script

#endif

// Hand-written rows of the action manager script bindings.
#ifndef ENGINE2D_CCACTIONMANAGER_SCRIPT_H
#define ENGINE2D_CCACTIONMANAGER_SCRIPT_H

#include "CCActionManager.h"
#include "ScriptApiSupport.h"

namespace engine2d_script
{

// new, new_local and .call while the shared manager exists give nil: the engine admits one manager.
inline engine2d::CCActionManager* adoptNew(engine2d::CCActionManager* pManager)
{
    if (engine2d::CCActionManager::hasSharedManager())
    {
        pManager->release();
        return nullptr;
    }
    adoptReference(pManager);
    return pManager;
}

// The shared manager, whichever manager the row is called on.
inline void actionManagerPurge(engine2d::CCActionManager* self)
{
    (void)self;
    engine2d::CCActionManager::purgeSharedManager();
}

} // namespace engine2d_script

#endif

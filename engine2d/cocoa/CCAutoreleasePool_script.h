// Hand-written rows of the pool bindings: handing an object to a pool spends one of the script's own
// references, so no script can make a pool release what another owner counts on.
#ifndef ENGINE2D_CCAUTORELEASEPOOL_SCRIPT_H
#define ENGINE2D_CCAUTORELEASEPOOL_SCRIPT_H

#include "CCAutoreleasePool.h"
#include "ScriptApiSupport.h"

namespace engine2d_script
{

// A pool or the stack of pools.
template <class Pool> void handToPool(Pool* self, engine2d::CCObject* pObject, lua_State* L)
{
    if (!pObject)
        return;
    giveUpReference(L, pObject, "addObject");
    self->addObject(pObject);
}

} // namespace engine2d_script

#endif

// Hand-written rows of the CCObject and CCCopying script bindings: the script's references
// (ScriptOwnership.h).
#ifndef ENGINE2D_CCOBJECT_SCRIPT_H
#define ENGINE2D_CCOBJECT_SCRIPT_H

#include "CCObject.h"
#include "ScriptApiSupport.h"

namespace engine2d_script
{

inline void objectRetain(engine2d::CCObject* self)
{
    retainReference(self);
}

inline void objectRelease(engine2d::CCObject* self, lua_State* L)
{
    releaseReference(L, self, "release");
}

inline engine2d::CCObject* objectAutorelease(engine2d::CCObject* self, lua_State* L)
{
    autoreleaseReference(L, self, "autorelease");
    return self;
}

// A copy starts with one reference, which is the caller's.
inline engine2d::CCObject* objectCopy(engine2d::CCObject* self)
{
    return adoptReturned(self->copy());
}

inline engine2d::CCObject* copyingCopyWithZone(engine2d::CCCopying* self, engine2d::CCZone* pZone)
{
    return adoptReturned(self->copyWithZone(pZone));
}

} // namespace engine2d_script

#endif

// Hand-written rows of the SelectorProtocol script bindings: retain and release of an engine object's
// selector part count as the script's references.
#ifndef ENGINE2D_SELECTORPROTOCOL_SCRIPT_H
#define ENGINE2D_SELECTORPROTOCOL_SCRIPT_H

#include "CCObject.h"
#include "ScriptApiSupport.h"

namespace engine2d_script
{

inline void selectorRetain(engine2d::SelectorProtocol* self)
{
    keepThroughPart(self, &engine2d::SelectorProtocol::selectorProtocolRetain);
}

inline void selectorRelease(engine2d::SelectorProtocol* self, lua_State* L)
{
    dropThroughPart(L, self, &engine2d::SelectorProtocol::selectorProtocolRelease, "selectorProtocolRelease");
}

} // namespace engine2d_script

#endif

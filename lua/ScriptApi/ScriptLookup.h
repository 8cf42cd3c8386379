// The lookup of fields on boxes of bound classes, kept lean: each class metatable finds string keys in a
// table of what it already resolved through its class chain, in the runtime's order (peer table, then each
// class of the chain: its own field, then its variable getter). Writes into a class table forget every
// resolved key, so methods that scripts add or replace are seen at once.
#ifndef SCRIPT_LOOKUP_H
#define SCRIPT_LOOKUP_H

#include "tolua++.h"

namespace engine2d_script
{

// Installs the lookup on every class metatable of the state that does not have it yet, and forgets what
// was resolved (a package registered after scripts ran may have added methods).
void installFastLookup(lua_State* L);

// The class (its table at the index) has a metatable for its value boxes (at the other index): its
// lookup answers for those boxes as for its own.
void noteValueMetatable(lua_State* L, int classTable, int valueTable);

} // namespace engine2d_script

#endif

// What scripts cannot get around: object arguments hold live objects, collectors free only what Lua
// collects, and the runtime's functions that take boxes check what they are given.
#ifndef SCRIPT_GUARDS_H
#define SCRIPT_GUARDS_H

#include "ScriptTypeCheck.h"
#include "tolua++.h"

namespace engine2d_script
{

// True for a full userdata whose metatable is a type's (a box of the runtime or a value box).
bool isBox(lua_State* L, int index);

// Fills the argument error of a value that names a type but holds no object.
int refuseDeadBox(int lo, const char* type, tolua_Error* err);

// The rest of the test of an object argument that passed the type test, by the argument's Lua type and, for
// a box, its memory: nil passes as the runtime lets it, a box (or a table standing for one) whose object is
// gone fails as a value of another type does.
inline int isLiveObject(lua_State* L, int lo, int kind, void* const* memory, const char* type,
                        tolua_Error* err)
{
    if (kind <= LUA_TNIL)
        return 1;
    void* pObject = kind == LUA_TUSERDATA ? *memory : tolua_tousertype(L, lo, nullptr);
    return pObject ? 1 : refuseDeadBox(lo, type, err);
}

// The test of an object argument or an assigned value (not self).
inline int isObjectArgument(lua_State* L, int lo, const char* type, int def, tolua_Error* err)
{
    if (!isUserType(L, lo, type, def, err))
        return 0;
    const int kind = lua_type(L, lo);
    void* const* memory = kind == LUA_TUSERDATA ? static_cast<void* const*>(lua_touserdata(L, lo)) : nullptr;
    return isLiveObject(L, lo, kind, memory, type, err);
}

// Every class collector of the state is wrapped so that a script that calls it on a box it still holds
// clears that box with the object it frees, and it and the collection event refuse what is not a box. Safe
// to call again after more classes were registered.
void guardCollectors(lua_State* L);

// tolua.inherit, setpeer, getpeer, takeownership and releaseownership refuse what is not a box (and, for
// setpeer, a peer that is not a table or nil) with a Lua error; otherwise they give the runtime's results.
void guardToluaFunctions(lua_State* L);

} // namespace engine2d_script

#endif

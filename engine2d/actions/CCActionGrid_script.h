// Hand-written parts of the grid effect script bindings.
#ifndef ENGINE2D_CCACTIONGRID_SCRIPT_H
#define ENGINE2D_CCACTIONGRID_SCRIPT_H

#include "CCActionGrid.h"
#include "ScriptApiSupport.h"
#include "cocoa/CCObject_script.h"

namespace engine2d_script
{

// Registers `type`, a type name without a class table, as derived from `base` before the base's own block
// registers it: boxes of the classes based on `type` pass the tests for `base` (the ancestors that the base
// gets later are added when the registration completes) and find the base's rows.
inline void registerTypeBase(lua_State* L, const char* type, const char* base)
{
    tolua_usertype(L, type);
    tolua_usertype(L, base);
    lua_getfield(L, LUA_REGISTRYINDEX, "tolua_super");
    luaL_getmetatable(L, type);
    lua_rawget(L, -2);
    if (!lua_istable(L, -1))
    {
        lua_pop(L, 1);
        lua_newtable(L);
        luaL_getmetatable(L, type);
        lua_pushvalue(L, -2);
        lua_rawset(L, -4);
    }
    lua_pushboolean(L, 1);
    lua_setfield(L, -2, base);
    lua_pop(L, 2);
    luaL_getmetatable(L, type);
    luaL_getmetatable(L, base);
    lua_setmetatable(L, -2);
    lua_pop(L, 1);
}

// The engine's shuffle of an int array, given one value: a count above 1 shuffles the one value only.
template <class Effect> int shuffleOne(Effect* self, int value, int count)
{
    if (count > 0)
        self->shuffle(&value, 1);
    return value;
}

} // namespace engine2d_script

#endif

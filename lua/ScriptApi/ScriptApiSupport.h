// Hand-written helpers that the generated script API calls (included by every generated package).
#ifndef SCRIPT_API_SUPPORT_H
#define SCRIPT_API_SUPPORT_H

#include "tolua++.h"
#include "tolua_refid.h"

// A Lua function handler in a package file; the bound operation receives its reference id.
typedef int LUA_FUNCTION;

// Argument test of a LUA_FUNCTION parameter: nil is refused, then anything that is not a function
// (expected type "[not function]"). Such parameters take no default.
inline int tolua_isluafunction(lua_State* L, int lo, int /*def*/, tolua_Error* err)
{
    if (tolua_isvaluenil(L, lo, err))
        return 0;
    return tolua_refid_isfunction(L, lo, err);
}

// Keeps the tested function under a new reference id and gives the id.
inline LUA_FUNCTION tolua_toluafunction(lua_State* L, int lo, int /*def*/)
{
    return tolua_refid_ref_function(L, lo);
}

#endif

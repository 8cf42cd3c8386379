// Registry tables that keep Lua functions (and engine objects) under integer reference ids.
#ifndef ENGINE2D_LUA_TOLUA_REFID_H
#define ENGINE2D_LUA_TOLUA_REFID_H

#include "tolua++.h"

#define TOLUA_REFID_PTR_MAPPING "tolua_refid_ptr_mapping"
#define TOLUA_REFID_TYPE_MAPPING "tolua_refid_type_mapping"
#define TOLUA_REFID_FUNC_MAPPING "tolua_refid_func_mapping"

// Creates the three registry tables; once per state, before anything else here.
void tolua_refid_open(lua_State* L);

// 1 when the value at lo exists and is a function; else fills err (expected type "[not function]") and gives
// 0.
int tolua_refid_isfunction(lua_State* L, int lo, tolua_Error* err);

// Keeps the function at lo under a new id (ids start at 1 and are never reused); 0 when it is no function.
int tolua_refid_ref_function(lua_State* L, int lo);

// Drops the function kept under refid; an unknown id changes nothing.
void tolua_refid_remove_function(lua_State* L, int refid);

// Records ptr and type under refid the first time (*objectRefid still 0) and pushes the object;
// -1 (and nil pushed) when ptr or objectRefid is null.
int tolua_refid_pushusertype(lua_State* L, int refid, int* objectRefid, void* ptr, const char* type);

// Cuts the Lua side of an object off: 0 done, -1 no id / no type / no userdata, -2 unknown id, -3 not pushed.
int tolua_refid_remove_ccobject(lua_State* L, int refid);

// Prints the stack to standard output, top first.
int tolua_refid_stack_dump(lua_State* L, const char* label);

#endif

// Stack helpers shared by the Lua host and the script module: the standard libraries, handler lookup by
// name, object pushes.
#ifndef ENGINE2D_LUA_STACK_SUPPORT_H
#define ENGINE2D_LUA_STACK_SUPPORT_H

#include <string>

struct lua_State;

namespace engine2d
{

// Opens the standard libraries of Lua 5.1 (base, package, table, io, os, string, math, debug) and no other:
// on LuaJIT its compiler is switched on, but neither its `jit` and `bit` libraries nor `ffi` can be reached.
void luaOpenScriptLibraries(lua_State* L);

// Pushes the value a handler name denotes: the global "f", or the field f of the global table t for "t.f"
// and "t:f" (split at the first "." else the first ":", one level, no self). A missing table gives nil.
// True when the pushed value is a function.
bool luaPushNamedValue(lua_State* L, const std::string& name);

// Pushes ptr as a tolua++ object of the given type; nil for null. A type that was never registered in the
// state cannot be boxed: the pointer goes as a light userdata, with a log line.
void luaPushObject(lua_State* L, void* ptr, const char* type);

// Pushes the value as the text "%d" gives for it taken as a signed 32-bit integer.
void luaPushDecimalText(lua_State* L, unsigned value);

// A message handler for lua_pcall: the error text followed by "stack traceback:" and one line per level of
// the failed call, at most kLuaTracebackLevels of them.
constexpr int kLuaTracebackLevels = 12;
int luaErrorWithTraceback(lua_State* L);

} // namespace engine2d

#endif

// The program's module searcher for require: stored script files from package.path or the bundle.
#ifndef ENGINE2D_LUA_MODULE_LOADER_H
#define ENGINE2D_LUA_MODULE_LOADER_H

#include "lua.hpp"

// Searcher protocol of Lua 5.1: argument 1 is the module name; answers the loaded chunk, a string that
// require adds to its message, or nothing (the next searcher is tried).
int lua_module_loader(lua_State* L);

// Inserts the loader at position 2 of package.loaders, moving the later entries up; null does nothing.
void insertLuaLoader(lua_State* L, lua_CFunction loader);

#endif

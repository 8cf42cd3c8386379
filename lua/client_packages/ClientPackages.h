// Entry points of the client services' script packages. The application opens them once, on the game's
// Lua state, in the order RkDataLogic, (scene package), RkUtility, RkSystem, (animation package).
#ifndef CLIENT_PACKAGES_H
#define CLIENT_PACKAGES_H

struct lua_State;

// Module RkDataLogic and the global getPath; returns 1. luaopen_RkDataLogic forwards to it.
int tolua_RkDataLogic_open(lua_State* L);
int luaopen_RkDataLogic(lua_State* L);

// Module RkUtility; returns 1. luaopen_RkUtility forwards to it.
int tolua_RkUtility_open(lua_State* L);
int luaopen_RkUtility(lua_State* L);

// The global md5 class and digest functions, and module RkSystem; returns 1. luaopen_RkSystem forwards to it.
int tolua_RkSystem_open(lua_State* L);
int luaopen_RkSystem(lua_State* L);

#endif

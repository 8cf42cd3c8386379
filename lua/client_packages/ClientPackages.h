// Entry points of the client services' script packages. The application opens them once, on the game's
// Lua state, in the order RkDataLogic, RkScene, RkUtility, RkSystem, RkAnimation.
#ifndef CLIENT_PACKAGES_H
#define CLIENT_PACKAGES_H

struct lua_State;

// Module RkDataLogic and the global getPath; returns 1. luaopen_RkDataLogic forwards to it.
int tolua_RkDataLogic_open(lua_State* L);
int luaopen_RkDataLogic(lua_State* L);

// Usertype RkSystem::CStream and the class RkScene in module RkCxControl; returns 1. luaopen_RkScene forwards
// to it.
int tolua_RkScene_open(lua_State* L);
int luaopen_RkScene(lua_State* L);

// Module RkUtility; returns 1. luaopen_RkUtility forwards to it.
int tolua_RkUtility_open(lua_State* L);
int luaopen_RkUtility(lua_State* L);

// The global md5 class and digest functions, and module RkSystem; returns 1. luaopen_RkSystem forwards to it.
int tolua_RkSystem_open(lua_State* L);
int luaopen_RkSystem(lua_State* L);

// Module RkAnimation: the animated sprite and its manager; returns 1. luaopen_RkAnimation forwards to it.
int tolua_RkAnimation_open(lua_State* L);
int luaopen_RkAnimation(lua_State* L);

// The class CSceneGenerator in module RkCxControl; returns 1. luaopen_CSceneGenerator forwards to it. The
// program opens neither.
int tolua_CSceneGenerator_open(lua_State* L);
int luaopen_CSceneGenerator(lua_State* L);

#endif

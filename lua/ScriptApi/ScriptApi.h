// Entry points of the generated script API packages.
#ifndef SCRIPT_API_H
#define SCRIPT_API_H

struct lua_State;

// The engine's and the widgets' script API (modules engine2d and RkCxControl); returns 1.
int tolua_ScriptApi_open(lua_State* L);

// The audio facade's script API (module Sonvara); returns 1.
int tolua_AudioApi_open(lua_State* L);

#endif

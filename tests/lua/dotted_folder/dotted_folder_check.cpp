// Opens the package by the open function named after its file and calls into it from Lua.
#include "DottedApi.h"

#include <cstdio>

extern "C"
{
#include <lauxlib.h>
#include <lualib.h>
}

int tolua_DottedApi_open(lua_State* L);

int dotted_answer()
{
    return 42;
}

int main()
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    tolua_DottedApi_open(L);
    const int failed = luaL_dostring(L, "assert(dotted_answer() == 42)");
    if (failed)
        std::printf("%s\n", lua_tostring(L, -1));
    lua_close(L);
    return failed ? 1 : 0;
}

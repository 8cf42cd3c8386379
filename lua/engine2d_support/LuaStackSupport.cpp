// Stack helpers shared by the Lua host and the script module.
#include "LuaStackSupport.h"

#include <cstdio>

#include "CCCommon.h"
#include "lua.hpp"
#include "tolua++.h"

namespace engine2d
{

namespace
{

const luaL_Reg kScriptLibraries[] = {
    {"", luaopen_base},
    {LUA_LOADLIBNAME, luaopen_package},
    {LUA_TABLIBNAME, luaopen_table},
    {LUA_IOLIBNAME, luaopen_io},
    {LUA_OSLIBNAME, luaopen_os},
    {LUA_STRLIBNAME, luaopen_string},
    {LUA_MATHLIBNAME, luaopen_math},
    {LUA_DBLIBNAME, luaopen_debug},
};

// A library's open function runs as a Lua call: it uses the environment of the running function.
void openLibrary(lua_State* L, lua_CFunction open, const char* name)
{
    lua_pushcfunction(L, open);
    lua_pushstring(L, name);
    lua_call(L, 1, 0);
}

#ifdef LUA_JITLIBNAME
// LuaJIT's library switches its compiler on as it opens; then it leaves the state again (its global and its
// loaded modules), and so does every module that LuaJIT's libraries preloaded (jit.util, string.buffer, ...).
void switchOnCompiler(lua_State* L)
{
    openLibrary(L, luaopen_jit, LUA_JITLIBNAME);
    lua_pushnil(L);
    lua_setglobal(L, LUA_JITLIBNAME);
    lua_getglobal(L, LUA_LOADLIBNAME);
    lua_getfield(L, -1, "loaded");
    for (const char* module : {LUA_JITLIBNAME, LUA_JITLIBNAME ".opt"})
    {
        lua_pushnil(L);
        lua_setfield(L, -2, module);
    }
    lua_getfield(L, -2, "preload"); // also the registry's: emptied in place
    while (lua_pushnil(L), lua_next(L, -2) != 0)
    {
        lua_pop(L, 1);
        lua_pushnil(L);
        lua_rawset(L, -3);
    }
    lua_pop(L, 3);
}
#endif

} // namespace

void luaOpenScriptLibraries(lua_State* L)
{
    for (const luaL_Reg& library : kScriptLibraries)
        openLibrary(L, library.func, library.name);
#ifdef LUA_JITLIBNAME
    switchOnCompiler(L);
#endif
}

bool luaPushNamedValue(lua_State* L, const std::string& name)
{
    std::string::size_type separator = name.find('.');
    if (separator == std::string::npos)
        separator = name.find(':');
    if (separator == std::string::npos)
    {
        lua_getglobal(L, name.c_str());
    }
    else
    {
        lua_getglobal(L, name.substr(0, separator).c_str());
        if (lua_istable(L, -1))
        {
            lua_getfield(L, -1, name.substr(separator + 1).c_str());
            lua_remove(L, -2);
        }
        else
        {
            lua_pop(L, 1);
            lua_pushnil(L);
        }
    }
    return lua_isfunction(L, -1);
}

void luaPushObject(lua_State* L, void* ptr, const char* type)
{
    if (ptr == nullptr)
    {
        lua_pushnil(L);
        return;
    }
    // tolua++ cannot box a pointer under a type it does not know.
    bool registered = false;
    if (type != nullptr)
    {
        luaL_getmetatable(L, type);
        registered = lua_istable(L, -1);
        lua_pop(L, 1);
    }
    if (registered)
    {
        tolua_pushusertype(L, ptr, type);
    }
    else
    {
        CCLogMessage("(LuaScriptModule): type %s is not registered, passed as a light userdata",
                     type ? type : "(null)");
        lua_pushlightuserdata(L, ptr);
    }
}

void luaPushDecimalText(lua_State* L, unsigned value)
{
    char text[16];
    snprintf(text, sizeof text, "%d", static_cast<int>(value));
    lua_pushstring(L, text);
}

namespace
{

// Pushes "\n\t<source>:<line>: in <what>" for one level of the stack.
void pushTracebackLine(lua_State* L, lua_Debug& level)
{
    lua_getinfo(L, "Sln", &level);
    lua_pushfstring(L, "\n\t%s:", level.short_src);
    if (level.currentline > 0)
        lua_pushfstring(L, "%d:", level.currentline);
    else
        lua_pushliteral(L, "");
    if (level.name != nullptr && *level.namewhat != '\0')
        lua_pushfstring(L, " in function '%s'", level.name);
    else if (*level.what == 'm')
        lua_pushliteral(L, " in main chunk");
    else if (*level.what == 'C')
        lua_pushliteral(L, " in ?");
    else
        lua_pushfstring(L, " in function <%s:%d>", level.short_src, level.linedefined);
    lua_concat(L, 3);
}

} // namespace

int luaErrorWithTraceback(lua_State* L)
{
    if (lua_isstring(L, 1))
        lua_pushvalue(L, 1);
    else
        lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
    lua_pushliteral(L, "\nstack traceback:");
    lua_concat(L, 2);
    lua_Debug level;
    for (int depth = 1; lua_getstack(L, depth, &level); ++depth)
    {
        if (depth > kLuaTracebackLevels)
        {
            lua_pushliteral(L, "\n\t...");
            lua_concat(L, 2);
            break;
        }
        pushTracebackLine(L, level);
        lua_concat(L, 2);
    }
    return 1;
}

} // namespace engine2d

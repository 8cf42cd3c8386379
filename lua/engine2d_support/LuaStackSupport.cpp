// Stack helpers shared by the Lua host and the script module.
#include "LuaStackSupport.h"

#include <cstdio>

#include "CCCommon.h"
#include "tolua++.h"

namespace engine2d
{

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

} // namespace engine2d

// The finishing steps of every package registration: ancestor sets, safe collectors, a checked tolua.cast.
#include "ScriptRegistration.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "CCArray.h"
#include "CCCommon.h"
#include "ScriptBoxes.h"
#include "ScriptGuards.h"
#include "ScriptLookup.h"
#include "ScriptOwnership.h"
#include "ScriptTypeCheck.h"
#include "ScriptValueBoxes.h"
#include "lua.hpp"

namespace engine2d_script
{

namespace
{

const char* const kGuardedMark = "engine2d_script.guarded";

auto& s_castRoutes = *new std::unordered_map<std::string, CastRoute>();

std::string withoutConst(const char* type)
{
    const std::string name(type);
    return name.compare(0, 6, "const ") == 0 ? name.substr(6) : name;
}

std::vector<std::string> stringKeys(lua_State* L, int table)
{
    std::vector<std::string> keys;
    lua_pushnil(L);
    while (lua_next(L, table) != 0)
    {
        if (lua_type(L, -2) == LUA_TSTRING)
            keys.push_back(lua_tostring(L, -2));
        lua_pop(L, 1);
    }
    return keys;
}

// Adds to one ancestor set every ancestor of its members; true when it grew.
bool widenAncestors(lua_State* L, int supers, int ancestors)
{
    bool grew = false;
    for (const std::string& name : stringKeys(L, ancestors))
    {
        luaL_getmetatable(L, name.c_str());
        lua_rawget(L, supers);
        if (lua_istable(L, -1))
        {
            for (const std::string& inherited : stringKeys(L, lua_gettop(L)))
            {
                lua_getfield(L, ancestors, inherited.c_str());
                if (lua_isnil(L, -1))
                {
                    lua_pushboolean(L, 1);
                    lua_setfield(L, ancestors, inherited.c_str());
                    grew = true;
                }
                lua_pop(L, 1);
            }
        }
        lua_pop(L, 1);
    }
    return grew;
}

// The runtime copies a base's ancestors when a class is registered, so a class registered before its base
// would miss the base's own ancestors.
void closeAncestors(lua_State* L)
{
    lua_getfield(L, LUA_REGISTRYINDEX, "tolua_super");
    const int supers = lua_gettop(L);
    bool grew = true;
    while (grew)
    {
        grew = false;
        lua_pushnil(L);
        while (lua_next(L, supers) != 0)
        {
            if (lua_istable(L, -1))
                grew = widenAncestors(L, supers, lua_gettop(L)) || grew;
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 1);
}

// In place of the runtime's default collector, which frees any marked address with free().
int collectUnknown(lua_State* L)
{
    if (void** box = static_cast<void**>(lua_touserdata(L, 1)))
        if (*box)
            collectOwned(*box);
    return 0;
}

// One function value for every type without a collector of its own, kept in the registry.
void pushSafeCollector(lua_State* L)
{
    lua_getfield(L, LUA_REGISTRYINDEX, kSafeCollectorKey);
    if (lua_isnil(L, -1))
    {
        lua_pop(L, 1);
        lua_pushcfunction(L, collectUnknown);
        lua_pushvalue(L, -1);
        lua_setfield(L, LUA_REGISTRYINDEX, kSafeCollectorKey);
    }
}

void installSafeCollectors(lua_State* L)
{
    pushSafeCollector(L);
    const int safeCollector = lua_gettop(L);
    lua_pushnil(L);
    while (lua_next(L, LUA_REGISTRYINDEX) != 0)
    {
        if (lua_type(L, -2) == LUA_TSTRING && lua_istable(L, -1))
        {
            lua_pushvalue(L, -1);
            lua_rawget(L, LUA_REGISTRYINDEX); // a type's metatable maps back to its name
            const bool isTypeTable = lua_rawequal(L, -1, -3);
            lua_pop(L, 1);
            lua_pushstring(L, ".collector");
            lua_rawget(L, -2);
            const bool hasCollector = !lua_isnil(L, -1);
            lua_pop(L, 1);
            if (isTypeTable && !hasCollector)
            {
                lua_pushstring(L, ".collector");
                lua_pushvalue(L, safeCollector);
                lua_rawset(L, -3);
            }
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

// A box of a "const" type has the "const" forms of its ancestors.
bool isAncestor(lua_State* L, int box, const std::string& type)
{
    bool found = false;
    lua_getfield(L, LUA_REGISTRYINDEX, "tolua_super");
    if (!lua_getmetatable(L, box))
        lua_pushnil(L);
    lua_rawget(L, -2);
    if (lua_istable(L, -1))
    {
        for (const std::string& name : {type, "const " + type})
        {
            lua_getfield(L, -1, name.c_str());
            found = found || lua_toboolean(L, -1);
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 2);
    return found;
}

std::string boxType(lua_State* L, int box)
{
    std::string type;
    if (lua_getmetatable(L, box))
    {
        lua_rawget(L, LUA_REGISTRYINDEX);
        if (lua_isstring(L, -1))
            type = withoutConst(lua_tostring(L, -1));
        lua_pop(L, 1);
    }
    return type;
}

// Where the value may be viewed as the type, the address to push (the part of the object that is that type).
void* viewAs(lua_State* L, void* value, const std::string& source, const std::string& target)
{
    if (source == target || isAncestor(L, 1, target))
        return value;
    auto from = s_castRoutes.find(source);
    auto to = s_castRoutes.find(target);
    if (from == s_castRoutes.end() || to == s_castRoutes.end() || !from->second.toObject ||
        !to->second.fromObject)
        return nullptr;
    engine2d::CCObject* pObject = from->second.toObject(value);
    void* part = pObject ? to->second.fromObject(pObject) : nullptr;
    if (part && part != static_cast<void*>(pObject))
        noteInterior(pObject, part);
    return part;
}

// tolua.cast(value, type): nil where the value is not of that type.
int guardedCast(lua_State* L)
{
    void* value = nullptr;
    if (lua_type(L, 1) == LUA_TUSERDATA)
        value = *static_cast<void**>(lua_touserdata(L, 1));
    const char* type = lua_tostring(L, 2);
    if (!value || !type)
    {
        lua_pushnil(L);
        return 1;
    }
    const std::string source = boxType(L, 1);
    void* view = viewAs(L, value, source, withoutConst(type));
    if (view && view == boxedValue(L, 1))
        lua_pushvalue(L, 1); // a value in its box is viewed only as its own type: the box itself
    else if (view)
        tolua_pushusertype(L, view, type);
    else
    {
        engine2d::CCLogMessage("tolua.cast: a %s cannot be viewed as a %s", source.c_str(), type);
        lua_pushnil(L);
    }
    return 1;
}

void guardRuntime(lua_State* L)
{
    lua_getfield(L, LUA_REGISTRYINDEX, kGuardedMark);
    const bool guarded = lua_toboolean(L, -1);
    lua_pop(L, 1);
    if (guarded)
        return;
    lua_getglobal(L, "tolua");
    lua_pushcfunction(L, guardedCast);
    lua_setfield(L, -2, "cast");
    lua_pop(L, 1);
    guardToluaFunctions(L);
    lua_pushboolean(L, 1);
    lua_setfield(L, LUA_REGISTRYINDEX, kGuardedMark);
}

} // namespace

void noteCastRoute(const char* type, const CastRoute& route)
{
    s_castRoutes[withoutConst(type)] = route;
}

void completeRegistration(lua_State* L)
{
    // Types declared without a class that stand for engine objects.
    noteCastRoute("CCMutableArray<engine2d::CCNode*>", castRouteOf<engine2d::CCArray>());
    closeAncestors(L);
    installSafeCollectors(L);
    guardCollectors(L);
    guardRuntime(L);
    installFastLookup(L);
    forgetUserTypes();
    watchState(L);
}

} // namespace engine2d_script

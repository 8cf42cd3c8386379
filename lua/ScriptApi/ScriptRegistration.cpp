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

// The runtime's ancestor sets (tolua_super: a class's metatable to the set of its ancestors' names), read
// once into ids so that their closure is computed off the state. Lua interns strings, so equal names are one
// pointer while the sets hold them.
class AncestorSets
{
  public:
    explicit AncestorSets(lua_State* L) : m_L(L)
    {
        lua_getfield(L, LUA_REGISTRYINDEX, "tolua_super");
        m_supers = lua_gettop(L);
        lua_newtable(L);
        m_tables = lua_gettop(L);
        readSets();
        findSetsOfNames();
    }
    ~AncestorSets() { lua_settop(m_L, m_supers - 1); }

    // The runtime copies a base's ancestors when a class is registered, so a class registered before its
    // base would miss the base's own ancestors.
    void close()
    {
        std::vector<int> heldBy(m_names.size(), -1); // the last set found to hold each name
        for (int set = 0; set < static_cast<int>(m_members.size()); ++set)
        {
            std::vector<int>& members = m_members[set];
            const size_t readCount = members.size();
            for (int id : members)
                heldBy[id] = set;
            // The set grows while it is walked, so the ancestors of its new members join too.
            for (size_t i = 0; i < members.size(); ++i)
            {
                const int ancestorSet = m_setOfName[members[i]];
                for (size_t k = 0; ancestorSet >= 0 && k < m_members[ancestorSet].size(); ++k)
                {
                    const int inherited = m_members[ancestorSet][k];
                    if (heldBy[inherited] != set)
                    {
                        heldBy[inherited] = set;
                        members.push_back(inherited);
                    }
                }
            }
            writeAdded(set, readCount);
        }
    }

  private:
    int nameId(const char* name)
    {
        auto found = m_ids.emplace(name, static_cast<int>(m_names.size()));
        if (found.second)
            m_names.push_back(name);
        return found.first->second;
    }

    void readSets()
    {
        lua_pushnil(m_L);
        while (lua_next(m_L, m_supers) != 0)
        {
            if (!lua_istable(m_L, -1))
            {
                lua_pop(m_L, 1);
                continue;
            }
            m_setOfTable[lua_topointer(m_L, -1)] = static_cast<int>(m_members.size());
            m_members.emplace_back();
            readNames(m_members.back());
            lua_rawseti(m_L, m_tables, static_cast<int>(m_members.size()));
        }
    }

    // The names of the set on the top of the stack.
    void readNames(std::vector<int>& members)
    {
        lua_pushnil(m_L);
        while (lua_next(m_L, -2) != 0)
        {
            if (lua_type(m_L, -2) == LUA_TSTRING)
                members.push_back(nameId(lua_tostring(m_L, -2)));
            lua_pop(m_L, 1);
        }
    }

    // A name's own set: that of the metatable registered under the name.
    void findSetsOfNames()
    {
        m_setOfName.assign(m_names.size(), -1);
        for (size_t id = 0; id < m_names.size(); ++id)
        {
            luaL_getmetatable(m_L, m_names[id]);
            lua_rawget(m_L, m_supers);
            auto found =
                lua_istable(m_L, -1) ? m_setOfTable.find(lua_topointer(m_L, -1)) : m_setOfTable.end();
            if (found != m_setOfTable.end())
                m_setOfName[id] = found->second;
            lua_pop(m_L, 1);
        }
    }

    void writeAdded(int set, size_t readCount)
    {
        const std::vector<int>& members = m_members[set];
        if (members.size() == readCount)
            return;
        lua_rawgeti(m_L, m_tables, set + 1);
        for (size_t i = readCount; i < members.size(); ++i)
        {
            lua_pushboolean(m_L, 1);
            lua_setfield(m_L, -2, m_names[members[i]]);
        }
        lua_pop(m_L, 1);
    }

    lua_State* m_L;
    int m_supers;
    int m_tables; // the set tables in the order of m_members, which keeps their names alive
    std::vector<const char*> m_names;
    std::unordered_map<const char*, int> m_ids;
    std::unordered_map<const void*, int> m_setOfTable;
    std::vector<std::vector<int>> m_members; // each set's name ids, the ones read first
    std::vector<int> m_setOfName;            // -1 for a name without a set
};

void closeAncestors(lua_State* L)
{
    AncestorSets(L).close();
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

// tolua.cast(value, type): nil where the value is not of that type, or no box of ours (any other userdata).
int guardedCast(lua_State* L)
{
    void* value = nullptr;
    if (isBox(L, 1) && lua_objlen(L, 1) >= sizeof(void*))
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

// Boxes that hold their value: [pointer to the value][value].
#include "ScriptValueBoxes.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "ScriptBoxes.h"
#include "ScriptGuards.h"
#include "ScriptLookup.h"
#include "lua.hpp"

namespace engine2d_script
{

namespace
{

// Lua aligns a userdata's bytes for any of its own types, so a value of pointer alignment may follow the
// pointer directly.
const std::size_t kValueOffset = sizeof(void*);

void* valuePlace(void* box)
{
    return static_cast<char*>(box) + kValueOffset;
}

// The box at the index when it is one of these, else null: longer than a box of the runtime (its pointer
// alone), its pointer at its value or cleared, and its metatable a type's (a script may hand a collector
// any userdata). A light userdata has the length 0.
void* valueBoxAt(lua_State* L, int index)
{
    void* box = lua_touserdata(L, index);
    if (!box || lua_objlen(L, index) <= kValueOffset)
        return nullptr;
    void* held = *static_cast<void**>(box);
    if (held != valuePlace(box) && held)
        return nullptr;
    return isBox(L, index) ? box : nullptr;
}

// The registry table of the value boxes that a script released (tolua.releaseownership), with weak keys:
// every other value box is marked for collection.
const char* const kReleasedValues = "engine2d_script.releasedValues";

// The registry table of the state's value metatables, by class metatable.
const char* const kValueMetatables = "engine2d_script.valueMetatables";

// Pushes the registry table of the name, made on first use (with the weak mode where one is given).
void pushRegistryTable(lua_State* L, const char* name, const char* weakMode = nullptr)
{
    lua_getfield(L, LUA_REGISTRYINDEX, name);
    if (lua_istable(L, -1))
        return;
    lua_pop(L, 1);
    lua_newtable(L);
    if (weakMode)
    {
        lua_newtable(L);
        lua_pushstring(L, weakMode);
        lua_setfield(L, -2, "__mode");
        lua_setmetatable(L, -2);
    }
    lua_pushvalue(L, -1);
    lua_setfield(L, LUA_REGISTRYINDEX, name);
}

// The key under which a value metatable keeps its class (scripts cannot make it, unlike "__metatable").
char s_classOfValues;

// Keys of class tables that Lua reads as events of the boxes: copied into the value metatable, but for the
// collection event, which a value box does without, and its own answer to getmetatable.
bool namesBoxEvent(lua_State* L, int key)
{
    if (lua_type(L, key) != LUA_TSTRING)
        return false;
    const char* name = lua_tostring(L, key);
    return std::strncmp(name, "__", 2) == 0 && std::strcmp(name, "__gc") != 0 &&
           std::strcmp(name, "__metatable") != 0;
}

// registry[name][key] = registry[name][classTable] where that is set (classTable and valueTable absolute).
void copyRegistryRow(lua_State* L, const char* name, int classTable, int valueTable)
{
    lua_getfield(L, LUA_REGISTRYINDEX, name);
    lua_pushvalue(L, valueTable);
    lua_pushvalue(L, classTable);
    lua_rawget(L, -3);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

// Makes the value metatable of the class metatable at the index (absolute) and leaves it on top: the
// class's events but the collection event; the class as its metatable (the runtime walks the chain from a
// box's metatable), as its getmetatable answer and under s_classOfValues; the class's type name and
// ancestors in the runtime's tables; and the lookup's events told about it.
void makeValueMetatable(lua_State* L, int classTable)
{
    lua_newtable(L);
    const int valueTable = lua_gettop(L);
    lua_pushnil(L);
    while (lua_next(L, classTable) != 0)
    {
        if (namesBoxEvent(L, -2))
        {
            lua_pushvalue(L, -2);
            lua_insert(L, -2);
            lua_rawset(L, valueTable);
        }
        else
        {
            lua_pop(L, 1);
        }
    }
    lua_pushvalue(L, classTable);
    lua_setfield(L, valueTable, "__metatable");
    lua_pushlightuserdata(L, &s_classOfValues);
    lua_pushvalue(L, classTable);
    lua_rawset(L, valueTable);
    lua_pushvalue(L, classTable);
    lua_setmetatable(L, valueTable);
    lua_pushvalue(L, valueTable);
    lua_pushvalue(L, classTable);
    lua_rawget(L, LUA_REGISTRYINDEX);
    lua_rawset(L, LUA_REGISTRYINDEX); // the metatable's type name
    copyRegistryRow(L, "tolua_super", classTable, valueTable);
    noteValueMetatable(L, classTable, valueTable);
}

// Pushes the table of value metatables and the one made for the class metatable at the index (absolute),
// nil where none was made.
void pushKnownValueMetatable(lua_State* L, int classTable)
{
    pushRegistryTable(L, kValueMetatables);
    lua_pushvalue(L, classTable);
    lua_rawget(L, -2);
}

// Replaces the class metatable on top with its value metatable, made on first use (nil, for a type that
// was never registered, stays).
void toValueMetatable(lua_State* L)
{
    const int classTable = lua_gettop(L);
    if (!lua_istable(L, classTable))
        return;
    pushKnownValueMetatable(L, classTable);
    if (lua_isnil(L, -1))
    {
        lua_pop(L, 1);
        makeValueMetatable(L, classTable);
        lua_pushvalue(L, classTable);
        lua_pushvalue(L, -2);
        lua_rawset(L, -4);
    }
    lua_replace(L, classTable);
    lua_settop(L, classTable);
}

// The registry table of the reference ids of the state's value metatables, by the address of the type name.
const char* const kValueMetatableRefs = "engine2d_script.valueMetatableRefs";

// The reference id of the type's value metatable in the state: one for each type name, made on first use
// and kept while the state lives.
int valueMetatableRef(lua_State* L, const char* type)
{
    pushRegistryTable(L, kValueMetatableRefs);
    lua_pushlightuserdata(L, const_cast<char*>(type));
    lua_rawget(L, -2);
    if (lua_isnumber(L, -1))
    {
        const int ref = static_cast<int>(lua_tointeger(L, -1));
        lua_pop(L, 2);
        return ref;
    }
    lua_pop(L, 1);
    luaL_getmetatable(L, type);
    toValueMetatable(L);
    const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pushlightuserdata(L, const_cast<char*>(type));
    lua_pushinteger(L, ref);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    return ref;
}

// The reference ids of the value metatables last pushed, by state and type name: a box is pushed with an
// indexed read of the registry instead of a lookup by name or address. A state is known by its registry,
// which the coroutines of a state share; a slot taken over by another state or type gives nothing back.
struct KnownMetatable
{
    const void* registry;
    const char* type;
    int ref;
};
std::array<KnownMetatable, 64> s_knownMetatables{};

void pushTypeMetatable(lua_State* L, const char* type)
{
    const void* registry = lua_topointer(L, LUA_REGISTRYINDEX);
    const auto slot = (reinterpret_cast<std::uintptr_t>(type) >> 3) % s_knownMetatables.size();
    KnownMetatable& known = s_knownMetatables[slot];
    if (known.registry != registry || known.type != type)
        known = KnownMetatable{registry, type, valueMetatableRef(L, type)};
    lua_rawgeti(L, LUA_REGISTRYINDEX, known.ref);
}

// A value box whose value has field boxes takes its class's own metatable, whose collection event clears
// them; a box that has it already keeps it.
void giveCollector(lua_State* L, int box)
{
    if (!lua_getmetatable(L, box))
        return;
    lua_pushlightuserdata(L, &s_classOfValues);
    lua_rawget(L, -2);
    if (lua_istable(L, -1))
        lua_setmetatable(L, box);
    else
        lua_pop(L, 1);
    lua_pop(L, 1);
}

} // namespace

void* pushValueBox(lua_State* L, std::size_t size, const char* type)
{
    void* box = lua_newuserdata(L, kValueOffset + size);
    *static_cast<void**>(box) = valuePlace(box);
    pushTypeMetatable(L, type);
    lua_setmetatable(L, -2);
    lua_pushvalue(L, TOLUA_NOPEER);
    lua_setfenv(L, -2);
    return valuePlace(box);
}

void* boxedValue(lua_State* L, int index)
{
    void* box = valueBoxAt(L, index);
    return box ? *static_cast<void**>(box) : nullptr;
}

bool isValueBox(lua_State* L, int index)
{
    return valueBoxAt(L, index) != nullptr;
}

bool clearValueBox(lua_State* L, int index)
{
    void* box = valueBoxAt(L, index);
    if (!box)
        return false;
    void*& held = *static_cast<void**>(box);
    if (held)
        forgetCollected(held);
    held = nullptr;
    return true;
}

void noteValueFields(lua_State* L, int index, const void* value)
{
    // A table that stands for a box (tolua.inherit) keeps the box as its ".c_instance".
    const bool standIn = lua_istable(L, index);
    if (standIn)
    {
        lua_pushstring(L, ".c_instance");
        lua_rawget(L, index);
        index = lua_gettop(L);
    }
    if (value && boxedValue(L, index) == value)
        giveCollector(L, index);
    if (standIn)
        lua_pop(L, 1);
}

bool markValueBox(lua_State* L, int index, bool marked)
{
    if (!isValueBox(L, index))
        return false;
    pushRegistryTable(L, kReleasedValues, "k");
    lua_pushvalue(L, index);
    lua_rawget(L, -2);
    const bool wasMarked = lua_isnil(L, -1);
    lua_pop(L, 1);
    if (wasMarked != marked)
    {
        lua_pushvalue(L, index);
        if (marked)
            lua_pushnil(L);
        else
            lua_pushboolean(L, 1);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
    return wasMarked != marked;
}

void followClassWrite(lua_State* L, int classTable, int key, int value)
{
    if (!namesBoxEvent(L, key))
        return;
    pushKnownValueMetatable(L, classTable);
    if (lua_istable(L, -1))
    {
        lua_pushvalue(L, key);
        lua_pushvalue(L, value);
        lua_rawset(L, -3);
    }
    lua_pop(L, 2);
}

void forgetValueTypes()
{
    s_knownMetatables.fill(KnownMetatable{});
}

} // namespace engine2d_script

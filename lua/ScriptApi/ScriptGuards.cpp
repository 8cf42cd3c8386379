// Checks at the script boundary that the runtime leaves out.
#include "ScriptGuards.h"

#include <string>
#include <unordered_map>

#include "ScriptRegistration.h"
#include "ScriptValueBoxes.h"
#include "lua.hpp"

namespace engine2d_script
{

bool isBox(lua_State* L, int index)
{
    if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index))
        return false;
    lua_rawget(L, LUA_REGISTRYINDEX); // a type's metatable maps back to its name
    const bool named = lua_isstring(L, -1);
    lua_pop(L, 1);
    return named;
}

namespace
{

// The box table that the runtime keeps the box's address in: its class family's, else the shared one.
void pushBoxTable(lua_State* L, int box)
{
    lua_getmetatable(L, box);
    lua_pushstring(L, "tolua_ubox");
    lua_rawget(L, -2);
    lua_remove(L, -2);
    if (!lua_istable(L, -1))
    {
        lua_pop(L, 1);
        lua_getfield(L, LUA_REGISTRYINDEX, "tolua_ubox");
    }
}

// Lua clears a box from the (weak) box table before it collects the box: one still there is in use, or the
// state is closing.
bool isHeldBox(lua_State* L, int box, void* address)
{
    pushBoxTable(L, box);
    lua_pushlightuserdata(L, address);
    lua_rawget(L, -2);
    const bool held = lua_rawequal(L, -1, box);
    lua_pop(L, 2);
    return held;
}

void clearHeldBox(lua_State* L, int box, void* address)
{
    *static_cast<void**>(lua_touserdata(L, box)) = nullptr;
    pushBoxTable(L, box);
    lua_pushlightuserdata(L, address);
    lua_pushnil(L);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

const char* const kNotABox = "a collector takes the box that Lua collects";

// Calls the function in upvalue 1 with the arguments; its results.
int callOriginal(lua_State* L)
{
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// What every collection does first: a box that holds its value frees nothing, it only loses the value (true);
// anything but a box is refused; a box is left alone on the stack.
bool collectsOnlyItsValue(lua_State* L)
{
    if (clearValueBox(L, 1))
        return true;
    if (!isBox(L, 1))
        luaL_error(L, "%s", kNotABox);
    lua_settop(L, 1);
    return false;
}

// The class collector in upvalue 1 runs on a box only. The box loses its object with the collection: one
// still held leaves its box table too; one that Lua collects may still be reached from a finaliser that runs
// later in the same collection (and uses it after a collection of its own).
int guardedCollector(lua_State* L)
{
    if (collectsOnlyItsValue(L))
        return 0;
    void** box = static_cast<void**>(lua_touserdata(L, 1));
    void* address = *box;
    const bool held = address && isHeldBox(L, 1, address);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushvalue(L, 1);
    lua_call(L, 1, 0);
    if (held)
        clearHeldBox(L, 1, address);
    else
        *box = nullptr;
    return 0;
}

// The runtime's collection event in upvalue 1 reads the box without a test: scripts reach it as "__gc". A
// box that Lua collects loses its object, also where it held none of its own (the engine's object).
int guardedCollectionEvent(lua_State* L)
{
    if (collectsOnlyItsValue(L))
        return 0;
    void** box = static_cast<void**>(lua_touserdata(L, 1));
    const bool collected = !*box || !isHeldBox(L, 1, *box);
    callOriginal(L);
    if (collected)
        *box = nullptr;
    return 0;
}

void guardField(lua_State* L, int typeTable, const char* field, lua_CFunction guard)
{
    lua_pushstring(L, field);
    lua_rawget(L, typeTable);
    if (lua_isfunction(L, -1) && lua_tocfunction(L, -1) != guard)
    {
        lua_pushcclosure(L, guard, 1);
        lua_pushstring(L, field);
        lua_insert(L, -2);
        lua_rawset(L, typeTable);
    }
    else
    {
        lua_pop(L, 1);
    }
}

void requireBox(lua_State* L, int index)
{
    if (!isBox(L, index))
        luaL_typerror(L, index, "object");
}

// tolua.inherit(table, object)
int checkedInherit(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    requireBox(L, 2);
    lua_settop(L, 2);
    return callOriginal(L);
}

// tolua.setpeer(object, table or nil)
int checkedSetPeer(lua_State* L)
{
    requireBox(L, 1);
    if (!lua_isnoneornil(L, 2))
        luaL_checktype(L, 2, LUA_TTABLE);
    lua_settop(L, 2);
    return callOriginal(L);
}

// tolua.getpeer, takeownership, releaseownership (object)
int checkedOfObject(lua_State* L)
{
    requireBox(L, 1);
    lua_settop(L, 1);
    return callOriginal(L);
}

// The mark of a box that holds its value is in the box; the runtime keeps the others.
template <bool marked> int checkedMark(lua_State* L)
{
    if (!isValueBox(L, 1))
        return checkedOfObject(L);
    requireBox(L, 1);
    lua_pushboolean(L, markValueBox(L, 1, marked));
    return 1;
}

struct CheckedFunction
{
    const char* name;
    lua_CFunction check;
};

const CheckedFunction kCheckedFunctions[] = {
    {"inherit", checkedInherit},
    {"setpeer", checkedSetPeer},
    {"getpeer", checkedOfObject},
    {"takeownership", checkedMark<true>},
    {"releaseownership", checkedMark<false>},
};

} // namespace

int refuseDeadBox(int lo, const char* type, tolua_Error* err)
{
    // The error names the expected type "live <type>"; the texts are kept, the error only holds a pointer.
    static auto& s_liveTypes = *new std::unordered_map<const char*, std::string>();
    std::string& expected = s_liveTypes[type];
    if (expected.empty())
        expected = std::string("live ") + type;
    err->index = lo;
    err->array = 0;
    err->type = expected.c_str();
    return 0;
}

void guardCollectors(lua_State* L)
{
    // The collector that types without one share stays shared: guarded once, and kept guarded where the
    // registry keeps it, so that types registered later get the guarded one.
    lua_getfield(L, LUA_REGISTRYINDEX, kSafeCollectorKey);
    const int shared = lua_gettop(L);
    lua_pushvalue(L, shared);
    if (lua_isfunction(L, -1) && lua_tocfunction(L, -1) != guardedCollector)
    {
        lua_pushcclosure(L, guardedCollector, 1);
        lua_pushvalue(L, -1);
        lua_setfield(L, LUA_REGISTRYINDEX, kSafeCollectorKey);
    }
    const int guardedShared = lua_gettop(L);
    lua_pushnil(L);
    while (lua_next(L, LUA_REGISTRYINDEX) != 0)
    {
        if (lua_type(L, -2) == LUA_TSTRING && lua_istable(L, -1))
        {
            lua_pushvalue(L, -1);
            lua_rawget(L, LUA_REGISTRYINDEX);
            const bool isTypeTable = lua_rawequal(L, -1, -3);
            lua_pop(L, 1);
            if (isTypeTable)
            {
                const int typeTable = lua_gettop(L);
                lua_pushstring(L, ".collector");
                lua_rawget(L, typeTable);
                const bool usesShared = lua_rawequal(L, -1, shared);
                lua_pop(L, 1);
                if (usesShared)
                {
                    lua_pushstring(L, ".collector");
                    lua_pushvalue(L, guardedShared);
                    lua_rawset(L, typeTable);
                }
                guardField(L, typeTable, ".collector", guardedCollector);
                guardField(L, typeTable, "__gc", guardedCollectionEvent);
            }
        }
        lua_pop(L, 1);
    }
    lua_settop(L, shared - 1);
}

void guardToluaFunctions(lua_State* L)
{
    lua_getglobal(L, "tolua");
    const int tolua = lua_gettop(L);
    for (const CheckedFunction& checked : kCheckedFunctions)
    {
        lua_getfield(L, tolua, checked.name);
        if (lua_isfunction(L, -1))
        {
            lua_pushcclosure(L, checked.check, 1);
            lua_setfield(L, tolua, checked.name);
        }
        else
        {
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 1);
}

} // namespace engine2d_script

// The class metatables' __index and __newindex: what the runtime's events do, with each string key
// resolved once per class. Tables, numeric keys (also texts that read as numbers) and array variables keep
// going through the runtime's own events.
#include "ScriptLookup.h"

#include "ScriptBoxHeader.h"
#include "ScriptValueBoxes.h"

#include <initializer_list>

namespace engine2d_script
{

namespace
{

// The state's lookup record: the runtime's events (by event name), every table of resolved keys (1..n),
// and "filled" while one of them holds something.
const char* const kLookupRecord = "engine2d_script.lookup";

// Stands for a key that no class of the chain has (a value scripts never get).
char s_absent;

// The upvalues of both closures.
enum Upvalue
{
    kRuntimeEvent = 1, // the runtime's event that handles everything else
    kClassTable,       // the metatable the closure belongs to
    // __index: key -> the base class table that has the key as its own field (read there on every lookup,
    // so a field replaced in place is seen), or the variable getter of a class of the chain, or &s_absent.
    // __newindex: key -> the variable setter of a class of the chain, or &s_absent.
    // A getter or setter without upvalues is kept as a userdata that holds its address (called in place,
    // without a Lua call); one with upvalues as itself.
    kResolved,
    kAddresses, // the ClassAddresses of the closure
};

// What the closures compare boxes with.
struct ClassAddresses
{
    const void* classTable;
    const void* noPeer;     // the registry: the environment of every box without a peer
    const void* valueTable; // the metatable of the class's value boxes (the class table until one is made)
};

int upvalue(int which)
{
    return lua_upvalueindex(which);
}

// Class tables are read and written raw: their own events must not run for their event fields.
void pushRawField(lua_State* L, int table, const char* name)
{
    lua_pushstring(L, name);
    lua_rawget(L, table);
}

// Sets table[name] to the value on top, which it pops.
void setRawField(lua_State* L, int table, const char* name)
{
    lua_pushstring(L, name);
    lua_insert(L, -2);
    lua_rawset(L, table);
}

void pushLookupRecord(lua_State* L)
{
    lua_getfield(L, LUA_REGISTRYINDEX, kLookupRecord);
}

void markFilled(lua_State* L)
{
    pushLookupRecord(L);
    lua_pushboolean(L, 1);
    lua_setfield(L, -2, "filled");
    lua_pop(L, 1);
}

// Empties the table on top of the stack.
void clearTable(lua_State* L)
{
    lua_pushnil(L);
    while (lua_next(L, -2) != 0)
    {
        lua_pop(L, 1);
        lua_pushvalue(L, -1);
        lua_pushnil(L);
        lua_rawset(L, -4);
    }
}

// After a write into a class table every class may resolve a key differently.
void forgetResolved(lua_State* L)
{
    pushLookupRecord(L);
    lua_getfield(L, -1, "filled");
    const bool filled = lua_toboolean(L, -1);
    lua_pop(L, 1);
    if (filled)
    {
        for (int i = 1;; ++i)
        {
            lua_rawgeti(L, -1, i);
            if (!lua_istable(L, -1))
                break;
            clearTable(L);
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        lua_pushboolean(L, 0);
        lua_setfield(L, -2, "filled");
    }
    lua_pop(L, 1);
}

// The runtime's event on the original arguments (box, key[, value]).
int runtimeEvent(lua_State* L, int arguments, int results)
{
    lua_settop(L, arguments);
    lua_pushvalue(L, upvalue(kRuntimeEvent));
    lua_insert(L, 1);
    lua_call(L, arguments, results);
    return results;
}

// The class table whose event the runtime is handling. The runtime hands a class table's event on to the
// event of the metatable's metatable, and skips that call where it finds its own event there; ours stand in
// its place there, so they skip it the same way. One marker for the process: it assumes that each state runs
// on one thread, and all of them on the same one (the script thread of ScriptBoxes.h).
const void* s_tableInRuntime = nullptr;

// The runtime's event for a class table (index 1).
int runtimeTableEvent(lua_State* L, int arguments, int results)
{
    const void* table = lua_topointer(L, 1);
    if (table == s_tableInRuntime)
    {
        lua_settop(L, 0);
        lua_settop(L, results);
        return results;
    }
    const void* outer = s_tableInRuntime;
    s_tableInRuntime = table;
    lua_settop(L, arguments);
    lua_pushvalue(L, upvalue(kRuntimeEvent));
    lua_insert(L, 1);
    const int failed = lua_pcall(L, arguments, results, 0);
    s_tableInRuntime = outer;
    if (failed)
        lua_error(L);
    return results;
}

// Keeps the value on top under the key in the upvalue table, leaving it on top.
void keep(lua_State* L, int table)
{
    lua_pushvalue(L, 2);
    lua_pushvalue(L, -2);
    lua_rawset(L, upvalue(table));
    markFilled(L);
}

bool isOwnBox(lua_State* L, int target);

// Pushes the closure's class when the key is a string that does not read as a number and the box is the
// class's: the only case whose answer is the class's. Only such keys are kept, so any key may be looked up
// in the tables first.
bool pushOwnClass(lua_State* L)
{
    if (lua_type(L, 2) != LUA_TSTRING || lua_isnumber(L, 2) || !isOwnBox(L, lua_type(L, 1)))
        return false;
    lua_pushvalue(L, upvalue(kClassTable));
    return true;
}

// Pushes level[name][key] (nil where level[name] is not a table), above level[name].
void pushVariableRow(lua_State* L, int level, const char* name)
{
    pushRawField(L, level, name);
    if (lua_istable(L, -1))
    {
        lua_pushvalue(L, 2);
        lua_rawget(L, -2);
    }
    else
        lua_pushnil(L);
}

// Replaces the getter or setter (a C function) on top with what the tables of resolved keys keep for it.
void toKeptAccessor(lua_State* L)
{
    if (lua_getupvalue(L, -1, 1))
    {
        lua_pop(L, 1);
        return;
    }
    const lua_CFunction accessor = lua_tocfunction(L, -1);
    lua_pop(L, 1);
    *static_cast<lua_CFunction*>(lua_newuserdata(L, sizeof(lua_CFunction))) = accessor;
}

// The address of the accessor kept on top, of the Lua type given; nullptr where it is kept as a function.
lua_CFunction accessorInPlace(lua_State* L, int keptType)
{
    if (keptType != LUA_TUSERDATA)
        return nullptr;
    return *static_cast<const lua_CFunction*>(lua_touserdata(L, -1));
}

// Calls the getter or setter kept on top (of the Lua type given) with the box and the argument at the index
// (a getter's key, a setter's value); gives its result (a getter's one) or none. An accessor called in place
// raises its errors from this event's frame, entered from the script's line: they carry that line's position
// in front, as a bound method's errors do (luaL_error's level 1); one called through lua_call (an accessor
// with upvalues) is a level further down and its errors carry none, as under the runtime's own events.
int callAccessor(lua_State* L, int keptType, int argument, int results)
{
    if (const lua_CFunction accessor = accessorInPlace(L, keptType))
    {
        lua_settop(L, argument);
        if (argument != 2)
            lua_replace(L, 2);
        if (accessor(L) < results)
            lua_pushnil(L);
        return results;
    }
    lua_pushvalue(L, 1);
    lua_pushvalue(L, argument);
    lua_call(L, 2, results);
    return results;
}

// Stack: box key ... getter.
int callGetter(lua_State* L, int keptType)
{
    return callAccessor(L, keptType, 2, 1);
}

// Walks the class chain (stack: box key class) for the key: at each class its own field, then its getter.
// The class's own field was looked up already.
int resolveField(lua_State* L)
{
    const int level = 3;
    for (bool own = true;; own = false)
    {
        if (!own)
        {
            lua_pushvalue(L, 2);
            lua_rawget(L, level);
            if (!lua_isnil(L, -1))
            {
                lua_pushvalue(L, level);
                keep(L, kResolved);
                lua_pop(L, 1);
                return 1;
            }
            lua_pop(L, 1);
        }
        pushVariableRow(L, level, ".get");
        if (lua_iscfunction(L, -1))
        {
            toKeptAccessor(L);
            keep(L, kResolved);
            return callGetter(L, lua_type(L, -1));
        }
        if (lua_istable(L, -1)) // an array variable: the runtime makes and keeps its proxy
            return runtimeEvent(L, 2, 1);
        lua_pop(L, 2);
        if (!lua_getmetatable(L, level))
            break;
        lua_replace(L, level);
    }
    lua_pushlightuserdata(L, &s_absent);
    keep(L, kResolved);
    lua_pushnil(L);
    return 1;
}

// Pushes table[key] of the table at the index.
void pushField(lua_State* L, int table)
{
    lua_pushvalue(L, 2);
    lua_rawget(L, table);
}

// Pushes what the rest of the chain gives for a key that is not the class's own field; false where it
// was not resolved yet (or its base class no longer has it).
bool pushResolved(lua_State* L)
{
    pushField(L, upvalue(kResolved));
    const int resolved = lua_type(L, -1);
    switch (resolved)
    {
    case LUA_TTABLE:
        pushField(L, lua_gettop(L));
        return !lua_isnil(L, -1);
    case LUA_TFUNCTION:
    case LUA_TUSERDATA:
        callGetter(L, resolved);
        return true;
    case LUA_TLIGHTUSERDATA:
        lua_pushnil(L);
        return true;
    default:
        return false;
    }
}

// The class's answer for a key that is not its own field (stack: box key nil): what the rest of the chain
// resolved, or the walk of the chain.
int indexChain(lua_State* L)
{
    if (pushResolved(L))
        return 1;
    lua_settop(L, 2);
    if (!pushOwnClass(L))
        return runtimeEvent(L, 2, 1);
    return resolveField(L);
}

// The class's answer for a box (stack: box key ...): its own field first (a method, the common case).
inline __attribute__((always_inline)) int indexClass(lua_State* L)
{
    pushField(L, upvalue(kClassTable));
    if (lua_type(L, -1) != LUA_TNIL)
        return 1;
    return indexChain(L);
}

const ClassAddresses& classAddresses(lua_State* L)
{
    return *static_cast<const ClassAddresses*>(lua_touserdata(L, upvalue(kAddresses)));
}

// The closure's class or its value metatable: the boxes whose answers are the class's.
bool isOwnMetatable(const ClassAddresses& own, const void* metatable)
{
    return metatable == own.classTable || metatable == own.valueTable;
}

bool isOwnBox(lua_State* L, int target)
{
    return target == LUA_TUSERDATA && isOwnMetatable(classAddresses(L), viewBox(L, 1).metatable);
}

int classIndex(lua_State* L)
{
    const int target = lua_type(L, 1);
    if (target == LUA_TUSERDATA)
    {
        const BoxView box = viewBox(L, 1);
        const ClassAddresses& own = classAddresses(L);
        if (isOwnMetatable(own, box.metatable))
        {
            if (box.environment == own.noPeer)
                return indexClass(L);
            lua_settop(L, 2);
            lua_getfenv(L, 1); // the box's peer
            lua_pushvalue(L, 2);
            lua_gettable(L, -2);
            if (!lua_isnil(L, -1))
                return 1;
            lua_settop(L, 2);
            return indexClass(L);
        }
    }
    lua_settop(L, 2);
    if (target == LUA_TTABLE)
        return runtimeTableEvent(L, 2, 1);
    return runtimeEvent(L, 2, 1);
}

// Finds the setter of the key in the class chain (stack: box key value class) and keeps it, or &s_absent
// where no class has one; leaves it on top.
void resolveSetter(lua_State* L)
{
    const int level = 4;
    for (;;)
    {
        pushVariableRow(L, level, ".set");
        if (lua_iscfunction(L, -1))
        {
            toKeptAccessor(L);
            break;
        }
        lua_pop(L, 2);
        if (!lua_getmetatable(L, level))
        {
            lua_pushlightuserdata(L, &s_absent);
            break;
        }
        lua_replace(L, level);
    }
    keep(L, kResolved);
}

// A write into a class table (stack: table key value). Boxes read their class's own fields without the
// runtime's number test of the key: a class that gets a key reading as a number goes back to the runtime.
void noteClassWrite(lua_State* L)
{
    forgetResolved(L);
    followClassWrite(L, 1, 2, 3);
    if (!lua_isnumber(L, 2))
        return;
    pushRawField(L, 1, "__index");
    const bool ours = lua_tocfunction(L, -1) == classIndex;
    lua_pop(L, 1);
    if (ours)
    {
        pushLookupRecord(L);
        lua_pushstring(L, "__index");
        lua_getfield(L, -2, "__index");
        const int top = lua_gettop(L);
        followClassWrite(L, 1, top - 1, top);
        lua_rawset(L, 1);
        lua_pop(L, 1);
    }
}

int classNewIndex(lua_State* L)
{
    const int target = lua_type(L, 1);
    if (target == LUA_TTABLE)
    {
        noteClassWrite(L);
        return runtimeTableEvent(L, 3, 0);
    }
    if (!isOwnBox(L, target))
        return runtimeEvent(L, 3, 0);
    lua_settop(L, 3);
    pushField(L, upvalue(kResolved));
    int resolved = lua_type(L, -1);
    if (resolved == LUA_TNIL)
    {
        lua_settop(L, 3);
        if (!pushOwnClass(L))
            return runtimeEvent(L, 3, 0);
        resolveSetter(L);
        resolved = lua_type(L, -1);
    }
    if (resolved != LUA_TFUNCTION && resolved != LUA_TUSERDATA) // no setter: the runtime stores the value
        return runtimeEvent(L, 3, 0);                           // in the box's peer table
    return callAccessor(L, resolved, 3, 0);
}

// Makes the state's lookup record, with the runtime's events taken from the root class metatable.
void makeLookupRecord(lua_State* L)
{
    pushLookupRecord(L);
    const bool made = lua_istable(L, -1);
    lua_pop(L, 1);
    if (made)
        return;
    lua_newtable(L);
    luaL_getmetatable(L, "tolua_commonclass");
    for (const char* event : {"__index", "__newindex"})
    {
        pushRawField(L, lua_gettop(L), event);
        lua_setfield(L, -3, event);
    }
    lua_pop(L, 1);
    lua_setfield(L, LUA_REGISTRYINDEX, kLookupRecord);
}

// Pushes a new table of resolved keys, listed in the record (at the index) so that writes can empty it.
void pushListedTable(lua_State* L, int record)
{
    lua_newtable(L);
    lua_pushvalue(L, -1);
    lua_rawseti(L, record, static_cast<int>(lua_objlen(L, record)) + 1);
}

// Replaces the runtime's event in the class table with a closure of ours.
void replaceEvent(lua_State* L, int record, int classTable, const char* event, lua_CFunction ours)
{
    lua_getfield(L, record, event);
    const lua_CFunction runtime = lua_tocfunction(L, -1);
    pushRawField(L, classTable, event);
    const bool isRuntimes = runtime && lua_tocfunction(L, -1) == runtime;
    lua_pop(L, 1);
    if (!isRuntimes)
    {
        lua_pop(L, 1);
        return;
    }
    lua_pushvalue(L, classTable);
    pushListedTable(L, record);
    auto* addresses = static_cast<ClassAddresses*>(lua_newuserdata(L, sizeof(ClassAddresses)));
    const void* classAddress = lua_topointer(L, classTable);
    *addresses = ClassAddresses{classAddress, lua_topointer(L, LUA_REGISTRYINDEX), classAddress};
    lua_pushcclosure(L, ours, kAddresses);
    setRawField(L, classTable, event);
}

} // namespace

void noteValueMetatable(lua_State* L, int classTable, int valueTable)
{
    for (const char* event : {"__index", "__newindex"})
    {
        pushRawField(L, classTable, event);
        const lua_CFunction handler = lua_tocfunction(L, -1);
        if ((handler == classIndex || handler == classNewIndex) && lua_getupvalue(L, -1, kAddresses))
        {
            static_cast<ClassAddresses*>(lua_touserdata(L, -1))->valueTable = lua_topointer(L, valueTable);
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
}

void installFastLookup(lua_State* L)
{
    findBoxHeader(L);
    makeLookupRecord(L); // before the registry is walked: it must not grow during the walk
    forgetResolved(L);
    pushLookupRecord(L);
    const int record = lua_gettop(L);
    lua_pushnil(L);
    while (lua_next(L, LUA_REGISTRYINDEX) != 0)
    {
        if (lua_type(L, -2) == LUA_TSTRING && lua_istable(L, -1))
        {
            const int classTable = lua_gettop(L);
            if (!lua_rawequal(L, classTable, record))
            {
                replaceEvent(L, record, classTable, "__index", classIndex);
                replaceEvent(L, record, classTable, "__newindex", classNewIndex);
            }
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

} // namespace engine2d_script

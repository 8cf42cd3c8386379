// Clearing the boxes of destroyed objects in every Lua state that registered the script API.
#include "ScriptBoxes.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ScriptOwnership.h"
#include "ScriptTypeCheck.h"
#include "support/data_support/AddressTable.h"

namespace engine2d_script
{

namespace
{

const char* const kStateSentinel = "engine2d_script.watch";

// A state and the registry references of its box tables: one per class family (tolua_ubox) and the
// collection marks (tolua_gc).
struct WatchedState
{
    lua_State* L;
    std::vector<int> boxTables;
    int collectionMarks;
};

// Never destroyed: engine objects die during the program's exit too, after static destructors ran.
auto& s_states = *new std::vector<WatchedState>();
// Engine objects are destroyed on worker threads too, which read this while the script thread runs.
std::atomic<std::thread::id> s_scriptThread;
auto& s_partsOf = *new std::unordered_map<const void*, std::vector<const void*>>();
auto& s_ownerOf = *new std::unordered_map<const void*, const void*>();
// Addresses that may have boxes of more than one class family: a part at its owner's address, a value
// that an interface of another family may reach.
auto& s_shared = *new std::unordered_set<const void*>();
// Addresses that may have a box in a watched state, or a note above: each one the runtime boxed, each
// noted owner, part and shared address. Only these have box tables to walk when they go away.
auto& s_boxed = *new engine2d::AddressTable<bool>();

bool onScriptThread()
{
    return std::this_thread::get_id() == s_scriptThread.load(std::memory_order_relaxed);
}

WatchedState* findState(lua_State* L)
{
    auto found =
        std::find_if(s_states.begin(), s_states.end(), [L](const WatchedState& s) { return s.L == L; });
    return found == s_states.end() ? nullptr : &*found;
}

void releaseRefs(WatchedState& state)
{
    for (int ref : state.boxTables)
        luaL_unref(state.L, LUA_REGISTRYINDEX, ref);
    state.boxTables.clear();
    luaL_unref(state.L, LUA_REGISTRYINDEX, state.collectionMarks);
}

void noteBoxed(const void* address)
{
    if (address)
        s_boxed[address] = true;
}

// With the last watched state no box is left: the notes go with it.
void forgetAllBoxes()
{
    s_boxed = engine2d::AddressTable<bool>();
    s_partsOf.clear();
    s_ownerOf.clear();
    s_shared.clear();
}

// Runs when the state closes, after every box was collected.
int forgetState(lua_State* L)
{
    forgetUserTypes();
    forgetValueTypes();
    if (WatchedState* state = findState(L))
    {
        state->boxTables.clear();
        s_states.erase(s_states.begin() + (state - s_states.data()));
    }
    if (s_states.empty())
        forgetAllBoxes();
    return 0;
}

void addSentinel(lua_State* L)
{
    lua_pushstring(L, kStateSentinel);
    lua_newuserdata(L, 1);
    lua_newtable(L);
    lua_pushcfunction(L, forgetState);
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

// The distinct box tables of the state: the shared one and those of every class family.
std::vector<int> refBoxTables(lua_State* L)
{
    lua_newtable(L); // found tables, kept in a side table: the registry must not change while it is walked
    const int found = lua_gettop(L);
    int count = 0;
    auto keep = [&](int index)
    {
        for (int i = 1; i <= count; ++i)
        {
            lua_rawgeti(L, found, i);
            const bool same = lua_rawequal(L, -1, index);
            lua_pop(L, 1);
            if (same)
                return;
        }
        lua_pushvalue(L, index);
        lua_rawseti(L, found, ++count);
    };
    lua_getfield(L, LUA_REGISTRYINDEX, "tolua_ubox");
    keep(lua_gettop(L));
    lua_pop(L, 1);
    lua_pushnil(L);
    while (lua_next(L, LUA_REGISTRYINDEX) != 0)
    {
        if (lua_type(L, -2) == LUA_TSTRING && lua_istable(L, -1))
        {
            lua_pushstring(L, "tolua_ubox");
            lua_rawget(L, -2);
            if (lua_istable(L, -1))
                keep(lua_gettop(L));
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
    std::vector<int> refs;
    for (int i = 1; i <= count; ++i)
    {
        lua_rawgeti(L, found, i);
        refs.push_back(luaL_ref(L, LUA_REGISTRYINDEX));
    }
    lua_pop(L, 1);
    return refs;
}

// Notes the addresses that the table in the registry reference holds as keys.
void noteKeysOf(lua_State* L, int ref)
{
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
    if (lua_istable(L, -1))
    {
        lua_pushnil(L);
        while (lua_next(L, -2) != 0)
        {
            lua_pop(L, 1);
            if (lua_type(L, -1) == LUA_TLIGHTUSERDATA)
                noteBoxed(lua_touserdata(L, -1));
        }
    }
    lua_pop(L, 1);
}

// Notes the boxes the state holds already: those made before its watch, or on another thread.
void noteBoxesOf(const WatchedState& state)
{
    lua_checkstack(state.L, 3);
    for (int ref : state.boxTables)
        noteKeysOf(state.L, ref);
    noteKeysOf(state.L, state.collectionMarks);
}

void clearCollectionMark(const WatchedState& state, const void* address)
{
    lua_State* L = state.L;
    lua_rawgeti(L, LUA_REGISTRYINDEX, state.collectionMarks);
    lua_pushlightuserdata(L, const_cast<void*>(address));
    lua_pushnil(L);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

// Clears the box of the address in every box table, and its collection mark. Never allocates: it runs
// inside collectors and while the state closes.
void clearBoxes(const WatchedState& state, const void* address)
{
    lua_State* L = state.L;
    lua_checkstack(L, 4);
    for (int ref : state.boxTables)
    {
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        lua_pushlightuserdata(L, const_cast<void*>(address));
        lua_rawget(L, -2);
        if (lua_type(L, -1) == LUA_TUSERDATA)
        {
            *static_cast<void**>(lua_touserdata(L, -1)) = nullptr;
            lua_pushlightuserdata(L, const_cast<void*>(address));
            lua_pushnil(L);
            lua_rawset(L, -4);
        }
        lua_pop(L, 2);
    }
    clearCollectionMark(state, address);
}

void clearEverywhere(const void* address)
{
    for (const WatchedState& state : s_states)
        clearBoxes(state, address);
}

// Clears the boxes of the parts noted for the owner, and forgets them.
void forgetParts(const void* owner)
{
    auto parts = s_partsOf.find(owner);
    if (parts == s_partsOf.end())
        return;
    for (const void* part : parts->second)
    {
        s_ownerOf.erase(part);
        s_shared.erase(part);
        s_boxed.erase(part);
        clearEverywhere(part);
    }
    s_partsOf.erase(parts);
}

void objectDestroyed(engine2d::CCObject* pObject)
{
    if (!onScriptThread())
        return;
    forgetReferences(pObject);
    forgetAddress(pObject);
}

} // namespace

void watchState(lua_State* L)
{
    claimScriptThread();
    engine2d::CCObject::setDestroyObserver(objectDestroyed);
    engine2d::CCObject::setNativeDestroyObserver(forgetAddress);
    WatchedState* state = findState(L);
    if (!state)
    {
        addSentinel(L);
        s_states.push_back(WatchedState{L, {}, LUA_NOREF});
        state = &s_states.back();
    }
    releaseRefs(*state);
    state->boxTables = refBoxTables(L);
    lua_getfield(L, LUA_REGISTRYINDEX, "tolua_gc");
    state->collectionMarks = luaL_ref(L, LUA_REGISTRYINDEX);
    noteBoxesOf(*state);
}

void claimScriptThread()
{
    s_scriptThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
    for (const WatchedState& state : s_states)
        noteBoxesOf(state);
}

void noteInterior(const void* owner, const void* part)
{
    auto ownerOfOwner = s_ownerOf.find(owner);
    if (ownerOfOwner != s_ownerOf.end())
        owner = ownerOfOwner->second;
    noteBoxed(owner);
    noteBoxed(part);
    if (part == owner)
    {
        s_shared.insert(part);
        return;
    }
    auto known = s_ownerOf.find(part);
    if (known != s_ownerOf.end())
    {
        if (known->second == owner)
            return;
        // The address belonged to an owner that is gone without telling; it is this owner's part now.
        auto& former = s_partsOf[known->second];
        former.erase(std::remove(former.begin(), former.end(), part), former.end());
    }
    s_ownerOf[part] = owner;
    s_partsOf[owner].push_back(part);
}

void noteShared(const void* address)
{
    noteBoxed(address);
    s_shared.insert(address);
}

void forgetAddress(const void* address)
{
    if (!onScriptThread() || !s_boxed.erase(address))
        return;
    forgetParts(address);
    s_shared.erase(address);
    clearEverywhere(address);
}

void forgetCollected(const void* address)
{
    if (!onScriptThread() || !s_boxed.erase(address))
        return;
    forgetParts(address);
    if (s_shared.erase(address) != 0)
        clearEverywhere(address);
    else
        for (const WatchedState& state : s_states)
            clearCollectionMark(state, address);
}

} // namespace engine2d_script

// Every box is made by the runtime's tolua_pushusertype, and the link routes each call of it here (--wrap in
// CMakeLists.txt). Its other pushers, which call it inside the runtime where the link cannot reroute it, are
// used nowhere.
extern "C" void __real_tolua_pushusertype(lua_State* L, void* value, const char* type);
extern "C" void __wrap_tolua_pushusertype(lua_State* L, void* value, const char* type)
{
    __real_tolua_pushusertype(L, value, type);
    if (engine2d_script::onScriptThread())
        engine2d_script::noteBoxed(value);
}

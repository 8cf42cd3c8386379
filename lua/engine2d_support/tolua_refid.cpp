// Reference-id tables in the Lua registry; every read and write is raw.
#include "tolua_refid.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

// Process-wide and never reset, so an id is never handed out twice.
int s_functionRefidCounter = 0;

// Leaves nil on the stack when no table was stored under the name, so tolua_refid_open has to run
// before the entry helpers index the result.
void pushRegistryTable(lua_State* L, const char* name)
{
    lua_pushstring(L, name);
    lua_rawget(L, LUA_REGISTRYINDEX);
}

// Replaces a table already stored under the name, so a second open would drop the entries kept so
// far.
void createRegistryTable(lua_State* L, const char* name)
{
    lua_pushstring(L, name);
    lua_newtable(L);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

// Sets table[refid] = the value on top of the stack and pops that value.
void setEntry(lua_State* L, const char* table, int refid)
{
    pushRegistryTable(L, table);
    lua_pushinteger(L, refid);
    // Here the value lies at -3, below the table and the id; once its copy is pushed, -3 is the
    // table, which the rawset below needs.
    lua_pushvalue(L, -3);
    lua_rawset(L, -3);
    lua_pop(L, 2);
}

// Leaves exactly one value on the stack, nil for an unknown id; callers pop it.
void pushEntry(lua_State* L, const char* table, int refid)
{
    pushRegistryTable(L, table);
    lua_rawgeti(L, -1, refid);
    lua_remove(L, -2);
}

// Cuts the pointer to the width that printf's %x takes, so the logs show only its low part.
unsigned lowBits(const void* ptr)
{
    return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(ptr));
}

// The table where tolua++ keeps the userdata of objects pushed under this type.
void pushUboxTable(lua_State* L, const char* type)
{
    luaL_getmetatable(L, type);
    if (lua_istable(L, -1))
    {
        lua_pushstring(L, "tolua_ubox");
        lua_rawget(L, -2);
        lua_remove(L, -2);
        if (lua_istable(L, -1))
            return;
    }
    // One value is left on both ways here: a missing metatable, or a "tolua_ubox" field that is no
    // table. It gives way to the registry's shared table.
    lua_pop(L, 1);
    pushRegistryTable(L, "tolua_ubox");
}

} // namespace

void tolua_refid_open(lua_State* L)
{
    createRegistryTable(L, TOLUA_REFID_PTR_MAPPING);
    createRegistryTable(L, TOLUA_REFID_TYPE_MAPPING);
    createRegistryTable(L, TOLUA_REFID_FUNC_MAPPING);
}

int tolua_refid_isfunction(lua_State* L, int lo, tolua_Error* err)
{
    // The height is compared first because reading a slot beyond the stack is not valid for a
    // negative index; abs lets one test serve both directions.
    if (lua_gettop(L) >= std::abs(lo) && lua_isfunction(L, lo))
        return 1;
    err->index = lo;
    err->array = 0;
    err->type = "[not function]";
    return 0;
}

int tolua_refid_ref_function(lua_State* L, int lo)
{
    if (lua_gettop(L) < std::abs(lo) || !lua_isfunction(L, lo))
        return 0;
    const int refid = ++s_functionRefidCounter;
    // setEntry pops what it stores, so a copy is handed over and the caller's argument stays in
    // place.
    lua_pushvalue(L, lo);
    setEntry(L, TOLUA_REFID_FUNC_MAPPING, refid);
    return refid;
}

void tolua_refid_remove_function(lua_State* L, int refid)
{
    // Storing nil removes a key from a Lua table, after which the function can be collected if
    // nothing else refers to it.
    lua_pushnil(L);
    setEntry(L, TOLUA_REFID_FUNC_MAPPING, refid);
}

int tolua_refid_pushusertype(lua_State* L, int refid, int* objectRefid, void* ptr, const char* type)
{
    if (ptr == nullptr || objectRefid == nullptr)
    {
        lua_pushnil(L);
        return -1;
    }
    // An object that already has an id keeps it: the refid passed in is then ignored and the
    // object is merely pushed.
    if (*objectRefid == 0)
    {
        *objectRefid = refid;
        lua_pushlightuserdata(L, ptr);
        setEntry(L, TOLUA_REFID_PTR_MAPPING, refid);
        lua_pushstring(L, type);
        setEntry(L, TOLUA_REFID_TYPE_MAPPING, refid);
    }
    tolua_pushusertype(L, ptr, type);
    return 0;
}

int tolua_refid_remove_ccobject(lua_State* L, int refid)
{
    if (refid == 0)
        return -1;

    pushEntry(L, TOLUA_REFID_PTR_MAPPING, refid);
    if (!lua_isuserdata(L, -1))
    {
        lua_pop(L, 1);
        return -2;
    }
    // A light userdata is the pointer value itself, so ptr stays usable after the pop and after
    // its entry is gone.
    void* ptr = lua_touserdata(L, -1);
    lua_pop(L, 1);
    lua_pushnil(L);
    setEntry(L, TOLUA_REFID_PTR_MAPPING, refid);

    pushEntry(L, TOLUA_REFID_TYPE_MAPPING, refid);
    if (lua_isnil(L, -1))
    {
        lua_pop(L, 1);
        printf("[LUA ERROR] remove CCObject with NULL type, refid: %d, ptr: %x\n", refid, lowBits(ptr));
        return -1;
    }
    // Copied because the next steps drop the stack's and the table's references to the Lua string,
    // which may then be collected.
    const std::string type = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    lua_pushnil(L);
    setEntry(L, TOLUA_REFID_TYPE_MAPPING, refid);

    pushUboxTable(L, type.c_str());
    lua_pushlightuserdata(L, ptr);
    lua_rawget(L, -2);
    // No userdata is kept for this pointer, so there is nothing to null; both id entries are
    // already gone, and a repeated call gives -2.
    if (lua_isnil(L, -1))
    {
        lua_pop(L, 2);
        return -3;
    }
    // Only a full userdata has a block holding the object pointer. For a light one lua_touserdata
    // gives the object's own address, and the write below would hit the object.
    if (!lua_isuserdata(L, -1) || lua_islightuserdata(L, -1))
    {
        lua_pop(L, 2);
        printf("[LUA ERROR] remove CCObject with NULL userdata, refid: %d, ptr: %x, type: %s\n", refid,
               lowBits(ptr), type.c_str());
        return -1;
    }
    // The script's existing reference now holds a null object.
    *static_cast<void**>(lua_touserdata(L, -1)) = nullptr;
    lua_pop(L, 1);
    // The entry goes too; otherwise a later object at the same address would be matched with the
    // userdata just nulled.
    lua_pushlightuserdata(L, ptr);
    lua_pushnil(L);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    return 0;
}

int tolua_refid_stack_dump(lua_State* L, const char* label)
{
    const int height = lua_gettop(L);
    printf("Total [%d] in lua stack: %s\n", height, label ? label : "");
    for (int i = -1; i >= -height; --i)
    {
        switch (lua_type(L, i))
        {
        // Numbers have their own case because lua_tostring would turn the stack slot itself into a
        // string.
        case LUA_TNUMBER:
            printf("  [%02d] number %g\n", i, lua_tonumber(L, i));
            break;
        case LUA_TSTRING:
            printf("  [%02d] string %s\n", i, lua_tostring(L, i));
            break;
        case LUA_TBOOLEAN:
            printf("  [%02d] boolean %s\n", i, lua_toboolean(L, i) ? "true" : "false");
            break;
        default:
            printf("  [%02d] %s\n", i, lua_typename(L, lua_type(L, i)));
            break;
        }
    }
    printf("\n");
    return 0;
}

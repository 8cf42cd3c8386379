// Boxes that hold their value: [pointer to the value][value][state byte].
#include "ScriptValueBoxes.h"

#include "ScriptBoxes.h"
#include "lua.hpp"

namespace engine2d_script
{

namespace
{

// Lua aligns a userdata's bytes for any of its own types, so a value of pointer alignment may follow the
// pointer directly.
const std::size_t kValueOffset = sizeof(void*);

// The state byte: a tag in the high bits (no box of the runtime is longer than its pointer, but a script
// may hand a collector any userdata), the mark and whether field boxes were made in the low ones.
const unsigned char kTagMask = 0xF0;
const unsigned char kTag = 0xB0;
const unsigned char kMarked = 0x01;
const unsigned char kHasFields = 0x02;

unsigned char* stateByte(void* box, std::size_t length)
{
    return static_cast<unsigned char*>(box) + length - 1;
}

void* valuePlace(void* box)
{
    return static_cast<char*>(box) + kValueOffset;
}

// The box at the index when it is one of these, else null; `length` gets its size. (A light userdata has
// the length 0.)
void* valueBoxAt(lua_State* L, int index, std::size_t& length)
{
    void* box = lua_touserdata(L, index);
    if (!box)
        return nullptr;
    length = lua_objlen(L, index);
    if (length <= kValueOffset + 1 || (*stateByte(box, length) & kTagMask) != kTag)
        return nullptr;
    void* held = *static_cast<void**>(box);
    return held == valuePlace(box) || !held ? box : nullptr;
}

// The type's metatable, found by name once per state and then kept in the registry under the name's address.
void pushTypeMetatable(lua_State* L, const char* type)
{
    lua_pushlightuserdata(L, const_cast<char*>(type));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_isnil(L, -1))
        return;
    lua_pop(L, 1);
    luaL_getmetatable(L, type);
    lua_pushlightuserdata(L, const_cast<char*>(type));
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

} // namespace

void* pushValueBox(lua_State* L, std::size_t size, const char* type)
{
    const std::size_t length = kValueOffset + size + 1;
    void* box = lua_newuserdata(L, length);
    *static_cast<void**>(box) = valuePlace(box);
    *stateByte(box, length) = kTag | kMarked;
    pushTypeMetatable(L, type);
    lua_setmetatable(L, -2);
    lua_pushvalue(L, TOLUA_NOPEER);
    lua_setfenv(L, -2);
    return valuePlace(box);
}

void* boxedValue(lua_State* L, int index)
{
    std::size_t length;
    void* box = valueBoxAt(L, index, length);
    return box ? *static_cast<void**>(box) : nullptr;
}

bool isValueBox(lua_State* L, int index)
{
    std::size_t length;
    return valueBoxAt(L, index, length) != nullptr;
}

bool clearValueBox(lua_State* L, int index)
{
    std::size_t length;
    void* box = valueBoxAt(L, index, length);
    if (!box)
        return false;
    void*& held = *static_cast<void**>(box);
    if (held && (*stateByte(box, length) & kHasFields))
        forgetCollected(held);
    held = nullptr;
    return true;
}

void noteValueFields(lua_State* L, int index, const void* value)
{
    std::size_t length;
    void* box = valueBoxAt(L, index, length);
    if (box && *static_cast<void**>(box) == value)
        *stateByte(box, length) |= kHasFields;
}

bool markValueBox(lua_State* L, int index, bool marked)
{
    std::size_t length;
    void* box = valueBoxAt(L, index, length);
    if (!box)
        return false;
    unsigned char& state = *stateByte(box, length);
    if (((state & kMarked) != 0) == marked)
        return false;
    state ^= kMarked;
    return true;
}

} // namespace engine2d_script

// Boxes that hold their value: [pointer to the value][value][state byte].
#include "ScriptValueBoxes.h"

#include <array>
#include <cstdint>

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

// The metatables of the types pushed here, by state and type name, each kept under a reference id: a box is
// pushed with an indexed read of the registry instead of a lookup by name or address.
struct KnownMetatable
{
    lua_State* L;
    const char* type;
    int ref;
};
std::array<KnownMetatable, 64> s_knownMetatables{};

void pushTypeMetatable(lua_State* L, const char* type)
{
    const auto slot = (reinterpret_cast<std::uintptr_t>(type) >> 3) % s_knownMetatables.size();
    KnownMetatable& known = s_knownMetatables[slot];
    if (known.L != L || known.type != type)
    {
        if (known.L == L)
            luaL_unref(L, LUA_REGISTRYINDEX, known.ref);
        luaL_getmetatable(L, type);
        known = KnownMetatable{L, type, luaL_ref(L, LUA_REGISTRYINDEX)};
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, known.ref);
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
    // A table that stands for a box (tolua.inherit) keeps the box as its ".c_instance".
    const bool standIn = lua_istable(L, index);
    if (standIn)
    {
        lua_pushstring(L, ".c_instance");
        lua_rawget(L, index);
        index = lua_gettop(L);
    }
    std::size_t length;
    void* box = valueBoxAt(L, index, length);
    if (box && *static_cast<void**>(box) == value)
        *stateByte(box, length) |= kHasFields;
    if (standIn)
        lua_pop(L, 1);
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

void forgetValueTypes()
{
    s_knownMetatables.fill(KnownMetatable{});
}

} // namespace engine2d_script

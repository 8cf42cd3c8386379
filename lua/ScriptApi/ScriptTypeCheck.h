// The argument tests of the generated code (the setters, and the wrappers through ScriptArguments.h),
// answered inline where the answer is "passed" and plain: a box whose metatable already passed the same
// type test, a number, a value that is there, no extra argument. Every other case goes to the runtime's own
// test, which also fills the error.
#ifndef SCRIPT_TYPE_CHECK_H
#define SCRIPT_TYPE_CHECK_H

#include <array>
#include <cstdint>

#include "ScriptBoxHeader.h"
#include "tolua++.h"

namespace engine2d_script
{

// A type test that passed, by box metatable and the address of the type name. It holds in every thread of
// the state (a metatable's address is its state's while the state lives) until forgetUserTypes, which runs
// when a state closes.
struct PassedTypeTest
{
    const void* metatable;
    const char* type;
};

// Scripts run on one thread (ScriptBoxes.h), so the memory of passed tests is shared without a lock.
using PassedTypeTests = std::array<PassedTypeTest, 1024>;
extern PassedTypeTests g_passedTypeTests;

inline PassedTypeTest& passedTypeTest(const void* metatable, const char* type)
{
    const auto mixed =
        (reinterpret_cast<std::uintptr_t>(metatable) >> 4) ^ (reinterpret_cast<std::uintptr_t>(type) >> 2);
    return g_passedTypeTests[mixed % g_passedTypeTests.size()];
}

// The runtime's test of a box whose metatable is not remembered with the type; remembers a pass.
int testUserType(lua_State* L, int lo, const char* type, int def, tolua_Error* err, const void* metatable);

// What an empty site holds: no box has it as its metatable.
extern const char g_noPassedMetatable;

// The box metatable that last passed the type test of one argument of one wrapper (a static of the
// wrapper, whose argument has one type): the next box of that class passes with one compare.
struct PassedAtSite
{
    const void* metatable = &g_noPassedMetatable;
    PassedAtSite* pNextListed = nullptr; // the sites that were filled, for forgetUserTypes (nullptr: not yet)
};

// Remembers the metatable as passed at the site.
void rememberAtSite(PassedAtSite& site, const void* metatable);

// tolua_isusertype of a full userdata whose memory is known. The type name must live as long as the program
// (the wrappers pass literals).
__attribute__((always_inline)) inline int isBoxOfType(lua_State* L, int lo, void* const* memory,
                                                      const char* type, int def, tolua_Error* err)
{
    const void* metatable = boxMetatable(L, lo, memory);
    if (!metatable)
        return tolua_isusertype(L, lo, type, def, err);
    const PassedTypeTest& passed = passedTypeTest(metatable, type);
    if (passed.metatable == metatable && passed.type == type)
        return 1;
    return testUserType(L, lo, type, def, err, metatable);
}

// tolua_isusertype.
__attribute__((always_inline)) inline int isUserType(lua_State* L, int lo, const char* type, int def,
                                                     tolua_Error* err)
{
    if (lua_type(L, lo) != LUA_TUSERDATA)
        return tolua_isusertype(L, lo, type, def, err);
    return isBoxOfType(L, lo, static_cast<void* const*>(lua_touserdata(L, lo)), type, def, err);
}

inline int isNumber(lua_State* L, int lo, int def, tolua_Error* err)
{
    return lua_type(L, lo) == LUA_TNUMBER || tolua_isnumber(L, lo, def, err);
}

inline int isValueNil(lua_State* L, int lo, tolua_Error* err)
{
    return lua_type(L, lo) > LUA_TNIL ? 0 : tolua_isvaluenil(L, lo, err);
}

inline int isNoObject(lua_State* L, int lo, tolua_Error* err)
{
    return lua_gettop(L) < lo || tolua_isnoobj(L, lo, err);
}

// Forgets every remembered test: a closed state's metatable addresses may come back in another state.
void forgetUserTypes();

} // namespace engine2d_script

#endif

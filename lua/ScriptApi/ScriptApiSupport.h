// Hand-written helpers that the generated script API calls (included by every generated package, whose
// generator runs with tolua_api_hooks.lua).
#ifndef SCRIPT_API_SUPPORT_H
#define SCRIPT_API_SUPPORT_H

// tolua++'s release switch drops every self and argument test of the wrappers: script misuse would crash.
#ifdef TOLUA_RELEASE
#error "TOLUA_RELEASE drops the self and argument tests of the script wrappers: build without it"
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "ScriptArguments.h"
#include "ScriptBoxes.h"
#include "ScriptGuards.h"
#include "ScriptNumber.h"
#include "ScriptOwnership.h"
#include "ScriptRegistration.h"
#include "ScriptTypeCheck.h"
#include "ScriptValueBoxes.h"
#include "tolua++.h"
#include "tolua_refid.h"

// A Lua function handler in a package file; the bound operation receives its reference id.
typedef int LUA_FUNCTION;

// Argument test of a LUA_FUNCTION parameter: nil is refused, then anything that is not a function
// (expected type "[not function]"). Such parameters take no default.
inline int tolua_isluafunction(lua_State* L, int lo, int /*def*/, tolua_Error* err)
{
    if (tolua_isvaluenil(L, lo, err))
        return 0;
    return tolua_refid_isfunction(L, lo, err);
}

// Keeps the tested function under a new reference id and gives the id.
inline LUA_FUNCTION tolua_toluafunction(lua_State* L, int lo, int /*def*/)
{
    return tolua_refid_ref_function(L, lo);
}

// Raises the argument error of the row's wrapper for an argument that passed the generated test but that
// the row cannot take (a nil that the engine would read): "argument #index is '<provided>'; '<expected>'
// expected." The text is built without heap memory, since the error does not return.
inline void raiseArgumentError(lua_State* L, const char* row, int index, const char* expected)
{
    char message[128];
    snprintf(message, sizeof message, "#ferror in function '%s'.", row);
    tolua_Error err;
    err.index = index;
    err.array = 0;
    err.type = expected;
    tolua_error(L, message, &err);
}

// The length a row that takes a text and a byte count passes on: a Lua text ends at its terminator, so a
// count beyond it is cut there; 0 for nil or a count that is not above 0.
inline int textLengthWithin(const char* text, int len)
{
    return text && len > 0 ? static_cast<int>(strnlen(text, static_cast<size_t>(len))) : 0;
}

// The runtime's tolua_tonumber, inline: the default where the argument is missing.
inline lua_Number engine2d_script_tonumber(lua_State* L, int narg, lua_Number def)
{
    return lua_gettop(L) < std::abs(narg) ? def : lua_tonumber(L, narg);
}

// Number arguments and fields convert to their native type without undefined behaviour (ScriptNumber.h).
#define tolua_tonumber(L, narg, def)                                                                         \
    (::engine2d_script::ScriptNumber(engine2d_script_tonumber((L), (narg), (def))))

// The address in a box argument, without the runtime's call where the argument is a box.
inline void* engine2d_script_tousertype(lua_State* L, int narg, void* def)
{
    if (void* box = lua_touserdata(L, narg))
        return *static_cast<void**>(box);
    return tolua_tousertype(L, narg, def);
}
#define tolua_tousertype(L, narg, def) engine2d_script_tousertype((L), (narg), (def))

namespace engine2d_script
{

// The object of a field accessor's self (argument 1), as the accessor's class (its "const" form, which
// both forms of a box pass): null where the value is no box of that class (nor a table standing for one)
// or the box's object is gone. Scripts reach the accessors through the class's ".get" and ".set" too.
inline void* selfOfType(lua_State* L, const char* type)
{
    tolua_Error err;
    return isUserType(L, 1, type, 0, &err) ? engine2d_script_tousertype(L, 1, nullptr) : nullptr;
}

} // namespace engine2d_script

// The argument tests answer plain passes inline (ScriptTypeCheck.h).
#define tolua_isusertype(L, lo, type, def, err) ::engine2d_script::isUserType((L), (lo), (type), (def), (err))
#define tolua_isnumber(L, lo, def, err) ::engine2d_script::isNumber((L), (lo), (def), (err))
#define tolua_isvaluenil(L, lo, err) ::engine2d_script::isValueNil((L), (lo), (err))
#define tolua_isnoobj(L, lo, err) ::engine2d_script::isNoObject((L), (lo), (err))

// Objects and values made for scripts, and their collectors, follow ScriptOwnership.h.
#undef Mtolua_new
#define Mtolua_new(EXP) ::engine2d_script::adoptNew(new EXP)
#undef Mtolua_delete
#define Mtolua_delete(EXP) ::engine2d_script::collect(tolua_S, EXP)

// A constructor row whose adoption refused the object pushed nil, which gets no collector. The collector
// hears of the native memory made for scripts here, once the new box can be collected.
inline int engine2d_script_register_gc(lua_State* L, int lo)
{
    if (!lua_isuserdata(L, lo))
        return 0;
    const int registered = tolua_register_gc(L, lo);
    ::engine2d_script::stepCollector(L);
    return registered;
}
#define tolua_register_gc(L, lo) engine2d_script_register_gc((L), (lo))

namespace engine2d_script
{

// A value made for the script from the arguments and pushed marked for collection (inside its box where it is
// a plain value); its address.
template <class T, class... Arguments>
T* pushNewValue(lua_State* L, const char* type, Arguments&&... arguments)
{
    if constexpr (isBoxedValue<T>)
    {
        return ::new (pushValueBox(L, sizeof(T), type)) T(std::forward<Arguments>(arguments)...);
    }
    else
    {
        T* pValue = adoptNew(new T(std::forward<Arguments>(arguments)...));
        tolua_pushusertype(L, pValue, type);
        tolua_register_gc(L, lua_gettop(L));
        return pValue;
    }
}

// The hooks route here a result by value ...
template <class T> void pushValue(lua_State* L, const T& value, const char* type)
{
    pushNewValue<T>(L, type, value);
}

// ... and what "new_local" and ".call" build: LocalConstructor<T>{L, type}(arguments).
template <class T> struct LocalConstructor
{
    lua_State* L;
    const char* type;

    template <class... Arguments> T* operator()(Arguments&&... arguments) const
    {
        return pushNewValue<T>(L, type, std::forward<Arguments>(arguments)...);
    }
};

} // namespace engine2d_script

// Getters of structure fields and second bases (the hooks name this pusher; `self` is the getter's owner).
#define engine2d_script_push_interior(L, part, type) ::engine2d_script::pushInterior(L, self, part, type)

#endif

// The arguments of one call of a generated wrapper, which tests them all and then converts them: the count
// is read once, and what a test reads of one of the first arguments (its Lua type, a box's memory, a
// number) is kept for the tests and the conversion that follow. Where the answer is not a plain pass the
// runtime's test decides and fills the error, as in ScriptTypeCheck.h.
#ifndef SCRIPT_ARGUMENTS_H
#define SCRIPT_ARGUMENTS_H

#include <array>

#include "ScriptGuards.h"
#include "ScriptNumber.h"
#include "ScriptTypeCheck.h"
#include "tolua++.h"

namespace engine2d_script
{

// Every test and conversion is inlined into its wrapper, where the argument indices are constants: what is
// kept lives in registers.
#define SCRIPT_ARGUMENT_INLINE __attribute__((always_inline))

// How many of the first arguments are kept, and have a passed test of their own at each wrapper.
constexpr int kKeptArguments = 4;

// The passed type tests of one wrapper's first arguments: a static of the generated wrapper.
using WrapperSites = std::array<PassedAtSite, kKeptArguments>;

class WrapperArguments
{
  public:
    WrapperArguments(lua_State* L, WrapperSites& sites) : m_L(L), m_top(lua_gettop(L)), m_sites(sites) {}

    SCRIPT_ARGUMENT_INLINE int isUserType(int lo, const char* type, int def, tolua_Error* err)
    {
        if (kind(lo) != LUA_TUSERDATA)
            return tolua_isusertype(m_L, lo, type, def, err);
        if (!kept(lo))
            return isBoxOfType(m_L, lo, memory(lo), type, def, err);
        PassedAtSite& site = m_sites[lo - 1];
        const void* metatable = boxMetatable(m_L, lo, memory(lo));
        if (metatable == site.metatable)
            return 1;
        if (!isBoxOfType(m_L, lo, memory(lo), type, def, err))
            return 0;
        if (metatable)
            rememberAtSite(site, metatable);
        return 1;
    }

    // isObjectArgument of ScriptGuards.h.
    SCRIPT_ARGUMENT_INLINE int isObjectArgument(int lo, const char* type, int def, tolua_Error* err)
    {
        if (!isUserType(lo, type, def, err))
            return 0;
        return isLiveObject(m_L, lo, kind(lo), kind(lo) == LUA_TUSERDATA ? memory(lo) : nullptr, type, err);
    }

    // A number, or a text that reads as one.
    SCRIPT_ARGUMENT_INLINE int isNumber(int lo, int def, tolua_Error* err)
    {
        if (lo <= m_top && number(lo) != 0)
            return 1;
        return kind(lo) == LUA_TNUMBER || tolua_isnumber(m_L, lo, def, err);
    }

    SCRIPT_ARGUMENT_INLINE int isValueNil(int lo, tolua_Error* err)
    {
        return kind(lo) > LUA_TNIL ? 0 : tolua_isvaluenil(m_L, lo, err);
    }

    SCRIPT_ARGUMENT_INLINE int isNoObject(int lo, tolua_Error* err)
    {
        return lo > m_top || tolua_isnoobj(m_L, lo, err);
    }

    SCRIPT_ARGUMENT_INLINE void* toUserType(int lo, void* def)
    {
        if (kind(lo) == LUA_TUSERDATA)
            return *memory(lo);
        return tolua_tousertype(m_L, lo, def);
    }

    SCRIPT_ARGUMENT_INLINE ScriptNumber toNumber(int lo, lua_Number def)
    {
        return ScriptNumber(lo > m_top ? def : number(lo));
    }

  private:
    // What is read of one argument; each part is read at most once. A full userdata's memory is read with
    // its type: every test that sees that type goes on to use it.
    struct Argument
    {
        bool kindRead = false;
        bool numberRead = false;
        int kind = LUA_TNONE;
        void* const* memory = nullptr;
        lua_Number number = 0;
    };

    SCRIPT_ARGUMENT_INLINE Argument* kept(int lo)
    {
        return lo >= 1 && lo <= static_cast<int>(m_kept.size()) ? &m_kept[lo - 1] : nullptr;
    }

    SCRIPT_ARGUMENT_INLINE int kind(int lo)
    {
        Argument* pArgument = kept(lo);
        if (!pArgument)
            return lua_type(m_L, lo);
        if (!pArgument->kindRead)
        {
            pArgument->kind = lua_type(m_L, lo); // LUA_TNONE above the top
            if (pArgument->kind == LUA_TUSERDATA)
                pArgument->memory = static_cast<void* const*>(lua_touserdata(m_L, lo));
            pArgument->kindRead = true;
        }
        return pArgument->kind;
    }

    // Of an argument whose kind was read as a full userdata.
    SCRIPT_ARGUMENT_INLINE void* const* memory(int lo)
    {
        Argument* pArgument = kept(lo);
        if (!pArgument)
            return static_cast<void* const*>(lua_touserdata(m_L, lo));
        return pArgument->memory;
    }

    // Of an argument that is there: lua_tonumber, 0 where it is no number.
    SCRIPT_ARGUMENT_INLINE lua_Number number(int lo)
    {
        Argument* pArgument = kept(lo);
        if (!pArgument)
            return lua_tonumber(m_L, lo);
        if (!pArgument->numberRead)
        {
            pArgument->number = lua_tonumber(m_L, lo);
            pArgument->numberRead = true;
        }
        return pArgument->number;
    }

    lua_State* m_L;
    int m_top;
    WrapperSites& m_sites;
    std::array<Argument, kKeptArguments> m_kept;
};

#undef SCRIPT_ARGUMENT_INLINE

} // namespace engine2d_script

#endif

// The script API's registration alone, opened in a fresh Lua state: each *_test.lua script of this folder
// checks the live module, class and registry tables against the tables beside it.
#include <gtest/gtest.h>

#include "LuaCaseScripts.h"
#include "ScriptApi.h"
#include "ScriptRegistration.h"
#include "lua.hpp"

namespace
{

// The names of the global table, as a set.
void pushGlobalNames(lua_State* L)
{
    lua_newtable(L);
    lua_pushnil(L);
    while (lua_next(L, LUA_GLOBALSINDEX) != 0)
    {
        lua_pop(L, 1);
        lua_pushvalue(L, -1);
        lua_pushboolean(L, 1);
        lua_rawset(L, -4);
    }
}

// Of the set at the top, the global names that it does not hold, as a new set in its place.
void replaceWithAddedNames(lua_State* L)
{
    const int before = lua_gettop(L);
    pushGlobalNames(L);
    lua_pushnil(L);
    while (lua_next(L, -2) != 0)
    {
        lua_pop(L, 1);
        lua_pushvalue(L, -1);
        lua_rawget(L, before);
        const bool known = lua_toboolean(L, -1);
        lua_pop(L, 1);
        if (known)
        {
            lua_pushvalue(L, -1);
            lua_pushnil(L);
            lua_rawset(L, -4);
        }
    }
    lua_replace(L, before);
}

class Registration : public ::testing::TestWithParam<std::string>
{
  protected:
    void SetUp() override
    {
        L = luaL_newstate();
        luaL_openlibs(L);
        pushGlobalNames(L);
        ASSERT_EQ(1, tolua_ScriptApi_open(L));
        // The scripts see the global names that the registration added, and where the shared collector and
        // the generated source are.
        replaceWithAddedNames(L);
        lua_setglobal(L, "ADDED_GLOBALS");
        lua_pushstring(L, engine2d_script::kSafeCollectorKey);
        lua_setglobal(L, "SAFE_COLLECTOR_KEY");
        lua_pushstring(L, GENERATED_API);
        lua_setglobal(L, "GENERATED_API");
    }
    void TearDown() override { lua_close(L); }

    lua_State* L = nullptr;
};

TEST_P(Registration, MatchesItsTables)
{
    luacases::runCases(L, REGISTRATION_DIR, REGISTRATION_DIR "/..", GetParam());
}

INSTANTIATE_TEST_SUITE_P(ScriptApi, Registration,
                         ::testing::ValuesIn(luacases::testScripts(REGISTRATION_DIR)),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace

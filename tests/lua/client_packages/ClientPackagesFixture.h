// Fixture of the client package tests: the Lua host's own state with the three packages open.
#ifndef TESTS_LUA_CLIENT_PACKAGES_FIXTURE_H
#define TESTS_LUA_CLIENT_PACKAGES_FIXTURE_H

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ClientPackages.h"
#include "LuaHost.h"
#include "TestSupport.h"

namespace clienttest
{

// The data folder is computed once per process: point it at a folder of our own before anything asks.
inline const std::string& dataHome()
{
    static luatest::TempDir home;
    static const bool set = setenv("XDG_DATA_HOME", home.path().c_str(), 1) == 0;
    EXPECT_TRUE(set);
    return home.path();
}

// expect(actual, expected, what): a Lua error naming both values when they differ.
const char kLuaExpect[] = R"lua(
function expect(actual, expected, what)
    if actual ~= expected then
        error(string.format("%s: got %s, expected %s", what or "value", tostring(actual), tostring(expected)), 2)
    end
end
)lua";

// Little-endian bytes of a game-server answer.
struct Bytes
{
    template <typename T> Bytes& put(T value)
    {
        data.append(reinterpret_cast<const char*>(&value), sizeof(value));
        return *this;
    }
    Bytes& i32(int32_t value) { return put(value); }
    // Its length, then its bytes.
    Bytes& text(const std::string& bytes)
    {
        i32(int32_t(bytes.size()));
        data += bytes;
        return *this;
    }
    // Its length (the length field included), then its content.
    Bytes& record(const Bytes& content)
    {
        i32(int32_t(content.data.size() + 4));
        data += content.data;
        return *this;
    }
    std::string data;
};

// Total size, result, RmId, error message, action id and server time, then the body.
inline std::string answer(int result, int rmId, const std::string& error, int action,
                          const std::string& serverTime, const Bytes& body)
{
    Bytes rest;
    rest.i32(result).i32(rmId).text(error).i32(action).text(serverTime);
    rest.data += body.data;
    return Bytes().i32(int32_t(rest.data.size() + 4)).data + rest.data;
}

class ClientPackagesTest : public luatest::LuaStateTest
{
  protected:
    void SetUp() override
    {
        dataHome();
        L = RkDataLogic::LuaHost::sharedLuaHost()->GetLuaState();
        // The application's order; opening again on the same state changes nothing.
        tolua_RkDataLogic_open(L);
        tolua_RkUtility_open(L);
        tolua_RkSystem_open(L);
        run(kLuaExpect);
    }
    void TearDown() override { lua_settop(L, 0); }

    // The message of the error raised by pcall with these arguments: the wrapper called directly, as the
    // runtime reports it (no source position).
    std::string errorOf(const std::string& pcallArguments)
    {
        const std::string chunk =
            "local ok, e = pcall(" + pcallArguments + ") assert(not ok, 'no error') return e";
        std::string text = "<no error text>";
        if (luaL_dostring(L, chunk.c_str()) == 0 && lua_isstring(L, -1))
            text = lua_tostring(L, -1);
        else
            ADD_FAILURE() << pcallArguments << ": " << (lua_isstring(L, -1) ? lua_tostring(L, -1) : "");
        lua_settop(L, 0);
        return text;
    }
};

} // namespace clienttest

#endif

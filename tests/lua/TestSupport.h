// Helpers of the script host tests: files, captured log output, a Lua state fixture, and the shared
// temporary folder under the name these tests use.
#ifndef TESTS_LUA_TEST_SUPPORT_H
#define TESTS_LUA_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <zlib.h>

#include "CCPlatformPaths.h"
#include "TempDir.h"
#include "lua.hpp"
#include "tolua_refid.h"

namespace luatest
{

using TempDir = engine2d::testing::TempDir;

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes the bytes, creating the file's folders first.
inline void writeFile(const std::string& path, const std::string& bytes)
{
    engine2d::platform::makeDirectories(path.substr(0, path.rfind('/')));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

inline bool exists(const std::string& path)
{
    return std::ifstream(path).good();
}

// Standard output written while it lives (the engine log and the client's printf both go there).
class CapturedOutput
{
  public:
    CapturedOutput()
    {
        fflush(stdout);
        ::testing::internal::CaptureStdout();
    }
    std::string text()
    {
        fflush(stdout);
        return ::testing::internal::GetCapturedStdout();
    }
};

inline std::string zlibCompress(const std::string& data)
{
    uLongf size = compressBound(data.size());
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(data.data()),
              data.size(), 1);
    out.resize(size);
    return out;
}

// A fixture over a Lua state (set L in SetUp): runs code, reads globals, keeps functions under ids.
class LuaStateTest : public ::testing::Test
{
  protected:
    void run(const std::string& code)
    {
        ASSERT_EQ(0, luaL_dostring(L, code.c_str())) << lua_tostring(L, -1);
        lua_settop(L, 0);
    }
    // The global as text, "<none>" when it is neither a string nor a number.
    std::string global(const char* name)
    {
        lua_getglobal(L, name);
        const std::string value = lua_isstring(L, -1) ? lua_tostring(L, -1) : "<none>";
        lua_pop(L, 1);
        return value;
    }
    int refGlobal(const char* name)
    {
        lua_getglobal(L, name);
        const int refid = tolua_refid_ref_function(L, lua_gettop(L));
        lua_pop(L, 1);
        return refid;
    }
    bool isKept(int refid)
    {
        lua_pushstring(L, TOLUA_REFID_FUNC_MAPPING);
        lua_rawget(L, LUA_REGISTRYINDEX);
        lua_rawgeti(L, -1, refid);
        const bool kept = lua_isfunction(L, -1);
        lua_pop(L, 2);
        return kept;
    }

    lua_State* L = nullptr;
};

} // namespace luatest

#endif

// The Lua test scripts of a folder (every *_test.lua), run one by one through harness.lua, which collects
// the cases of a script; each failed case is a failure of the calling test.
#ifndef LUA_CASE_SCRIPTS_H
#define LUA_CASE_SCRIPTS_H

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lua.hpp"

namespace luacases
{

// The script names of a folder without ".lua", in byte order.
inline std::vector<std::string> testScripts(const char* folder)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder))
    {
        while (dirent* entry = readdir(dir))
        {
            const std::string name = entry->d_name;
            if (name.size() > 9 && name.compare(name.size() - 9, 9, "_test.lua") == 0)
                names.push_back(name.substr(0, name.size() - 4));
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Runs <folder>/<name>.lua with SCRIPT_FOLDER set to the folder, after `prelude` (more globals);
// harness.lua is found in the folder or in `harnessFolder`.
inline void runCases(lua_State* L, const std::string& folder, const std::string& harnessFolder,
                     const std::string& name, const std::string& prelude = "")
{
    const std::string chunk = prelude + "SCRIPT_FOLDER = '" + folder + "'\n" +
                              "package.path = SCRIPT_FOLDER .. '/?.lua;" + harnessFolder +
                              "/?.lua;' .. package.path\n" + "local harness = require('harness')\n" +
                              "return harness.run('" + name + "')";
    ASSERT_EQ(0, luaL_dostring(L, chunk.c_str())) << lua_tostring(L, -1);
    // The harness returns the number of cases and a list of failure texts.
    ASSERT_TRUE(lua_isnumber(L, -2) && lua_istable(L, -1));
    EXPECT_GT(lua_tonumber(L, -2), 0) << "the script ran no case";
    const int failures = static_cast<int>(lua_objlen(L, -1));
    for (int i = 1; i <= failures; ++i)
    {
        lua_rawgeti(L, -1, i);
        ADD_FAILURE() << lua_tostring(L, -1);
        lua_pop(L, 1);
    }
}

} // namespace luacases

#endif

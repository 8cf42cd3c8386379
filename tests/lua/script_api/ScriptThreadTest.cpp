// The thread rule of the script API's process-wide tables, under ThreadSanitizer in the "threads" run: an
// engine object that a script holds a box of dies on a worker while the script thread makes and collects
// objects of its own.
#include <gtest/gtest.h>

#include <thread>

#include "CCObject.h"
#include "ScriptApi.h"
#include "ScriptOwnership.h"
#include "lua.hpp"
#include "tolua++.h"

namespace
{

void run(lua_State* L, const char* code)
{
    ASSERT_EQ(0, luaL_dostring(L, code)) << lua_tostring(L, -1);
}

engine2d::CCObject* keptObject(lua_State* L, int index)
{
    lua_getglobal(L, "kept");
    lua_rawgeti(L, -1, index);
    auto* pObject = static_cast<engine2d::CCObject*>(tolua_tousertype(L, -1, nullptr));
    lua_pop(L, 2);
    return pObject;
}

TEST(ScriptThreadRule, AWorkersDestroyNoticeLeavesTheTablesToTheScriptThread)
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    tolua_ScriptApi_open(L);
    auto* pHeld = new engine2d::CCObject();
    tolua_pushusertype(L, pHeld, "engine2d::CCObject");
    lua_setglobal(L, "held");
    run(L, "kept = {} for i = 1, 100 do kept[i] = engine2d.CCObject:new() end");

    std::thread worker([pHeld] { pHeld->release(); });
    run(L, "for i = 1, 20000 do local made = engine2d.CCObject:new() end collectgarbage()");
    worker.join();

    for (int index : {1, 100})
    {
        engine2d::CCObject* pKept = keptObject(L, index);
        ASSERT_NE(nullptr, pKept);
        EXPECT_EQ(1u, engine2d_script::scriptReferences(pKept));
        EXPECT_EQ(1u, pKept->retainCount());
    }
    run(L, "held = nil kept = nil collectgarbage()");
    lua_close(L);
}

} // namespace

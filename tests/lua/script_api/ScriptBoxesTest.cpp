// The record of boxed addresses behind the box watch: a box of an engine object is cleared when the object
// dies, whichever state made it and whichever thread made it (the process keeps that record while a state
// is open).
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "CCNode.h"
#include "ScriptApi.h"
#include "ScriptBoxes.h"
#include "lua.hpp"
#include "tolua++.h"

namespace
{

lua_State* openScriptState()
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    tolua_ScriptApi_open(L);
    return L;
}

void pushNode(lua_State* L, engine2d::CCNode* pNode)
{
    tolua_pushusertype(L, pNode, "engine2d::CCNode");
    lua_setglobal(L, "node");
}

// What node:getTag() raises (the empty text where it raises nothing).
std::string errorOfGetTag(lua_State* L)
{
    if (luaL_dostring(L, "local ok, err = pcall(node.getTag, node) return ok and '' or err") != 0)
        return std::string("the script failed: ") + lua_tostring(L, -1);
    std::string error = lua_tostring(L, -1);
    lua_pop(L, 1);
    return error;
}

const char* const kGone = "invalid 'self' in function 'getTag'";

TEST(ScriptBoxRecord, AStateOpenedAfterAnotherClosedClearsTheBoxesOfTheObjectsBothSaw)
{
    auto* pNode = new engine2d::CCNode();
    lua_State* first = openScriptState();
    pushNode(first, pNode);
    EXPECT_EQ("", errorOfGetTag(first));
    lua_close(first);

    lua_State* second = openScriptState();
    pushNode(second, pNode);
    pNode->release();
    EXPECT_EQ(kGone, errorOfGetTag(second));
    lua_close(second);
}

TEST(ScriptBoxRecord, ABoxMadeOffTheScriptThreadIsClearedOnceTheThreadClaimsTheStates)
{
    lua_State* L = openScriptState();
    std::thread([] { engine2d_script::claimScriptThread(); }).join();
    auto* pNode = new engine2d::CCNode();
    pushNode(L, pNode);
    engine2d_script::claimScriptThread();
    pNode->release();
    EXPECT_EQ(kGone, errorOfGetTag(L));
    lua_close(L);
}

} // namespace

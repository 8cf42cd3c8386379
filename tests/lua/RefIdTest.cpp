// Reference-id tables: function ids, object ids and the bound LUA_FUNCTION parameter.
#include <gtest/gtest.h>

#include <string>

#include "HandlerHolder.h"
#include "TestSupport.h"
#include "lua.hpp"
#include "tolua_refid.h"

// Registers the refidtest module, whose HandlerHolder the scripts below create; SetUp calls it for
// each new state.
int tolua_RefIdTestApi_open(lua_State* L);

namespace
{

// Each test gets a state of its own, unlike a shared one, so ids, boxes and globals start afresh
// and TearDown can close it.
class RefIdTest : public luatest::LuaStateTest
{
  protected:
    void SetUp() override
    {
        L = luaL_newstate();
        luaL_openlibs(L);
        tolua_refid_open(L);
        tolua_RefIdTestApi_open(L);
    }
    void TearDown() override { lua_close(L); }

    // The message of the error raised by calling pcall with these arguments (no source position).
    std::string errorOf(const std::string& pcallArguments)
    {
        // The arguments go straight into pcall: "h.registerHandler, h, {}" calls the bound
        // function with no Lua function around it. The assert turns a call that unexpectedly
        // succeeds into a failure of the chunk.
        const std::string code = "local ok, e = pcall(" + pcallArguments + ") assert(not ok) return e";
        if (luaL_dostring(L, code.c_str()) != 0 || !lua_isstring(L, -1))
            ADD_FAILURE() << pcallArguments;
        // A std::string must not be built from a null pointer, and the text has to be copied
        // before the stack is emptied.
        std::string text = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
        lua_settop(L, 0);
        return text;
    }
};

TEST_F(RefIdTest, FunctionIdsCountUpAndAreNeverReused)
{
    run("function f() end");
    const int first = refGlobal("f");
    const int second = refGlobal("f");
    // Ids start above 0, which leaves 0 to mean "no function".
    EXPECT_GT(first, 0);
    EXPECT_EQ(first + 1, second);
    tolua_refid_remove_function(L, first);
    EXPECT_FALSE(isKept(first));
    EXPECT_TRUE(isKept(second));
    // The freed first id is passed over: counting goes on from the highest one, so a stale id
    // cannot come to mean another function.
    EXPECT_EQ(second + 1, refGlobal("f"));
}

TEST_F(RefIdTest, NonFunctionGetsNoId)
{
    run("t = {}");
    const int before = refGlobal("f"); // nil: no function
    EXPECT_EQ(0, before);
    EXPECT_EQ(0, refGlobal("t"));
    EXPECT_EQ(0, tolua_refid_ref_function(L, 5)); // beyond the stack
    EXPECT_EQ(0, lua_gettop(L));
}

TEST_F(RefIdTest, RemovingTwiceOrAnUnknownIdChangesNothing)
{
    run("function f() end");
    const int refid = refGlobal("f");
    // A value of the caller, which the three removals must leave on the stack.
    lua_pushnumber(L, 1);
    tolua_refid_remove_function(L, refid);
    tolua_refid_remove_function(L, refid);
    tolua_refid_remove_function(L, 999999);
    EXPECT_EQ(1, lua_gettop(L));
    EXPECT_FALSE(isKept(refid));
}

TEST_F(RefIdTest, BoundFunctionParameterTakesAnId)
{
    // The script keeps no name for the function, so it is the id table that keeps it alive after
    // the call.
    run("h = refidtest.HandlerHolder:new()\n"
        "h:registerHandler(function() return 42 end)\n"
        "id = h:getHandler()");
    lua_getglobal(L, "id");
    const int refid = static_cast<int>(lua_tointeger(L, -1));
    lua_pop(L, 1);
    ASSERT_GT(refid, 0);
    ASSERT_TRUE(isKept(refid));

    // Looks the function up as the engine side would: registry, mapping table, then the id as key.
    // The result 42 shows that the id leads to the very function passed in.
    lua_pushstring(L, TOLUA_REFID_FUNC_MAPPING);
    lua_rawget(L, LUA_REGISTRYINDEX);
    lua_rawgeti(L, -1, refid);
    ASSERT_EQ(0, lua_pcall(L, 0, 1, 0));
    EXPECT_EQ(42, lua_tointeger(L, -1));
    lua_settop(L, 0);
    run("h:delete()");
}

TEST_F(RefIdTest, BoundFunctionParameterRefusesOtherValues)
{
    run("h = refidtest.HandlerHolder:new()");
    struct Case
    {
        // Written for errorOf. A table, a missing argument and a nil each get a different text;
        // the handler is argument #2 because self is the first.
        const char* call;
        const char* message;
    } cases[] = {
        {"h.registerHandler, h, {}",
         "error in function 'registerHandler'.\n     argument #2 is 'table'; '[not function]' expected.\n"},
        {"h.registerHandler, h", "error in function 'registerHandler'.\n     argument #2 is '[no object]'; "
                                 "'[not function]' expected.\n"},
        {"h.registerHandler, h, nil",
         "error in function 'registerHandler'.\n     argument #2 is 'nil'; 'value' expected.\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.message, errorOf(c.call)) << c.call;
    // None of the refused calls stored anything in the holder.
    run("assert(h:getHandler() == 0) h:delete()");
}

TEST_F(RefIdTest, RemoveObjectResults)
{
    refidtest::HandlerHolder holder;
    // -1 rejects the id 0 itself, while -2 means that no object is known under the id.
    EXPECT_EQ(-1, tolua_refid_remove_ccobject(L, 0));
    EXPECT_EQ(-2, tolua_refid_remove_ccobject(L, 4242));

    int objectRefid = 0;
    // A null object pushes nil and leaves the id variable at 0; a null id pointer is refused with
    // the same -1.
    EXPECT_EQ(-1, tolua_refid_pushusertype(L, 5, &objectRefid, nullptr, "refidtest::HandlerHolder"));
    EXPECT_TRUE(lua_isnil(L, -1));
    EXPECT_EQ(-1, tolua_refid_pushusertype(L, 5, nullptr, &holder, "refidtest::HandlerHolder"));
    lua_settop(L, 0);
    EXPECT_EQ(0, objectRefid);
}

TEST_F(RefIdTest, RemovedObjectLeavesScriptWithNullBox)
{
    refidtest::HandlerHolder holder;
    int objectRefid = 0;
    ASSERT_EQ(0, tolua_refid_pushusertype(L, 7, &objectRefid, &holder, "refidtest::HandlerHolder"));
    EXPECT_EQ(7, objectRefid);
    lua_setglobal(L, "held");
    // A second push keeps the first id and gives the same box.
    ASSERT_EQ(0, tolua_refid_pushusertype(L, 8, &objectRefid, &holder, "refidtest::HandlerHolder"));
    EXPECT_EQ(7, objectRefid);
    lua_getglobal(L, "held");
    // The second push lies at -2 and the global at -1; raw equality means one and the same box.
    EXPECT_TRUE(lua_rawequal(L, -1, -2));
    lua_settop(L, 0);

    EXPECT_EQ(0, tolua_refid_remove_ccobject(L, 7));
    EXPECT_EQ(0, lua_gettop(L));
    // Script may still hold the box, but it no longer leads to the object, so the method call ends
    // in a Lua error.
    EXPECT_EQ("invalid 'self' in function 'getHandler'", errorOf("held.getHandler, held"));
    EXPECT_EQ(-2, tolua_refid_remove_ccobject(L, 7));

    tolua_pushusertype(L, &holder, "refidtest::HandlerHolder");
    lua_getglobal(L, "held");
    // Pushing the same address again makes a new box, so the old one in "held" does not come back
    // to life.
    EXPECT_FALSE(lua_rawequal(L, -1, -2));
    lua_settop(L, 0);
}

TEST_F(RefIdTest, RemoveObjectThatNoBoxHolds)
{
    refidtest::HandlerHolder holder;
    int objectRefid = 0;
    ASSERT_EQ(0, tolua_refid_pushusertype(L, 9, &objectRefid, &holder, "refidtest::HandlerHolder"));
    // Takes away the last reference to the box, without which the collection below could not free
    // it.
    lua_settop(L, 0);
    lua_gc(L, LUA_GCCOLLECT, 0); // the ubox is weak: the box goes away
    // -3 tells this case from an unknown id: the id is still recorded, but no box is left for the
    // object.
    EXPECT_EQ(-3, tolua_refid_remove_ccobject(L, 9));
    EXPECT_EQ(0, lua_gettop(L));
}

TEST_F(RefIdTest, StackDumpPrintsTopFirst)
{
    lua_pushnumber(L, 2.5);
    lua_pushstring(L, "hi");
    lua_pushboolean(L, 0);
    lua_newtable(L);
    testing::internal::CaptureStdout();
    tolua_refid_stack_dump(L, nullptr);
    // Index -1 is the value pushed last, so the list runs against the order of the pushes; the
    // table is shown by type only.
    EXPECT_EQ("Total [4] in lua stack: \n"
              "  [-1] table\n"
              "  [-2] boolean false\n"
              "  [-3] string hi\n"
              "  [-4] number 2.5\n\n",
              testing::internal::GetCapturedStdout());
    EXPECT_EQ(4, lua_gettop(L));
}

} // namespace

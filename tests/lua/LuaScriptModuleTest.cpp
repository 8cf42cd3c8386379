// The Lua script module and engine: named handlers and their log texts, handlers by reference id, script
// runs.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "CCDirector.h"
#include "CCLuaScriptModule.h"
#include "CCSet.h"
#include "CCTouch.h"
#include "LuaEngine.h"
#include "LuaHost.h"
#include "LuaStackSupport.h"
#include "TestSupport.h"
#include "tolua_refid.h"

namespace
{

// One engine log line of the text printed with a format such as "%s  %d" (%d: a source line number).
bool isLogLine(const std::string& output, const std::string& text, const std::string& format)
{
    // Drops the leading "%s", which stands for text itself: "%s  %d" leaves "  %d", so number
    // becomes 2.
    const std::string afterText = format.substr(2);
    const std::string::size_type number = afterText.find("%d");
    // When the format has no "%d", number is npos and substr takes the whole remainder, so "%s "
    // makes a head that ends in one space.
    const std::string head = "Engine2d: " + text + afterText.substr(0, number);
    // compare also fails on output shorter than head, so the substr calls below start within the
    // string.
    if (output.compare(0, head.size(), head) != 0)
        return false;
    if (number == std::string::npos)
        return output.substr(head.size()) == "\n";
    // Whatever follows "%d" must stand before the newline: "%s  %d " demands a space after the
    // digits.
    const std::string tail = afterText.substr(number + 2) + "\n";
    // The digits are only required to be there, at least one of them; their value is not compared,
    // so code may move within the engine's sources without breaking the tests.
    const std::string::size_type digitsEnd = output.find_first_not_of("0123456789", head.size());
    return digitsEnd != std::string::npos && digitsEnd > head.size() && output.substr(digitsEnd) == tail;
}

// Fixture over the one Lua state that the shared module keeps for the whole suite. Globals a test
// sets therefore live on into later tests; SetUp redefines the common ones and empties the stack,
// and a test that changes anything else in the state has to put it back.
class LuaScriptModuleTest : public luatest::LuaStateTest
{
  protected:
    static void SetUpTestSuite()
    {
        CCLuaScriptModule* module = CCLuaScriptModule::sharedLuaScriptModule();
        // A module that already has a state keeps it; the host's state is handed over only the
        // first time.
        if (module->getLuaState() == nullptr)
            module->initWithLuaState(RkDataLogic::LuaHost::sharedLuaHost()->GetLuaState());
        // Touches are boxed once the script API binds them; declare the type for states where it does not
        // yet.
        tolua_usertype(module->getLuaState(), "engine2d::CCTouch");
    }
    void SetUp() override
    {
        // The state comes from the module instead of being created here, so the tests and the
        // engine work on the same stack.
        m_module = CCLuaScriptModule::sharedLuaScriptModule();
        L = m_module->getLuaState();
        // The tests compare lua_gettop with absolute numbers, so each must start from an empty
        // stack.
        lua_settop(L, 0);
        // record turns its arguments into text: record(nil, 1) sets args to "2: nil=nil number=1".
        // select('#') counts nils too, which #t would not do reliably. It returns nothing, so a
        // caller that wants a result gets none. fails raises at level 0, which keeps a source
        // position out of the message: it is exactly "boom".
        run("calls = 0\n"
            "function record(...) calls = calls + 1 args = select('#', ...) .. ':' for i = 1, select('#', "
            "...) do "
            "local v = select(i, ...) args = args .. ' ' .. type(v) .. '=' .. tostring(v) end end\n"
            "function count(t) calls = calls + 1 args = #t end\n"
            "handlers = { f = record }\n"
            "function fails() error('boom', 0) end");
    }
    // Only the stack is emptied; the state must stay open because the shared module goes on using
    // it.
    void TearDown() override { lua_settop(L, 0); }

    // Takes the source of an expression that gives a function and returns its reference id. The
    // "return " in front makes the chunk yield the function, which is popped once the id table
    // holds it. The caller gives the id back with releaseHandlerRefId.
    int refFunction(const std::string& code)
    {
        EXPECT_EQ(0, luaL_loadstring(L, ("return " + code).c_str()));
        EXPECT_EQ(0, lua_pcall(L, 0, 1, 0));
        const int refid = tolua_refid_ref_function(L, lua_gettop(L));
        lua_pop(L, 1);
        return refid;
    }

    LuaEngine m_engine;
    CCLuaScriptModule* m_module = nullptr;
};

TEST_F(LuaScriptModuleTest, AdoptedStateHoldsTheApiModules)
{
    EXPECT_EQ(RkDataLogic::LuaHost::sharedLuaHost()->GetLuaState(), L);
    run("kinds = type(engine2d) .. ' ' .. type(RkCxControl) .. ' ' .. type(Sonvara) .. ' ' .. type(tolua)");
    EXPECT_EQ("table table table table", global("kinds"));
}

TEST_F(LuaScriptModuleTest, NamedHandlersGetTheirArguments)
{
    engine2d::CCTouch first(0, 10, 20);
    engine2d::CCTouch second(0, 30, 40);
    // Declared after the touches, so it is destroyed before the objects it points to.
    engine2d::CCSet touches;
    touches.addObject(&first);
    touches.addObject(&second);
    struct Case
    {
        const char* what;
        // The rows also pin down how values arrive. Key codes and unsigned numbers come as
        // strings, and 4294967295 comes as "-1", its 32 bits read as a signed int. "handlers:f"
        // finds the table's member but passes no self, hence "0:".
        std::function<bool()> call;
        // Expected text in record's form; the touches row uses count instead, which gives just the
        // table's length.
        const char* args;
    } cases[] = {
        {"keypad", [&] { return m_engine.executeKeypadHandler("record", 1); }, "1: string=1"},
        {"colon name", [&] { return m_engine.executeCallFunc("handlers:f"); }, "0:"},
        {"schedule", [&] { return m_engine.executeScheduleHandler("handlers.f", 0.5f); }, "1: number=0.5"},
        {"uint", [&] { return m_module->executeCallFuncUint("record", 4294967295u); }, "1: string=-1"},
        {"uint data", [&] { return m_module->executeCallFuncUintData("record", 3, nullptr); },
         "2: string=3 nil=nil"},
        {"node data", [&] { return m_engine.executeCallFuncND("record", nullptr, nullptr); },
         "2: nil=nil nil=nil"},
        {"touches", [&] { return m_engine.executeTouchesHandler("count", &touches); }, "2"},
    };
    for (const Case& c : cases)
    {
        // Clears the previous row's text, so a handler that did not run cannot pass with it.
        run("args = nil");
        EXPECT_TRUE(c.call()) << c.what;
        EXPECT_EQ(c.args, global("args")) << c.what;
        EXPECT_EQ(0, lua_gettop(L)) << c.what;
    }
}

TEST_F(LuaScriptModuleTest, TouchBeganClaimsWithTheHandlersResult)
{
    engine2d::CCTouch touch(0, 1, 2);
    run("function claims() return true end");
    struct Case
    {
        const char* handler;
        // Value of the claim flag before the call. The first two rows start with the opposite of
        // what they expect, so the call itself must have written the flag.
        bool initial;
        // Expected return value: whether the handler ran without an error, which is separate from
        // what it answered.
        bool ran;
        // A handler that returns nothing turns true into false, one that returns true turns false
        // into true, and one that fails leaves the flag as it was.
        bool claimed;
    } cases[] = {{"record", true, true, false}, {"claims", false, true, true}, {"fails", true, false, true}};
    for (const Case& c : cases)
    {
        bool claimed = c.initial;
        EXPECT_EQ(c.ran, m_module->executeTouchBeganHandler(c.handler, &touch, claimed)) << c.handler;
        EXPECT_EQ(c.claimed, claimed) << c.handler;
    }
}

// Every named operation: its text for an empty name and for a failing handler, and the stack it leaves.
TEST_F(LuaScriptModuleTest, NamedHandlerFailuresAreLoggedWithTheirOwnTexts)
{
    engine2d::CCTouch touch;
    engine2d::CCSet touches;
    // Needed only as the reference argument of the touch-began call; its value is not checked in
    // this test.
    bool claimed = false;
    const std::string unable = "Unable to execute scripted event handler:";
    struct Case
    {
        // Takes the name as a parameter so that the same call can run with "" and with "fails".
        std::function<bool(const std::string&)> call;
        std::string emptyText;
        // The formats differ between operations in the spaces before and after the number, so each
        // row carries its own.
        std::string emptyFormat;
        std::string failurePrefix;
        // True where the handler's name is followed by an empty line before Lua's message, false
        // where ": " joins them.
        bool blankLine;
        std::string failureFormat;
        // Whether a failing call empties the whole stack, values of the caller included, or leaves
        // what was there before it.
        bool clearsStack;
    } cases[] = {
        {[&](const std::string& n) { return m_engine.executeTouchHandler(n.c_str(), &touch); },
         "(LuaScriptModule): handler_name == null\n", "%s %d", "(LuaScriptModule) : ", true, "%s ", false},
        {[&](const std::string& n) { return m_module->executeTouchBeganHandler(n, &touch, claimed); },
         "(LuaScriptModule): handler_name == null\n", "%s %d", "(LuaScriptModule) : ", true, "%s ", false},
        {[&](const std::string& n) { return m_engine.executeTouchesHandler(n.c_str(), &touches); },
         "(LuaScriptModule): handler_name == null\n", "%s %d", "(LuaScriptModule): ", false, "%s %d", true},
        {[&](const std::string& n) { return m_engine.executeCallFunc(n.c_str()); },
         "(LuaScriptModule) " + unable + "handler_name == NULL\n", "%s  %d",
         "(LuaScriptModule) " + unable + " ", false, "%s  %d", true},
        {[&](const std::string& n) { return m_engine.executeCallFuncN(n.c_str(), nullptr); },
         "(executeCallFuncN) " + unable + " handler_name == NULL\n", "%s  %d ",
         "(executeCallFuncN) " + unable + " ", false, "%s %d", true},
        {[&](const std::string& n) { return m_engine.executeCallFuncND(n.c_str(), nullptr, nullptr); },
         "(executeCallFuncND): handler_name == NULL\n", "%s  %d", "(executeCallFuncND): ", false, "%s  %d",
         true},
        {[&](const std::string& n)
         { return m_engine.executeCallFuncNTDT(n.c_str(), nullptr, "engine2d::CCNode", nullptr, "void*"); },
         "(executeCallFuncNTDT): handler_name == NULL\n", "%s  %d", "(executeCallFuncND): ", false, "%s  %d",
         true},
        {[&](const std::string& n) { return m_engine.executeCallFuncO(n.c_str(), nullptr); },
         "(executeCallFuncO) " + unable + " handler_name == NULL\n", "%s  %d ", "(executeCallFuncO): ", false,
         "%s %d", true},
        {[&](const std::string& n) { return m_engine.executeKeypadHandler(n.c_str(), 2); },
         "(CCLuaScriptModule): handler_name == NULL\n", "%s  %d", "(CCLuaScriptModule): ", false, "%s  %d",
         true},
        {[&](const std::string& n) { return m_module->executeCallFuncUint(n, 2); },
         "(CCLuaScriptModule): handler_name == NULL\n", "%s  %d", "(CCLuaScriptModule): ", false, "%s  %d",
         true},
        {[&](const std::string& n) { return m_module->executeCallFuncUintNode(n, 2, nullptr); },
         "(CCLuaScriptModule): handler_name == NULL\n", "%s  %d", "(CCLuaScriptModule): ", false, "%s  %d",
         true},
        {[&](const std::string& n) { return m_module->executeCallFuncUintData(n, 2, nullptr); },
         "(CCLuaScriptModule): handler_name == NULL\n", "%s  %d", "(CCLuaScriptModule) : ", false, "%s  %d",
         true},
        {[&](const std::string& n) { return m_module->executeButtonTouchHandler(n, nullptr, &touch); },
         "(CCLuaScriptModule) : handler_name == NULL\n", "%s  %d", "(CCLuaScriptModule): ", false, "%s  %d",
         true},
        {[&](const std::string& n) { return m_engine.executeScheduleHandler(n.c_str(), 0.1f); },
         "(LuaScriptModule) " + unable + " handler_name == NULL\n", "%s  %d",
         "(LuaScriptModule) " + unable + " ", true, "%s %d", true},
        {[&](const std::string& n) { return m_module->executeObjectHandler(n, nullptr); },
         "(LuaScriptModule): handler_name == NULL\n", "%s  %d", "(LuaScriptModule): ", false, "%s %d", false},
        {[&](const std::string& n) { return m_module->executeEventHandler(n, nullptr); },
         "(LuaScriptModule): handler_name == NULL\n", "%s ", "(LuaScriptModule): ", true, "%s ", true},
    };
    int row = 0;
    for (const Case& c : cases)
    {
        // The rows have no names, so a failure is reported with its row number.
        SCOPED_TRACE(row++);
        {
            // The inner scope ends this capture before the next one starts, which keeps the two
            // logs apart.
            luatest::CapturedOutput output;
            EXPECT_FALSE(c.call(""));
            const std::string log = output.text();
            EXPECT_TRUE(isLogLine(log, c.emptyText, c.emptyFormat)) << log;
        }
        // A value that belongs to the caller: after the failure the count is 1 if the operation
        // left it alone and 0 if it emptied the stack.
        lua_pushinteger(L, 5);
        luatest::CapturedOutput output;
        EXPECT_FALSE(c.call("fails"));
        const std::string log = output.text();
        // For the executeCallFunc row this gives "(LuaScriptModule) Unable to execute scripted
        // event handler: fails: boom" and a newline; isLogLine then expects two spaces and the
        // source line number.
        const std::string text = c.failurePrefix + "fails" + (c.blankLine ? "\n\n" : ": ") + "boom\n";
        EXPECT_TRUE(isLogLine(log, text, c.failureFormat)) << log;
        EXPECT_EQ(c.clearsStack ? 0 : 1, lua_gettop(L));
        // Rows that keep the stack leave the 5 behind, which would spoil the count of the next
        // row.
        lua_settop(L, 0);
    }
}

TEST_F(LuaScriptModuleTest, NamesThatAreNoFunctionCallNothing)
{
    run("notafunction = 3");
    // Three ways to miss: a global that is a number, a member of a table that does not exist, and
    // a missing member of one that does.
    for (const char* name : {"notafunction", "nosuchtable.f", "handlers:missing"})
    {
        lua_pushinteger(L, 5);
        luatest::CapturedOutput output;
        EXPECT_FALSE(m_engine.executeCallFunc(name));
        const std::string log = output.text();
        EXPECT_TRUE(isLogLine(
            log, std::string("(CCLuaScriptModule): ") + name + " name does not represent a Lua function\n",
            "%s  %d"))
            << log;
        // Even though nothing was called, the refusal takes the caller's 5 off the stack.
        EXPECT_EQ(0, lua_gettop(L));
    }

    luatest::CapturedOutput output;
    // The handler name is valid here, so the empty data type alone causes the refusal.
    EXPECT_FALSE(m_engine.executeCallFuncNTDT("record", nullptr, "engine2d::CCNode", nullptr, ""));
    const std::string log = output.text();
    EXPECT_TRUE(isLogLine(log, "(executeCallFuncNTDT): dataType == NULL\n", "%s  %d")) << log;
    // Neither the unusable names nor the refused data type let record run.
    EXPECT_EQ("0", global("calls"));
}

TEST_F(LuaScriptModuleTest, UnregisteredTypesArriveAsLightUserdata)
{
    // Only its address matters: the handler asks for the type of what it gets and does not look
    // into the object.
    int object = 0;
    run("function kinds(node, data) args = tolua.type(node) .. ' ' .. tolua.type(data) end");
    luatest::CapturedOutput output;
    EXPECT_TRUE(
        m_engine.executeCallFuncNTDT("kinds", &object, "engine2d::CCTouch", &object, "test::Unregistered"));
    // The whole output is compared, so this is the only line: CCTouch, declared in SetUpTestSuite,
    // causes no message, and the unregistered type does not stop the call.
    EXPECT_EQ("Engine2d: (LuaScriptModule): type test::Unregistered is not registered, passed as a light "
              "userdata\n",
              output.text());
    // tolua.type names a registered type but says plain "userdata" for the light one.
    EXPECT_EQ("engine2d::CCTouch userdata", global("args"));
}

TEST_F(LuaScriptModuleTest, FunctionByNameGivesItsNumber)
{
    struct Case
    {
        const char* body;
        // Fractions are cut toward zero (3.9 gives 3, -3.9 gives -3), a numeric string counts as a
        // number, and 1e300 is held to the largest int. A wrong type and an error both give 0 and
        // can be told apart only by the log.
        int result;
        const char* log;
    } cases[] = {
        {"return 3.9", 3, ""},
        {"return -3.9", -3, ""},
        {"return '12'", 12, ""},
        {"return 1e300", 2147483647, ""},
        {"return {}", 0, "Engine2d: return value is not a number numbered\n"},
        {"error('broken', 0)", 0, "Engine2d: broken\n"},
    };
    for (const Case& c : cases)
    {
        // Each row replaces the global function, so the name in the log stays the same for all.
        run(std::string("function numbered() ") + c.body + " end");
        luatest::CapturedOutput output;
        EXPECT_EQ(c.result, m_engine.executeFunctionByName("numbered")) << c.body;
        EXPECT_EQ(c.log, output.text()) << c.body;
        EXPECT_EQ(0, lua_gettop(L)) << c.body;
    }
}

TEST_F(LuaScriptModuleTest, HandlerByRefIdGivesAnIntAndTakesItsArgumentsAway)
{
    struct Case
    {
        const char* function;
        // The first row adds the pushed 2 and 3. Booleans become 1 and 0; no result, a text and an
        // error all become 0.
        int result;
    } cases[] = {
        {"function(a, b) return a + b end", 5},
        {"function() return true end", 1},
        {"function() return false end", 0},
        {"function() end", 0},
        {"function() return 'text' end", 0},
        {"function() error('logged') end", 0},
        // Numbers outside the int range are held to it; NaN gives 0.
        {"function() return 1e300 end", INT_MAX},
        {"function() return -1e300 end", INT_MIN},
        {"function() return 0 / 0 end", 0},
        {"function() return -2.5 end", -2},
    };
    for (const Case& c : cases)
    {
        const int refid = refFunction(c.function);
        // Lies under the two arguments and must survive: the call may take away only the number of
        // values it was told, so three entries shrink to one.
        lua_pushstring(L, "below");
        lua_pushinteger(L, 2);
        lua_pushinteger(L, 3);
        luatest::CapturedOutput output;
        EXPECT_EQ(c.result, m_engine.executeHandlerByRefId(refid, 2)) << c.function;
        const std::string log = output.text();
        // Both sides must agree: the message appears for the row that raises an error and for no
        // other. It is searched for instead of compared because error without a level puts a
        // source position before it.
        EXPECT_EQ(std::string(c.function).find("error") != std::string::npos,
                  log.find("logged\n") != std::string::npos)
            << log;
        EXPECT_EQ(1, lua_gettop(L)) << c.function;
        lua_settop(L, 0);
        m_engine.releaseHandlerRefId(refid);
    }
}

// A failure is one log line of the handler and Lua's message, then the traceback a line each, cut after
// kLuaTracebackLevels levels.
TEST_F(LuaScriptModuleTest, AFailedRefIdHandlerLogsItsErrorAndTraceback)
{
    // The recursive call is a statement, not a "return deep(n - 1)", so it is no tail call and
    // each level keeps its own frame. deep(30) thus stacks up 31 of them.
    run("function deep(n) if n == 0 then error('at the bottom', 0) end deep(n - 1) end");
    struct Case
    {
        const char* function;
        const char* message;
        // Lines after the "stack traceback:" heading. The shallow handler has two, for error and
        // for itself; the deep one reaches the limit and gets one line more.
        size_t tracebackLines;
    } cases[] = {
        {"function() error('shallow', 0) end", "shallow", 2},
        {"function() deep(30) end", "at the bottom", engine2d::kLuaTracebackLevels + 1},
    };
    for (const Case& c : cases)
    {
        const int refid = refFunction(c.function);
        luatest::CapturedOutput output;
        EXPECT_EQ(0, m_engine.executeHandlerWithInt(refid, 7)) << c.function;
        const std::string log = output.text();
        std::vector<std::string> lines;
        std::istringstream logLines(log);
        for (std::string line; std::getline(logLines, line);)
            lines.push_back(line);
        // An ASSERT, because the checks below index the lines. The 2 are the message and the
        // traceback heading, so the shallow row has 4 lines in all.
        ASSERT_EQ(lines.size(), 2 + c.tracebackLines) << log;
        EXPECT_EQ(lines[0],
                  "Engine2d: (LuaScriptModule): handler " + std::to_string(refid) + ": " + c.message);
        EXPECT_EQ(lines[1], "Engine2d: stack traceback:");
        EXPECT_EQ(lines[2], "Engine2d: \t[C]: in function 'error'");
        // "Engine2d: " and the tab are 11 characters: each traceback line has its own log prefix,
        // the one after the cut included.
        for (size_t i = 2; i < lines.size(); ++i)
            EXPECT_EQ(lines[i].compare(0, 11, "Engine2d: \t"), 0) << lines[i];
        // getline gives the same lines with or without a final newline, so that is checked on the
        // raw text.
        EXPECT_EQ(log.back(), '\n');
        EXPECT_EQ(0, lua_gettop(L));
        m_engine.releaseHandlerRefId(refid);
    }
}

TEST_F(LuaScriptModuleTest, ReleasedRefIdCallsNothing)
{
    // Counts its calls, so the total at the end shows whether it ran again after its release.
    const int refid = refFunction("function() calls = calls + 1 return 1 end");
    EXPECT_EQ(1, m_engine.executeHandlerWithInt(refid, 0));
    m_engine.releaseHandlerRefId(refid);
    lua_pushinteger(L, 9);
    luatest::CapturedOutput output;
    EXPECT_EQ(0, m_engine.executeHandlerWithInt(refid, 0));
    // An id that was not handed out here behaves like a released one.
    EXPECT_EQ(0, m_engine.executeHandlerByRefId(123456789, 0));
    // The result 0 would also fit a handler that failed; the empty log tells that nothing was
    // called.
    EXPECT_EQ("", output.text());
    EXPECT_EQ(1, lua_gettop(L));
    EXPECT_EQ("1", global("calls"));
}

TEST_F(LuaScriptModuleTest, RefIdHandlersReceiveTheirValues)
{
    const int refid = refFunction("record");
    engine2d::CCTouch first(0, 10, 20);
    engine2d::CCTouch second(0, 30, 40);
    engine2d::CCSet touches;
    touches.addObject(&first);
    touches.addObject(&second);
    engine2d::CCDirector* director = engine2d::CCDirector::sharedDirector();
    // The expected points go through the director's own conversion, so the test does not depend on
    // the size of the view.
    const engine2d::CCPoint a = director->convertToGL(first.locationInView(0));
    const engine2d::CCPoint b = director->convertToGL(second.locationInView(0));
    // The set's order is its own; the flat table follows it.
    const bool firstFirst = *touches.begin() == &first;
    // p and q are the two points in the order in which the set iterates, which need not be the
    // order of adding.
    const engine2d::CCPoint p = firstFirst ? a : b;
    const engine2d::CCPoint q = firstFirst ? b : a;
    // Lets Lua itself format the float after widening it to lua_Number, so the expected text has
    // the same digits as the script's. A separate state keeps the test's own stack out of it.
    auto number = [](float v)
    {
        lua_State* S = luaL_newstate();
        lua_pushnumber(S, v);
        // Copied before lua_close, since the characters belong to the state.
        const std::string text = lua_tostring(S, -1);
        lua_close(S);
        return text;
    };

    EXPECT_EQ(0, m_engine.executeHandlerWithInt(refid, -4));
    EXPECT_EQ("1: number=-4", global("args"));
    EXPECT_EQ(0, m_engine.executeHandlerWithFloat(refid, 0.25f));
    EXPECT_EQ("1: number=0.25", global("args"));
    EXPECT_EQ(0, m_engine.executeHandlerWithBool(refid, true));
    EXPECT_EQ("1: boolean=true", global("args"));
    EXPECT_EQ(0, m_engine.executeScheduleByRefId(refid, 0.5f));
    EXPECT_EQ("1: number=0.5", global("args"));
    EXPECT_EQ(0, m_engine.executeTouchHandlerByRefId(refid, 1, &first));
    EXPECT_EQ("3: number=1 number=" + number(a.x) + " number=" + number(a.y), global("args"));

    // Writes the kind, the table's length and its elements: two touches give four numbers, x and y
    // in turn, hence "2:4".
    const int flat = refFunction("function(kind, t) args = kind .. ':' .. #t for i = 1, #t do "
                                 "args = args .. ' ' .. t[i] end end");
    EXPECT_EQ(0, m_engine.executeTouchesHandlerByRefId(flat, 2, &touches));
    EXPECT_EQ("2:4 " + number(p.x) + " " + number(p.y) + " " + number(q.x) + " " + number(q.y),
              global("args"));
    EXPECT_EQ(0, lua_gettop(L));
    m_engine.releaseHandlerRefId(refid);
    m_engine.releaseHandlerRefId(flat);
}

TEST_F(LuaScriptModuleTest, ScriptRunsReportFailuresAndKeepTheStack)
{
    // Stays on the stack through the script runs below; a failed run must not leave its error
    // message on top of it.
    lua_pushinteger(L, 1);
    {
        luatest::CapturedOutput output;
        EXPECT_FALSE(m_engine.executeString("this is not lua"));
        EXPECT_EQ("Engine2d: executeString 1\n", output.text());
        EXPECT_EQ(1, lua_gettop(L));
    }
    EXPECT_TRUE(m_engine.executeString("ran = 'string'"));
    EXPECT_EQ("string", global("ran"));

    luatest::TempDir dir;
    luatest::writeFile(dir / "plain.lua", "ran = 'file'");
    EXPECT_TRUE(m_engine.executeScriptFile((dir / "plain.lua").c_str()));
    EXPECT_EQ("file", global("ran"));

    // This runner reads files as they are: a stored (zlib) script is no Lua text to it.
    luatest::writeFile(dir / "stored.lua", luatest::readFile(std::string(FIXTURE_DIR) + "/forms/zlib.lua"));
    // Removes the 1 from the start of the test, so that the count after the failing file must be
    // 0.
    lua_settop(L, 0);
    luatest::CapturedOutput output;
    EXPECT_FALSE(m_engine.executeScriptFile((dir / "stored.lua").c_str()));
    // Only the start is compared, because Lua's own message follows and it names the temporary
    // file.
    EXPECT_EQ(0u, output.text().find("Engine2d: executeScriptFile Error nRet = 1\nEngine2d: "));
    EXPECT_EQ(0, lua_gettop(L));
}

TEST_F(LuaScriptModuleTest, SearchPathAndEngineModuleCanBeChanged)
{
    luatest::TempDir dir;
    luatest::writeFile(dir / "searched.lua", "return 'found'");
    // The state is shared by the suite, so the search path has to be restored after the test.
    run("saved = package.path");
    m_module->addSearchPath(dir.path().c_str());
    // Reads the changed path and loads through it before putting the saved one back.
    run("path = package.path found = require('searched') package.path = saved");
    // The path is the new entry alone with a leading ";": the former contents are gone.
    EXPECT_EQ(";" + dir.path() + "/?.lua", global("path"));
    EXPECT_EQ("found", global("found"));

    run("saved = engine2d");
    m_module->removeEngineModule();
    // The type is taken while the module is gone, then the global is restored for the tests that
    // follow.
    run("kind = type(engine2d) engine2d = saved");
    EXPECT_EQ("nil", global("kind"));
}

} // namespace

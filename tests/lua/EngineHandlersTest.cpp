// The engine calling Lua through the installed LuaEngine: node events and scheduler ticks, by reference id
// and by global name, with every reference id released exactly once.
#include <gtest/gtest.h>

#include <map>

#include "CCLuaScriptModule.h"
#include "CCNode.h"
#include "CCScheduler.h"
#include "CCScriptSupport.h"
#include "LuaEngine.h"
#include "LuaHost.h"
#include "TestSupport.h"
#include "tolua_refid.h"

namespace
{

// The real engine, counting how often each reference id is released.
class CountingEngine : public LuaEngine
{
  public:
    // Counts first, then hands on to the real engine, so the id is truly released and isKept() can
    // confirm it.
    void releaseHandlerRefId(int nHandler) override
    {
        ++released[nHandler];
        LuaEngine::releaseHandlerRefId(nHandler);
    }
    // Keyed by reference id; operator[] gives 0 for an id that was never released.
    std::map<int, int> released;
};

// The Lua state is shared by all tests of the suite, while the engine and its counts are new for
// each one.
class EngineHandlersTest : public luatest::LuaStateTest
{
  protected:
    static void SetUpTestSuite()
    {
        // The module is a process-wide singleton, so it is given the host's state only if it has
        // none yet.
        CCLuaScriptModule* module = CCLuaScriptModule::sharedLuaScriptModule();
        if (module->getLuaState() == nullptr)
            module->initWithLuaState(RkDataLogic::LuaHost::sharedLuaHost()->GetLuaState());
    }
    void SetUp() override
    {
        L = CCLuaScriptModule::sharedLuaScriptModule()->getLuaState();
        engine2d::CCScriptEngineManager::sharedScriptEngineManager()->setScriptEngine(&m_engine);
        // Defined afresh for each test, which also empties the event log. Level 0 in error()
        // leaves out the source position, so the message is exactly "tick failed".
        run("events = ''\n"
            "function onEvent(event) events = events .. ' ' .. event end\n"
            "function onTick(dt) events = events .. ' tick ' .. dt end\n"
            "function brokenTick() error('tick failed', 0) end");
    }
    void TearDown() override
    {
        // The manager was given the address of a fixture member, so the engine is removed before
        // the fixture is destroyed.
        engine2d::CCScriptEngineManager::sharedScriptEngineManager()->removeScriptEngine();
        lua_settop(L, 0);
    }

    std::string events()
    {
        // The text is copied into a std::string before the pop, because Lua may free its own
        // string once it is off the stack.
        lua_getglobal(L, "events");
        const std::string value = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        return value;
    }

    CountingEngine m_engine;
};

TEST_F(EngineHandlersTest, NodeEventsReachTheHandlerAndItsIdsAreReleasedOnce)
{
    // Two ids for the same function, so that the release of one can be told from the release of
    // the other.
    const int first = refGlobal("onEvent");
    const int second = refGlobal("onEvent");
    engine2d::CCNode* node = new engine2d::CCNode();
    node->registerScriptHandler(first);
    node->onEnter();
    node->onExit();
    // Entering reports 0 and leaving reports 1.
    EXPECT_EQ(" 0 1", events());

    node->registerScriptHandler(second);
    // Registering the second handler replaces the first and releases its id at once, not when the
    // node dies.
    EXPECT_EQ(1, m_engine.released[first]);
    EXPECT_FALSE(isKept(first));
    EXPECT_TRUE(isKept(second));
    node->onEnter();
    node->onExit();
    // Gives up the node's last reference; the second id must be released as the node is destroyed.
    node->release();

    EXPECT_EQ(" 0 1 0 1", events());
    EXPECT_EQ(1, m_engine.released[first]);
    EXPECT_EQ(1, m_engine.released[second]);
    EXPECT_FALSE(isKept(second));
}

// A timer's first tick only starts its clock (elapsed 0); the next one passes the frame time.
TEST_F(EngineHandlersTest, SchedulerTicksScriptsByIdAndByName)
{
    engine2d::CCScheduler* scheduler = engine2d::CCScheduler::sharedScheduler();
    const int refid = refGlobal("onTick");
    // An interval of 0 fires on every tick, and false means not paused.
    const int entry = scheduler->scheduleScriptFunc(refid, 0, false);
    scheduler->tick(0.25f);
    scheduler->tick(0.25f);
    scheduler->unscheduleScriptEntry(entry);
    // A tick after unscheduling must add nothing: three ticks leave two events.
    scheduler->tick(0.25f);
    // 0.25 is exact in binary, so Lua prints it without rounding digits.
    EXPECT_EQ(" tick 0 tick 0.25", events());
    EXPECT_EQ(1, m_engine.released[refid]);
    EXPECT_FALSE(isKept(refid));

    run("events = ''");
    // Scheduled by global name this time, so there is no reference id to release.
    scheduler->scheduleScriptFunc("onTick", 0, false);
    scheduler->tick(0.5f);
    scheduler->tick(0.5f);
    scheduler->unscheduleScriptFunc("onTick");
    scheduler->tick(0.5f);
    EXPECT_EQ(" tick 0 tick 0.5", events());
}

TEST_F(EngineHandlersTest, AFailingScriptTickIsLoggedAndTheFrameGoesOn)
{
    engine2d::CCScheduler* scheduler = engine2d::CCScheduler::sharedScheduler();
    // Scheduled ahead of onTick, whose two events then show that the failure did not end the
    // frame.
    scheduler->scheduleScriptFunc("brokenTick", 0, false);
    scheduler->scheduleScriptFunc("onTick", 0, false);
    luatest::CapturedOutput output;
    scheduler->tick(0.5f);
    scheduler->tick(0.5f);
    // Taken before unscheduling, so the log covers just the two ticks.
    const std::string log = output.text();
    scheduler->unscheduleScriptFunc("brokenTick");
    scheduler->unscheduleScriptFunc("onTick");
    scheduler->tick(0.5f);

    EXPECT_EQ(" tick 0 tick 0.5", events());
    EXPECT_NE(std::string::npos,
              log.find("Engine2d: (LuaScriptModule) Unable to execute scripted event handler: brokenTick\n\n"
                       "tick failed\n "))
        << log;
    // The failed calls must leave neither error message nor handler on the Lua stack.
    EXPECT_EQ(0, lua_gettop(L));
}

} // namespace

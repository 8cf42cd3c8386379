// Script scenes through the real Lua host: answers to real requests sent to the local test server reach the
// scene that sent them in the order error, header, common data, scene handler, decode end; answers for
// scenes that are gone run nothing, even when another scene lives at the address now.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <new>
#include <string>

#include "CCLuaScriptModule.h"
#include "CCScriptSupport.h"
#include "CDataRequest.h"
#include "ClientPackagesFixture.h"
#include "LocalHttpServer.h"
#include "LuaEngine.h"
#include "RkScene.h"
#include "ScriptApi.h"

namespace
{

using RkCxControl::RkScene;

// Deliveries since SetUp cleared it. The deliver helper waits on it, and the test with two scenes
// at one address expects its absolute value to be 0, so answers counted by an earlier test must
// not linger here.
int g_nDeliveries = 0;

// Counts before forwarding, so an answer counts even when no handler runs. That lets a test wait
// for an empty body, or for a request sent without a scene, and only then expect an empty log.
void countingDispatch(void* target, unsigned int id, int status, RkSystem::CStream* body, void* param)
{
    ++g_nDeliveries;
    DispatchSceneResponse(target, id, status, body, param);
}

// Gives two lower-case digits per byte, so 42 becomes "2a". This lets a binary answer travel
// inside a /hex/ URL, which the server sends back as the response body.
std::string hex(const std::string& bytes)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    // The bytes are taken as unsigned so that both indexes stay between 0 and 15; a negative char
    // shifted right would index before the table.
    for (unsigned char c : bytes)
        text += {kDigits[c >> 4], kDigits[c & 15]};
    return text;
}

// Handlers that write what they saw into `log`; onCommon answers as `commonMode` says.
const char kHandlers[] = R"lua(
log = {}
local function note(text) log[#log + 1] = text end
local reader = RkDataLogic.CNetReader:getInstance()
function onNetError(scene, id) note("error " .. tolua.type(scene) .. " " .. id) end
function onNetError2(scene, id) note("error2 " .. id) end
function onCommon(scene)
    note("common " .. reader:getActionID())
    if commonMode == "error" then error("broken") end
    if commonMode == "nothing" then return end
    return commonMode
end
function onAnswer(scene, id, extra) note("answer " .. id .. " " .. reader:getInt() .. " " .. tostring(extra)) end
function onDecodeEnd(scene, id) note("end " .. id) end
function takeLog() local text = table.concat(log, "|") log = {} return text end
local manager = RkDataLogic.CDataRequest:Instance()
function send(scene, url, id) return manager:AsyncExecRequest(scene, url, id, nil) ~= nil end
)lua";

class SceneDispatch : public clienttest::ClientPackagesTest
{
  protected:
    void SetUp() override
    {
        ClientPackagesTest::SetUp();
        ASSERT_TRUE(m_Server.running());
        // The module is shared between tests, so it is given the Lua state only while it has none.
        CCLuaScriptModule* module = CCLuaScriptModule::sharedLuaScriptModule();
        if (module->getLuaState() == nullptr)
            module->initWithLuaState(L);
        // The engine is a member of the fixture, so TearDown has to unregister it before the
        // fixture is destroyed.
        engine2d::CCScriptEngineManager::sharedScriptEngineManager()->setScriptEngine(&m_engine);
        tolua_RkScene_open(L);
        g_nDeliveries = 0;
        RkDataLogic::CDataRequest::Instance()->SetCallback(&countingDispatch);
        // The stamp tells one scene from another at the same address: it is 0 where no scene lives
        // and differs for a scene built there later. Without it an answer could be matched by
        // address alone.
        RkDataLogic::CDataRequest::Instance()->SetTargetStamp(&RkScene::targetSerial);
        run(kHandlers);
        // Here 77 comes back from getActionID and 42 from the first getInt, hence "common 77" and
        // "answer 1 42 nil" in the expected logs.
        setGlobal("ANSWER_URL", m_Server.url("/hex/" + hex(clienttest::answer(1, 2, "", 77, "",
                                                                              clienttest::Bytes().i32(42)))));
        setGlobal("MISSING_URL", m_Server.url("/status/404"));
        setGlobal("EMPTY_URL", m_Server.url("/hex/"));
        // These handlers belong to the class, not to a scene, and one test replaces the error
        // handler. Registering them again for each test keeps that change from reaching the next
        // one.
        run(R"lua(
            RkCxControl.RkScene:registerNetErrorFunc("onNetError")
            RkCxControl.RkScene:registerNetCommonDataFunc("onCommon")
            RkCxControl.RkScene:registerNetDecodeEnd("onDecodeEnd")
            commonMode = true
        )lua");
    }
    void TearDown() override
    {
        // The callback and the stamp are cleared before the base class tears down, so that no
        // later answer is dispatched through this fixture.
        RkDataLogic::CDataRequest::Instance()->SetCallback(nullptr);
        RkDataLogic::CDataRequest::Instance()->SetTargetStamp(nullptr);
        engine2d::CCScriptEngineManager::sharedScriptEngineManager()->removeScriptEngine();
        ClientPackagesTest::TearDown();
    }

    void setGlobal(const char* name, const std::string& value)
    {
        lua_pushlstring(L, value.data(), value.size());
        lua_setglobal(L, name);
    }

    // Returns the entries joined by "|" and empties the log, so each call sees only what happened
    // since the last one. The text is copied before the stack is cleared, because Lua may free a
    // string nothing refers to.
    std::string takeLog()
    {
        lua_settop(L, 0);
        EXPECT_EQ(luaL_dostring(L, "return takeLog()"), 0) << lua_tostring(L, -1);
        // The placeholder keeps a missing result from passing for an empty log, which several
        // tests expect.
        const std::string text = lua_isstring(L, -1) ? lua_tostring(L, -1) : "<no log>";
        lua_settop(L, 0);
        return text;
    }

    // Runs frames (the per-frame pump's ProcessResults) until `count` more answers were handed over.
    bool deliver(int count)
    {
        const int target = g_nDeliveries + count;
        // The limit turns a lost answer into a failed assertion instead of a hang, and a steady
        // clock is not disturbed by changes of the system time.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (g_nDeliveries < target && std::chrono::steady_clock::now() < end)
        {
            RkDataLogic::CDataRequest::Instance()->ProcessResults();
            usleep(5000);
        }
        return g_nDeliveries >= target;
    }

    nettest::LocalHttpServer m_Server;
    LuaEngine m_engine;
};

TEST_F(SceneDispatch, AnswersRunTheHandlersInOrderAndFailuresOnlyTheErrorHandler)
{
    struct Case
    {
        const char* url;
        const char* commonMode; // Lua expression
        const char* log;
    };
    // Only the return value of onCommon decides whether the scene handler runs; onDecodeEnd runs
    // either way. No value counts as false, 0 is true as in Lua, and an error raised in onCommon
    // does not stop the answer. A 404 reaches the error handler alone, and an empty body reaches
    // no handler at all.
    const Case cases[] = {
        {"ANSWER_URL", "true", "common 77|answer 1 42 nil|end 1"},
        {"ANSWER_URL", "false", "common 77|end 1"},
        {"ANSWER_URL", "nil", "common 77|end 1"},
        {"ANSWER_URL", "'nothing'", "common 77|end 1"},
        {"ANSWER_URL", "'error'", "common 77|answer 1 42 nil|end 1"},
        {"ANSWER_URL", "0", "common 77|answer 1 42 nil|end 1"},
        {"MISSING_URL", "true", "error RkCxControl::RkScene 1"},
        {"EMPTY_URL", "true", ""},
    };
    run("scene = RkCxControl.RkScene:new() scene:registerCallback('onAnswer')");
    for (const Case& c : cases)
    {
        // The mode is read when the answer is handled, not when the request is sent, so each case
        // must be delivered before the next one changes it.
        run(std::string("commonMode = ") + c.commonMode + " assert(send(scene, " + c.url + ", 1))");
        ASSERT_TRUE(deliver(1)) << c.url << " " << c.commonMode;
        EXPECT_EQ(takeLog(), c.log) << c.url << " " << c.commonMode;
    }
    run("scene:release() scene = nil");
}

TEST_F(SceneDispatch, ScenesWithoutAHandlerOrThatAreGoneRunNothing)
{
    // A scene without a callback does not even run the class-wide handlers, so requests 1 and 2
    // are delivered but log nothing. Requests 3 and 4 lose their scene before any frame has run,
    // and request 5 never had one.
    run(R"lua(
        silent = RkCxControl.RkScene:new()
        silent:registerCallback(nil)
        assert(send(silent, ANSWER_URL, 1) and send(silent, MISSING_URL, 2))
        gone = RkCxControl.RkScene:new()
        gone:registerCallback("onAnswer")
        assert(send(gone, ANSWER_URL, 3) and send(gone, MISSING_URL, 4))
        gone:release()
        gone = nil
        assert(send(nil, ANSWER_URL, 5))
    )lua");
    // The three are requests 1, 2 and 5.
    ASSERT_TRUE(deliver(3)) << "the other two are dropped before the callback";
    // Let the dropped ones finish too before looking.
    for (int i = 0; i < 40; ++i)
    {
        RkDataLogic::CDataRequest::Instance()->ProcessResults();
        usleep(5000);
    }
    EXPECT_EQ(takeLog(), "");
    run("silent:release() silent = nil");
}

TEST_F(SceneDispatch, AnAnswerForAGoneSceneIsDroppedEvenWhenANewSceneTookItsAddress)
{
    // Placement into one buffer guarantees that both scenes get the same address, which the heap
    // would only give by chance. The scenes are therefore ended by explicit destructor calls, not
    // by release.
    alignas(RkScene) unsigned char storage[sizeof(RkScene)];
    RkScene* first = ::new (storage) RkScene();
    first->registerCallback("onAnswer");
    const std::string url =
        m_Server.url("/hex/" + hex(clienttest::answer(1, 2, "", 5, "", clienttest::Bytes())));
    ASSERT_NE(RkDataLogic::CDataRequest::Instance()->AsyncExecRequest(first, url.c_str(), 8, nullptr),
              nullptr);
    // The serial is looked up by address, so it can be asked for even when no scene lives there.
    // It has to be read before the destructor runs, since afterwards it is 0.
    const uint64_t firstSerial = RkScene::targetSerial(storage);
    first->~RkScene();
    EXPECT_EQ(RkScene::targetSerial(storage), 0u);

    RkScene* second = ::new (storage) RkScene();
    second->registerCallback("onAnswer");
    EXPECT_NE(RkScene::targetSerial(storage), firstSerial);
    // This pumps for at least half a second (100 times 5 ms), leaving the old request time to
    // finish.
    for (int i = 0; i < 100; ++i)
    {
        RkDataLogic::CDataRequest::Instance()->ProcessResults();
        usleep(5000);
    }
    // The counter shows that the answer was dropped before the callback, which an empty log alone
    // would not prove.
    EXPECT_EQ(g_nDeliveries, 0);
    EXPECT_EQ(takeLog(), "");

    // A request the second scene sends itself still reaches it.
    ASSERT_NE(RkDataLogic::CDataRequest::Instance()->AsyncExecRequest(second, url.c_str(), 9, nullptr),
              nullptr);
    ASSERT_TRUE(deliver(1));
    // The body carries no values after its header, so getInt gives 0.
    EXPECT_EQ(takeLog(), "common 5|answer 9 0 nil|end 9");
    second->~RkScene();
}

TEST_F(SceneDispatch, ClassWideHandlersAreReplacedForAllScenes)
{
    // The error handler is replaced after both scenes exist, so the log shows that they look it up
    // when an answer comes rather than keep the one they started with.
    run(R"lua(
        a = RkCxControl.RkScene:new() a:registerCallback("onAnswer")
        b = RkCxControl.RkScene:node() b:registerCallback("onAnswer")
        RkCxControl.RkScene:registerNetErrorFunc("onNetError2")
        assert(send(a, MISSING_URL, 1))
    )lua");
    ASSERT_TRUE(deliver(1));
    // Sent only after the first answer has arrived, which fixes the order of the two log entries.
    run("assert(send(b, MISSING_URL, 2))");
    ASSERT_TRUE(deliver(1));
    EXPECT_EQ(takeLog(), "error2 1|error2 2");
    run("a:release() a = nil b = nil");
}

TEST_F(SceneDispatch, EnterRunsAfterTheNodeEntersAndExitBeforeItLeaves)
{
    // Each entry logs whether the scene and its child are running. "true true" on enter means the
    // child has already entered, and on exit that it has not left yet. Registering nil afterwards
    // leaves the earlier enter handler in place, as the log still shows it.
    run(R"lua(
        scene = RkCxControl.RkScene:new()
        child = engine2d.CCNode:node()
        scene:addChild(child)
        local function state(s) return tostring(s:getIsRunning()) .. " " .. tostring(child:getIsRunning()) end
        function onSceneEnter(s) log[#log + 1] = "enter " .. tolua.type(s) .. " " .. state(s) end
        function onSceneExit(s) log[#log + 1] = "exit " .. state(s) end
        scene:registerOnEnter("onSceneEnter")
        scene:registerOnExit("onSceneExit")
        scene:registerOnEnter(nil)
        scene:onEnter()
        scene:onExit()
    )lua");
    EXPECT_EQ(takeLog(), "enter RkCxControl::RkScene true true|exit true true");
    run("scene:release() scene = nil child = nil");
}

// A scene that its child's entry takes out of the tree hears nothing; a repeated entry or exit is heard
// once, by the named handlers and the node's own alike.
TEST_F(SceneDispatch, HandlersRunOnceEachAndOnlyForASceneThatStays)
{
    // The stage is already running, so addChild enters the scene at once. The scene's layer enters
    // first and its handler removes the scene, which therefore hears neither entry nor exit. The
    // variable leaving must be global and set before addChild, because takeSceneOut reads it
    // during that call.
    run(R"lua(
        local function note(text) log[#log + 1] = text end
        function onSceneEnter(s) note("enter running=" .. tostring(s:getIsRunning())) end
        function onSceneExit(s) note("exit running=" .. tostring(s:getIsRunning())) end
        function makeScene()
            local s = RkCxControl.RkScene:node()
            s:registerOnEnter("onSceneEnter")
            s:registerOnExit("onSceneExit")
            s:registerScriptHandler(function(event) note("node " .. event) end)
            return s
        end
        stage = engine2d.CCNode:node()
        stage:retain()
        stage:onEnter()
        function takeSceneOut() leaving:removeFromParentAndCleanup(false) end
        leaving = makeScene()
        local layer = RkCxControl.RkLayer:node()
        layer:registerOnEnter("takeSceneOut")
        leaving:addChild(layer)
        stage:addChild(leaving)
    )lua");
    EXPECT_EQ(takeLog(), "") << "the scene left during its entry";
    // The explicit onEnter repeats the entry that addChild has just caused.
    run("staying = makeScene() stage:addChild(staying) staying:onEnter()");
    EXPECT_EQ(takeLog(), "node 0|enter running=true");
    run("staying:onExit() staying:onExit()");
    // The order is mirrored: the node's own handler runs first on entry (event 0) and last on exit
    // (event 1).
    EXPECT_EQ(takeLog(), "exit running=true|node 1");
    run("stage:onExit() stage:release() stage = nil leaving = nil staying = nil");
}

} // namespace

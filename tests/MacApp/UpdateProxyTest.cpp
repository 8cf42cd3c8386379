// The update proxy natively and through its script package, on the Lua host's state.
#include <gtest/gtest.h>

#include <string>

#include "CUpdateProxy.h"
#include "LuaHost.h"

// Drives execUpdateAction along its three routes: a registered handler name runs that Lua
// function, otherwise the attached instance's doUpdateAction is called, and a proxy with neither
// calls its own. The pointer and number registered beforehand are what the chosen target receives.
// Chunks run on the same shared Lua state in which the proxy finds its handlers, so a test defines
// the function first and then reads the globals it leaves.
int tolua_CUpdateProxy_open(lua_State* L);

namespace
{

// Remembers the arguments of each doUpdateAction.
class RecordingProxy : public CUpdateProxy
{
  public:
    // Returning true sets this apart from the default action, which returns false, so the result
    // of execUpdateAction also tells which of them ran.
    bool doUpdateAction(void* pParam, unsigned int nValue) override
    {
        ++calls;
        param = pParam;
        value = nValue;
        return true;
    }
    int calls = 0;
    void* param = nullptr;
    unsigned value = 0;
};

class UpdateProxyTest : public ::testing::Test
{
  protected:
    void SetUp() override { L = RkDataLogic::LuaHost::sharedLuaHost()->GetLuaState(); }
    void TearDown() override { lua_settop(L, 0); }
    void run(const std::string& chunk)
    {
        ASSERT_EQ(0, luaL_dostring(L, chunk.c_str())) << lua_tostring(L, -1);
    }
    std::string global(const char* name)
    {
        lua_getglobal(L, name);
        const char* text = lua_tostring(L, -1);
        // Copied before the pop, since Lua may free the string once nothing refers to it. A nil
        // global has no text and reads as "nil".
        const std::string value = text ? text : "nil";
        lua_pop(L, 1);
        return value;
    }
    lua_State* L = nullptr;
};

TEST_F(UpdateProxyTest, WithoutAHandlerTheInstanceOrTheProxyItselfActs)
{
    EXPECT_FALSE(CUpdateProxy::sharedUpdateProxy()->execUpdateAction()) << "no name, no instance";

    RecordingProxy instance;
    int param = 0;
    CUpdateProxy proxy(&instance);
    proxy.registerProxyCallbackParams(&param, 7);
    EXPECT_TRUE(proxy.execUpdateAction());
    EXPECT_EQ(1, instance.calls);
    EXPECT_EQ(&param, instance.param);
    EXPECT_EQ(7u, instance.value);

    RecordingProxy alone;
    alone.registerProxyCallbackParams(nullptr, 3);
    EXPECT_TRUE(alone.execUpdateAction());
    EXPECT_EQ(3u, alone.value);
}

TEST_F(UpdateProxyTest, AHandlerNameRunsTheLuaFunctionInsteadOfTheInstance)
{
    run("function onUpdate(scene, value) seen = tostring(scene) .. ' ' .. value end");
    RecordingProxy instance;
    CUpdateProxy proxy(&instance);
    proxy.registerProxyCallbackParams(nullptr, 5);
    proxy.registerUpdateHandleFunc("onUpdate");
    proxy.registerUpdateHandleFunc(nullptr); // logged, the name stays
    EXPECT_TRUE(proxy.execUpdateAction());
    EXPECT_EQ("nil 5", global("seen"));
    EXPECT_EQ(0, instance.calls);

    run("function onUpdate() error('refused') end");
    // A failure is final: the count below is still 0, so a handler that raises an error or does
    // not exist does not fall back to the instance.
    EXPECT_FALSE(proxy.execUpdateAction()) << "a failing handler";
    proxy.registerUpdateHandleFunc("noSuchFunction");
    EXPECT_FALSE(proxy.execUpdateAction());
    EXPECT_EQ(0, instance.calls);
}

TEST_F(UpdateProxyTest, ThePackageBindsTheClassForScripts)
{
    tolua_CUpdateProxy_open(L);
    // 7.9 arrives in the handler as 7 because the value is held as an unsigned int. What new makes
    // is freed by delete, while what new_local makes belongs to Lua's collector; inner goes last,
    // when outer makes no more calls through it.
    run(R"lua(
        local shared = CUpdateProxy:sharedUpdateProxy()
        assert(shared == CUpdateProxy:sharedUpdateProxy(), 'one shared proxy')
        assert(shared:execUpdateAction() == false, 'nothing to run')

        local inner = CUpdateProxy:new()
        local outer = CUpdateProxy:new_local(inner)
        assert(outer:doUpdateAction(nil, 1) == false, 'the default action')
        assert(outer:execUpdateAction() == false, 'the inner default')
        outer:registerProxyCallbackParams(nil, 7.9)
        function onUpdate(scene, value) seen = value end
        outer:registerUpdateHandleFunc('onUpdate')
        outer:registerUpdateHandleFunc(nil)
        assert(outer:execUpdateAction() == true, 'the handler ran')
        assert(seen == 7, 'the value truncated: ' .. tostring(seen))
        assert(CUpdateProxy(nil):execUpdateAction() == false, 'the call form')

        local ok, message = pcall(outer.registerProxyInstance, outer, 5)
        assert(not ok and message:find('registerProxyInstance'), tostring(message))
        inner:delete()
    )lua");
}

} // namespace

// The scripted widget tests' Lua state.
#include "ScriptedWidgetFixture.h"

#include "CCLuaScriptModule.h"
#include "CCScriptSupport.h"
#include "LuaHost.h"
#include "tolua++.h"

namespace RkCxControl
{
namespace testing
{

void ScriptedWidgetTest::SetUp()
{
    WidgetTest::SetUp();
    L = RkDataLogic::LuaHost::sharedLuaHost()->GetLuaState();
    CCLuaScriptModule* module = CCLuaScriptModule::sharedLuaScriptModule();
    // The module is shared between tests, so it is initialised only while it holds no Lua state;
    // later tests find it set up and skip this.
    if (module->getLuaState() == nullptr)
        module->initWithLuaState(L);
    engine2d::CCScriptEngineManager::sharedScriptEngineManager()->setScriptEngine(&m_engine);
}

void ScriptedWidgetTest::TearDown()
{
    // The manager was given the address of m_engine, a member of this fixture, so the engine is
    // taken out before the fixture object goes away.
    engine2d::CCScriptEngineManager::sharedScriptEngineManager()->removeScriptEngine();
    // run() leaves on the stack whatever its chunk returned; the stack is emptied here.
    lua_settop(L, 0);
    WidgetTest::TearDown();
}

void ScriptedWidgetTest::run(const std::string& code)
{
    ASSERT_EQ(0, luaL_dostring(L, code.c_str())) << lua_tostring(L, -1);
}

std::string ScriptedWidgetTest::eval(const std::string& expression)
{
    // The wrapping tostring turns nil and booleans into text such as "nil" or "true", for which
    // lua_tostring alone gives null. After a Lua error the failure is recorded and the error
    // message itself is returned.
    if (luaL_dostring(L, ("return tostring(" + expression + ")").c_str()) != 0)
        ADD_FAILURE() << lua_tostring(L, -1);
    const char* text = lua_tostring(L, -1);
    const std::string value = text ? text : "";
    lua_pop(L, 1);
    return value;
}

void* ScriptedWidgetTest::object(const std::string& expression)
{
    if (luaL_dostring(L, ("return " + expression).c_str()) != 0)
        ADD_FAILURE() << lua_tostring(L, -1);
    void* pObject = tolua_tousertype(L, -1, nullptr);
    lua_pop(L, 1);
    return pObject;
}

} // namespace testing
} // namespace RkCxControl

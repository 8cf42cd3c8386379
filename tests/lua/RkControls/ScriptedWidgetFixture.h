// Widget tests whose scripts run in the program's Lua state with the script API registered and the Lua
// engine installed, as the application has them.
#ifndef RKCONTROLS_TESTS_SCRIPTED_WIDGET_FIXTURE_H
#define RKCONTROLS_TESTS_SCRIPTED_WIDGET_FIXTURE_H

#include <string>

#include "LuaEngine.h"
#include "WidgetFixture.h"
#include "lua.hpp"

namespace RkCxControl
{
namespace testing
{

class ScriptedWidgetTest : public WidgetTest
{
  protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the chunk; a Lua error fails the test.
    void run(const std::string& code);
    // The value of a Lua expression as text (tostring).
    std::string eval(const std::string& expression);
    // The object that the expression gives.
    void* object(const std::string& expression);

    lua_State* L = nullptr;

  private:
    LuaEngine m_engine;
};

} // namespace testing
} // namespace RkCxControl

#endif

#include "ScriptCalls.h"

#include <cstdio>

#include "BenchSupport.h"
#include "EngineScene.h"
#include "tolua++.h"

namespace bench
{

namespace
{

// Each loop runs a million calls of one form; benchReport(name, ms) takes its time.
const char* kCallsScript = R"(
local e = engine2d
local calls = 1000000
local node = e.CCNode:node()
local point = e.CCPointMake(1, 2)
local Plain = {}
Plain.__index = Plain
function Plain:setRotation(value) self.rotation = value end
local plain = setmetatable({rotation = 0}, Plain)

local forms = {
  {'plain:setRotation(i)', function() for i = 1, calls do plain:setRotation(i) end end},
  {'node:setRotation(i)', function() for i = 1, calls do node:setRotation(i) end end},
  {'node:getRotation()', function() for i = 1, calls do node:getRotation() end end},
  {'node:setPosition(p)', function() for i = 1, calls do node:setPosition(point) end end},
  {'CCPointMake(i,i)', function() for i = 1, calls do e.CCPointMake(i, i) end end},
}
for _, form in ipairs(forms) do
  form[2]()
  local start = benchNow()
  form[2]()
  benchReport(form[1], (benchNow() - start) * 1e6 / calls)
end
)";

int scriptNow(lua_State* L)
{
    lua_pushnumber(L, nowMs());
    return 1;
}

int scriptReport(lua_State* L)
{
    std::printf("call=%s ns=%.2f\n", luaL_checkstring(L, 1), luaL_checknumber(L, 2));
    return 0;
}

} // namespace

int runScriptCalls()
{
    lua_State* L = openScriptHost();
    lua_register(L, "benchNow", scriptNow);
    lua_register(L, "benchReport", scriptReport);
    if (luaL_dostring(L, kCallsScript) != 0)
    {
        std::fprintf(stderr, "bench: the call script failed: %s\n", lua_tostring(L, -1));
        return 1;
    }
    std::fflush(stdout);
    return 0;
}

} // namespace bench

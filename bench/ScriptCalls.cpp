/*
 * Times engine calls made from Lua, with a call on a plain Lua table beside them for comparison.
 * The script does the loops and the sums; C++ lends it a clock and a printer as globals, which
 * must be registered before the script runs.
 */
#include "ScriptCalls.h"

#include <cstdio>

#include "BenchSupport.h"
#include "EngineScene.h"
#include "tolua++.h"

namespace bench
{

namespace
{

// A million calls of each form, in slices that take turns, so that every form meets the machine's slower and
// faster moments alike; benchReport(name, ns) gives each form's time a call.
const char* kCallsScript = R"(
local e = engine2d
local slices, sliceCalls = 20, 50000
local node = e.CCNode:node()
local point = e.CCPointMake(1, 2)
local Plain = {}
Plain.__index = Plain
function Plain:setRotation(value) self.rotation = value end
local plain = setmetatable({rotation = 0}, Plain)

local forms = {
  {'plain:setRotation(i)', function(n) for i = 1, n do plain:setRotation(i) end end},
  {'node:setRotation(i)', function(n) for i = 1, n do node:setRotation(i) end end},
  {'node:getRotation()', function(n) for i = 1, n do node:getRotation() end end},
  {'node:setPosition(p)', function(n) for i = 1, n do node:setPosition(point) end end},
  {'CCPointMake(i,i)', function(n) for i = 1, n do e.CCPointMake(i, i) end end},
}
local spent = {}
for k, form in ipairs(forms) do
  form[2](sliceCalls)
  spent[k] = 0
end
for _ = 1, slices do
  for k, form in ipairs(forms) do
    local start = benchNow()
    form[2](sliceCalls)
    spent[k] = spent[k] + benchNow() - start
  end
end
for k, form in ipairs(forms) do
  benchReport(form[1], spent[k] * 1e6 / (slices * sliceCalls))
end
)";

// Milliseconds; the script scales by 1e6 to nanoseconds and divides by 20 slices of 50000 calls,
// so 250 ms spent comes out as 250 ns a call.
int scriptNow(lua_State* L)
{
    lua_pushnumber(L, nowMs());
    return 1;
}

// A wrong argument raises a Lua error, which luaL_dostring returns as a failure. The driver scans
// this line, so its form and the names without spaces matter.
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

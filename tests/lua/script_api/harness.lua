-- The test cases of one script: each `case` runs in protected mode; the checks raise errors that name
-- what differed. run(name) loads <name>.lua from this folder and returns the number of cases and the
-- failure texts.
local harness = {}

local cases, failures

function case(name, body)
  cases = cases + 1
  local ok, err = xpcall(body, debug.traceback)
  collectgarbage()
  if not ok then
    table.insert(failures, name .. ": " .. tostring(err))
  end
end

local function show(value)
  if type(value) == 'string' then
    return string.format('%q', value)
  end
  return tostring(value)
end

function eq(actual, expected, what)
  if actual ~= expected then
    error(string.format('%s: expected %s, got %s', what or 'value', show(expected), show(actual)), 2)
  end
end

function ok(condition, what)
  if not condition then
    error((what or 'condition') .. ': not true', 2)
  end
end

function near(actual, expected, what, tolerance)
  if type(actual) ~= 'number' or math.abs(actual - expected) > (tolerance or 1e-6) then
    error(string.format('%s: expected about %s, got %s', what or 'value', show(expected), show(actual)), 2)
  end
end

-- Calls fn(...) and returns the text of the Lua error it raises, without the position of the calling script
-- line that the interpreter puts in front; fails when it raises none.
function raises(fn, ...)
  local ok, err = pcall(fn, ...)
  if ok then
    error('expected an error, the call succeeded', 2)
  end
  return (string.gsub(tostring(err), '^[^\n]-:%d+: ', '', 1))
end

-- The argument error text of the script API.
function argument_error(row, index, provided, expected)
  return string.format("error in function '%s'.\n     argument #%d is '%s'; '%s' expected.\n",
    row, index, provided, expected)
end

function value_error(provided, expected)
  return string.format("invalid type in variable assignment.\n     value is '%s'; '%s' expected.\n",
    provided, expected)
end

-- The number of Lua functions the script API keeps under reference ids.
function handlerCount()
  local count = 0
  for _ in pairs(debug.getregistry().tolua_refid_func_mapping) do
    count = count + 1
  end
  return count
end

-- A touch set holding the given touches.
function touchSet(...)
  local set = engine2d.CCSet()
  for _, touch in ipairs({ ... }) do
    set:addObject(touch)
  end
  return set
end

-- Opens the hidden view, runs a new scene and draws its first frame; returns the director and the scene.
function runNewScene()
  fixtures.openView()
  local director = engine2d.CCDirector:sharedDirector()
  local scene = engine2d.CCScene:node()
  director:runWithScene(scene)
  fixtures.frames(1)
  return director, scene
end

-- One frame per delta: the shared scheduler's tick, which steps the running actions.
function frames(...)
  local scheduler = engine2d.CCScheduler:sharedScheduler()
  for _, dt in ipairs({ ... }) do
    scheduler:tick(dt)
  end
end

function harness.run(name)
  cases, failures = 0, {}
  local chunk, err = loadfile(SCRIPT_FOLDER .. '/' .. name .. '.lua')
  if not chunk then
    return 0, { err }
  end
  local ok, runErr = xpcall(chunk, debug.traceback)
  if not ok then
    table.insert(failures, name .. ': ' .. tostring(runErr))
  end
  return cases, failures
end

return harness

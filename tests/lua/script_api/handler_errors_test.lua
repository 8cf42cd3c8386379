-- Errors inside the handlers that the engine keeps by reference id (a layer's touch handler, a scheduled
-- function, a menu item's function): each failure logs Lua's message and a traceback once, the handler's
-- call answers 0, and the program goes on.
local e = engine2d
local director, scene = runNewScene()

local function count(text, pattern)
  local _, n = string.gsub(text, pattern, '')
  return n
end

-- The log of one failure: the message on the handler's line, then the traceback down to the script line
-- that raised it, every line a log line of its own.
local function expectOneFailure(log, message, what)
  eq(count(log, 'Engine2d: %(LuaScriptModule%): handler %d+: [^\n]*' .. message .. '\n'), 1,
    what .. ': the message, once, in ' .. log)
  eq(count(log, 'Engine2d: stack traceback:\n'), 1, what .. ': one traceback, in ' .. log)
  ok(string.find(log, 'Engine2d: \t[^\n]*handler_errors_test%.lua:%d+: in '), what .. ': its lines, in ' .. log)
  eq(count(log, '\n'), count(log, 'Engine2d: '), what .. ': every line ends')
end

-- A layer in the scene that takes single touches at the priority with the handler.
local function touchLayer(handler, priority)
  local layer = e.CCLayer:node()
  layer:registerScriptTouchHandler(handler, false, priority, true)
  layer:setIsTouchEnabled(true)
  scene:addChild(layer)
  return layer
end

case('a failing touch handler is logged and does not claim the touch', function()
  local log = {}
  local below = touchLayer(function(event) table.insert(log, event) return true end, 0)
  local broken = touchLayer(function() touchedTypo() end, -1)

  local touch = e.CCTouch(0, 10, 10)
  local output = fixtures.stdoutOf(fixtures.viewTouches, e.CCTOUCHBEGAN, touchSet(touch))
  expectOneFailure(output, "attempt to call global 'touchedTypo' %(a nil value%)", 'touch')
  eq(table.concat(log, ' '), tostring(e.CCTOUCHBEGAN), 'the layer below gets the touch')
  fixtures.viewTouches(e.CCTOUCHENDED, touchSet(touch))
  scene:removeChild(broken, true)
  scene:removeChild(below, true)
end)

case('a failing scheduled function is logged on each tick and keeps its schedule', function()
  local scheduler = e.CCScheduler:sharedScheduler()
  local runs = 0
  local id = scheduler:scheduleScriptFunc(function()
    runs = runs + 1
    error('tick ' .. runs)
  end, 0, false)
  for tick = 1, 2 do
    expectOneFailure(fixtures.stdoutOf(scheduler.tick, scheduler, 0.25), 'tick ' .. tick, 'tick ' .. tick)
  end
  scheduler:unscheduleScriptEntry(id)
  eq(runs, 2, 'it ran on both ticks')
end)

case('a failing menu item function is logged once per press', function()
  local image = os.tmpname() .. 'item.png'
  ok(fixtures.writePng(image, 40, 20, 255, 255, 255, 255), 'fixture written')
  local item = e.CCMenuItemImage:itemFromNormalImage(image, image)
  item:registerScriptHandler(function(tag) local items = nil return items[tag] end)
  for press = 1, 2 do
    expectOneFailure(fixtures.stdoutOf(item.activate, item), "attempt to index local 'items' %(a nil value%)",
      'press ' .. press)
  end
  item:unregisterScriptHandler()
  os.remove(image)
end)

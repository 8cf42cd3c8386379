-- The scheduler and its timers: Lua functions by reference and by name receive the frame clock's ticks.
local CCScheduler = engine2d.CCScheduler

local function schedulerWith(timeScale)
  local scheduler = CCScheduler:sharedScheduler()
  scheduler:setTimeScale(timeScale or 1)
  return scheduler
end

case('a function by reference runs on every tick with interval 0, the first one included', function()
  local scheduler = schedulerWith()
  local calls = {}
  local id = scheduler:scheduleScriptFunc(function(dt) table.insert(calls, dt) end, 0, false)
  scheduler:tick(0.25)
  scheduler:tick(0.5)
  scheduler:unscheduleScriptEntry(id)
  scheduler:tick(0.5)
  scheduler:tick(0.5)
  eq(#calls, 2, 'calls until unscheduled')
  eq(calls[1], 0, 'the first tick only starts the timer')
  eq(calls[2], 0.5, 'then each elapsed step')
end)

case('entry ids count up; an unknown id changes nothing', function()
  local scheduler = schedulerWith()
  local function noop() end
  local first = scheduler:scheduleScriptFunc(noop, 0, false)
  local second = scheduler:scheduleScriptFunc(noop, 0, false)
  eq(second, first + 1, 'consecutive ids')
  scheduler:unscheduleScriptEntry(second + 1000)
  scheduler:unscheduleScriptEntry(first)
  scheduler:unscheduleScriptEntry(second)
  scheduler:tick(0)
end)

case('the interval counts scaled time after the first tick', function()
  for _, row in ipairs({ { 1, { 0.5, 0.25, 0.25 } }, { 2, { 0.25, 0.125, 0.125 } } }) do
    local scheduler = schedulerWith(row[1])
    local calls = 0
    local id = scheduler:scheduleScriptFunc(function() calls = calls + 1 end, 1, false)
    scheduler:tick(10)
    eq(calls, 0, 'scale ' .. row[1] .. ': the first tick starts the timer')
    for _, step in ipairs(row[2]) do
      scheduler:tick(step)
    end
    eq(calls, 1, 'scale ' .. row[1] .. ': one second of scaled time')
    scheduler:unscheduleScriptEntry(id)
  end
  schedulerWith(1)
  eq(schedulerWith(2):getTimeScale(), 2, 'time scale')
  schedulerWith(1)
end)

case('a paused entry never runs', function()
  local scheduler = schedulerWith()
  local calls = 0
  local id = scheduler:scheduleScriptFunc(function() calls = calls + 1 end, 0, true)
  scheduler:tick(1)
  scheduler:tick(1)
  scheduler:unscheduleScriptEntry(id)
  eq(calls, 0, 'paused')
end)

case('a function can unschedule itself while it runs', function()
  local scheduler = schedulerWith()
  local calls, id = 0, nil
  id = scheduler:scheduleScriptFunc(function()
    calls = calls + 1
    scheduler:unscheduleScriptEntry(id)
  end, 0, false)
  for _ = 1, 3 do
    scheduler:tick(0.1)
  end
  eq(calls, 1, 'once')
end)

case('a global function by name: one timer per name, no result', function()
  local scheduler = schedulerWith()
  ticks = {}
  timers = { onTick = function(dt) table.insert(ticks, dt) end }
  eq(select('#', scheduler:scheduleScriptFunc('timers.onTick', 0, false)), 0, 'the name form returns nothing')
  scheduler:scheduleScriptFunc('timers.onTick', 0, false)
  scheduler:tick(0.5)
  scheduler:tick(0.5)
  scheduler:unscheduleScriptFunc('timers.onTick')
  scheduler:tick(0.5)
  eq(#ticks, 2, 'one timer, stopped by name')
  scheduler:unscheduleScriptFunc('nothing')
  scheduler:unscheduleScriptFunc(nil)
  scheduler:scheduleScriptFunc(nil, 0, false)
  scheduler:tick(0)
end)

case('the two forms are told apart by the second argument', function()
  local scheduler = schedulerWith()
  eq(raises(scheduler.scheduleScriptFunc, scheduler, {}, 0, false),
    argument_error('scheduleScriptFunc', 2, 'table', '[not function]'))
  eq(raises(scheduler.scheduleScriptFunc, scheduler, function() end, 0),
    argument_error('scheduleScriptFunc', 4, '[no object]', 'boolean'))
  eq(raises(scheduler.scheduleSelector, scheduler, nil, CCScheduler:sharedScheduler(), 0, false),
    argument_error('scheduleSelector', 2, 'nil', 'value'))
end)

case('targets are SelectorProtocol values', function()
  local scheduler = schedulerWith()
  local node = engine2d.CCNode:node()
  local target = node.__SelectorProtocol__
  scheduler:scheduleUpdateForTarget(target, 0, false)
  scheduler:pauseTarget(target)
  scheduler:resumeTarget(target)
  scheduler:tick(0.1)
  scheduler:unscheduleUpdateForTarget(target)
  scheduler:unscheduleAllSelectorsForTarget(target)
  scheduler:pauseTarget(nil)
  scheduler:resumeTarget(nil)
  scheduler:unscheduleAllSelectors()
  node:scheduleUpdateWithPriority(-1)
  scheduler:tick(0.1)
  node:unscheduleUpdate()
end)

case('a SelectorProtocol made by a script stays alive while the scheduler has it', function()
  local scheduler = schedulerWith()
  scheduler:scheduleUpdateForTarget(engine2d.SelectorProtocol(), 0, false)
  collectgarbage()
  collectgarbage()
  scheduler:tick(0.1) -- the collected box no longer frees the scheduled target
end)

case('a timer by name fires its global function when its interval elapses', function()
  fired = {}
  function onTimer(dt) table.insert(fired, dt) end
  local timer = engine2d.CCTimer()
  ok(timer:initWithScriptFuncName('onTimer', 0.5), 'init')
  eq(timer.m_scriptFunc, 'onTimer', 'name variable')
  eq(timer.m_fInterval, 0.5, 'interval variable')
  timer:update(1)
  eq(#fired, 0, 'the first update starts it')
  timer:update(0.25)
  timer:update(0.25)
  eq(#fired, 1, 'fired')
  eq(fired[1], 0.5, 'with the elapsed time')
  timer.m_fInterval = 2
  eq(timer:getInterval(), 2, 'the variable is the interval')
  timer:setInterval(3)
  eq(timer.m_fInterval, 3, 'and back')
  eq(raises(function() timer.m_fInterval = 'long' end), value_error('string', 'number'))
  eq(raises(function() timer.m_scriptFunc = {} end), value_error('table', 'string'))
  local plain = engine2d.CCTimer:new()
  eq(plain:getInterval(), 0, 'a new timer')
  eq(plain.m_scriptFunc, '', 'without a name')
  plain:update(1)
  plain:release()
end)

case('purging the shared scheduler makes a new one and clears the old box', function()
  local old = schedulerWith()
  local id = old:scheduleScriptFunc(function() end, 0, false)
  CCScheduler:purgeSharedScheduler()
  eq(raises(old.tick, old, 0), "invalid 'self' in function 'tick'")
  local fresh = CCScheduler:sharedScheduler()
  ok(not rawequal(fresh, old), 'a new scheduler')
  local next = fresh:scheduleScriptFunc(function() end, 0, false)
  ok(next > id, 'ids continue across schedulers')
  fresh:unscheduleScriptEntry(next)
  fresh:tick(0)
end)

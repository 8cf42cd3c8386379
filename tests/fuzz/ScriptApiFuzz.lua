-- The script API fuzz driver: every function that ScriptApiEntries.lua lists, called with arguments that the
-- fuzz input picks. Run by ScriptDriverFuzz.cpp, which passes the names of the globals that were there before
-- the packages opened (the standard libraries) and the folder of the drivers.
local standard, folder = ...
local api = assert(loadfile(folder .. '/ScriptApiEntries.lua'))(standard)
local driver = {}

local cast, frame = tolua.cast, fuzz_frame
local entries, classNames, classTables = api.entries, api.classNames, api.classTables
local specials, longText, withoutFolders = api.specials, api.longText, api.withoutFolders

-- The fuzz input, read a byte at a time; 0 once it is used up.
local input, position

local function byte()
  position = position + 1
  return string.byte(input, position) or 0
end

local function word()
  return byte() * 256 + byte()
end

-- Values the calls gave, and the boxes made: picked as arguments and as self.
local pool, poolSize = {}, 32

local function keep(value)
  local slot = byte() % poolSize + 1
  if value ~= nil then
    pool[slot] = value
  end
end

local function text()
  local length = byte() % 24
  local start = position + 1
  position = position + length
  return withoutFolders(string.sub(input, start, position))
end

local run

local makers = {
  function() return nil end,
  function() return byte() % 2 == 1 end,
  function() return specials[byte() % #specials + 1] end,
  function() return byte() - 128 end,
  text,
  function() return '' end,
  function() return longText end,
  function() return withoutFolders(pool[byte() % poolSize + 1]) end,
  function() return {} end,
  function() return function(...) run(1) return byte() % 2 == 1 end end,
  function() return classTables[classNames[word() % #classNames + 1]] end,
  function() return word() end,
}

local function value()
  return makers[byte() % #makers + 1]()
end

local function selfFor(entry)
  local mode = byte() % 3
  if mode == 0 and entry.class then
    return classTables[entry.class]
  elseif mode == 1 then
    return withoutFolders(pool[byte() % poolSize + 1])
  end
  return value()
end

local function call(entry)
  local args = { selfFor(entry) }
  local count = byte() % 7
  for i = 2, count + 1 do
    args[i] = value()
  end
  local results = { pcall(entry.fn, unpack(args, 1, count + 1)) }
  if results[1] then
    keep(results[2])
  end
end

-- A box made to go away: released, deleted, autoreleased, or handed to its collector.
local endings = { 'release', 'delete', 'autorelease', '.collector' }

local function endBox()
  local box = pool[byte() % poolSize + 1]
  local how = endings[byte() % #endings + 1]
  if type(box) == 'userdata' then
    pcall(function() return box[how](box) end)
  end
end

-- Boxes left to the collector: a step of it now, a full collection after the input.
local function forget()
  pool[byte() % poolSize + 1] = nil
  collectgarbage('step', byte())
end

local function castBox()
  local box = pool[byte() % poolSize + 1]
  keep(cast(box, classNames[word() % #classNames + 1]))
end

-- The next calls from inside a scheduled function, a touch handler or a frame. The calls may change any
-- class table, so the driver keeps what it uses from the start (as it does tolua.cast).
local sharedScheduler = engine2d.CCScheduler.sharedScheduler
local scheduleScriptFunc = engine2d.CCScheduler.scheduleScriptFunc
local unscheduleScriptEntry = engine2d.CCScheduler.unscheduleScriptEntry
local tick = engine2d.CCScheduler.tick
local layerNode = engine2d.CCLayer.node
local registerScriptTouchHandler = engine2d.CCLayer.registerScriptTouchHandler
local ccTouchBegan = engine2d.CCLayer.ccTouchBegan
local newTouch = engine2d.CCTouch.new_local
local Layer, Touch, Scheduler = engine2d.CCLayer, engine2d.CCTouch, engine2d.CCScheduler

local function scheduled(count, step)
  local scheduler = sharedScheduler(Scheduler)
  local id = scheduleScriptFunc(scheduler, function() run(count) end, 0, false)
  step(scheduler)
  unscheduleScriptEntry(sharedScheduler(Scheduler), id)
end

local contexts = {
  function(count) scheduled(count, function(scheduler) tick(scheduler, 1 / 60) end) end,
  function(count)
    local layer = layerNode(Layer)
    registerScriptTouchHandler(layer, function() run(count) return true end)
    ccTouchBegan(layer, newTouch(Touch), nil)
  end,
  function(count) scheduled(count, frame) end,
}

local function inContext()
  local context = contexts[byte() % #contexts + 1]
  pcall(context, byte() % 4 + 1)
end

local operations = {
  function() call(entries[word() % #entries + 1]) end,
  function() call(entries[word() % #entries + 1]) end,
  function() call(entries[word() % #entries + 1]) end,
  endBox,
  forget,
  castBox,
  inContext,
}

local depth = 0

function run(count)
  if depth > 3 then
    return
  end
  depth = depth + 1
  for _ = 1, count do
    if position >= #input then
      break
    end
    operations[byte() % #operations + 1]()
  end
  depth = depth - 1
end

function driver.run(data)
  input, position, depth = data, 0, 0
  run(64)
  pool = {}
end

-- Seeds: for every class, each of its functions called on the class table with no argument and with six
-- nils, and on the last result of the class's calls with one number and with six nils.
-- A call of entry `index` on the class table (selfMode 0) or on pool slot 1 (1), with `args` (kind and value
-- bytes), keeping its result in slot 1.
local function callBytes(index, selfMode, args)
  local bytes = { 0, math.floor(index / 256), index % 256, selfMode }
  if selfMode == 1 then
    bytes[#bytes + 1] = 0
  end
  bytes[#bytes + 1] = #args / 2
  for _, b in ipairs(args) do
    bytes[#bytes + 1] = b
  end
  bytes[#bytes + 1] = 0
  return bytes
end

local oneNumber = { 3, 129 } -- an int8 of 1
local nils = { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 } -- six nils

function driver.seeds()
  local byClass, indexOf = {}, {}
  for i, entry in ipairs(entries) do
    indexOf[entry] = i - 1
    local class = entry.class or string.match(entry.name, '^(.-)%.[^.]*$') or entry.name
    byClass[class] = byClass[class] or {}
    table.insert(byClass[class], entry)
  end
  -- An input runs 64 operations at most: 16 functions of four calls each per seed.
  local seeds = {}
  for class, list in pairs(byClass) do
    for first = 1, #list, 16 do
      local bytes = {}
      for i = first, math.min(first + 15, #list) do
        for _, call in ipairs({ { 0, {} }, { 1, oneNumber }, { 0, nils }, { 1, nils } }) do
          for _, b in ipairs(callBytes(indexOf[list[i]], call[1], call[2])) do
            bytes[#bytes + 1] = string.char(b)
          end
        end
      end
      seeds[string.gsub(class, '[^%w]', '_') .. '-' .. math.floor(first / 16)] = table.concat(bytes)
    end
  end
  return seeds
end

function driver.count()
  return #entries, #classNames
end

return driver

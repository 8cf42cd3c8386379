-- The script API sequence fuzz driver: calls of every function that ScriptApiEntries.lua lists, whose selves
-- and arguments come from a pool of the values earlier calls gave, with lifetime changes, the running scene,
-- frames and collections between them, and calls from callbacks, finalisers, coroutines and a list view's
-- data source. Run by ScriptDriverFuzz.cpp (as ScriptApiFuzz.lua).
local standard, folder = ...
local api = assert(loadfile(folder .. '/ScriptApiEntries.lua'))(standard)
local driver = {}

local entries, classNames, classTables = api.entries, api.classNames, api.classTables
local specials, longText, withoutFolders = api.specials, api.longText, api.withoutFolders

-- The calls may change any class table: the driver keeps what it uses from the start.
local cast, frame = tolua.cast, fuzz_frame
local Node, Director = engine2d.CCNode, engine2d.CCDirector
local newNode, addChild, removeFromParent = Node.node, Node.addChild, Node.removeFromParentAndCleanup
local sharedDirector, runningScene = Director.sharedDirector, Director.getRunningScene
local release = engine2d.CCObject.release

-- Bounds of one input, which keep it fast: operations in all, frames, full collections, nodes of the chains,
-- and how deep programs run inside programs.
local maxOperations, maxFrames, maxFullCollections, maxChainNodes, maxDepth = 2000, 8, 2, 1024, 4

-- A program is bytes and the place read last. The input is the main program; callbacks, finalisers,
-- coroutines and the data source run programs cut from it. Only the main program lets frames pass, as only
-- the game loop does.
local main, program
local yieldable, depth, budget, frames, fullCollections, chainNodes = false, 0, 0, 0, 0, 0
-- Callbacks and finalisers of an earlier input that the engine or the collector calls late do nothing.
local generation = 0

-- 0 once the program is used up.
local function byte()
  program.at = program.at + 1
  return string.byte(program.bytes, program.at) or 0
end

local function word()
  return byte() * 256 + byte()
end

-- The next up to limit - 1 bytes, as the program says.
local function bytes(limit)
  local length = byte() % limit
  local start = program.at + 1
  program.at = program.at + length
  return string.sub(program.bytes, start, program.at)
end

-- The values the calls gave and the boxes they made, picked as selves and arguments. The arguments of a
-- callback or a data source call go to the last slots while it runs.
local poolSize, argumentSlot = 32, 29
local pool, coroutines, dataSource = {}, {}, {}
local coroutineSlots = 4

local function slot()
  return byte() % poolSize + 1
end

local function pooled()
  return pool[slot()]
end

local function holdArguments(...)
  for i = 0, poolSize - argumentSlot do
    pool[argumentSlot + i] = (select(i + 1, ...))
  end
end

local operations

local function runProgram()
  while program.at < #program.bytes and budget > 0 do
    budget = budget - 1
    operations[byte() % #operations + 1].run()
  end
end

-- Runs the bytes as a program inside the current one: nothing when that is too deep.
local function nested(code)
  if depth >= maxDepth then
    return
  end
  local outer, outerYieldable, outerDepth = program, yieldable, depth
  program, yieldable, depth = { bytes = code, at = 0 }, false, depth + 1
  pcall(runProgram)
  program, yieldable, depth = outer, outerYieldable, outerDepth
end

local function callback()
  local code, made = bytes(64), generation
  return function(...)
    if made == generation then
      holdArguments(...)
      nested(code)
    end
    return true
  end
end

local makers = {
  { name = 'nil', make = function() return nil end },
  { name = 'boolean', make = function() return byte() % 2 == 1 end },
  { name = 'special', make = function() return specials[byte() % #specials + 1] end },
  { name = 'small', make = function() return byte() - 128 end },
  { name = 'word', make = word },
  { name = 'text', make = function() return withoutFolders(bytes(24)) end },
  { name = 'pooled', make = function() return withoutFolders(pooled()) end },
  { name = 'class', make = function() return classTables[classNames[word() % #classNames + 1]] end },
  { name = 'picture', make = function() return 'picture.png' end },
  { name = 'dataSource', make = function() return 'fuzz_dataSource' end },
  { name = 'callback', make = callback },
  { name = 'proxy', make = function() return newproxy() end },
  { name = 'table', make = function() return {} end },
  { name = 'longText', make = function() return longText end },
}

local function value()
  return makers[byte() % #makers + 1].make()
end

-- The class table of the entry, a pooled value or a fresh one.
local function selfFor(entry)
  local mode = byte() % 3
  if mode == 0 then
    return entry.class and classTables[entry.class]
  elseif mode == 1 then
    return withoutFolders(pooled())
  end
  return value()
end

local function call()
  local entry = entries[word() % #entries + 1]
  local args = { selfFor(entry) }
  local count = byte() % 7
  for i = 2, count + 1 do
    args[i] = value()
  end
  local into = slot()
  local ok, result = pcall(entry.fn, unpack(args, 1, count + 1))
  if ok and result ~= nil then
    pool[into] = result
  end
end

local lifetimes = { 'retain', 'release', 'autorelease', 'delete', '.collector' }
-- The boxes the input retained, released once each after it: a collected box gives up one reference only,
-- and what the inputs keep would add up over a long run.
local retained = {}

local function changeLifetime()
  local box, how = pooled(), lifetimes[byte() % #lifetimes + 1]
  if type(box) == 'userdata' and pcall(function() return box[how](box) end) and how == 'retain' then
    retained[#retained + 1] = box
  end
end

local function releaseRetained()
  for _, box in ipairs(retained) do
    pcall(release, box)
  end
  retained = {}
end

-- Adds a pooled node to the running scene, or takes it from its parent.
local function onScene()
  local box, remove, z = pooled(), byte() % 2 == 1, byte() - 128
  if remove then
    pcall(removeFromParent, box, true)
  else
    pcall(function() addChild(runningScene(sharedDirector(Director)), box, z) end)
  end
end

local function passFrames()
  local count = byte() % 3 + 1
  if program ~= main then
    return
  end
  for _ = 1, math.min(count, maxFrames - frames) do
    frames = frames + 1
    pcall(frame)
  end
end

-- A full collection (the costliest operation) or a step of the given size. The collector is stopped
-- otherwise (the engine steps it for the native memory of boxes), so that an input collects at the same
-- points in every run.
local function collect()
  local size = byte()
  if size % 4 == 0 and fullCollections < maxFullCollections then
    fullCollections = fullCollections + 1
    collectgarbage('collect')
  else
    collectgarbage('step', size)
  end
  collectgarbage('stop')
end

local function forget()
  pool[slot()] = nil
end

local function store()
  local into = slot()
  pool[into] = value()
end

local function castBox()
  local box, into = pooled(), slot()
  local ok, result = pcall(cast, box, classNames[word() % #classNames + 1])
  if ok then
    pool[into] = result
  end
end

local function resume(co)
  local outer, outerYieldable, outerDepth = program, yieldable, depth
  coroutine.resume(co)
  program, yieldable, depth = outer, outerYieldable, outerDepth
end

local function startCoroutine()
  local at, code = byte() % coroutineSlots + 1, bytes(64)
  if depth >= maxDepth then
    return
  end
  local startDepth = depth + 1
  local co = coroutine.create(function()
    program, yieldable, depth = { bytes = code, at = 0 }, true, startDepth
    runProgram()
  end)
  coroutines[at] = co
  resume(co)
end

local function resumeCoroutine()
  local co = coroutines[byte() % coroutineSlots + 1]
  if co then
    resume(co)
  end
end

-- Only the top of a coroutine's own program can yield: not from inside a call.
local function yield()
  if yieldable then
    local mine, myDepth = program, depth
    coroutine.yield()
    program, yieldable, depth = mine, true, myDepth
  end
end

-- A proxy whose finaliser puts the value of a slot, which it holds till then, back and runs a program.
local function addFinaliser()
  local held, code, into = slot(), bytes(64), slot()
  local kept, made = pool[held], generation
  local proxy = newproxy(true)
  getmetatable(proxy).__gc = function()
    if made == generation then
      pool[held] = kept
      nested(code)
    end
  end
  pool[into] = proxy
end

-- Nodes each the only child of the one before (1 to 1024 of them, mostly few), the first and the last kept.
local function chain()
  local length, first, last = 2 ^ (byte() % 11), slot(), slot()
  length = math.min(length, maxChainNodes - chainNodes)
  if length == 0 then
    return
  end
  chainNodes = chainNodes + length
  local top = newNode(Node)
  local bottom = top
  for _ = 2, length do
    local child = newNode(Node)
    if not pcall(addChild, bottom, child) then
      break
    end
    bottom = child
  end
  pool[first], pool[last] = top, bottom
end

-- The list views that name 'fuzz_dataSource' ask this table, with the view and the record in the argument
-- slots. Each call of one of its functions runs the next program the input gave that function, the last one
-- again once all have run.
local dataSourceCalls = { 'RkListView_numberOfCells', 'RkListView_cellForRow', 'RkListView_didClickCellAtRow',
  'RkListView_didScrollToRow' }
fuzz_dataSource = {}
for i, name in ipairs(dataSourceCalls) do
  fuzz_dataSource[name] = function(...)
    local given = dataSource[i]
    if given then
      given.turn = math.min(given.turn + 1, #given)
      holdArguments(...)
      nested(given[given.turn])
    end
  end
end

local function programDataSource()
  local which, code = byte() % #dataSourceCalls + 1, bytes(64)
  local given = dataSource[which] or { turn = 0 }
  given[#given + 1] = code
  dataSource[which] = given
end

operations = {
  { name = 'call', run = call },
  { name = 'call', run = call },
  { name = 'call', run = call },
  { name = 'call', run = call },
  { name = 'lifetime', run = changeLifetime },
  { name = 'scene', run = onScene },
  { name = 'frames', run = passFrames },
  { name = 'collect', run = collect },
  { name = 'forget', run = forget },
  { name = 'store', run = store },
  { name = 'cast', run = castBox },
  { name = 'coroutine', run = startCoroutine },
  { name = 'resume', run = resumeCoroutine },
  { name = 'yield', run = yield },
  { name = 'finaliser', run = addFinaliser },
  { name = 'chain', run = chain },
  { name = 'dataSource', run = programDataSource },
}

local function clear()
  pool, coroutines, dataSource = {}, {}, {}
end

-- The collection after the input (ScriptDriverFuzz.cpp) finds what it left: its callbacks and finalisers,
-- already of an earlier input then, do nothing.
function driver.run(data)
  main = { bytes = data, at = 0 }
  program, yieldable, depth, budget = main, false, 0, maxOperations
  frames, fullCollections, chainNodes = 0, 0, 0
  clear()
  collectgarbage('stop')
  runProgram()
  releaseRetained()
  clear()
  generation = generation + 1
end

-- Seeds: the operations above written as bytes, one input for each sequence that once reached freed memory
-- or leaked. A seed names the functions it calls by value, so that it does not hang on the name an entry got.
local function codeOf(list, name)
  for i, item in ipairs(list) do
    if item == name or type(item) == 'table' and item.name == name then
      return i - 1
    end
  end
  error('no ' .. tostring(name))
end

local function flatten(out, item)
  if type(item) == 'table' then
    for _, inner in ipairs(item) do
      flatten(out, inner)
    end
  elseif type(item) == 'string' then
    for i = 1, #item do
      out[#out + 1] = string.byte(item, i)
    end
  else
    out[#out + 1] = item
  end
  return out
end

local function op(name)
  return codeOf(operations, name)
end

local function maker(name)
  return codeOf(makers, name)
end

-- A program cut from the bytes: its length first.
local function cutOf(steps)
  local code = flatten({}, steps)
  assert(#code < 64, 'a program of 64 bytes or more')
  return { #code, code }
end

local function wordOf(n)
  return { math.floor(n / 256), n % 256 }
end

local V = {
  none = { maker('nil') },
  small = function(n) return { maker('small'), n + 128 } end,
  half = { maker('special'), codeOf(specials, 0.5) },
  huge = { maker('special'), codeOf(specials, 1e300) },
  text = function(s) return { maker('text'), #s, s } end,
  slot = function(n) return { maker('pooled'), n - 1 } end,
  picture = { maker('picture') },
  dataSource = { maker('dataSource') },
  proxy = { maker('proxy') },
}

-- Selves: the class table of the entry, a slot, a fresh value (the first argument of a plain function).
local onClass = { 0 }
local function onSlot(n) return { 1, n - 1 } end
local function first(v) return { 2, v } end

local function fn(class, key, row)
  local t = classTables[class]
  if row then
    t = rawget(t, row)
  end
  return assert(rawget(t, key), key)
end

-- Where a call's result goes when the seed does not use it.
local scratchSlot = 28

local function call(f, self, args, into)
  local index
  for i, entry in ipairs(entries) do
    if entry.fn == f then
      index = i - 1
    end
  end
  assert(index, 'a function not listed')
  return { op('call'), wordOf(index), self, #args, args, (into or scratchSlot) - 1 }
end

local function lifetime(n, how) return { op('lifetime'), n - 1, codeOf(lifetimes, how) } end
local function toScene(n) return { op('scene'), n - 1, 0, 128 } end
local function offScene(n) return { op('scene'), n - 1, 1, 128 } end
local function pass(count) return { op('frames'), count - 1 } end
local fullCollection = { op('collect'), 0 }
local function forgetSlot(n) return { op('forget'), n - 1 } end
local function storeIn(n, v) return { op('store'), n - 1, v } end
local function castIn(n, into, class)
  return { op('cast'), n - 1, into - 1, wordOf(codeOf(classNames, class)) }
end
local function inCoroutine(at, steps) return { op('coroutine'), at - 1, cutOf(steps) } end
local function resumeAt(at) return { op('resume'), at - 1 } end
local yieldNow = { op('yield') }
local function finaliser(held, steps, into) return { op('finaliser'), held - 1, cutOf(steps), into - 1 } end
local function chainOf(power, top, bottom) return { op('chain'), power, top - 1, bottom - 1 } end
local function answer(which, steps)
  return { op('dataSource'), codeOf(dataSourceCalls, which), cutOf(steps) }
end

local N, G = 'engine2d::CCNode', engine2d
local node = fn(N, 'node')
local getTag = fn(N, 'getTag')
local point = G.CCPointMake
local function pointIn(n, x, y) return call(point, first(x), { y }, n) end
local list, cell = 'RkCxControl::RkListView', 'RkCxControl::RkListViewCell'
local record = 'RkCxControl::RkListViewProtrolData'

-- An action started on, or aimed at, a node that goes while the script keeps the action.
local function actionSeed(aim)
  return {
    pointIn(2, V.small(10), V.small(10)),
    call(fn('engine2d::CCMoveBy', 'actionWithDuration'), onClass, { V.small(1), V.slot(2) }, 1),
    lifetime(1, 'retain'),
    call(node, onClass, {}, 3),
    call(fn('engine2d::CCAction', aim), onSlot(1), { V.slot(3) }),
    forgetSlot(3), pass(3),
    call(fn('engine2d::CCAction', 'step'), onSlot(1), { V.half }),
    call(fn('engine2d::CCAction', 'getTarget'), onSlot(1), {}, 4),
    call(fn('engine2d::CCAction', 'getOriginalTarget'), onSlot(1), {}, 5),
    call(getTag, onSlot(4), {}), call(getTag, onSlot(5), {}),
  }
end

-- A list view 64 high, not yet in the scene, asking the data source; cells 10 high made from slot 3.
local setContentSize = fn(N, 'setContentSize')
local madeListView = {
  call(fn(list, 'viewWithMode'), onClass, { V.small(1) }, 1),
  call(G.CCSizeMake, first(V.small(64)), { V.small(64) }, 2),
  call(G.CCSizeMake, first(V.small(10)), { V.small(10) }, 3),
  call(setContentSize, onSlot(1), { V.slot(2) }),
  call(fn(list, 'setDelegateName'), onSlot(1), { V.dataSource }),
}

-- That list view in the scene, its data source answering two rows.
local function listView(steps)
  return {
    madeListView,
    answer('RkListView_numberOfCells', {
      call(fn(record, 'nNumberOfRows', '.set'), onSlot(30), { V.small(2) }),
    }),
    toScene(1),
    steps,
  }
end

local function newCell(into)
  return { call(fn(cell, 'node'), onClass, {}, into), call(setContentSize, onSlot(into), { V.slot(3) }) }
end

local function giveCell(n)
  return call(fn(record, 'cell', '.set'), onSlot(30), { V.slot(n) })
end

local reload = fn(list, 'reload')
local shapes = {
  -- A sprite made for a batch node, kept past it, then its atlas and batch node asked for.
  ['batch-node-gone'] = {
    call(fn('engine2d::CCSpriteBatchNode', 'batchNodeWithFile'), onClass, { V.picture }, 1),
    call(G.CCRectMake, first(V.small(0)), { V.small(0), V.small(8), V.small(8) }, 2),
    call(fn('engine2d::CCSprite', 'spriteWithBatchNode'), onClass, { V.slot(1), V.slot(2) }, 3),
    lifetime(3, 'retain'),
    forgetSlot(1), fullCollection, pass(3),
    call(fn('engine2d::CCSprite', 'getTextureAtlas'), onSlot(3), {}, 4),
    call(fn('engine2d::CCTextureAtlas', 'getTotalQuads'), onSlot(4), {}),
    call(fn('engine2d::CCSprite', 'getSpriteBatchNode'), onSlot(3), {}, 5),
    call(getTag, onSlot(5), {}),
  },
  ['action-started-target-gone'] = actionSeed('startWithTarget'),
  ['action-target-gone'] = actionSeed('setTarget'),
  ['action-original-target-gone'] = actionSeed('setOriginalTarget'),
  -- A list view whose parent view goes, then touched.
  ['list-view-parent-gone'] = {
    call(fn(list, 'viewWithMode'), onClass, { V.small(1) }, 1),
    call(fn(list, 'viewWithMode'), onClass, { V.small(1) }, 2),
    call(fn(list, 'setListViewParent'), onSlot(1), { V.slot(2) }),
    toScene(1), forgetSlot(2), pass(2),
    call(fn('engine2d::CCTouch', 'new'), onClass, {}, 3),
    call(fn('engine2d::CCLayer', 'ccTouchBegan'), onSlot(1), { V.slot(3), V.none }),
    call(fn(list, 'getListViewParent'), onSlot(1), {}, 4),
    call(getTag, onSlot(4), {}),
  },
  -- The first row's cell is one the script kept from a frame before and lets go of when the second row is
  -- asked for, reloading from there.
  ['list-view-reload-from-cell'] = listView({
    newCell(4), lifetime(4, 'retain'), pass(1),
    answer('RkListView_cellForRow', { giveCell(4) }),
    answer('RkListView_cellForRow', { lifetime(4, 'release'), call(reload, onSlot(29), {}) }),
    answer('RkListView_cellForRow', {}),
    call(reload, onSlot(1), {}),
    call(fn(list, 'cellAtRow'), onSlot(1), { V.small(0) }, 5),
    call(getTag, onSlot(5), {}),
  }),
  -- The data source takes the view out of the scene and collects while a reload asks it for the row count,
  -- or for a cell.
  ['list-view-gone-while-asked'] = listView({
    pass(1),
    answer('RkListView_numberOfCells', { offScene(29), fullCollection }),
    call(reload, onSlot(1), {}),
    call(getTag, onSlot(1), {}),
  }),
  ['list-view-gone-while-asked-for-a-cell'] = listView({
    pass(1),
    answer('RkListView_cellForRow', { offScene(29), fullCollection }),
    call(reload, onSlot(1), {}),
    call(getTag, onSlot(1), {}),
  }),
  -- The data source takes the view out of the scene and collects while the view asks for its rows as it
  -- enters; then the view is touched.
  ['list-view-gone-as-it-enters'] = {
    madeListView,
    answer('RkListView_numberOfCells', { offScene(29), fullCollection }),
    toScene(1), pass(2),
    call(fn('engine2d::CCTouch', 'new'), onClass, {}, 4),
    call(fn('engine2d::CCLayer', 'ccTouchBegan'), onSlot(1), { V.slot(4), V.none }),
    call(getTag, onSlot(1), {}),
  },
  -- Fresh cells for each row, touched and scrolled.
  ['list-view-cells'] = listView({
    answer('RkListView_cellForRow', { newCell(4), giveCell(4) }),
    call(reload, onSlot(1), {}),
    pass(1),
    call(fn('engine2d::CCTouch', 'new'), onClass, {}, 5),
    call(fn('engine2d::CCLayer', 'ccTouchBegan'), onSlot(1), { V.slot(5), V.none }),
    call(fn(list, 'scrollCellToBack'), onSlot(1), { V.small(1), V.small(1) }),
    pass(2),
  }),
  -- The field accessors of a rect called on a point and on a node.
  ['accessor-wrong-self'] = {
    pointIn(1, V.small(1), V.small(2)),
    call(fn('engine2d::CCRect', 'size', '.get'), onSlot(1), {}, 2),
    call(node, onClass, {}, 3),
    lifetime(3, 'retain'),
    pointIn(4, V.huge, V.huge),
    call(fn('engine2d::CCRect', 'origin', '.set'), onSlot(3), { V.slot(4) }),
    call(fn('engine2d::CCPoint', 'x', '.get'), onSlot(3), {}),
    toScene(3), pass(1),
    call(getTag, onSlot(3), {}),
  },
  ['cast-proxy'] = {
    storeIn(1, V.proxy),
    castIn(1, 2, N),
    call(getTag, onSlot(2), {}),
    call(tolua.cast, first(V.proxy), { V.text(N) }, 3),
    call(getTag, onSlot(3), {}),
  },
  -- A finaliser that collects, then uses a node the script owns and let go with it.
  ['collection-in-finaliser'] = {
    call(fn(N, 'new'), onClass, {}, 1),
    finaliser(1, { fullCollection, call(getTag, onSlot(1), {}) }, 2),
    forgetSlot(1), forgetSlot(2), fullCollection,
    call(node, onClass, {}, 3),
    call(getTag, onSlot(3), {}),
  },
  -- Value boxes made in a coroutine and in the main program by turns, frames passing between.
  ['coroutine-values'] = {
    inCoroutine(1, {
      pointIn(1, V.small(1), V.small(1)), yieldNow,
      pointIn(2, V.small(2), V.small(2)), yieldNow,
      pointIn(3, V.small(3), V.small(3)), yieldNow,
      call(fn('engine2d::CCPoint', 'x', '.get'), onSlot(4), {}),
    }),
    pointIn(4, V.small(4), V.small(4)), resumeAt(1),
    pointIn(5, V.small(5), V.small(5)), pass(1), resumeAt(1),
    fullCollection, resumeAt(1), resumeAt(1),
  },
  -- A chain of nodes on the running scene, deep but under the depth the engine walks.
  ['deep-chain'] = {
    chainOf(9, 1, 2),
    toScene(1), pass(2), offScene(1), forgetSlot(1), forgetSlot(2), fullCollection,
  },
}

function driver.seeds()
  local seeds = {}
  for name, steps in pairs(shapes) do
    local bytes = flatten({}, steps)
    for i, b in ipairs(bytes) do
      bytes[i] = string.char(b)
    end
    seeds[name] = table.concat(bytes)
  end
  return seeds
end

return driver

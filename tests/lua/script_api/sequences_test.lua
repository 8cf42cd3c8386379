-- Sequences of calls that keep boxes across calls, collections, finalisers, coroutines and frames: each ends
-- in a Lua error or the documented value, never in a use of freed or foreign memory (these cases run under
-- the address sanitizer).
local e = engine2d
local R = RkCxControl
local _, scene = runNewScene()

local function selfError(variable)
  return "invalid 'self' in accessing variable '" .. variable .. "'"
end

case('a field accessor takes as self only a box of its class', function()
  local rectGet = rawget(getmetatable(e.CCRect(0, 0, 1, 1)), '.get')
  local rectSet = rawget(getmetatable(e.CCRect(0, 0, 1, 1)), '.set')
  local node = e.CCNode:node()
  local calls = {
    { 'a point as a rectangle', function() return rectGet.size(e.CCPoint(1, 2)) end, selfError('size') },
    { 'a node as a rectangle', function() rectSet.origin(node, e.CCPoint(1e9, 1e9)) end, selfError('origin') },
    { 'an empty proxy', function() return e.CCPoint['.get'].x(newproxy()) end, selfError('x') },
    { 'a proxy with a metatable', function() e.CCSize['.set'].width(newproxy(true), 5) end, selfError('width') },
    { 'a file', function() return e.CCPoint['.get'].y(io.stdout) end, selfError('y') },
    { 'a point as a node', function() return e.CCNode['.get'].__SelectorProtocol__(e.CCPoint(1, 2)) end,
      selfError('__SelectorProtocol__') },
  }
  for _, call in ipairs(calls) do
    eq(raises(call[2]), call[3], call[1])
  end
  eq(node:getPosition().x, 0, 'the node was not written')
  local rect = e.CCRect(1, 2, 3, 4)
  eq(rectGet.size(rect).width, 3, 'its own box')
  rectSet.origin(rect, e.CCPoint(7, 8))
  eq(rect.origin.y, 8, 'written')
  local layer = e.CCLayer:node()
  ok(e.CCNode['.get'].__SelectorProtocol__(layer), 'a box of a subclass')
end)

case('tolua.cast gives nil for any userdata that is no box', function()
  for what, value in pairs({ ['an empty proxy'] = newproxy(), ['a proxy with a metatable'] = newproxy(true),
    ['a file'] = io.stdout }) do
    eq(tolua.cast(value, 'engine2d::CCNode'), nil, what)
  end
end)

-- Runs fn on a box whose last reference a finaliser holds: the finaliser (of a proxy made after the box, so
-- that it runs first) starts a collection of its own, in which the box is collected, then hands the box to
-- fn; gives fn's results.
local function afterCollectionInFinaliser(makeBox, fn)
  local results
  local function arm()
    local box = makeBox()
    local proxy = newproxy(true)
    getmetatable(proxy).__gc = function()
      collectgarbage('collect')
      results = { pcall(fn, box) }
    end
  end
  arm()
  collectgarbage('collect')
  collectgarbage('collect')
  return unpack(results)
end

case('a box collected during a finaliser raises the self error there', function()
  local parent = e.CCNode:node()
  local boxes = {
    { 'owned by the script', function() return e.CCNode:new() end, function(n) return n:getTag() end },
    { 'owned by the engine', function()
      local child = e.CCNode:node()
      parent:addChild(child)
      return child
    end, function(n)
      parent:removeAllChildrenWithCleanup(true)
      return n:getTag()
    end },
  }
  for _, box in ipairs(boxes) do
    local passed, err = afterCollectionInFinaliser(box[2], box[3])
    eq(passed, false, box[1])
    eq((string.gsub(err, '^[^\n]-:%d+: ', '', 1)), "invalid 'self' in function 'getTag'", box[1])
  end
  local passed, x = afterCollectionInFinaliser(function() return e.CCPoint(1, 2) end, function(p) return p.x end)
  eq(passed and x, 1, 'a value lives in its box, which Lua keeps while the finaliser holds it')
end)

local function registryEntries()
  local count = 0
  for _ in pairs(debug.getregistry()) do
    count = count + 1
  end
  return count
end

case('values made in turn in a coroutine and in the main function leave the registry and the heap flat',
  function()
    local inCoroutine = coroutine.wrap(function()
      while true do
        local point = e.CCPointMake(1, 2)
        coroutine.yield(point.x)
      end
    end)
    local function switches(count)
      for _ = 1, count do
        inCoroutine()
        local point = e.CCPointMake(3, 4)
        local _ = point.y
      end
    end
    switches(1000)
    collectgarbage('collect')
    local entries, kilobytes = registryEntries(), collectgarbage('count')
    switches(1000000)
    collectgarbage('collect')
    local grown = registryEntries() - entries
    ok(grown < 100, 'registry entries grew by ' .. grown)
    local heap = collectgarbage('count') - kilobytes
    ok(heap < 1024, 'the heap grew by ' .. heap .. ' KB')
  end)

-- A vertical list view 100 x 300 in the running scene whose rows (30 high) the table Sequence hands out:
-- Sequence.count rows, each asked first of Sequence.answer (which returns true where it answered).
local function sequenceListView(count)
  Sequence = { count = count }
  function Sequence.RkListView_numberOfCells(view, data) data.nNumberOfRows = Sequence.count end
  function Sequence.RkListView_cellForRow(view, data)
    if Sequence.answer and Sequence.answer(view, data) then
      return
    end
    local cell = R.RkListViewCell:node()
    cell:setContentSize(e.CCSizeMake(100, 30))
    data.cell = cell
  end
  local view = R.RkListView:viewWithMode(R.RkListViewModeVertical)
  view:setContentSize(e.CCSizeMake(100, 300))
  view:setDelegateName('Sequence')
  scene:addChild(view)
  fixtures.frames(2)
  return view
end

case('a data source that rebuilds the view while it hands out rows is refused', function()
  local view = sequenceListView(3)
  local rebuilds = {
    reload = function(v) v:reload() end,
    insertCellsAtRow = function(v) v:insertCellsAtRow(0, 1) end,
    deleteCellsAtRow = function(v) v:deleteCellsAtRow(0, 1) end,
  }
  for name, rebuild in pairs(rebuilds) do
    -- One more row whose answer rebuilds first and then gives no cell: the cells laid out before stay.
    Sequence.count = Sequence.count + 1
    Sequence.answer = function(v, data)
      if data.nRow == Sequence.count - 1 then
        rebuild(v)
        return true
      end
    end
    view:insertCellsAtRow(0, 1)
    ok(view:cellAtRow(Sequence.count - 2), name .. ': the last cell stays')
    eq(view:cellAtRow(Sequence.count - 1), nil, name .. ': the row without a cell')
    fixtures.frames(1)
  end
  -- A data source that reloads on every call.
  Sequence.answer = function(v)
    v:reload()
  end
  view:reload()
  ok(view:cellAtRow(0) and view:cellAtRow(Sequence.count - 1), 'every row has its cell')
  Sequence.answer = nil
  view:reload()
  ok(view:cellAtRow(0), 'reloads again once the data source is done')
end)

-- Takes the view off the scene and adds it again, holding it only for the time of the call: an empty view
-- asks its data source for its rows as it enters.
local function reenter(view)
  view:retain()
  view:removeFromParentAndCleanup(false)
  scene:addChild(view)
  view:release()
end

case('a list view that its data source takes out of the scene and lets go ends the call there', function()
  -- The call, the data source's function that takes the view out, the rows that the view shows first and
  -- those when the call starts (10 fit in the view).
  local calls = {
    { 'reload', 'RkListView_numberOfCells', 3, 4, function(v) v:reload() end },
    { 'reload', 'RkListView_cellForRow', 3, 4, function(v) v:reload() end },
    { 'insertCellsAtRow', 'RkListView_numberOfCells', 3, 4, function(v) v:insertCellsAtRow(3, 1) end },
    { 'insertCellsAtRow', 'RkListView_cellForRow', 3, 4, function(v) v:insertCellsAtRow(3, 1) end },
    { 'deleteCellsAtRow', 'RkListView_numberOfCells', 3, 4, function(v) v:deleteCellsAtRow(0, 1) end },
    { 'deleteCellsAtRow', 'RkListView_cellForRow', 3, 4, function(v) v:deleteCellsAtRow(0, 1) end },
    { 'scrollCellToBack', 'RkListView_cellForRow', 20, 20, function(v) v:scrollCellToBack(15, false) end },
    { 'onEnter', 'RkListView_numberOfCells', 0, 4, function(v) reenter(v) end },
    { 'onEnter', 'RkListView_cellForRow', 0, 4, function(v) reenter(v) end },
  }
  for _, call in ipairs(calls) do
    local name = call[1] .. ' from ' .. call[2]
    local view = sequenceListView(call[3])
    Sequence.count = call[4]
    local removed, askedAfter = false, 0
    for _, asked in ipairs({ 'RkListView_numberOfCells', 'RkListView_cellForRow' }) do
      local answer = Sequence[asked]
      Sequence[asked] = function(v, data)
        if removed then
          askedAfter = askedAfter + 1
        elseif asked == call[2] then
          removed = true
          v:removeFromParentAndCleanup(true)
          collectgarbage('collect')
        end
        answer(v, data)
      end
    end
    call[5](view)
    ok(removed, name .. ': the data source was asked')
    eq(askedAfter, 0, name .. ': nothing asked after the view left')
    eq(raises(view.getMode, view), "invalid 'self' in function 'getMode'", name .. ': gone after the call')
  end
end)

case('a nested list view whose parent list view went has none', function()
  local inner = R.RkListView:viewWithMode(R.RkListViewModeVertical)
  inner:retain()
  inner:setListViewParent(R.RkListView:viewWithMode(R.RkListViewModeVertical))
  inner:setListViewParent(R.RkListView:viewWithMode(R.RkListViewModeHorizontal))
  fixtures.frames(2)
  eq(inner:getListViewParent(), nil, 'the parent is gone')
  eq(inner:ccTouchBegan(e.CCTouch(0, 10, 10), nil), false, 'its hit test has no parent to ask')
  local outer = R.RkListView:viewWithMode(R.RkListViewModeVertical)
  outer:retain()
  inner:setListViewParent(outer)
  eq(inner:getListViewParent(), outer, 'a live parent is kept')
  inner:release()
  fixtures.frames(2)
  eq(raises(inner.getListViewParent, inner), "invalid 'self' in function 'getListViewParent'", 'the nested one went')
  outer:release()
end)

local function pngFile()
  local path = os.tmpname() .. '.png'
  ok(fixtures.writePng(path, 4, 2, 255, 0, 0, 255), 'fixture written')
  return path
end

case('a widget keeps the parts that scripts can remove from it', function()
  local listView = sequenceListView(3)
  local bar = R.ProgressCtrl:node(false)
  bar:setBackground((R.TEXTURE(pngFile())))
  bar:setForeground((R.TEXTURE(pngFile())))
  bar:showValue(true)
  local button = R.CRkButton:buttonWithString(pngFile(), '', nil, 'OK', 1, 'Arial', 20, e.CCSize(120, 40))
  local widgets = {
    { 'the list view\'s cell layer', listView, function() listView:reload() end },
    { 'the progress bar\'s foreground and label', bar, function() bar:setCurrentValue(5) end },
    { 'the menu button\'s item and label', button, function()
      button:setSelected(true)
      button:setLabelColor(e.ccc3(1, 2, 3))
    end },
  }
  for _, widget in ipairs(widgets) do
    tolua.cast(widget[2], 'engine2d::CCNode'):retain()
  end
  for _, widget in ipairs(widgets) do
    local node = tolua.cast(widget[2], 'engine2d::CCNode')
    node:removeAllChildrenWithCleanup(true)
    fixtures.frames(2)
    widget[3]()
    node:release()
  end
end)

case('a menu keeps only its own items as the selected one', function()
  local menu = R.RkMenu:menuWithItem(nil)
  menu:retain()
  sequenceSelections = 0
  function countSequenceSelection() sequenceSelections = sequenceSelections + 1 end
  local item = R.RKMenuItem:new()
  item:registerSelectedScript('countSequenceSelection')
  menu:setSelectItem(item)
  item:release()
  fixtures.frames(1)
  menu:setSelectItem(nil)
  eq(sequenceSelections, 0, 'another menu\'s item is refused')
  local own = R.RKMenuItem:new()
  own:registerSelectedScript('countSequenceSelection')
  menu:addChild(own, 0)
  own:release()
  menu:setSelectItem(own)
  eq(sequenceSelections, 1, 'its own item is selected')
  menu:setSelectItem(nil)
  menu:release()
end)

case('a widget handed no touch claims none and does nothing', function()
  local list = R.RkCxList:node(40, e.ccc4(0, 0, 0, 255), e.CCSize(200, 300))
  list:addListItem(R.RkCxListItem:itemWithColor(e.ccc3(0, 80, 0)), false)
  scene:addChild(list)
  local widgets = {
    { 'a list view', sequenceListView(3) },
    { 'a paged list', list },
    { 'a list row', R.RkCxListItem:itemWithColor(e.ccc3(0, 80, 0)) },
  }
  for _, widget in ipairs(widgets) do
    eq(tolua.cast(widget[2], 'engine2d::CCLayer'):ccTouchBegan(nil, nil), false, widget[1])
  end
end)

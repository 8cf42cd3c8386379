-- The paged list and its rows (RkCxControl.RkCxList, RkCxListItem) through their bindings, in the running
-- scene of the real director: global handler names get their integers as decimal texts, and drags go in
-- through the view with the lists' processor clock set by hand.
local e, R = engine2d, RkCxControl
local director, scene = runNewScene()

log = {}
local function take()
  local text = table.concat(log, ',')
  log = {}
  return text
end
function rk_load(page) table.insert(log, 'load ' .. type(page) .. ' ' .. page) end
function rk_unload(page) table.insert(log, 'unload ' .. page) end
function rk_unselect(index) table.insert(log, 'unselect ' .. type(index) .. ' ' .. index) end
function rk_click(index, row) table.insert(log, 'click ' .. index) clicked = row end

-- A horizontal list at (100, 100), 400 x 100, of `count` rows 80 wide, 5 to a page, in the scene.
local function horizontalList(count, paged)
  local list = R.RkCxList:node(80, e.ccc4(0, 0, 80, 255), e.CCSize(400, 100))
  list:setHorizontal(true)
  list:setRecodeNumPerPage(5)
  list:setPageTurnEffect(paged)
  list:setPosition(e.CCPoint(100, 100))
  for i = 1, count do
    list:addListItem(R.RkCxListItem:itemWithColor(e.ccc3(0, 80, 0)), false)
  end
  list:registerLoadEvent('rk_load')
  list:registerUnloadEvent('rk_unload')
  list:registerItemClickListener('rk_click')
  scene:addChild(list)
  return list
end

local function settle()
  frames(0.1, 1)
end

-- Where the list has scrolled to: the x of the rows' layer.
local function scrolledX(list)
  return list:getChild(0):getParent():getPosition().x
end

-- Presses at (x, y) in view coordinates (y from the top), moves by dx, and releases `ticks` of processor
-- time after the press.
local ticks = 0
local function swipe(x, y, dx, held)
  local touch = e.CCTouch(0, x, y)
  fixtures.processorClock(ticks)
  fixtures.viewTouches(e.CCTOUCHBEGAN, touchSet(touch))
  touch:SetTouchInfo(0, x + dx, y)
  fixtures.viewTouches(e.CCTOUCHMOVED, touchSet(touch))
  ticks = ticks + held
  fixtures.processorClock(ticks)
  fixtures.viewTouches(e.CCTOUCHENDED, touchSet(touch))
  settle()
end

case('the list and its constants', function()
  eq(R.LS_WAITING, 0, 'LS_WAITING')
  eq(R.LS_TRACKINGTOUCH, 1, 'LS_TRACKINGTOUCH')
  local list = R.RkCxList:node(40, e.ccc4(0, 0, 0, 255), e.CCSize(200, 300))
  eq(tolua.type(list), 'RkCxControl::RkCxList', 'type')
  eq(list:getRecodeNumPerPage(), 7, '300 / 40')
  eq(list:isHorizontal_mode(), false, 'vertical from node')
  eq(list:getRowHeight() .. ' ' .. list:getRowWidth(), '40 40', 'row sizes')
  eq(list:getContentSize().width .. ' ' .. list:getContentSize().height, '200 300', 'size')
  eq(list:getIsTouchEnabled(), true, 'touch on')
  local whole = R.RkCxList:node(40, e.ccc4(0, 0, 0, 255), e.CCSize(0, 300))
  eq(whole:getContentSize().width .. ' ' .. whole:getContentSize().height, '960 640', 'no width: the window')
  list:setHorizontal(true)
  list:setHorizontal()
  eq(list:isHorizontal_mode(), false, 'setHorizontal without an argument')
  for _, c in ipairs({ { 200, -56 }, { -129, 127 }, { 3.9, 3 } }) do
    list:setRecodeNumPerPage(c[1])
    eq(list:getRecodeNumPerPage(), c[2], 'rows per page ' .. c[1])
  end
  list:setPageTurnEffect(true)
  eq(list:getPageTurnEffect(), true, 'page mode')
  eq(R.RkCxListItemClickListener.onClick ~= nil, true, 'the native listener row')
  eq(raises(R.RkCxList.node, R.RkCxList, 40, nil, e.CCSize(1, 1)), argument_error('node', 3, 'nil', 'value'))
end)

case('rows are added, found, selected and removed', function()
  local list = R.RkCxList:node(40, e.ccc4(0, 0, 0, 255), e.CCSize(200, 300))
  list:registerUnselectEvent('rk_unselect')
  for i = 0, 5 do
    local row = R.RkCxListItem:itemWithColor(e.ccc3(i, 0, 0))
    eq(tolua.type(row), 'RkCxControl::RkCxListItem', 'row type')
    eq(list:addListItem(row, false), i, 'index of row ' .. i)
  end
  eq(list:addListItem(nil, true), 0, 'nil row')
  eq(list:getChildCount(), 6, 'count')
  local third = list:getChild(2)
  eq(tolua.type(third), 'RkCxControl::RkCxListItem', 'getChild type')
  eq(third:getColor().r, 2, 'the third row')
  eq(list:getChild(6), nil, 'past the end')
  eq(list:getChild(-1), nil, 'negative')
  eq(list:getSelectedChild(), nil, 'nothing selected')
  list:selectChild(2)
  list:selectChild(2)
  eq(take(), '', 'no handler for the first selection or a repeat')
  list:selectChild(5)
  eq(take(), 'unselect string 2', 'the row left, as text')
  ok(rawequal(list:getSelectedChild(), list:getChild(5)), 'selected row')
  list:DeleteChild(list:getChild(5))
  eq(list:getSelectedChild(), nil, 'the selection goes with its row')
  list:DeleteChild(0)
  list:DeleteChild(99)
  list:DeleteChild(nil)
  eq(list:getChildCount(), 4, 'two removed')
  ok(rawequal(list:getChild(1), third), 'the rows close up')
  eq(raises(list.DeleteChild, list, 'two'), argument_error('DeleteChild', 2, 'string', 'RkCxControl::RkCxListItem'))
  list:clear()
  eq(list:getChildCount(), 0, 'cleared')
end)

case('the rows\' layer takes only rows and stays the list\'s when a script takes it out', function()
  local list = R.RkCxList:node(40, e.ccc4(0, 0, 0, 255), e.CCSize(200, 300))
  list:addListItem(R.RkCxListItem:itemWithColor(e.ccc3(0, 0, 0)), false)
  local inner = list:getChild(0):getParent()
  local stranger = e.CCNode:node()
  inner:addChild(stranger)
  eq(stranger:getParent(), nil, 'a plain node refused')
  list:SetSilence(true)
  list:disableAllCtrlEvent()
  inner:removeFromParentAndCleanup(true)
  inner = nil
  collectgarbage()
  eq(list:addListItem(R.RkCxListItem:itemWithColor(e.ccc3(0, 0, 0)), false), 1, 'rows go on')
  eq(list:getChildCount(), 2, 'count')
  list:clear()
  eq(list:getChildCount(), 0, 'cleared')
end)

case('rows place their controls by layout parameters', function()
  local list = R.RkCxList:node(40, e.ccc4(0, 0, 0, 255), e.CCSize(200, 300))
  local row = R.RkCxListItem:itemWithColor(e.ccc3(0, 0, 0))
  eq(row:getMargin().width .. ' ' .. row:getMargin().height, '10 10', 'default margin')
  eq(tolua.type(row:getMargin()), 'engine2d::CCSize', 'margin copy')
  local function control(w, h)
    local node = e.CCNode:node()
    node:setContentSize(e.CCSize(w, h))
    return node
  end
  local left, flow, kept = control(50, 20), control(10, 5), control(1, 1)
  local first = R.CxLayout()
  first.val_x.t, first.val_y.t, first.wrap = R.HORIZONTAL_LEFT, R.VERTICAL_BOTTOM, false
  local second = R.CxLayout()
  second.val_x.t, second.val_y.t, second.padding = R.REL_FLOW, R.VERTICAL_TOP, 4
  kept:setPosition(e.CCPoint(3, 4))
  row:addChildItem(left, first, 7)
  row:addChildItem(flow, second)
  row:addChildItem(kept)
  row:addChildItem(nil)
  eq(raises(row.addChildItem, row, kept, nil), argument_error('addChildItem', 3, 'nil', '[no object]'))
  list:addListItem(row, false)
  local function at(node) return node:getPosition().x .. ' ' .. node:getPosition().y end
  eq(at(left), '10 10', 'left and bottom margins')
  eq(at(flow), '64 25', 'after the first control, 40 - (5 + 10) from the top')
  eq(at(kept), '3 4', 'where it was')
  ok(rawequal(row:getChildByTag(7), left), 'by tag')
  eq(row:getChildByTag(-1), nil, 'the invalid tag')
  local rect = row:rect()
  eq(tolua.type(rect), 'engine2d::CCRect', 'rect copy')
  eq(rect.size.width .. ' ' .. rect.size.height, '200 40', 'the size the list gave')
  row:setMargin(e.CCSize(4, 6))
  eq(row:getMargin().height, 6, 'margin set')
end)

case('page events and clicks reach the handlers with decimal texts', function()
  local list = horizontalList(12, true)
  list:turnToPage(99)
  eq(take(), 'load string 2,unload 0', 'past the end: the last page')
  settle()
  eq(scrolledX(list), -800, 'scrolled to page 2')
  list:turnToPage(-3)
  eq(take(), 'load string 0,unload 2', 'negative: page 0, leaving page 2')
  settle()
  local third = list:getChild(2)
  clicked = nil
  swipe(300, 490, 0, 0)
  eq(take(), 'click 2', 'a tap on the third row')
  ok(rawequal(clicked, third), 'the handler gets the row')
  list:registerItemClickListener(nil)
  eq(fixtures.stdoutOf(list.registerItemClickListener, list, nil),
    'Engine2d: registerItemClickListener Error szSelector == null\n', 'nil name')
  swipe(300, 490, 0, 0)
  eq(take(), 'click 2', 'the old name stays')
  list:unregisterItemClickListener()
  swipe(300, 490, 0, 0)
  eq(take(), '', 'no handler')
  scene:removeChild(list, true)
end)

case('drags turn pages in page mode and fling by the clock in free mode', function()
  local paged = horizontalList(12, true)
  swipe(300, 490, -30, 1000000)
  eq(scrolledX(paged) .. ' ' .. take(), '0 ', '30 points snap back')
  swipe(300, 490, -31, 1000000)
  eq(scrolledX(paged) .. ' ' .. take(), '-400 load string 1,unload 0', '31 points turn one page')
  scene:removeChild(paged, true)
  for _, c in ipairs({ { 399, -400 }, { 400, -126 } }) do
    local free = horizontalList(12, false)
    swipe(450, 490, -100, c[1])
    eq(scrolledX(free) .. ' ' .. take(), c[2] .. ' load string 1,unload 0', c[1] .. ' ticks')
    scene:removeChild(free, true)
  end
end)

case('a silent list takes no touch', function()
  local list = horizontalList(12, true)
  list:SetSilence(true)
  swipe(300, 490, -31, 10)
  eq(scrolledX(list) .. ' ' .. take(), '0 ', 'silent')
  list:SetSilence(false)
  swipe(300, 490, -31, 10)
  eq(scrolledX(list), -400, 'heard again')
  scene:removeChild(list, true)
end)

case('keep, destroy and delete count the script\'s references', function()
  local list = R.RkCxList:node(40, e.ccc4(0, 0, 0, 255), e.CCSize(200, 300))
  local count = list:retainCount()
  list:keep()
  eq(list:retainCount(), count + 1, 'keep')
  list:destroy()
  eq(list:retainCount(), count, 'destroy')
  eq(raises(list.destroy, list), "refused 'destroy': the script holds no reference to this object")
  eq(raises(list.delete, list), "refused 'delete': the engine still holds this object")
  eq(raises(list.getChildCount, nil), "invalid 'self' in function 'getChildCount'")
end)

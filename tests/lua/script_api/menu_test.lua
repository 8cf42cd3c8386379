-- Menus in the running scene of the real director: items laid out in a column and a row, touches fed
-- through the view that select and activate items with the activation tolerance, the rows scripts cannot
-- call, and colour and opacity passed to the items.
local e = engine2d
local CCMenu = e.CCMenu
local director, scene = runNewScene()

local IMAGE = os.tmpname() .. 'item.png'
ok(fixtures.writePng(IMAGE, 40, 20, 0, 0, 255, 255), 'fixture written')

local function item()
  return e.CCMenuItemImage:itemFromNormalImage(IMAGE, IMAGE)
end

-- The view sees the window with y downwards: a point of the window is (x, 640 - y) there.
local function touchAt(phase, touch, x, y)
  touch:SetTouchInfo(0, x, y)
  fixtures.viewTouches(phase, touchSet(touch))
end

local function tap(fromX, fromY, toX, toY)
  local touch = e.CCTouch(0, fromX, fromY)
  fixtures.viewTouches(e.CCTOUCHBEGAN, touchSet(touch))
  touchAt(e.CCTOUCHENDED, touch, toX, toY)
end

local function position(node)
  local p = node:getPosition()
  return p.x .. ',' .. p.y
end

case('constants, creators, and the rows that take an argument list', function()
  eq(e.kCCMenuStateWaiting, 0) eq(e.kCCMenuStateTrackingTouch, 1) eq(e.kCCMenuTouchPriority, -128)
  local first = item()
  local menu = CCMenu:menuWithItem(first)
  eq(tolua.type(menu), 'engine2d::CCMenu')
  eq(first:getParent(), menu, 'the item is its child') eq(first:getZOrder(), 0, 'at z-order 0')
  eq(position(menu), '480,320', 'at the centre of the window')
  ok(menu:getIsTouchEnabled(), 'touch-enabled')
  local empty = CCMenu:menuWithItem(nil)
  ok(empty and empty:getIsTouchEnabled(), 'nil gives an empty menu')
  local layer = CCMenu:node()
  eq(tolua.type(layer), 'engine2d::CCLayer', 'node is the layer row')
  eq(layer.alignItemsVertically, nil, 'without menu rows')

  eq(raises(menu.initWithItems, menu, first, 3), argument_error('initWithItems', 3, 'number', 'va_list'))
  eq(raises(menu.initWithItems, menu, first, nil), argument_error('initWithItems', 3, 'nil', 'value'))
  eq(raises(menu.initWithItems, menu, first), argument_error('initWithItems', 3, '[no object]', 'va_list'))
  for _, row in ipairs({ 'alignItemsInColumns', 'alignItemsInRows' }) do
    eq(raises(menu[row], menu, 2, 0), argument_error(row, 3, 'number', 'va_list'), row)
    eq(raises(menu[row], menu, 2, nil), argument_error(row, 3, 'nil', 'value'), row .. ' nil')
  end
  local made = CCMenu:new()
  eq(made:getOpacity(), 0, 'constructed only')
  ok(not made:getIsTouchEnabled(), 'not touch-enabled')
  made:delete()
end)

case('a column and a row, centred on the menu, 5 apart by default', function()
  local a, b = item(), item()
  local menu = CCMenu:menuWithItem(a)
  menu:addChild(b, 1)
  eq(b:getZOrder(), 1, 'z-order given')
  menu:alignItemsVertically()
  eq(position(a), '0,12.5', 'the first on top') eq(position(b), '0,-12.5', 'the second below')
  menu:alignItemsHorizontallyWithPadding(10)
  eq(position(a), '-25,0', 'left') eq(position(b), '25,0', 'right')
  menu:addChild(e.CCNode:node(), 2, 9)
  eq(menu:getChildByTag(9):getZOrder(), 2, 'the tag form')
  menu:alignItemsHorizontally()
  eq(position(a), '-22.5,0', 'a plain node is no item: left out of the row')
end)

case('a touch that ends within 10 activates its item once; one 11 away only unselects it', function()
  local normal, chosen = e.CCSprite:spriteWithFile(IMAGE), e.CCSprite:spriteWithFile(IMAGE)
  local target = e.CCMenuItemSprite:itemFromNormalSprite(normal, chosen)
  target:setTag(7)
  local calls = {}
  target:registerScriptHandler(function(tag) table.insert(calls, tag) end)
  local menu = CCMenu:menuWithItem(target)
  scene:addChild(menu)
  tap(480, 320, 490, 330)
  eq(table.concat(calls, ' '), '7', 'activated once, with the tag')
  tap(480, 320, 491, 320)
  eq(#calls, 1, '11 away: not activated')
  ok(normal:getIsVisible() and not chosen:getIsVisible(), 'unselected')
  tap(600, 100, 600, 100)
  eq(#calls, 1, 'a touch beside the item')

  local touch = e.CCTouch(0, 480, 320)
  fixtures.viewTouches(e.CCTOUCHBEGAN, touchSet(touch))
  ok(chosen:getIsVisible() and not normal:getIsVisible(), 'selected while the touch rests on it')
  touchAt(e.CCTOUCHMOVED, touch, 700, 320)
  ok(normal:getIsVisible(), 'unselected when the touch moves off')
  touchAt(e.CCTOUCHMOVED, touch, 481, 321)
  ok(chosen:getIsVisible(), 'selected again when it comes back')
  scene:removeChild(menu, true)
  ok(normal:getIsVisible() and not chosen:getIsVisible(), 'leaving the scene unselects it')
  eq(menu:ccTouchBegan(e.CCTouch(0, 480, 320), nil), true, 'waiting again')
  menu:ccTouchCancelled(touch, nil)
  ok(normal:getIsVisible(), 'cancelled')
end)

case('a touch-enabled menu comes before priority 0 and keeps the touches it claims', function()
  local log = {}
  local layer = e.CCLayer:node()
  layer:registerScriptTouchHandler(function(event) table.insert(log, event) return true end, false, 0, false)
  layer:setIsTouchEnabled(true)
  scene:addChild(layer)
  local hits = 0
  local target = item()
  target:registerScriptHandler(function() hits = hits + 1 end)
  local menu = CCMenu:menuWithItem(target)
  scene:addChild(menu)
  tap(480, 320, 480, 320)
  eq(hits, 1, 'the menu took it') eq(#log, 0, 'the layer saw nothing')
  tap(10, 10, 10, 10)
  eq(#log, 2, 'a touch beside the items goes on to the layer')
  -- A handler may take its own menu out of the scene.
  target:registerScriptHandler(function() scene:removeChild(menu, true) end)
  tap(480, 320, 480, 320)
  eq(menu:getParent(), nil, 'removed by its handler')
  scene:removeChild(layer, true)
end)

case('nil touches, and colour and opacity passed to the items', function()
  local a = item()
  local menu = CCMenu:menuWithItem(a)
  eq(menu:ccTouchBegan(nil, nil), false, 'nil touch')
  menu:ccTouchEnded(nil, nil)
  menu:ccTouchMoved(nil, nil)
  menu:ccTouchCancelled(nil, nil)
  menu:addChild(e.CCNode:node(), 1)
  menu:setOpacity(300)
  eq(menu:getOpacity(), 44, 'stored as a byte') eq(a:getOpacity(), 44, 'on the item')
  menu:setColor(e.ccc3(1, 2, 3))
  eq(a:getColor().b, 3, 'the item') eq(menu:getColor().g, 2, 'stored')
  eq(menu.__CCRGBAProtocol__:getOpacity(), 44, 'the colour part')
  eq(menu:convertToRGBAProtocol():getColor().r, 1, 'convertToRGBAProtocol')
end)

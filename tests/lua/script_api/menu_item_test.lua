-- Menu items through their bindings: the Lua function and global name handlers and the order they run in,
-- the rows that take an engine-side selector, label, font, atlas-font, sprite and image items, and toggles.
local e = engine2d
local CCMenuItem, CCMenuItemImage, CCMenuItemToggle = e.CCMenuItem, e.CCMenuItemImage, e.CCMenuItemToggle
local director, scene = runNewScene()

local IMAGE = os.tmpname() .. 'item.png'
ok(fixtures.writePng(IMAGE, 40, 20, 255, 255, 255, 255), 'fixture written')
local MAP = os.tmpname() .. 'cells.png'
ok(fixtures.writeCellsPng(MAP, 16, 16, 2, { { 255, 0, 0 }, { 0, 255, 0 } }), 'fixture written')

local function image()
  return CCMenuItemImage:itemFromNormalImage(IMAGE, IMAGE)
end

case('activate calls the named global function with the item, then the function with the tag', function()
  local log = {}
  local item = image()
  item:setTag(7)
  function menuItemPressed(pressed)
    table.insert(log, rawequal(pressed, item) and 'name: the item' or 'name: ' .. tolua.type(pressed))
  end
  item:registerScriptHandler('menuItemPressed')
  item:registerScriptHandler(function(tag) table.insert(log, 'function: ' .. tag) end)
  item:activate()
  eq(table.concat(log, ', '), 'name: the item, function: 7', 'both, in order')
  item:unregisterScriptHandler()
  item:activate()
  eq(log[3], 'name: the item', 'unregistering leaves the name')
  eq(#log, 3, 'and drops the function')
  item:registerScriptHandler(nil)
  item:activate()
  eq(#log, 3, 'nil clears the name')
  item:setIsEnabled(false)
  item:registerScriptHandler('menuItemPressed')
  item:activate()
  eq(#log, 3, 'a disabled item does nothing')
  menuItemPressed = nil
end)

case('handler arguments: a number is a name, a table is refused; a new function releases the old', function()
  local item = image()
  function menuItem12()
    menuItem12Called = true
  end
  item:registerScriptHandler(12)
  _G['12'] = menuItem12
  item:activate()
  ok(menuItem12Called, 'the number as the name of a function')
  _G['12'], menuItem12, menuItem12Called = nil, nil, nil
  eq(raises(item.registerScriptHandler, item, {}), argument_error('registerScriptHandler', 2, 'table', 'string'))
  eq(raises(item.registerScriptHandler, item), argument_error('registerScriptHandler', 2, '[no object]', 'string'))
  local before = handlerCount()
  item:registerScriptHandler(function() end)
  item:registerScriptHandler(function() end)
  eq(handlerCount(), before + 1, 'one function kept')
  local made = CCMenuItem:new()
  made:registerScriptHandler(function() end)
  eq(handlerCount(), before + 2, 'one more')
  made:delete()
  eq(handlerCount(), before + 1, "a destroyed item's function is released")
end)

case('the touch-begin name runs when an enabled item is selected', function()
  local seen = {}
  function menuItemTouched(touched) table.insert(seen, touched) end
  local item = image()
  item:registerScriptHandlerForTouchBegin('menuItemTouched')
  item:selected()
  ok(rawequal(seen[1], item), 'called with the item')
  item:unselected()
  item:setIsEnabled(false)
  item:selected()
  eq(#seen, 1, 'not for a disabled item')
  item:registerScriptHandlerForTouchBegin(nil)
  item:setIsEnabled(true)
  item:selected()
  eq(#seen, 1, 'nil clears it')
  menuItemTouched = nil
end)

case('the target and selector forms are never callable', function()
  local node = e.CCNode:node().__SelectorProtocol__
  eq(raises(CCMenuItem.itemWithTarget, CCMenuItem, node, nil),
    argument_error('itemWithTarget', 3, 'nil', 'value'))
  eq(raises(CCMenuItem.itemWithTarget, CCMenuItem, node, 1),
    argument_error('itemWithTarget', 3, 'number', 'SEL_MenuHandler'))
  local label = e.CCLabelTTF:labelWithString('x', 'Arial', 12)
  eq(raises(e.CCMenuItemLabel.initWithLabel, e.CCMenuItemLabel:new_local(), label, node, 1),
    argument_error('initWithLabel', 4, 'number', 'SEL_MenuHandler'))
  eq(raises(e.CCMenuItemFont.itemFromString, e.CCMenuItemFont, 'x', node),
    argument_error('itemFromString', 3, 'engine2d::SelectorProtocol', '[no object]'))
end)

case('label items: zoom while selected, grey while disabled, the label text', function()
  local label = e.CCLabelTTF:labelWithString('Play', 'Arial', 20)
  local item = e.CCMenuItemLabel:itemWithLabel(label)
  eq(tolua.type(item), 'engine2d::CCMenuItemLabel')
  eq(item:getContentSize().width, label:getContentSize().width, 'the size of its label')
  scene:addChild(item)
  item:setColor(e.ccc3(10, 200, 30))
  item:setIsEnabled(false)
  eq(label:getColor().r, 126, 'disabled grey') eq(label:getColor().g, 126)
  item:setIsEnabled(true)
  eq(label:getColor().g, 200, 'the colour it had')
  item:selected()
  frames(0, 0.2)
  near(item:getScale(), 1.2, 'zoomed')
  item:unselected()
  frames(0, 0.2)
  near(item:getScale(), 1, 'back')
  scene:removeChild(item, true)
  item:setString('Play again')
  eq(label:getString(), 'Play again', 'through the label')
  eq(item:getContentSize().width, label:getContentSize().width, 'resized')
  item:setOpacity(20)
  eq(item.__CCRGBAProtocol__:getOpacity(), 20, 'the label opacity')
  local bare = e.CCMenuItemLabel:itemWithLabel(nil)
  bare:setString('x')
  bare:setColor(e.ccc3(1, 1, 1))
  bare:setIsEnabled(false)
  eq(bare:getOpacity(), 0, 'an item without label ignores its label rows')
end)

case('font and atlas-font items', function()
  eq(e.CCMenuItemFont:fontName(), 'Marker Felt', 'the default font')
  eq(e.CCMenuItemFont:fontSize(), 32, 'the default size')
  e.CCMenuItemFont:setFontSize(20.7)
  eq(e.CCMenuItemFont:fontSize(), 20, 'truncated')
  local font = e.CCMenuItemFont:itemFromString('Quit')
  eq(tolua.type(font), 'engine2d::CCMenuItemFont')
  e.CCMenuItemFont:setFontSize(32)
  e.CCMenuItemFont:setFontName('Arial')
  eq(e.CCMenuItemFont:fontName(), 'Arial')
  e.CCMenuItemFont:setFontName('Marker Felt')
  eq(e.CCMenuItemFont:itemFromString(''), nil, 'an empty text')
  eq(e.CCMenuItemFont:itemFromString(nil), nil, 'nil')

  for _, start in ipairs({ 48, '48', 304 }) do
    local atlas = e.CCMenuItemAtlasFont:itemFromString('10', MAP, 16, 16, start)
    eq(atlas:getContentSize().width, 32, 'two cells')
    fixtures.clear()
    atlas:setAnchorPoint(e.CCPoint(0, 0))
    atlas:visit()
    local left, right = { fixtures.pixel(8, 8) }, { fixtures.pixel(24, 8) }
    eq(table.concat(left, ',') .. ' ' .. table.concat(right, ','), '0,255,0 255,0,0', 'the first cell is "0": start ' .. tostring(start))
  end
  eq(e.CCMenuItemAtlasFont:itemFromString('1', nil, 16, 16, 48), nil, 'nil map')
end)

case('image items reach their overloads; sprite items show one image at a time', function()
  local two = CCMenuItemImage:itemFromNormalImage(IMAGE, IMAGE)
  eq(tolua.type(two), 'engine2d::CCMenuItemImage')
  eq(two:getContentSize().width, 40, 'the normal image')
  ok(CCMenuItemImage:itemFromNormalImage(IMAGE, IMAGE, IMAGE), 'with a disabled image')
  ok(CCMenuItemImage:itemFromNormalImage(IMAGE, IMAGE, nil), 'a nil disabled image')
  eq(CCMenuItemImage:itemFromNormalImage(os.tmpname() .. 'none.png', IMAGE), nil, 'no normal image')
  two:setColor(e.ccc3(5, 6, 7))
  eq(two:getColor().g, 6, 'colour of the images')
  two:setOpacity(9)
  eq(two:getOpacity(), 9)

  local normal, chosen = e.CCSprite:spriteWithFile(IMAGE), e.CCSprite:spriteWithFile(IMAGE)
  local item = e.CCMenuItemSprite:itemFromNormalSprite(normal, chosen)
  local function shown()
    return (normal:getIsVisible() and 'n' or '') .. (chosen:getIsVisible() and 's' or '')
  end
  eq(shown(), 'n', 'the normal image')
  item:selected()
  eq(shown(), 's', 'selected')
  item:unselected()
  item:setIsEnabled(false)
  eq(shown(), 'n', 'no disabled image: the normal one')
  eq(e.CCMenuItemSprite:itemFromNormalSprite(nil, chosen), nil, 'nil normal image')
  local empty = e.CCMenuItemSprite:new_local()
  empty:selected()
  empty:setIsEnabled(true)
  empty:setColor(e.ccc3(1, 2, 3))
  eq(empty:getOpacity(), 0, 'an item without images ignores its image rows')
end)

case('a toggle moves to its next sub-item before its handlers run', function()
  local subs = { image(), image(), image() }
  local toggle = CCMenuItemToggle:itemWithToggle(subs[1])
  toggle:addSubItem(subs[2])
  toggle:addSubItem(subs[3])
  toggle:addSubItem(nil)
  eq(toggle:getSelectedIndex(), 0)
  ok(rawequal(toggle:selectedItem(), subs[1]), 'the first is shown')
  local seen = {}
  toggle:registerScriptHandler(function() table.insert(seen, toggle:getSelectedIndex()) end)
  for _ = 1, 3 do
    toggle:activate()
  end
  eq(table.concat(seen, ' '), '1 2 0', 'the index each handler reads')
  eq(subs[1]:getParent(), toggle, 'the shown sub-item is its child')
  toggle:setSelectedIndex(0)
  eq(subs[1]:getParent(), toggle, 'the current index changes nothing')
  toggle:setSelectedIndex(3)
  eq(toggle:getSelectedIndex(), 0, 'an index past the sub-items is refused')
  toggle:setSelectedIndex(-1)
  eq(toggle:getSelectedIndex(), 0, 'so is -1')
  local subPressed = 0
  subs[2]:registerScriptHandler(function() subPressed = subPressed + 1 end)
  toggle:setIsEnabled(false)
  toggle:activate()
  subs[2]:activate()
  eq(#seen .. ' ' .. subPressed, '3 0', 'a disabled toggle and its sub-items do nothing')
  toggle:setColor(e.ccc3(3, 4, 5))
  eq(subs[2]:getColor().b, 5, 'colour on every sub-item') eq(toggle:getColor().r, 3, 'stored')
  toggle:setOpacity(8)
  eq(subs[3]:getOpacity(), 8, 'opacity on every sub-item')
  eq(toggle.__CCRGBAProtocol__:getOpacity(), 8, 'the colour part')
  eq(CCMenuItemToggle:itemWithToggle(nil), nil, 'nil sub-item')
  local empty = CCMenuItemToggle:new_local()
  empty:activate()
  empty:setSelectedIndex(1)
  eq(empty:selectedItem(), nil, 'a toggle without sub-items ignores its list rows')
end)

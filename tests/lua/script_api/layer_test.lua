-- Layers in the running scene of the real director receive touches fed through the view: single touches
-- by priority with swallowing, touch sets, and the handler entry's life. Colour, gradient and multiplex
-- layers are driven from here too.
local e = engine2d
local director, scene = runNewScene()

-- One touch at view point (x, y) through began, moved and ended.
local function tap(x, y)
  local touch = e.CCTouch(0, x, y)
  fixtures.viewTouches(e.CCTOUCHBEGAN, touchSet(touch))
  fixtures.viewTouches(e.CCTOUCHMOVED, touchSet(touch))
  fixtures.viewTouches(e.CCTOUCHENDED, touchSet(touch))
end

-- A layer in the scene whose handler writes "<name> <event> ..." into log and answers `answer`.
local function touchLayer(name, log, answer, ...)
  local layer = e.CCLayer:node()
  layer:registerScriptTouchHandler(function(event, x, y)
    if type(x) == 'table' then
      table.insert(log, name .. ' ' .. event .. ' #' .. #x .. ' ' .. table.concat(x, ' '))
    else
      table.insert(log, name .. ' ' .. event .. ' ' .. x .. ' ' .. y)
    end
    return answer
  end, ...)
  layer:setIsTouchEnabled(true)
  scene:addChild(layer)
  return layer
end

case('single touches go by priority; a swallowed touch reaches no one else', function()
  local log = {}
  local low = touchLayer('low', log, true, false, 5, false)
  local high = touchLayer('high', log, true, false, -128.9, true)
  tap(10, 20)
  eq(table.concat(log, ','), 'high 0 10 620,high 1 10 620,high 2 10 620', 'priority -128 first, swallowed')
  scene:removeChild(high, true)
  for i = #log, 1, -1 do
    log[i] = nil
  end
  local shared = touchLayer('shared', log, 1, false, -1, false)
  tap(1, 2)
  eq(table.concat(log, ','), 'shared 0 1 638,low 0 1 638,shared 1 1 638,low 1 1 638,shared 2 1 638,low 2 1 638',
    'not swallowed: both in priority order')
  scene:removeChild(shared, true)
  scene:removeChild(low, true)
end)

case('a touch that is not claimed gets no later events', function()
  local answers = { nil, false, 0, 0.5, 'yes', 2.7, -1 }
  local claimed = { false, false, false, false, false, true, true }
  for i = 1, #answers do
    local log = {}
    local layer = touchLayer('l', log, answers[i])
    tap(5, 5)
    eq(#log, claimed[i] and 3 or 1, 'answer ' .. tostring(answers[i]))
    scene:removeChild(layer, true)
  end
end)

case('registering a registered layer again changes nothing', function()
  local log = {}
  local layer = touchLayer('twice', log, true)
  layer:registerWithTouchDispatcher()
  tap(3, 4)
  eq(#log, 3, 'each event once')
  scene:removeChild(layer, true)
end)

case('touch sets arrive as one table of GL points', function()
  local log = {}
  local layer = touchLayer('multi', log, nil, true)
  fixtures.viewTouches(e.CCTOUCHBEGAN, touchSet(e.CCTouch(0, 1, 2)))
  local set = touchSet(e.CCTouch(0, 3, 4), e.CCTouch(0, 5, 6))
  fixtures.viewTouches(e.CCTOUCHENDED, set)
  eq(log[1], 'multi 0 #2 1 638', 'one finger')
  ok(log[2] == 'multi 2 #4 3 636 5 634' or log[2] == 'multi 2 #4 5 634 3 636', 'two fingers: ' .. tostring(log[2]))
  scene:removeChild(layer, true)
end)

case('a handler registered after enabling keeps the earlier registration mode', function()
  local log = {}
  local layer = e.CCLayer:node()
  layer:setIsTouchEnabled(true)
  scene:addChild(layer)
  layer:registerScriptTouchHandler(function(event, points) table.insert(log, type(points)) end, false, 0, true)
  tap(1, 1)
  eq(table.concat(log, ','), 'table,table,table', 'the set form')
  scene:removeChild(layer, true)
end)

case('the entry lives until it is replaced, unregistered or the layer leaves', function()
  local before = handlerCount()
  local layer = e.CCLayer:node()
  layer:retain()
  local first = function() return true end
  layer:registerScriptTouchHandler(first)
  layer:registerScriptTouchHandler(function() return true end)
  fixtures.frames(1)
  eq(handlerCount(), before + 1, 'the replaced function was dropped')
  for _, fn in pairs(debug.getregistry().tolua_refid_func_mapping) do
    ok(not rawequal(fn, first), 'the first function is gone')
  end
  layer:setIsTouchEnabled(true)
  scene:addChild(layer)
  scene:removeChild(layer, false)
  fixtures.frames(1)
  eq(handlerCount(), before, 'leaving the scene released the entry')
  layer:registerScriptTouchHandler(first)
  layer:unregisterScriptTouchHandler()
  layer:unregisterScriptTouchHandler()
  fixtures.frames(1)
  eq(handlerCount(), before, 'unregistered')
  layer:release()
end)

case('touch rows with nil and wrong arguments', function()
  local layer = e.CCLayer:node()
  eq(layer:ccTouchBegan(nil, nil), true, 'no handler: claims without reading the touch')
  called = 0
  layer:registerScriptTouchHandler(function() called = called + 1 return true end)
  eq(layer:ccTouchBegan(nil, nil), false, 'a nil touch with a handler is not claimed')
  layer:ccTouchesBegan(nil, nil)
  layer.__CCTouchDelegate__:registerScriptTouchHandler(e.CCTOUCHENDED, 'print')
  layer:ccTouchesEnded(nil, nil)
  eq(layer:ccTouchBegan(e.CCTouch(0, 1, 1), nil), true, 'a real touch')
  eq(called, 1, 'the set rows with nil reach no handler')
  local register = layer.registerScriptTouchHandler
  local fn = function() end
  eq(raises(register, layer, fn, false, nil), argument_error('registerScriptTouchHandler', 4, 'nil', 'number'))
  eq(raises(register, layer, 'f'), argument_error('registerScriptTouchHandler', 2, 'string', '[not function]'))
  eq(raises(register, layer, nil), argument_error('registerScriptTouchHandler', 2, 'nil', 'value'))
  eq(raises(register, nil, fn), "invalid 'self' in function 'registerScriptTouchHandler'")
end)

case('keep and destroy of every part count as the script\'s references', function()
  local layer = e.CCLayer:node()
  local count = layer:retainCount()
  for _, pair in ipairs({ { 'keep', 'destroy' }, { 'AccelerometerKeep', 'AccelerometerDestroy' },
                          { 'KeypadKeep', 'KeypadDestroy' } }) do
    layer[pair[1]](layer)
    eq(layer:retainCount(), count + 1, pair[1])
    layer[pair[2]](layer)
    eq(layer:retainCount(), count, pair[2])
    eq(raises(layer[pair[2]], layer), "refused '" .. pair[2] .. "': the script holds no reference to this object")
  end
  eq(tolua.type(layer.__CCKeypadDelegate__), 'engine2d::CCKeypadDelegate', 'keypad part')
  eq(tolua.type(layer.__CCAccelerometerDelegate__), 'engine2d::CCAccelerometerDelegate', 'accelerometer part')
  layer:didAccelerate(nil)
  layer:setIsAccelerometerEnabled(true)
  ok(layer:getIsAccelerometerEnabled(), 'flag stored')
end)

case('a colour layer draws its rectangle', function()
  local layer = e.CCLayerColor:layerWithColorWidthHeight(e.ccc4(255, 0, 0, 255), 100, 50)
  eq(layer:getContentSize().width, 100, 'width')
  layer:changeWidthAndHeight(200, 60)
  layer:setColor(e.ccc3(0, 255, 0))
  eq(layer:getColor().g, 255, 'colour')
  eq(layer:getOpacity(), 255, 'opacity')
  fixtures.clear()
  layer:visit()
  eq(select(2, fixtures.pixel(150, 30)), 255, 'inside is green')
  eq(select(2, fixtures.pixel(250, 30)), 0, 'outside the rectangle')
  ok(rawequal(layer:convertToRGBAProtocol(), layer.__CCRGBAProtocol__), 'the colour part')
  local src, dst = fixtures.blendFunc(layer)
  eq(src .. ' ' .. dst, '1 771', 'ONE, ONE_MINUS_SRC_ALPHA')
  eq(tolua.type(layer:getBlendFunc()), 'engine2d::ccBlendFunc', 'a copy of the blend function')
  eq(e.CCLayerColor:layerWithColor(e.ccc4(0, 0, 0, 0)):getContentSize().height, 640, 'window sized')
end)

case('byte arguments convert as the conventions say; constructed layers are the script\'s', function()
  local layer = e.CCLayerColor:new_local()
  for _, c in ipairs({ { '128', 128 }, { 300, 44 }, { -1, 255 }, { 2.9, 2 } }) do
    layer:setOpacity(c[1])
    eq(layer:getOpacity(), c[2], 'opacity ' .. tostring(c[1]))
  end
  eq(raises(layer.setOpacity, layer, nil), argument_error('setOpacity', 2, 'nil', 'number'))
  eq(layer:retainCount(), 1, 'made with one reference, the script\'s')
  local kept = e.CCLayer()
  scene:addChild(kept)
  kept = nil
  collectgarbage()
  eq(scene:getChildren() ~= nil, true, 'the scene still holds the collected box\'s layer')
  scene:removeAllChildrenWithCleanup(true)
end)

case('a gradient shades downwards; it has no constructor', function()
  local gradient = e.CCLayerGradient:layerWithColor(e.ccc4(255, 0, 0, 100), e.ccc4(0, 0, 255, 200))
  eq(gradient:getStartOpacity(), 100, 'start opacity') eq(gradient:getEndOpacity(), 200, 'end opacity')
  eq(gradient:getOpacity(), 255, 'the layer itself is opaque')
  eq(gradient:getVector().y, -1, 'downwards')
  eq(gradient:getEndColor().b, 255, 'end colour')
  gradient:setVector(e.CCPoint(1, 0))
  eq(gradient:getVector().x, 1, 'vector set')
  eq(tolua.type(e.CCLayerGradient:layerWithColor(e.ccc4(0, 0, 0, 0), e.ccc4(0, 0, 0, 0), e.CCPoint(0, 1))),
    'engine2d::CCLayerGradient', 'with a vector')
  ok(not pcall(function() return e.CCLayerGradient:new() end), 'no new')
end)

case('a multiplex layer shows one of its layers', function()
  local a, b = e.CCLayer:node(), e.CCLayer:node()
  local multiplex = e.CCMultiplexLayer:layerWithLayer(a)
  multiplex:addLayer(b)
  multiplex:addLayer(nil)
  multiplex:switchTo(1)
  eq(a:getParent(), nil, 'layer 0 removed')
  ok(rawequal(b:getParent(), multiplex), 'layer 1 shown')
  multiplex:switchTo(2)
  multiplex:switchTo(4294967295)
  ok(a:getParent() == nil and rawequal(b:getParent(), multiplex), 'out of range changes nothing')
  eq(e.CCMultiplexLayer:layerWithLayer(nil), nil, 'no layer')
  local empty = e.CCMultiplexLayer:new_local()
  empty:addLayer(a)
  empty:switchTo(0)
  eq(empty:getChildren(), nil, 'without a list nothing happens')
  eq(raises(multiplex.initWithLayers, multiplex, a, nil), argument_error('initWithLayers', 3, 'nil', 'value'))
  eq(raises(multiplex.initWithLayers, multiplex, a, 1), argument_error('initWithLayers', 3, 'number', 'va_list'))
end)

-- The interface classes: colour, blend, the callback interface, the accelerometer delegate. A colour
-- layer implements the first two and is an accelerometer delegate.
local function layer()
  return fixtures.colorLayer(10, 20, 30, 255)
end

case('the colour part of a layer forwards to the layer', function()
  local node = layer()
  local rgba = node:convertToRGBAProtocol()
  eq(tolua.type(rgba), 'engine2d::CCRGBAProtocol', 'the colour part')
  local colour = rgba:getColor()
  eq(colour.g, 20, 'the layer colour')
  colour.g = 99
  eq(rgba:getColor().g, 20, 'a copy')
  ok(rgba:getColor() ~= rgba:getColor(), 'two boxes')
  rgba:setColor(colour)
  eq(rgba:getColor().g, 99, 'passed back')
  for _, row in ipairs({ { 128, 128 }, { 300, 44 }, { -1, 255 }, { 2.9, 2 } }) do
    rgba:setOpacity(row[1])
    eq(rgba:getOpacity(), row[2], 'opacity ' .. row[1])
  end
  rgba:setIsOpacityModifyRGB(true)
  eq(rgba:getIsOpacityModifyRGB(), false, 'a layer keeps the default')
  eq(raises(rgba.setColor, rgba, nil), argument_error('setColor', 2, 'nil', 'value'))
  eq(raises(engine2d.CCRGBAProtocol.setColor, node, colour),
    argument_error('setColor', 1, 'engine2d::CCNode', 'engine2d::CCRGBAProtocol'))
end)

case('a blend function read from one layer sets another', function()
  local first, second = layer(), layer()
  local blend = tolua.cast(first, 'engine2d::CCBlendProtocol')
  eq(tolua.type(blend), 'engine2d::CCBlendProtocol', 'reached through the object behind the node')
  local value = blend:getBlendFunc()
  eq(tolua.type(value.src), 'GLenum', 'factors are opaque')
  eq(raises(function() value.src = 1 end), value_error('number', 'GLenum'))
  value.src = value.dst
  tolua.cast(second, 'engine2d::CCBlendProtocol'):setBlendFunc(value)
  local src, dst = fixtures.blendFunc(second)
  local _, firstDst = fixtures.blendFunc(first)
  eq(src, firstDst, 'the copied factor')
  eq(dst, firstDst, 'the destination factor')
  eq(raises(blend.setBlendFunc, blend, nil), argument_error('setBlendFunc', 2, 'nil', 'value'))
end)

case('a SelectorProtocol made by a script does nothing on every call', function()
  local node = engine2d.CCNode:node()
  for _, selector in ipairs({ engine2d.SelectorProtocol(), engine2d.SelectorProtocol:new_local() }) do
    selector:update(1)
    selector:tick(1)
    selector:callfunc()
    selector:callfunc(node)
    selector:callfunc(node, nil)
    selector:callfunc(node, io.stdout)
    selector:callfunc(node, node)
    selector:menuHandler(node)
    selector:eventHandler(nil)
    selector:selectorProtocolRetain()
    selector:selectorProtocolRelease()
  end
  local kept = engine2d.SelectorProtocol:new()
  kept:update(1)
  eq(raises(kept.callfunc, kept, node, 5), argument_error('callfunc', 2, 'engine2d::CCNode', '[no object]'))
end)

case('the accelerometer part of a layer keeps and lets go of the layer', function()
  local node = layer()
  local delegate = tolua.cast(node, 'engine2d::CCAccelerometerDelegate')
  eq(tolua.type(delegate), 'engine2d::CCAccelerometerDelegate', 'the delegate part')
  local count = node:retainCount()
  delegate:AccelerometerKeep()
  eq(node:retainCount(), count + 1, 'keep retains')
  delegate:AccelerometerDestroy()
  eq(node:retainCount(), count, 'destroy releases')
  eq(raises(delegate.AccelerometerDestroy, delegate),
    "refused 'AccelerometerDestroy': the script holds no reference to this object")
  delegate:didAccelerate(nil)
end)

case('the projection interface is a class of engine objects that no value can be viewed as', function()
  local class = engine2d.CCProjectionProtocol
  ok(class ~= nil and type(class.updateProjection) == 'function', 'registered with its one operation')
  eq(class.new, nil, 'not constructible')
  eq(tolua.cast(engine2d.CCNode:node(), 'engine2d::CCProjectionProtocol'), nil, 'a node is no projection')
  eq(raises(class.updateProjection, engine2d.CCNode:node()),
    argument_error('updateProjection', 1, 'engine2d::CCNode', 'engine2d::CCProjectionProtocol'))
end)

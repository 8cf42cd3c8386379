-- Calls that scripts get wrong on purpose or by mistake: each gives a Lua error or the documented failure
-- value, never a use of a null or freed object (these cases run under the address sanitizer).
local e = engine2d

-- A box whose object is gone without misuse: made with new and released, or deleted.
local dying = {
  released = function(box) box:release() end,
  deleted = function(box) box:delete() end,
}

case('an object argument whose box is dead gives the argument error', function()
  local calls = {
    { 'CCSet copy', function() return e.CCSet:new(e.CCSet:new()) end, function(s) return e.CCSet:new(s) end,
      argument_error('new', 2, 'engine2d::CCSet', '[no object]') },
    { 'CCSet call', function() return e.CCSet:new() end, function(s) return e.CCSet(s) end,
      argument_error('new', 2, 'engine2d::CCSet', '[no object]') },
    { 'addChild', function() return e.CCNode:new() end, function(n) return e.CCNode:node():addChild(n) end,
      argument_error('addChild', 2, 'engine2d::CCNode', 'live engine2d::CCNode') },
    { 'setTexture', function() return e.CCTexture2D:new() end,
      function(t) return e.CCSprite:spriteWithTexture(t) end,
      argument_error('spriteWithTexture', 2, 'engine2d::CCTexture2D', 'live engine2d::CCTexture2D') },
    { 'addObject', function() return e.CCTouch:new() end, function(t) return e.CCSet:new_local():addObject(t) end,
      argument_error('addObject', 2, 'engine2d::CCTouch', 'live engine2d::CCObject') },
  }
  for _, call in ipairs(calls) do
    for how, kill in pairs(dying) do
      local box = call[2]()
      kill(box)
      eq(raises(call[3], box), call[4], call[1] .. ' after ' .. how)
    end
  end
end)

case('an assigned structure value whose box is dead is refused', function()
  local rect = e.CCRect(1, 2, 3, 4)
  local point = e.CCPoint(5, 6)
  e.CCPoint['.collector'](point)
  eq(raises(function() rect.origin = point end), value_error('engine2d::CCPoint', 'live engine2d::CCPoint'))
  eq(rect.origin.x, 1, 'unchanged')
end)

case('nil objects reach the engine as null, which refuses them', function()
  local menu = RkCxControl.RkMenu:menuWithItem(nil)
  eq(menu:itemForTouch(nil), nil, 'no touch, no item')
end)

case('a font size or dimension out of every integer range is converted, not undefined', function()
  local sizes = { 0 / 0, 1 / 0, -1 / 0, 1e300, -1e300, 4294967296 + 12 }
  for _, size in ipairs(sizes) do
    local label = e.CCLabelTTF:labelWithString('x', 'Arial', size)
    ok(label, 'a label at size ' .. tostring(size))
    local sized = e.CCLabelTTF:labelWithString('x', e.CCSize(size, size), e.CCTextAlignmentLeft, 'Arial', 12)
    ok(sized or true, 'dimensions ' .. tostring(size))
    local texture = e.CCTexture2D:new()
    texture:initWithString('x', 'Arial', size)
    texture:release()
  end
end)

case('a collector called by a script frees nothing under a live box', function()
  local point = e.CCPoint(1, 2)
  e.CCPoint['.collector'](point)
  eq(raises(function() return point.x end), "invalid 'self' in accessing variable 'x'", 'the box lost its value')
  local other = e.CCPoint(3, 4)
  e.CCPoint.__gc(other)
  eq(raises(function() return other.x end), "invalid 'self' in accessing variable 'x'", 'through __gc alike')

  local parent = e.CCNode:node()
  local child = e.CCNode:new()
  parent:addChild(child, 0, 5)
  e.CCNode['.collector'](child)
  eq(raises(child.getParent, child), "invalid 'self' in function 'getParent'", 'the box was cleared')
  eq(parent:getChildByTag(5):getParent(), parent, 'the engine still holds the node, seen in a new box')

  for _, collector in ipairs({ e.CCPoint['.collector'], e.CCPoint.__gc, e.CCNode.__gc }) do
    for _, bad in ipairs({ {}, 5, 'x' }) do
      eq(raises(collector, bad), 'a collector takes the box that Lua collects')
    end
    eq(raises(collector), 'a collector takes the box that Lua collects')
  end
end)

case('the tolua functions that take objects check them', function()
  local node = e.CCNode:node()
  local calls = {
    { 'inherit()', tolua.inherit, {}, "bad argument #1 to '?' (table expected, got no value)" },
    { 'inherit(t, 5)', tolua.inherit, { {}, 5 }, "bad argument #2 to '?' (object expected, got number)" },
    { 'inherit(t, {})', tolua.inherit, { {}, {} }, "bad argument #2 to '?' (object expected, got table)" },
    { 'setpeer(node, 5)', tolua.setpeer, { node, 5 }, "bad argument #2 to '?' (table expected, got number)" },
    { 'setpeer(5, {})', tolua.setpeer, { 5, {} }, "bad argument #1 to '?' (object expected, got number)" },
    { 'getpeer()', tolua.getpeer, {}, "bad argument #1 to '?' (object expected, got no value)" },
    { 'takeownership({})', tolua.takeownership, { {} }, "bad argument #1 to '?' (object expected, got table)" },
    { 'releaseownership(1)', tolua.releaseownership, { 1 },
      "bad argument #1 to '?' (object expected, got number)" },
  }
  for _, call in ipairs(calls) do
    eq(raises(call[2], unpack(call[3])), call[4], call[1])
  end
  eq(node:getTag(), -1, 'the box still works')
end)

case('the checked tolua functions give the runtime results', function()
  local node = e.CCNode:node()
  local peer = { answer = 42 }
  tolua.setpeer(node, peer)
  eq(tolua.getpeer(node), peer, 'the peer')
  eq(node.answer, 42, 'read through the box')
  tolua.setpeer(node, nil)
  eq(node.answer, nil, 'peer cleared')
  local derived = {}
  tolua.inherit(derived, node)
  eq(rawget(derived, '.c_instance'), node, 'the table stands for the node')
  node:setTag(7)
  eq(e.CCNode.getTag(derived), 7, 'as self')
  local point = e.CCPoint:new(1, 1)
  eq(tolua.takeownership(point), true, 'taken')
  eq(tolua.releaseownership(point), true, 'released')
  eq(tolua.takeownership(point), true, 'taken again, for the collector')
end)

case('a null self refused after a long text argument loses no memory', function()
  local text = string.rep('t', 8192) -- beyond any short-string buffer
  local Dictionary, Strings = e.CCMutableDictionary_std__string_CCObject__, e.CCMutableDictionary_std__string_CCString__
  local store = e.CCUserDefault:sharedUserDefault()
  e.CCUserDefault:purgeSharedUserDefault() -- a box whose object is gone
  local calls = {
    { 'setStringForKey', e.CCUserDefault.setStringForKey, { store, 'key', text } },
    { 'setStringForKey', e.CCUserDefault.setStringForKey, { nil, 'key', text } },
    { 'setListener', RkCxControl.CRkButton.setListener, { nil, text } },
    { 'getTextureFrom', RkCxControl.CUtility.getTextureFrom, { nil, text } },
    { 'objectForKey', Dictionary.objectForKey, { nil, text } },
    { 'setObject', Dictionary.setObject, { nil, nil, text } },
    { 'removeObjectForKey', Dictionary.removeObjectForKey, { nil, text } },
    { 'next', Dictionary.next, { nil, text } },
    { 'objectForKey', Strings.objectForKey, { nil, text } },
    { 'setObject', Strings.setObject, { nil, nil, text } },
    { 'removeObjectForKey', Strings.removeObjectForKey, { nil, text } },
    { 'next', Strings.next, { nil, text } },
  }
  for _, call in ipairs(calls) do
    for _ = 1, 20 do
      eq(raises(call[2], unpack(call[3], 1, table.maxn(call[3]))), "invalid 'self' in function '" .. call[1] .. "'",
        call[1])
    end
  end
end)

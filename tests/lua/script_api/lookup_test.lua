-- The lookup of fields on boxes, which remembers what each class resolved: the order of peer table, own
-- fields and variables along the class chain, and every change that scripts make to class tables.
local e = engine2d
local CCNode = e.CCNode

case('fields added, replaced and removed in class tables are seen at once by boxes of derived classes', function()
  local scene = e.CCScene:node()
  eq(scene.lookupProbe, nil, 'absent before')
  function e.CCObject:lookupProbe() return 'object' end
  eq(scene:lookupProbe(), 'object', 'added to a base')
  e.CCObject.lookupProbe = function() return 'replaced' end
  eq(scene:lookupProbe(), 'replaced', 'replaced in place')
  function CCNode:lookupProbe() return 'node' end
  eq(scene:lookupProbe(), 'node', 'a nearer class shadows the base')
  CCNode.lookupProbe = nil
  eq(scene:lookupProbe(), 'replaced', 'the base again once the nearer one is removed')
  e.CCObject.lookupProbe = nil
  eq(scene.lookupProbe, nil, 'removed')
end)

case('a bound method wrapped by a script is called in its place, and restored', function()
  local bound = CCNode.getTag
  CCNode.getTag = function(self) return bound(self) + 100 end
  for _, box in ipairs({ CCNode:node(), e.CCScene:node() }) do
    box:setTag(1)
    eq(box:getTag(), 101, tolua.type(box) .. ' wrapped')
  end
  CCNode.getTag = bound
  eq(e.CCScene:node():getTag(), e.kCCNodeTagInvalid, 'restored')
end)

case('a peer field shadows methods and variables of its box only', function()
  local node = CCNode:node()
  node:setTag(4)
  node.getTag = function() return 'peer' end
  eq(node:getTag(), 'peer', 'the peer first')
  eq(CCNode.getTag(node), 4, 'the method itself')
  eq(CCNode:node():getTag(), e.kCCNodeTagInvalid, 'other boxes')
  local point = e.CCPointMake(1, 2)
  tolua.setpeer(point, { x = 'peer x' })
  eq(point.x, 'peer x', 'over a variable')
  point.x = 5
  eq(e.CCPoint['.get'].x(point), 5, 'the setter still writes the value')
end)

case('a variable of a class shadows a method of its base; a field of the class shadows its variable', function()
  local node = CCNode:node()
  local part = 'engine2d::SelectorProtocol'
  eq(tolua.type(node.__SelectorProtocol__), part, 'variable')
  e.CCObject.__SelectorProtocol__ = function() end
  eq(tolua.type(node.__SelectorProtocol__), part, 'the variable before the base method')
  CCNode.__SelectorProtocol__ = 'field'
  eq(node.__SelectorProtocol__, 'field', 'the own field before the variable')
  CCNode.__SelectorProtocol__ = nil
  e.CCObject.__SelectorProtocol__ = nil
  eq(tolua.type(node.__SelectorProtocol__), part, 'the variable again')
end)

case('a box of another class as self still fails the argument test after passing boxes', function()
  local node = CCNode:node()
  local sprite = e.CCSprite:new_local()
  eq(node:getTag(), e.kCCNodeTagInvalid, 'a node passes')
  eq(sprite:getTag(), e.kCCNodeTagInvalid, 'a sprite passes')
  local point = e.CCPointMake(1, 2)
  eq(raises(CCNode.getTag, point), argument_error('getTag', 1, 'engine2d::CCPoint', 'engine2d::CCNode'))
  eq(raises(e.CCSprite.setFlipX, node, true), argument_error('setFlipX', 1, 'engine2d::CCNode', 'engine2d::CCSprite'))
  eq(raises(CCNode.setPosition, node, node), argument_error('setPosition', 2, 'engine2d::CCNode', 'engine2d::CCPoint'))
  local released = CCNode:new()
  released:delete()
  eq(raises(CCNode.getTag, released), "invalid 'self' in function 'getTag'")
end)

case('an argument that passed boxes of one class passes derived and value boxes and fails others', function()
  local node, sprite = CCNode:node(), e.CCSprite:new_local()
  local fresh, made, size = e.CCPointMake(1, 2), e.CCPoint:new(3, 4), e.CCSizeMake(5, 6)
  tolua.takeownership(made) -- a box of the class itself, beside the fresh value's
  local setPosition = CCNode.setPosition
  for round = 1, 2 do -- the second round meets what the first one passed
    setPosition(node, fresh)
    setPosition(sprite, made)
    eq(sprite:getPosition().y, 4, 'a sprite placed, round ' .. round)
    setPosition(node, made)
    setPosition(sprite, fresh)
    eq(node:getPosition().x, 3, 'a node placed, round ' .. round)
    eq(raises(setPosition, node, size), argument_error('setPosition', 2, 'engine2d::CCSize', 'engine2d::CCPoint'))
    eq(raises(setPosition, fresh, fresh), argument_error('setPosition', 1, 'engine2d::CCPoint', 'engine2d::CCNode'))
  end
end)

case('numeric keys and texts that read as numbers never find class fields', function()
  local node = CCNode:node()
  eq(node[1], nil, 'no field 1')
  node[1] = 'one'
  eq(node[1], 'one', 'a number key goes to the peer')
  for _, key in ipairs({ '3', '0x10', ' 5 ' }) do
    e.CCScene[key] = 'class field'
    eq(rawget(e.CCScene, key), 'class field', 'stored in the class table')
    local scene = e.CCScene:node()
    eq(scene[key], nil, string.format('%q', key))
    eq(scene:getTag(), e.kCCNodeTagInvalid, 'methods are still found')
  end
end)

case('a class event called with a box of another class answers for that box, as the runtime does', function()
  local node, sprite, point = CCNode:node(), e.CCSprite:new_local(), e.CCPointMake(1, 2)
  local pointEvents, nodeEvents, spriteEvents = getmetatable(point), getmetatable(node), getmetatable(sprite)
  point.x = 1 -- the point class resolves its variable and its setter
  local cases = {
    { 'a box of the class', pointEvents.__index(point, 'x'), 1 },
    { 'a variable of another class', pointEvents.__index(node, 'x'), nil },
    { 'a method overridden below', nodeEvents.__index(sprite, 'setPosition'), e.CCSprite.setPosition },
    { 'a method of the base', spriteEvents.__index(node, 'setPosition'), CCNode.setPosition },
  }
  for _, c in ipairs(cases) do
    eq(c[2], c[3], c[1])
  end
  pointEvents.__newindex(node, 'x', 5)
  eq(node.x, 5, 'no setter of the point class for a node: its peer takes the value')
  eq(point.x, 1, 'the point keeps its value')
  spriteEvents.__newindex(point, 'y', 7)
  eq(point.y, 7, 'the point setter of the point itself')
end)

case('a peer is read with its own metamethods, and a cleared peer leaves the class fields', function()
  local node = CCNode:node()
  tolua.setpeer(node, setmetatable({}, { __index = function(_, key) return 'peer ' .. key end }))
  eq(node.getTag, 'peer getTag', 'the peer index event shadows the method')
  eq(node.__SelectorProtocol__, 'peer __SelectorProtocol__', 'and the variable')
  tolua.setpeer(node, nil)
  eq(node:getTag(), e.kCCNodeTagInvalid, 'the method again')
  tolua.setpeer(node, {})
  eq(node:getTag(), e.kCCNodeTagInvalid, 'an empty peer hides nothing')
  eq(tolua.type(node.__SelectorProtocol__), 'engine2d::SelectorProtocol', 'nor the variable')
end)

case('a table standing for a box is self of bound methods and of variables', function()
  local point = e.CCPointMake(3, 4)
  local standIn = {}
  tolua.inherit(standIn, point)
  eq(e.CCPoint['.get'].x(standIn), 3, 'getter')
  e.CCPoint['.set'].y(standIn, 9)
  eq(point.y, 9, 'setter')
  local node = CCNode:node()
  local derived = setmetatable({}, { __index = node })
  tolua.inherit(derived, node)
  derived:setTag(12)
  eq(node:getTag(), 12, 'a method found through the table, called with the table')
end)

case('getters and setters that are C closures with upvalues are called as closures', function()
  local point = e.CCPointMake(1, 2)
  local get, set = e.CCPoint['.get'], e.CCPoint['.set']
  get.lookupClosure = coroutine.wrap(function(_, key)
    while true do
      _, key = coroutine.yield('got ' .. key)
    end
  end)
  local written = {}
  set.lookupClosure = coroutine.wrap(function(_, value)
    while true do
      written[#written + 1] = value
      _, value = coroutine.yield()
    end
  end)
  for round = 1, 2 do -- resolved, then kept
    eq(point.lookupClosure, 'got lookupClosure', 'getter, round ' .. round)
    point.lookupClosure = round
  end
  eq(table.concat(written, ' '), '1 2', 'setter')
  eq(point.x, 1, 'the bound getter beside them')
  point.x = 3
  eq(point.x, 3, 'and the bound setter')
  get.lookupClosure, set.lookupClosure = nil, nil
end)

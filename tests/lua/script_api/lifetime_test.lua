-- Who owns what reaches Lua, and what a script sees of an object that is gone: every misuse is a Lua
-- error, never a use of freed memory (these cases run under the address sanitizer).
local CCNode = engine2d.CCNode

local REFUSED = "refused '%s': the script holds no reference to this object"

-- A node the engine destroys: made with new, held by a parent, released by the script, then removed.
local function destroyedByEngine(keep)
  local parent = CCNode:node()
  local node = CCNode:new()
  parent:addChild(node)
  local kept = keep(node)
  node:release()
  parent:removeChild(node, true)
  return node, kept
end

case('a box whose object the engine destroyed raises the self error', function()
  local node, part = destroyedByEngine(function(n) return n.__SelectorProtocol__ end)
  eq(raises(node.getTag, node), "invalid 'self' in function 'getTag'")
  eq(raises(node.retain, node), "invalid 'self' in function 'retain'")
  eq(raises(part.update, part, 1), "invalid 'self' in function 'update'", 'the selector part dies with the node')
  eq(raises(CCNode['.get'].__SelectorProtocol__, node), "invalid 'self' in accessing variable '__SelectorProtocol__'")
  eq(tolua.cast(node, 'engine2d::CCObject'), nil, 'nothing to view')
  local parent = CCNode:node()
  eq(raises(parent.addChild, parent, node), argument_error('addChild', 2, 'engine2d::CCNode', 'live engine2d::CCNode'))
  eq(parent:getChildren(), nil, 'the engine got nothing')
  local fresh = CCNode:node()
  ok(not rawequal(fresh, node), 'a new object at a reused address gets a new box')
end)

case('a box of a CCObject part dies with its node too', function()
  local node, asObject = destroyedByEngine(function(n) return tolua.cast(n, 'engine2d::CCObject') end)
  eq(raises(asObject.retainCount, asObject), "invalid 'self' in function 'retainCount'")
end)

case('release, autorelease and delete need references the script holds', function()
  local node = CCNode:node()
  eq(raises(node.release, node), REFUSED:format('release'), 'an autoreleased node belongs to its pool')
  eq(raises(node.autorelease, node), REFUSED:format('autorelease'))
  eq(raises(node.selectorProtocolRelease, node), REFUSED:format('selectorProtocolRelease'))
  local part = node.__SelectorProtocol__
  eq(raises(part.selectorProtocolRelease, part), REFUSED:format('selectorProtocolRelease'), 'through the part')
  eq(raises(node.delete, node), "refused 'delete': the engine still holds this object")
  node:retain()
  local count = node:retainCount()
  node:release()
  eq(node:retainCount(), count - 1, 'its own reference is released')
  part:selectorProtocolRetain()
  eq(node:retainCount(), count, 'the part retains the node for the script')
  part:selectorProtocolRelease()
  eq(node:retainCount(), count - 1, 'and releases it')
end)

case('delete destroys what only the script holds, and nothing the engine holds', function()
  local node = CCNode:new()
  node:delete()
  eq(raises(node.getTag, node), "invalid 'self' in function 'getTag'", 'deleted')
  local parent = CCNode:node()
  local child = CCNode:new()
  parent:addChild(child)
  eq(raises(child.delete, child), "refused 'delete': the engine still holds this object")
  eq(parent:getChildren() ~= nil and child:getParent(), parent, 'still a child')
  child:release()
  local object = engine2d.CCObject:new()
  object:retain()
  object:delete()
  eq(raises(object.retainCount, object), "invalid 'self' in function 'retainCount'", 'both references were the script\'s')
end)

case('singletons cannot be deleted from scripts', function()
  local scheduler = engine2d.CCScheduler:sharedScheduler()
  eq(raises(scheduler.delete, scheduler), "refused 'delete': the engine still holds this object")
  scheduler:tick(0)
  ok(tolua.takeownership(scheduler), 'marking a box is allowed')
  scheduler = nil
  collectgarbage()
  engine2d.CCScheduler:sharedScheduler():tick(0)
end)

case('a collected constructor box gives up its reference; the engine keeps what it holds', function()
  local parent = CCNode:node()
  local weak = setmetatable({}, { __mode = 'v' })
  do
    local child = CCNode()
    child:setTag(5)
    parent:addChild(child)
    weak.child = child
  end
  collectgarbage()
  eq(weak.child, nil, 'the box was collected')
  local child = parent:getChildByTag(5)
  eq(child:retainCount(), 1, 'only the parent holds the child now')
  parent:removeChild(child, true)
  eq(raises(child.getTag, child), "invalid 'self' in function 'getTag'", 'destroyed with its last reference')
end)

case('a collected constructor box destroys what nothing else holds', function()
  local asObject
  do
    local node = CCNode()
    asObject = tolua.cast(node, 'engine2d::CCObject')
  end
  collectgarbage()
  eq(raises(asObject.retainCount, asObject), "invalid 'self' in function 'retainCount'")
end)

case('marking an engine-owned box for collection frees nothing', function()
  local parent = CCNode:node()
  do
    local child = CCNode:node()
    child:setTag(8)
    parent:addChild(child)
    ok(tolua.takeownership(child), 'marked')
    tolua.takeownership(child:getPosition())
    tolua.takeownership(child.__SelectorProtocol__)
  end
  collectgarbage()
  eq(parent:getChildByTag(8):getTag(), 8, 'the child lives on')
end)

case('field and structure boxes do not outlive the value they point into', function()
  local rect = engine2d.CCRectMake(1, 2, 3, 4)
  local origin, size = rect.origin, rect.size
  origin.x = 7
  eq(rect.origin.x, 7, 'a field box writes into its owner')
  rect = nil
  collectgarbage()
  eq(raises(function() return origin.x end), "invalid 'self' in accessing variable 'x'")
  eq(raises(function() return size.width end), "invalid 'self' in accessing variable 'width'")
end)

case('tolua.cast views an object only as what it is', function()
  local node = CCNode:node()
  local asObject = tolua.cast(node, 'engine2d::CCObject')
  eq(tolua.cast(asObject, 'engine2d::CCScene'), nil, 'a node is no scene')
  eq(tolua.cast(asObject, 'engine2d::ccColor3B'), nil, 'nor a colour')
  eq(tolua.cast(engine2d.ccc3(1, 2, 3), 'engine2d::ccColor4B'), nil, 'colours of another layout')
  eq(tolua.type(tolua.cast(asObject, 'engine2d::CCNode')), 'engine2d::CCNode', 'back to the node')
  ok(rawequal(tolua.cast(node, 'const engine2d::CCNode'), node), 'a node is its own const view')
  eq(tolua.cast(nil, 'engine2d::CCNode'), nil, 'nil')
  -- Classes without members of their own still inherit the object model's methods.
  eq(tolua.cast(engine2d.ccc3(1, 2, 3), 'engine2d::CCEvent'), nil, 'a colour is no event')
  eq(tolua.cast(node, 'engine2d::CCString'), nil, 'a node is no string')
  eq(tolua.cast(engine2d.ccc3(1, 2, 3), 'engine2d::_ccCArray'), nil, 'nor an array')
  local text = fixtures.string('x')
  eq(tolua.type(tolua.cast(tolua.cast(text, 'engine2d::CCObject'), 'engine2d::CCString')), 'engine2d::CCString',
    'a string object is one')
end)

case('a parent set with setParent is cleared when the parent dies', function()
  local node = CCNode:node()
  local parent = CCNode:new()
  node:setParent(parent)
  eq(node:getParent(), parent, 'only stored')
  parent:delete()
  eq(node:getParent(), nil, 'the parent is gone')
  local first, second = CCNode:new(), CCNode:new()
  node:setParent(first)
  node:setParent(second)
  first:delete()
  eq(node:getParent(), second, 'the earlier parent no longer answers for it')
  second:delete()
  eq(node:getParent(), nil, 'cleared again')
end)

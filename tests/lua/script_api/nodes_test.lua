-- Nodes, objects and scenes: the tree, geometry rows, event handlers, descriptions.
local CCNode = engine2d.CCNode

case('children are added, found, reordered and removed', function()
  local parent = CCNode:node()
  eq(parent:getChildren(), nil, 'no children array before the first child')
  local a, b = CCNode:node(), CCNode:node()
  parent:addChild(a, 1, 10)
  parent:addChild(b, 2, 20)
  eq(tolua.type(parent:getChildren()), 'CCMutableArray<engine2d::CCNode*>', 'children array type')
  eq(parent:getChildByTag(20), b, 'by tag')
  eq(parent:getChildByTag(engine2d.kCCNodeTagInvalid), nil, 'the invalid tag finds nothing')
  parent:reorderChild(b, 0)
  eq(b:getZOrder(), 0, 'reordered')
  parent:removeChildByTag(10, true)
  eq(parent:getChildByTag(10), nil, 'removed by tag')
  eq(a:getParent(), nil, 'detached')
  b:removeFromParentAndCleanup(true)
  eq(parent:getChildByTag(20), nil, 'removed from parent')
end)

case('a node moves, scales, rotates and converts points', function()
  local node = CCNode:node()
  node:setPosition(engine2d.CCPointMake(10, 20))
  node:setContentSize(engine2d.CCSizeMake(100, 50))
  node:setAnchorPoint(engine2d.CCPoint(0.5, 0.5))
  node:setScaleX(2)
  node:setScaleY(2)
  node:setRotation(90.25)
  eq(node:getRotation(), 90.25, 'rotation')
  eq(node:getScale(), 2, 'scale')
  eq(node:getContentSize().width, 100, 'content size')
  eq(node:getAnchorPointInPixels().x, 50, 'anchor in pixels')
  node:setRotation(0)
  local rect = node:boundingBox()
  eq(tolua.type(rect), 'engine2d::CCRect', 'bounding box type')
  eq(rect.size.width, 200, 'scaled width')
  eq(rect.origin.x, 10 - 100, 'left edge around the anchor')
  local inside = node:convertToNodeSpace(engine2d.CCPointMake(10, 20))
  eq(inside.x, 50, 'the position is the anchor, 50 points in')
  local world = node:convertToWorldSpaceAR(engine2d.CCPointMake(0, 0))
  eq(world.x, 10, 'anchor-relative origin is the position')
  eq(tolua.type(node:nodeToParentTransform()), 'CCAffineTransform', 'transform type')
  eq(node:convertTouchToNodeSpace(nil).x, 0, 'a nil touch is refused')
end)

case('the node handler gets enter and exit, and a second handler replaces the first', function()
  local node = CCNode:node()
  local events = {}
  local first = setmetatable({}, { __mode = 'v' })
  first[1] = function(event) table.insert(events, 'first ' .. event) end
  node:registerScriptHandler(first[1])
  node:onEnter()
  ok(node:getIsRunning(), 'running after enter')
  node:onExit()
  node:registerScriptHandler(function(event) table.insert(events, 'second ' .. event) end)
  node:onEnter()
  node:onExit()
  node:unregisterScriptHandler()
  node:onEnter()
  node:onExit()
  eq(table.concat(events, ','), 'first 0,first 1,second 0,second 1', 'events')
  collectgarbage()
  eq(first[1], nil, 'the replaced function was let go')
end)

case('objects count their references and compare by identity', function()
  local node = CCNode:node()
  local count = node:retainCount()
  node:retain()
  eq(node:retainCount(), count + 1, 'retain')
  node:release()
  eq(node:retainCount(), count, 'release')
  ok(node:isEqual(node), 'identity')
  ok(not node:isEqual(CCNode:node()), 'another node')
  ok(not node:isEqual(nil), 'nil')
  eq(node:copy(), nil, 'a node does not copy')
  local object = engine2d.CCObject:new()
  ok(object:isSingleRefrence(), 'a new object has one reference')
  object:release()
end)

case('user data, description, visibility and the relative anchor', function()
  local node = CCNode:node()
  node:setTag(9)
  eq(node:description(), '<CCNode | Tag = 9>', 'description')
  node:setUserData(io.stdout)
  eq(type(node:getUserData()), 'userdata', 'user data kept')
  node:setUserData(nil)
  eq(node:getUserData(), nil, 'cleared')
  node:setIsVisible(false)
  eq(node:getIsVisible(), false, 'visibility')
  node:setIsRelativeAnchorPoint(false)
  eq(node:getIsRelativeAnchorPoint(), false, 'relative anchor')
  eq(node:convertToRGBAProtocol(), nil, 'a plain node has no colour')
  eq(node:convertToLabelProtocol(), nil, 'nor a label')
  eq(tolua.type(node:getCamera()), 'engine2d::CCCamera', 'camera made on first use')
end)

case('scenes', function()
  local scene = engine2d.CCScene:node()
  eq(scene:getSceneType(), 1, 'plain scene type')
  eq(scene:getMultiTouchSupported(), false, 'multi-touch off')
  scene:setMultiTouchSupported(true)
  eq(scene:getMultiTouchSupported(), true, 'multi-touch on')
  local fresh = engine2d.CCScene:new()
  fresh:setContentSize(engine2d.CCSizeMake(-1, -1))
  eq(fresh:getAnchorPoint().x, 0.5, 'centred anchor')
  ok(fresh:init(), 'init')
  eq(fresh:getContentSize().width, scene:getContentSize().width, 'init takes the window size, as node does')
  fresh:release()
end)

case('nil reaches every object and text parameter as null, which the engine refuses', function()
  local node = engine2d.CCNode:node()
  local scheduler = engine2d.CCScheduler:sharedScheduler()
  local selector = engine2d.SelectorProtocol()
  local rows = {
    function() eq(node:runAction(nil), nil, 'runAction') end,
    function() node:stopAction(nil) end,
    function() node:reorderChild(nil, 1) end,
    function() node:removeChild(nil, true) end,
    function() node:setGrid(nil) end,
    function() eq(node:getGrid(), nil, 'getGrid') end,
    function() eq(node:convertTouchToNodeSpaceAR(nil).y, 0, 'touch') end,
    function() eq(engine2d.CCCopying.copyWithZone(node, nil), nil, 'copyWithZone') end,
    function() scheduler:scheduleUpdateForTarget(nil, 0, false) end,
    function() scheduler:unscheduleUpdateForTarget(nil) end,
    function() scheduler:unscheduleAllSelectorsForTarget(nil) end,
    function() selector:callfunc(nil) end,
    function() selector:menuHandler(nil) end,
    function() ok(engine2d.CCTimer():initWithScriptFuncName(nil, 1), 'timer without a name') end,
  }
  for _, row in ipairs(rows) do
    row()
  end
  scheduler:tick(0)
end)

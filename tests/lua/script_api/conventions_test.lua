-- The wrapper conventions on the bound classes: argument tests and their texts, overload chains, self
-- tests, variables, out-parameters, results and box identity, the class tree.
local CCNode = engine2d.CCNode

case('the argument test of each parameter kind names what it got and what it expected', function()
  local node = CCNode:node()
  local rows = {
    { function() CCNode.node() end, argument_error('node', 1, '[no object]', 'engine2d::CCNode') },
    { function() CCNode.node(engine2d.CCScene) end,
      argument_error('node', 1, 'class engine2d::CCScene', 'engine2d::CCNode') },
    { function() node:addChild(io.stdout) end, argument_error('addChild', 2, '[undefined]', 'engine2d::CCNode') },
    { function() node:addChild(engine2d.ccc3(1, 2, 3)) end,
      argument_error('addChild', 2, 'engine2d::ccColor3B', 'engine2d::CCNode') },
    { function() node:setPosition(nil) end, argument_error('setPosition', 2, 'nil', 'value') },
    { function() node:setPosition() end, argument_error('setPosition', 2, '[no object]', 'engine2d::CCPoint') },
    { function() node:setTag(true) end, argument_error('setTag', 2, 'boolean', 'number') },
    { function() node:setTag('twelve') end, argument_error('setTag', 2, 'string', 'number') },
    { function() node:setIsVisible(1) end, argument_error('setIsVisible', 2, 'number', 'boolean') },
    { function() node:registerScriptHandler(nil) end, argument_error('registerScriptHandler', 2, 'nil', 'value') },
    { function() node:registerScriptHandler(5) end,
      argument_error('registerScriptHandler', 2, 'number', '[not function]') },
    { function() node:getTag(nil) end, argument_error('getTag', 2, 'nil', '[no object]') },
    { function() CCNode.getTag(engine2d.CCScene) end,
      argument_error('getTag', 1, 'class engine2d::CCScene', 'engine2d::CCNode') },
    { function() engine2d.ccc3(1, 2) end, argument_error('ccc3', 3, '[no object]', 'number') },
  }
  for i, row in ipairs(rows) do
    eq(raises(row[1]), row[2], 'row ' .. i)
  end
end)

case('values that pass the tests convert: numeric text, nil objects, nil booleans', function()
  local node = CCNode:node()
  node:setTag('12')
  eq(node:getTag(), 12, 'tag from text')
  node:setTag(2.9)
  eq(node:getTag(), 2, 'truncated')
  node:setTag(-2.9)
  eq(node:getTag(), -2, 'truncated toward zero')
  node:addChild(nil)
  eq(node:getChildren(), nil, 'a nil child reaches the engine as null, which it refuses')
  node:setParent(nil)
  eq(node:getParent(), nil, 'parent')
end)

case('a nil self raises the self error with the Lua name after the arguments were converted', function()
  local child = CCNode:node()
  eq(raises(CCNode.addChild, nil, child), "invalid 'self' in function 'addChild'")
  eq(raises(engine2d.CCObject.release, nil), "invalid 'self' in function 'release'")
  eq(raises(engine2d.ccColor3B['.get'].r, nil), "invalid 'self' in accessing variable 'r'")
  eq(raises(CCNode['.get'].__SelectorProtocol__, nil), "invalid 'self' in accessing variable '__SelectorProtocol__'")
  local handler = setmetatable({}, { __mode = 'v' })
  handler[1] = function() end
  eq(raises(CCNode.registerScriptHandler, nil, handler[1]), "invalid 'self' in function 'registerScriptHandler'")
  collectgarbage()
  ok(handler[1] ~= nil, 'the function was kept under its reference id before the self test')
end)

case('overloads are tried from the last registered; only the first raises', function()
  local parent = CCNode:node()
  local child = CCNode:node()
  child:setTag(3)
  child:setVertexZ(0)
  parent:addChild(child)
  eq(child:getTag(), 3, 'one argument keeps the tag')
  parent:removeChild(child, false)
  parent:addChild(child, 5)
  eq(child:getZOrder(), 5, 'two arguments set z')
  eq(child:getTag(), 3, 'and keep the tag')
  parent:removeChild(child, false)
  parent:addChild(child, 6, 7)
  eq(child:getZOrder(), 6, 'three arguments set z')
  eq(child:getTag(), 7, 'and the tag')
  eq(raises(parent.addChild, parent, child, 1, 2, 3), argument_error('addChild', 3, 'number', '[no object]'))
  eq(raises(parent.addChild, parent, child, 'front'), argument_error('addChild', 3, 'string', '[no object]'))
  parent:setScale(2)
  eq(parent:getScale(), 2, 'setScale, registered twice')
  eq(raises(parent.setScale, parent, {}), argument_error('setScale', 2, 'table', 'number'))
end)

case('variables test their values and copy structures', function()
  local colour = engine2d.ccc3(1, 2, 3)
  eq(raises(function() colour.r = 'red' end), value_error('string', 'number'))
  local rect = engine2d.CCRect:new_local(0, 0, 1, 1)
  eq(raises(function() rect.origin = nil end), value_error('nil', 'value'))
  eq(raises(function() rect.origin = engine2d.CCSize(1, 1) end), value_error('engine2d::CCSize', 'engine2d::CCPoint'))
end)

case("a field assignment's error carries the position of the script's line", function()
  local v = engine2d.CCPointMake(1, 2)
  local line = debug.getinfo(1, 'l').currentline + 1
  local ok, err = pcall(function() v.x = {} end)
  eq(ok, false, 'refused')
  eq(string.match(err, '^[^\n]-conventions_test%.lua:(%d+): '), tostring(line), 'the line of the assignment')
  eq(raises(function() v.x = {} end), value_error('table', 'number'), 'then the text')
end)

case('a getter returns a copy by value and the same box for the same object', function()
  local child = CCNode:node()
  child:setTag(4)
  local position = child:getPosition()
  position.x = 50
  eq(child:getPosition().x, 0, 'the node did not move')
  ok(child:getPosition() ~= child:getPosition(), 'two copies')
  child:setPosition(position)
  eq(child:getPosition().x, 50, 'the changed copy passed back')
  do
    local scene = engine2d.CCScene:node()
    scene:retain()
    scene:addChild(child)
  end
  collectgarbage() -- the scene's box is gone; the next push of the scene makes a new one
  local parent = child:getParent()
  eq(tolua.type(parent), 'engine2d::CCNode', 'pushed as the declared type')
  ok(rawequal(parent, child:getParent()), 'the same box while it is referenced')
  local scene = tolua.cast(parent, 'engine2d::CCScene')
  ok(rawequal(scene, parent), 'the box takes the more special type of its family')
  eq(tolua.type(parent), 'engine2d::CCScene', 'retyped')
  eq(parent:getSceneType(), engine2d.ccNormalScene, 'a scene row')
  eq(parent:getChildByTag(4), child, 'the child is found by tag')
  parent:release()
end)

case('a node and its CCObject part are two boxes of one object', function()
  local node = CCNode:node()
  local asObject = tolua.cast(node, 'engine2d::CCObject')
  eq(tolua.type(asObject), 'engine2d::CCObject', 'type')
  ok(not rawequal(asObject, node), 'the two class families keep their own boxes')
  ok(asObject:isEqual(node), 'one object')
  eq(tolua.type(tolua.cast(asObject, 'engine2d::CCNode')), 'engine2d::CCNode', 'and back')
end)

case('every class reaches all of its registered ancestors', function()
  local node = CCNode:node()
  -- CCNode is registered before CCObject and CCCopying, yet it is both.
  eq(engine2d.CCCopying.copyWithZone(node, nil), nil, 'a node is a CCCopying (that copies nothing)')
  local scene = engine2d.CCScene:node()
  ok(engine2d.CCObject.isEqual(scene, scene), 'a scene is a CCObject')
  eq(scene.retainCount, engine2d.CCObject.retainCount, 'methods of the bases are found')
end)

case('a second base is reached only through its base-cast variable', function()
  local node = CCNode:node()
  local scheduler = engine2d.CCScheduler:sharedScheduler()
  eq(raises(scheduler.pauseTarget, scheduler, node),
    argument_error('pauseTarget', 2, 'engine2d::CCNode', 'engine2d::SelectorProtocol'))
  local part = node.__SelectorProtocol__
  eq(tolua.type(part), 'engine2d::SelectorProtocol', 'base-cast type')
  scheduler:pauseTarget(part)
  scheduler:resumeTarget(part)
  eq(tolua.type(tolua.cast(part, 'engine2d::CCNode')), 'engine2d::CCNode', 'the part views its node')
  ok(tolua.cast(part, 'engine2d::CCNode'):isEqual(node), 'the same node')
end)

case('undeclared fields and read-only variables go to the box peer', function()
  local node = CCNode:node()
  node.score = 5
  eq(node.score, 5, 'peer field')
  eq(CCNode:node().score, nil, 'only on that box')
  node.__SelectorProtocol__ = 'shadow'
  eq(node.__SelectorProtocol__, 'shadow', 'read-only variable shadowed in the peer')
  eq(tolua.type(CCNode['.get'].__SelectorProtocol__(node)), 'engine2d::SelectorProtocol', 'native getter intact')
end)

case('out-parameters take a number each and come back as extra results', function()
  local camera = engine2d.CCCamera:new_local()
  local x, y, z, extra = camera:getEyeXYZ(9, 9, 9)
  eq(x, 0, 'x') eq(y, 0, 'y') near(z, 2 ^ -23, 'z', 1e-12) eq(extra, nil, 'three results')
  camera:setUpXYZ(1, 2, 3)
  eq(select('#', camera:getUpXYZ(0, 0, 0)), 3, 'result count')
  eq(select(3, camera:getUpXYZ(0, 0, 0)), 3, 'third')
  eq(raises(camera.getEyeXYZ, camera, 0, 0), argument_error('getEyeXYZ', 4, '[no object]', 'number'))
  eq(camera:description(), '<CCCamera | center = (0.00,0.00,0.00)>', 'description freed after the copy')
end)

case('class tables: constants, callable constructors, non-callable classes', function()
  eq(engine2d.kCCNodeTagInvalid, -1, 'constant')
  eq(engine2d.kCCNodeOnExit, 1, 'constant')
  eq(CC_DIRECTOR_FPS_INTERVAL, 0.5, 'switch in the global table')
  eq(CC_USES_VBO, 1, 'switch')
  eq(engine2d.CC_USES_VBO, nil, 'not in the module')
  eq(tolua.type(CCNode()), 'engine2d::CCNode', 'calling the class table')
  eq(raises(function() local s = engine2d.CCScheduler() end), 'Attempt to call a non-callable object.', 'no .call')
  eq(raises(CCNode.new_local, CCNode, 1), argument_error('new', 2, 'number', '[no object]'))
end)

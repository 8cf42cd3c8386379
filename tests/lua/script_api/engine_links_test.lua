-- The links one engine object keeps to another that a script can let die first: a script keeps one
-- object, lets its partner go, lets frames pass (the autorelease pool drains between them) and then uses
-- the one it kept. Each ends in a documented value or a live object, never in freed memory (these cases
-- run under the address sanitizer).
local e = engine2d
local CCNode = e.CCNode
local director, scene = runNewScene()

local BALL = os.tmpname() .. 'ball.png'
ok(fixtures.writePng(BALL, 16, 16, 255, 0, 0, 255), 'fixture written')

-- The script's own reference to a value made by an autoreleasing creator.
local function kept(object)
  object:retain()
  return object
end

-- Three frames of the director: the pool drains, what nothing holds is gone.
local function letFramesPass()
  fixtures.frames(3)
  collectgarbage()
end

-- Actions started by the script on a node that only the pool holds: the target is cleared when the node
-- dies, and a step without a target changes nothing.
local function moveBy()
  return e.CCMoveBy:actionWithDuration(1, e.CCPointMake(10, 10))
end

local wrappers = {
  { 'a move', moveBy },
  { 'a speed action', function() return e.CCSpeed:actionWithAction(moveBy(), 2) end },
  { 'a repeat', function() return e.CCRepeat:actionWithAction(moveBy(), 3) end },
  { 'a repeat without end', function() return e.CCRepeatForever:actionWithAction(moveBy()) end },
  { 'a sequence', function() return e.CCSequence:actionOneTwo(moveBy(), moveBy()) end },
  { 'a spawn', function() return e.CCSpawn:actionOneTwo(moveBy(), e.CCRotateBy:actionWithDuration(1, 90)) end },
  { 'an ease', function() return e.CCEaseIn:actionWithAction(moveBy(), 2) end },
  { 'a reversed move', function() return moveBy():reverse() end },
  { 'a reversed time', function() return e.CCReverseTime:actionWithAction(moveBy()) end },
  { 'a fade', function() return e.CCFadeIn:actionWithDuration(1) end },
  { 'an orbit camera', function() return e.CCOrbitCamera:actionWithDuration(1, 1, 0, 0, 90, 0, 0) end },
  { 'a grid action', function() return e.CCWaves3D:actionWithWaves(2, 5, e.ccg(4, 4), 1) end },
  { 'a progress action', function() return e.CCProgressTo:actionWithDuration(1, 50) end },
}

local starts = {
  { 'startWithTarget', function(action) action:startWithTarget(CCNode:node()) end },
  { 'setTarget', function(action) action:setTarget(CCNode:node()) end },
  { 'setOriginalTarget', function(action) action:setOriginalTarget(CCNode:node()) end },
}

for _, wrapper in ipairs(wrappers) do
  for _, start in ipairs(starts) do
    case(wrapper[1] .. ' whose node, given by ' .. start[1] .. ', dies first', function()
      local action = kept(wrapper[2]())
      start[2](action)
      letFramesPass()
      eq(action:getTarget(), nil, 'the target is cleared')
      eq(action:getOriginalTarget(), nil, 'and the original target')
      action:step(0.1)
      action:update(0.5)
      action:stop()
      action:release()
    end)
  end
end

case('an action that a node ran, kept while the node is cleaned up and dies', function()
  local node = CCNode:node()
  scene:addChild(node)
  local action = kept(e.CCSequence:actionOneTwo(moveBy(), e.CCRepeatForever:actionWithAction(moveBy())))
  node:runAction(action)
  fixtures.frames(1)
  node:removeFromParentAndCleanup(true)
  letFramesPass()
  eq(action:getOriginalTarget(), nil, 'cleared with the node')
  action:step(0.1)
  eq(e.CCActionManager:sharedManager():getActionByTag(1, CCNode:node()), nil, 'the manager holds nothing of it')
  action:release()
end)

case('the follow action keeps the node it follows', function()
  local followed = CCNode:node()
  local follow = kept(e.CCFollow:actionWithTarget(followed))
  followed = nil
  letFramesPass()
  follow:startWithTarget(CCNode:node())
  eq(follow:isDone(), true, 'the followed node is held, and not running')
  follow:step(0.1)
  letFramesPass()
  follow:step(0.1)
  follow:release()
end)

case('a call-function action keeps its script function name, and calls it with its target or nil', function()
  local senders = {}
  engineLinksCalled = function(sender) table.insert(senders, sender or 'nil') end
  local call = kept(e.CCCallFuncN:actionWithScriptFuncName('engineLinksCalled'))
  local node = CCNode:node()
  call:startWithTarget(node)
  eq(senders[1], node, 'called with the node')
  node = nil
  letFramesPass()
  call:execute()
  eq(senders[2], 'nil', 'the dead target is not passed on')
  call:release()
  engineLinksCalled = nil
end)

case('an ease given a new inner action by a call-back of the one it runs', function()
  local node = kept(CCNode:node())
  local ease
  engineLinksReplace = function() ease:initWithAction(moveBy(), 2) end
  local inner = e.CCSequence:actionOneTwo(e.CCCallFuncN:actionWithScriptFuncName('engineLinksReplace'), moveBy())
  ease = kept(e.CCEaseIn:actionWithAction(inner, 2))
  inner = nil
  ease:startWithTarget(node)
  letFramesPass()
  ease:step(0.5)
  ease:step(0.5)
  eq(ease:getTarget(), node, 'still on its node')
  ease:release()
  node:release()
  engineLinksReplace = nil
end)

-- Sprites and the batch node they were made for.
local function batchNode()
  return e.CCSpriteBatchNode:batchNodeWithFile(BALL)
end

local sprites = {
  { 'made for a batch node, which never took it', function(b)
      return e.CCSprite:spriteWithBatchNode(b, e.CCRectMake(0, 0, 8, 8))
    end, 0 },
  { 'added to a batch node, which removes it when it dies', function(b)
      local s = e.CCSprite:spriteWithBatchNode(b, e.CCRectMake(0, 0, 8, 8))
      b:addChild(s)
      return s
    end, nil },
}

for _, row in ipairs(sprites) do
  case('a sprite ' .. row[1], function()
    local sprite = kept(row[2](batchNode()))
    letFramesPass()
    eq(sprite:getSpriteBatchNode(), nil, 'the batch node is cleared')
    local atlas = sprite:getTextureAtlas()
    eq(atlas and atlas:getTotalQuads(), row[3], 'the atlas is held, with the quads it had, or let go with the batch node')
    sprite:setPosition(e.CCPointMake(3, 4))
    sprite:updateTransform()
    sprite:setOpacity(10)
    sprite:setSpriteBatchNode(nil)
    sprite:setTextureAtlas(nil)
    eq(sprite:getTextureAtlas(), nil, 'cleared by the script')
    sprite:release()
  end)
end

-- Nodes that a node keeps as children and as fields: a script that removes one from its owner leaves the
-- field alive.
local function sprite()
  return e.CCSprite:spriteWithFile(BALL)
end

local fields = {
  { 'the label of a menu item', function()
      local label = e.CCLabelTTF:labelWithString('a', 'Arial', 12)
      return e.CCMenuItemLabel:itemWithLabel(label), label
    end, function(item)
      item:setString('b')
      item:setIsEnabled(false)
      item:selected()
      item:activate()
    end },
  { 'the image of a sprite menu item', function()
      local normal = sprite()
      return e.CCMenuItemSprite:itemFromNormalSprite(normal, sprite()), normal
    end, function(item)
      item:selected()
      item:unselected()
      item:setOpacity(20)
      item:setIsEnabled(false)
      eq(item:getOpacity(), 20, 'told its images')
    end },
  { 'the sprite of a render texture', function()
      local target = e.CCRenderTexture:renderTextureWithWidthAndHeight(16, 16)
      return target, target:getSprite()
    end, function(target)
      target:beginWithClear(1, 0, 0, 1)
      target:endToLua()
      eq(target:getSprite():getContentSize().width, 16, 'the sprite lives')
      ok(target:getSprite():getTexture():getName() > 0, 'and its texture')
    end },
  { 'the ribbon of a motion streak', function()
      local streak = e.CCMotionStreak:streakWithFade(1, 1, BALL, 4, 8, e.ccc4(255, 255, 255, 255))
      scene:addChild(streak)
      return streak, streak:getRibbon()
    end, function(streak)
      streak:setPosition(e.CCPointMake(50, 50))
      fixtures.frames(2)
      ok(streak:getTexture() ~= nil, 'the ribbon lives')
      streak:removeFromParentAndCleanup(true)
    end },
  { 'the sprite of a progress timer', function()
      local timer = e.CCProgressTimer:progressWithFile(BALL)
      scene:addChild(timer)
      return timer, timer:getSprite()
    end, function(timer)
      timer:setPercentage(40)
      fixtures.frames(1)
      ok(timer:getSprite():getTexture() ~= nil, 'the sprite lives')
      timer:removeFromParentAndCleanup(true)
    end },
}

for _, row in ipairs(fields) do
  case(row[1] .. ', removed by the script', function()
    local owner, part = row[2]()
    owner = kept(owner)
    part:removeFromParentAndCleanup(true)
    part = nil
    letFramesPass()
    row[3](owner)
    owner:release()
  end)
end

case('the selected item of a menu that dies while the menu tracks it', function()
  local item = e.CCMenuItemSprite:itemFromNormalSprite(sprite(), sprite())
  local menu = e.CCMenu:menuWithItem(item)
  scene:addChild(menu)
  local activated = 0
  item:registerScriptHandler(function() activated = activated + 1 end)
  local touch = e.CCTouch(0, 480, 320)
  eq(menu:ccTouchBegan(touch, nil), true, 'tracking')
  menu:removeChild(item, true)
  item = nil
  letFramesPass()
  menu:ccTouchMoved(touch, nil)
  menu:ccTouchEnded(touch, nil)
  eq(activated, 0, 'nothing is activated')
  eq(menu:ccTouchBegan(touch, nil), false, 'no item left to track')
  menu:removeFromParentAndCleanup(true)
end)

-- Links the engine holds already: what the script lets go of lives on while the engine uses it, and dies
-- once the engine lets go of it.
local function touchPart(layer)
  return tolua.cast(layer, 'engine2d::CCTouchDelegate')
end

local held = {
  { 'a scheduled update target', CCNode, function(node)
      e.CCScheduler:sharedScheduler():scheduleUpdateForTarget(node.__SelectorProtocol__, 0, false)
    end, function(node) e.CCScheduler:sharedScheduler():unscheduleUpdateForTarget(node.__SelectorProtocol__) end },
  { 'a targeted touch delegate', e.CCLayer, function(layer)
      e.CCTouchDispatcher:sharedDispatcher():addTargetedDelegate(touchPart(layer), 0, true)
    end, function(layer) e.CCTouchDispatcher:sharedDispatcher():removeDelegate(touchPart(layer)) end },
  { 'a standard touch delegate', e.CCLayer, function(layer)
      e.CCTouchDispatcher:sharedDispatcher():addStandardDelegate(touchPart(layer), 0)
    end, function(layer) e.CCTouchDispatcher:sharedDispatcher():removeDelegate(touchPart(layer)) end },
  { 'a keypad delegate', e.CCLayer, function(layer)
      e.CCKeypadDispatcher:sharedDispatcher():addDelegate(layer.__CCKeypadDelegate__)
    end, function(layer) e.CCKeypadDispatcher:sharedDispatcher():removeDelegate(layer.__CCKeypadDelegate__) end },
  { 'the scene of a transition', e.CCScene, function(incoming)
      engineLinksTransition = kept(e.CCTransitionFade:transitionWithDuration(1, incoming))
    end, function()
      engineLinksTransition:release()
      engineLinksTransition = nil
    end },
}

for _, row in ipairs(held) do
  case(row[1] .. ' lives while the engine holds it', function()
    local node = row[2]:node()
    node:setTag(77)
    row[3](node)
    letFramesPass()
    eq(node:getTag(), 77, 'alive')
    row[4](node)
    letFramesPass()
    eq(raises(node.getTag, node), "invalid 'self' in function 'getTag'", 'let go')
  end)
end

case('a text field attached to the IME dies: the dispatcher forgets it', function()
  local field = e.CCTextFieldTTF:textFieldWithPlaceHolder('x', 'Arial', 12)
  ok(field:attachWithIME(), 'attached')
  field = nil
  letFramesPass()
  local dispatcher = CCIMEDispatcher:sharedDispatcher()
  dispatcher:dispatchInsertText('a', 1)
  dispatcher:dispatchDeleteBackward()
end)

case('setParent refuses a loop of parents', function()
  local a, b = CCNode:node(), CCNode:node()
  a:setParent(b)
  b:setParent(a)
  eq(b:getParent(), nil, 'refused')
  a:setParent(a)
  eq(a:getParent(), b, 'not its own parent')
  a:setParent(nil)
  eq(a:getParent(), nil, 'cleared')
end)

-- The deepest tree, as the README states it: every walk of the engine over it runs under the Lua host.
local MAX_DEPTH = 1000

case('a chain of nodes as deep as a tree may be enters, draws, exits, cleans up and dies', function()
  local root = CCNode:node()
  local deepest, depth = root, 2
  while depth < MAX_DEPTH do
    local child = CCNode:node()
    deepest:addChild(child)
    deepest, depth = child, depth + 1
  end
  deepest:setTag(5)
  scene:addChild(root)
  eq(deepest:getIsRunning(), true, 'entered')
  deepest:runAction(moveBy())
  fixtures.frames(2)
  local refused = CCNode:node()
  deepest:addChild(refused)
  eq(refused:getParent(), nil, 'a node one deeper is refused')
  root:retain()
  root:removeFromParentAndCleanup(true)
  eq(deepest:getIsRunning(), false, 'exited')
  deepest:addChild(refused)
  eq(refused:getParent(), deepest, 'a leaf fits once the chain is off the scene')
  root:release()
  eq(raises(deepest.getTag, deepest), "invalid 'self' in function 'getTag'", 'destroyed')
  eq(refused:getParent(), nil, 'the leaf the pool still holds has no parent')
end)

-- Every action class that the script API registers, run by the manager on a sprite that then dies while
-- the script keeps the action: its target is cleared, and step, update, stop and a start on no node change
-- nothing.
local e = engine2d
local registry = debug.getregistry()
local director, scene = runNewScene()

local BALL = os.tmpname() .. 'ball.png'
ok(fixtures.writePng(BALL, 16, 16, 255, 0, 0, 255), 'fixture written')

targetGoneCalled = function() end

local function interval()
  return e.CCMoveBy:actionWithDuration(1, e.CCPointMake(10, 10))
end

local function animation()
  local frames = e.CCAnimation:animation()
  frames:addFrameWithFileName(BALL)
  return frames
end

-- A class made with its bound constructor, handed to the pool as the creators' results are.
local function made(class)
  return function() return e[class]:new():autorelease() end
end

local grid = e.ccg(4, 4)
local function waves()
  return e.CCWaves3D:actionWithWaves(2, 5, grid, 1)
end

-- The action of each class, or the reason a script cannot make one.
local makers = {
  CCAction = function() return e.CCAction:action() end,
  CCFiniteTimeAction = made('CCFiniteTimeAction'),
  CCActionInterval = function() return e.CCActionInterval:actionWithDuration(1) end,
  CCActionInstant = made('CCActionInstant'),
  CCActionCamera = made('CCActionCamera'),
  CCOrbitCamera = function() return e.CCOrbitCamera:actionWithDuration(1, 1, 0, 0, 90, 0, 0) end,
  CCRepeatForever = function() return e.CCRepeatForever:actionWithAction(interval()) end,
  CCSpeed = function() return e.CCSpeed:actionWithAction(interval(), 2) end,
  CCFollow = function() return e.CCFollow:actionWithTarget(e.CCNode:node()) end,
  CCSequence = function() return e.CCSequence:actionOneTwo(interval(), interval()) end,
  CCSpawn = function() return e.CCSpawn:actionOneTwo(interval(), e.CCRotateBy:actionWithDuration(1, 90)) end,
  CCRepeat = function() return e.CCRepeat:actionWithAction(interval(), 3) end,
  CCReverseTime = function() return e.CCReverseTime:actionWithAction(interval()) end,
  CCDelayTime = function() return e.CCDelayTime:actionWithDuration(1) end,
  CCRotateTo = function() return e.CCRotateTo:actionWithDuration(1, 90) end,
  CCRotateBy = function() return e.CCRotateBy:actionWithDuration(1, 90) end,
  CCMoveTo = function() return e.CCMoveTo:actionWithDuration(1, e.CCPointMake(10, 10)) end,
  CCMoveBy = interval,
  CCJumpBy = function() return e.CCJumpBy:actionWithDuration(1, e.CCPointMake(10, 0), 5, 2) end,
  CCJumpTo = function() return e.CCJumpTo:actionWithDuration(1, e.CCPointMake(10, 0), 5, 2) end,
  CCBezierBy = 'no script can make a Bezier configuration',
  CCBezierTo = 'no script can make a Bezier configuration',
  CCScaleTo = function() return e.CCScaleTo:actionWithDuration(1, 2) end,
  CCScaleBy = function() return e.CCScaleBy:actionWithDuration(1, 2) end,
  CCBlink = function() return e.CCBlink:actionWithDuration(1, 3) end,
  CCFadeIn = function() return e.CCFadeIn:actionWithDuration(1) end,
  CCFadeOut = function() return e.CCFadeOut:actionWithDuration(1) end,
  CCFadeTo = function() return e.CCFadeTo:actionWithDuration(1, 100) end,
  CCTintTo = function() return e.CCTintTo:actionWithDuration(1, 10, 20, 30) end,
  CCTintBy = 'no script can pass its GLshort deltas',
  CCAnimate = function() return e.CCAnimate:actionWithDuration(1, animation(), true) end,
  CCProgressTo = function() return e.CCProgressTo:actionWithDuration(1, 50) end,
  CCProgressFromTo = function() return e.CCProgressFromTo:actionWithDuration(1, 0, 50) end,
  CCShow = function() return e.CCShow:action() end,
  CCHide = function() return e.CCHide:action() end,
  CCToggleVisibility = function() return e.CCToggleVisibility:action() end,
  CCFlipX = function() return e.CCFlipX:actionWithFlipX(true) end,
  CCFlipY = function() return e.CCFlipY:actionWithFlipY(true) end,
  CCPlace = function() return e.CCPlace:actionWithPosition(e.CCPointMake(5, 5)) end,
  CCCallFunc = function() return e.CCCallFunc:actionWithScriptFuncName('targetGoneCalled') end,
  CCCallFuncN = function() return e.CCCallFuncN:actionWithScriptFuncName('targetGoneCalled') end,
  CCCallFuncND = function() return e.CCCallFuncND:actionWithScriptFuncName('targetGoneCalled', nil) end,
  CCCallFuncO = function() return e.CCCallFuncO:actionWithScriptFuncName('targetGoneCalled') end,
  CCGridAction = function() return e.CCGridAction:actionWithSize(grid, 1) end,
  CCStopGrid = function() return e.CCStopGrid:action() end,
  CCReuseGrid = function() return e.CCReuseGrid:actionWithTimes(1) end,
  CCAccelAmplitude = function() return e.CCAccelAmplitude:actionWithAction(waves(), 1) end,
  CCDeccelAmplitude = function() return e.CCDeccelAmplitude:actionWithAction(waves(), 1) end,
  CCAccelDeccelAmplitude = function() return e.CCAccelDeccelAmplitude:actionWithAction(waves(), 1) end,
  CCWaves3D = waves,
  CCFlipX3D = function() return e.CCFlipX3D:actionWithDuration(1) end,
  CCFlipY3D = function() return e.CCFlipY3D:actionWithDuration(1) end,
  CCLens3D = function() return e.CCLens3D:actionWithPosition(e.CCPointMake(8, 8), 4, grid, 1) end,
  CCRipple3D = function() return e.CCRipple3D:actionWithPosition(e.CCPointMake(8, 8), 4, 2, 5, grid, 1) end,
  CCShaky3D = function() return e.CCShaky3D:actionWithRange(2, true, grid, 1) end,
  CCLiquid = function() return e.CCLiquid:actionWithWaves(2, 5, grid, 1) end,
  CCWaves = function() return e.CCWaves:actionWithWaves(2, 5, true, true, grid, 1) end,
  CCTwirl = function() return e.CCTwirl:actionWithPosition(e.CCPointMake(8, 8), 2, 1, grid, 1) end,
  CCPageTurn3D = function() return e.CCPageTurn3D:actionWithSize(grid, 1) end,
  CCShakyTiles3D = function() return e.CCShakyTiles3D:actionWithRange(2, true, grid, 1) end,
  CCShatteredTiles3D = function() return e.CCShatteredTiles3D:actionWithRange(2, true, grid, 1) end,
  CCShuffleTiles = function() return e.CCShuffleTiles:actionWithSeed(7, grid, 1) end,
  CCFadeOutTRTiles = function() return e.CCFadeOutTRTiles:actionWithSize(grid, 1) end,
  CCFadeOutBLTiles = function() return e.CCFadeOutBLTiles:actionWithSize(grid, 1) end,
  CCFadeOutUpTiles = function() return e.CCFadeOutUpTiles:actionWithSize(grid, 1) end,
  CCFadeOutDownTiles = function() return e.CCFadeOutDownTiles:actionWithSize(grid, 1) end,
  CCTurnOffTiles = function() return e.CCTurnOffTiles:actionWithSeed(7, grid, 1) end,
  CCWavesTiles3D = function() return e.CCWavesTiles3D:actionWithWaves(2, 5, grid, 1) end,
  CCJumpTiles3D = function() return e.CCJumpTiles3D:actionWithJumps(2, 5, grid, 1) end,
  CCSplitRows = function() return e.CCSplitRows:actionWithRows(3, 1) end,
  CCSplitCols = function() return e.CCSplitCols:actionWithCols(3, 1) end,
}

-- The eases, each around a move.
for _, name in ipairs({ 'CCEaseRateAction', 'CCEaseIn', 'CCEaseOut', 'CCEaseInOut' }) do
  makers[name] = function() return e[name]:actionWithAction(interval(), 2) end
end
for _, name in ipairs({
  'CCActionEase', 'CCEaseExponentialIn', 'CCEaseExponentialOut', 'CCEaseExponentialInOut', 'CCEaseSineIn',
  'CCEaseSineOut', 'CCEaseSineInOut', 'CCEaseElastic', 'CCEaseElasticIn', 'CCEaseElasticOut', 'CCEaseElasticInOut',
  'CCEaseBounce', 'CCEaseBounceIn', 'CCEaseBounceOut', 'CCEaseBounceInOut', 'CCEaseBackIn', 'CCEaseBackOut',
  'CCEaseBackInOut',
}) do
  makers[name] = function() return e[name]:actionWithAction(interval()) end
end

-- The registered classes whose bases lead to CCAction, by name.
local function actionClasses()
  local names = {}
  for name, class in pairs(e) do
    local level = type(class) == 'table' and class or nil
    while level do
      if registry[level] == 'engine2d::CCAction' then
        names[name] = true
        break
      end
      level = getmetatable(level)
    end
  end
  return names
end

case('the table holds every registered action class', function()
  local registered = actionClasses()
  local missing, extra = {}, {}
  for name in pairs(registered) do
    if makers[name] == nil then
      table.insert(missing, name)
    end
  end
  for name in pairs(makers) do
    if not registered[name] then
      table.insert(extra, name)
    end
  end
  table.sort(missing)
  table.sort(extra)
  eq(table.concat(missing, ' '), '', 'classes without a row')
  eq(table.concat(extra, ' '), '', 'rows without a class')
end)

local names = {}
for name in pairs(makers) do
  table.insert(names, name)
end
table.sort(names)

for _, name in ipairs(names) do
  local maker = makers[name]
  if type(maker) == 'function' then
    case(name .. ' whose sprite dies while the script keeps the action', function()
      local action = maker()
      action:retain()
      local sprite = e.CCSprite:spriteWithFile(BALL)
      scene:addChild(sprite)
      sprite:runAction(action)
      fixtures.frames(2)
      sprite:removeFromParentAndCleanup(true)
      sprite = nil
      collectgarbage()
      fixtures.frames(3)
      eq(action:getTarget(), nil, 'the target is cleared')
      action:step(0.1)
      action:update(0.5)
      action:stop()
      eq(action:getTarget(), nil, 'and stays so')
      action:startWithTarget(nil)
      action:step(0.1)
      action:release()
    end)
  end
end

os.remove(BALL)
targetGoneCalled = nil

-- The scene transitions through the real host and the real director: every class made, run and switched on
-- real frames, the scene limit, the orientations, the ease interface and its variable, and the rows that the
-- classes add.
local e = engine2d
fixtures.openView()
local director = e.CCDirector:sharedDirector()
local dispatcher = e.CCTouchDispatcher:sharedDispatcher()

-- A scene with a full-window colour layer, logging its enter (0) and exit (1) events.
local function colourScene(name, log, r, g, b)
  local scene = e.CCScene:node()
  scene:addChild(e.CCLayerColor:layerWithColor(e.ccc4(r or 0, g or 0, b or 255, 255)))
  scene:registerScriptHandler(function(event) table.insert(log, name .. ' ' .. event) end)
  return scene
end

local function pixelOf(x, y)
  local r, g, b = fixtures.pixel(x, y)
  return string.format('%d,%d,%d', r, g, b)
end

-- Frames until the director runs the scene; how many it took (nil past the limit).
local function framesUntilRunning(scene, limit)
  for n = 1, limit do
    fixtures.frames(1)
    if director:getRunningScene() == scene then
      return n
    end
    ok(not dispatcher:isDispatchEvents(), 'touches off in frame ' .. n)
  end
end

local log = {}
director:runWithScene(colourScene('first', log))
fixtures.frames(1)

-- The classes with the extra arguments of their creators; the two bases start no action of their own.
local classes = {
  { 'CCTransitionScene', finishes = true }, { 'CCTransitionSceneOriented', 1, finishes = true },
  { 'CCTransitionRotoZoom' }, { 'CCTransitionJumpZoom' },
  { 'CCTransitionMoveInL' }, { 'CCTransitionMoveInR' }, { 'CCTransitionMoveInT' }, { 'CCTransitionMoveInB' },
  { 'CCTransitionSlideInL' }, { 'CCTransitionSlideInR' }, { 'CCTransitionSlideInB' }, { 'CCTransitionSlideInT' },
  { 'CCTransitionShrinkGrow' },
  { 'CCTransitionFlipX' }, { 'CCTransitionFlipY', e.kOrientationDownOver }, { 'CCTransitionFlipAngular' },
  { 'CCTransitionZoomFlipX', e.kOrientationLeftOver }, { 'CCTransitionZoomFlipY' },
  { 'CCTransitionZoomFlipAngular' },
  { 'CCTransitionFade' }, { 'CCTransitionFade', e.ccc3(255, 0, 0) }, { 'CCTransitionCrossFade' },
  { 'CCTransitionTurnOffTiles' }, { 'CCTransitionSplitCols' }, { 'CCTransitionSplitRows' },
  { 'CCTransitionFadeTR' }, { 'CCTransitionFadeBL' }, { 'CCTransitionFadeUp' }, { 'CCTransitionFadeDown' },
  { 'CCTransitionPageTurn', false }, { 'CCTransitionPageTurn', true },
  { 'CCTransitionRadialCCW' }, { 'CCTransitionRadialCW' },
}

case('every transition runs on the director and switches to its scene', function()
  for _, class in ipairs(classes) do
    local name = class[1]
    local outgoing = director:getRunningScene()
    outgoing:retain()
    log = {}
    local incoming = colourScene('in', log, 0, 255, 0)
    local transition = e[name]:transitionWithDuration(0.1, incoming, unpack(class, 2))
    ok(transition, name)
    eq(tolua.type(transition), 'engine2d::' .. name, name .. ' type')
    eq(transition:getSceneType(), 2, name .. ' scene type')
    director:replaceScene(transition)
    fixtures.frames(1)
    eq(director:getRunningScene(), transition, name .. ' running')
    ok(not dispatcher:isDispatchEvents(), name .. ' touches off')
    if class.finishes then
      transition:finish()
    end
    ok(framesUntilRunning(incoming, 12), name .. ' switched')
    ok(dispatcher:isDispatchEvents(), name .. ' touches back on')
    eq(table.concat(log, ','), 'in 0', name .. ' the incoming scene entered once')
    ok(outgoing:getIsVisible(), name .. ' the outgoing scene shown again')
    eq(outgoing:getIsRunning(), false, name .. ' the outgoing scene exited')
    outgoing:release()
  end
end)

case('the scene limit and transitions without scenes', function()
  eq(e.CCTransitionFade:transitionWithDuration(1, nil), nil, 'nil scene')
  eq(e.CCTransitionSlideInL:transitionWithDuration(1, director:getRunningScene()), nil, 'the running scene')
  eq(e.CCTransitionFlipX:transitionWithDuration(1, nil, 1), nil, 'nil scene, oriented')
  local empty = e.CCTransitionSplitRows:new()
  eq(empty:getSceneType(), 1, 'a plain scene until its init')
  empty:draw() empty:onEnter() empty:onExit() empty:cleanup() empty:finish() empty:hideOutShowIn()
  near(empty:action():getDuration(), 0, 'an action of no duration', 1e-6)
  eq(empty:initWithDuration(1, nil), false, 'nil scene')
  ok(dispatcher:isDispatchEvents(), 'touches untouched')
  eq(empty:initWithDuration(0.5, e.CCScene:node()), true, 'init')
  eq(empty:getSceneType(), 2, 'a transition now')
  empty:delete()
  local collected = e.CCTransitionRadialCW:new_local()
  eq(tolua.type(collected), 'engine2d::CCTransitionRadialCW', 'collected kind')
  collected = nil
  collectgarbage()
  ok(dispatcher:isDispatchEvents(), 'touches on after every destruction')
end)

case('argument errors of the creators', function()
  local scene = e.CCScene:node()
  eq(raises(e.CCTransitionSceneOriented.transitionWithDuration, e.CCTransitionSceneOriented, 1, scene),
    argument_error('transitionWithDuration', 4, '[no object]', 'number'), 'orientation required')
  eq(raises(e.CCTransitionFlipX.transitionWithDuration, e.CCTransitionFlipX, 1, scene, 'left'),
    argument_error('transitionWithDuration', 4, 'string', 'number'), 'orientation not a number')
  eq(raises(e.CCTransitionMoveInL.transitionWithDuration, e.CCTransitionMoveInL, 1, scene, 4),
    argument_error('transitionWithDuration', 4, 'number', '[no object]'), 'a fourth argument')
  eq(raises(e.CCTransitionPageTurn.transitionWithDuration, e.CCTransitionPageTurn, 1, scene),
    argument_error('transitionWithDuration', 4, '[no object]', 'boolean'), 'flag required')
  eq(raises(e.CCTransitionFade.transitionWithDuration, e.CCTransitionFade, 1, scene, nil),
    argument_error('transitionWithDuration', 4, 'nil', 'value'), 'nil colour')
  eq(raises(e.CCTransitionMoveInR.transitionWithDuration, e.CCTransitionMoveInL, 1, scene),
    argument_error('transitionWithDuration', 1, 'class engine2d::CCTransitionMoveInL',
      'engine2d::CCTransitionMoveInR'), 'a class function takes its own class table')
end)

-- Whether the outgoing scene's camera turns the positive way about z a few frames into a flip.
local function flipTurnsPositive(class, axis, ...)
  local incoming = colourScene('in', {})
  local transition = e[class]:transitionWithDuration(0.2, incoming, ...)
  local outgoing = director:getRunningScene()
  director:replaceScene(transition)
  fixtures.frames(4)
  local camera = outgoing:getCamera()
  local eye = { camera:getEyeXYZ(0, 0, 0) }
  local centre = { camera:getCenterXYZ(0, 0, 0) }
  ok(framesUntilRunning(incoming, 20), 'switched')
  return eye[axis] > centre[axis]
end

case('flip orientations: the class default, truncation, and any other value', function()
  eq(e.kOrientationLeftOver, 0) eq(e.kOrientationRightOver, 1) eq(e.kOrientationUpOver, 0)
  eq(e.kOrientationDownOver, 1)
  eq(flipTurnsPositive('CCTransitionFlipX', 1), true, 'FlipX default: right over')
  eq(flipTurnsPositive('CCTransitionFlipX', 1, 1.9), true, '1.9 is 1')
  eq(flipTurnsPositive('CCTransitionFlipX', 1, -0.7), false, '-0.7 is 0: left over')
  eq(flipTurnsPositive('CCTransitionFlipX', 1, 2), false, '2: left over')
  eq(flipTurnsPositive('CCTransitionFlipY', 2), true, 'FlipY default: up over')
  eq(flipTurnsPositive('CCTransitionFlipY', 2, 2), false, '2: down over')
  local oriented = e.CCTransitionZoomFlipY:new()
  eq(raises(oriented.initWithDuration, oriented, 1, e.CCScene:node()),
    argument_error('initWithDuration', 4, '[no object]', 'number'), 'the oriented init takes no default')
  oriented:delete()
end)

case('the ease interface variable', function()
  local scene = e.CCScene:node()
  for _, name in ipairs({ 'CCTransitionMoveInL', 'CCTransitionSlideInR', 'CCTransitionShrinkGrow',
    'CCTransitionTurnOffTiles', 'CCTransitionSplitRows', 'CCTransitionFadeDown' }) do
    local transition = e[name]:transitionWithDuration(1, scene)
    local ease = transition.__CCTransitionEaseScene__
    eq(tolua.type(ease), 'CCTransitionEaseScene', name)
    ok(rawequal(ease, transition.__CCTransitionEaseScene__), name .. ' the same box again')
    ok(not rawequal(ease, transition), name .. ' a box of its own')
    ok(not pcall(function() return ease:easeActionWithAction(nil) end), name .. ' no rows')
  end
  eq(e.CCTransitionFade:transitionWithDuration(1, scene).__CCTransitionEaseScene__, nil, 'not on a fade')
  local empty = e.CCTransitionMoveInL:new()
  eq(tolua.type(empty.__CCTransitionEaseScene__), 'CCTransitionEaseScene', 'without scenes too')
  empty:delete()
end)

case('ease rows', function()
  local scene = e.CCScene:node()
  local move = e.CCMoveBy:actionWithDuration(1, e.CCPoint(1, 1))
  local grow = e.CCTransitionShrinkGrow:transitionWithDuration(1, scene)
  local eased = grow:easeActionWithAction(move)
  eq(tolua.type(eased), 'engine2d::CCActionInterval', 'pushed as an interval')
  ok(not rawequal(eased, move), 'a new ease')
  local interval = tolua.cast(move, 'engine2d::CCActionInterval')
  ok(rawequal(e.CCTransitionFadeUp:transitionWithDuration(1, scene):easeActionWithAction(interval), interval),
    'the tile fades give the same action back')
  for _, name in ipairs({ 'CCTransitionMoveInL', 'CCTransitionSlideInL', 'CCTransitionShrinkGrow',
    'CCTransitionSplitCols', 'CCTransitionTurnOffTiles', 'CCTransitionFadeTR' }) do
    eq(e[name]:transitionWithDuration(1, scene):easeActionWithAction(nil), nil, name .. ' nil for nil')
  end
end)

case('scenes placed and actions made by the moving and splitting rows', function()
  local scene = e.CCScene:node()
  e.CCTransitionSlideInL:transitionWithDuration(1, scene):initScenes()
  eq(scene:getPosition().x, -959.5, 'slide in from the left') eq(scene:getPosition().y, 0)
  e.CCTransitionMoveInT:transitionWithDuration(1, scene):initScenes()
  eq(scene:getPosition().x, 0, 'move in from the top') eq(scene:getPosition().y, 640)
  local slide = e.CCTransitionSlideInB:transitionWithDuration(0.8, scene):action()
  eq(tolua.type(slide), 'engine2d::CCActionInterval', 'pushed as an interval')
  near(slide:getDuration(), 0.8, 'the duration', 1e-6)
  local node = e.CCNode:node()
  director:getRunningScene():addChild(node)
  node:runAction(slide)
  frames(0, 0.8)
  eq(node:getPosition().y, 639.5, 'a move by the height less half a point')
  local toOrigin = e.CCTransitionMoveInB:transitionWithDuration(0.5, scene):action()
  node:runAction(toOrigin)
  frames(0, 0.5)
  eq(node:getPosition().y, 0, 'a move to the origin')
  node:removeFromParentAndCleanup(true)
  eq(e.CCTransitionSplitRows:transitionWithDuration(2, scene):action():getDuration(), 1, 'half the duration')
end)

case('the fade: black or a colour, its init chain', function()
  local scene = e.CCScene:node()
  local refused = e.CCTransitionFade:new()
  eq(raises(refused.initWithDuration, refused, 1, scene, nil), argument_error('initWithDuration', 4, 'nil', 'value'),
    'nil colour')
  refused:delete()
  local black = e.CCTransitionFade:new()
  eq(e.CCTransitionScene.initWithDuration(black, 0.5, scene), true, 'the base row on a fade')
  black:delete()
  local red = e.CCTransitionFade:new()
  eq(red:initWithDuration(0.2, colourScene('in', {}, 0, 255, 0), e.ccc3(255, 0, 0)), true, 'the colour form')
  director:replaceScene(red)
  red:release()
  -- The frame it enters in, its first step, then a tenth of a second.
  fixtures.frames(1 + 1 + 6)
  local r, g = fixtures.pixel(480, 320)
  ok(r >= 250 and g <= 3, 'red half-way: ' .. pixelOf(480, 320))
  fixtures.frames(8)
  eq(director:getRunningScene():getSceneType(), 1, 'switched')
end)

case('the page turn rows', function()
  local scene = e.CCScene:node()
  local forward = e.CCTransitionPageTurn:transitionWithDuration(1, scene, nil)
  local backward = e.CCTransitionPageTurn:transitionWithDuration(1, scene, true)
  eq(tolua.type(forward:actionWithSize(e.ccg(4, 4))), 'engine2d::CCActionInterval', 'a curl')
  eq(tolua.type(backward:actionWithSize(e.ccg(4, 4))), 'engine2d::CCActionInterval', 'a reversed curl')
  eq(backward:actionWithSize(e.ccg(4, 4)):getDuration(), 1, 'over the duration')
  eq(raises(forward.actionWithSize, forward, nil), argument_error('actionWithSize', 2, 'nil', 'value'),
    'nil grid size')
  local turned = e.CCTransitionPageTurn:new()
  eq(turned:initWithDuration(1, scene, true), true, 'init with the flag')
  turned:delete()
end)

case('draw: which scene is on top, and the cross fade draws nothing', function()
  director:replaceScene(colourScene('out', {}, 255, 0, 0))
  fixtures.frames(1)
  local incoming = colourScene('in', {}, 0, 255, 0)
  local red, green = '255,0,0', '0,255,0'
  for _, row in ipairs({
    { 'CCTransitionScene', green }, { 'CCTransitionSlideInL', red }, { 'CCTransitionSlideInR', green },
    { 'CCTransitionSlideInT', red }, { 'CCTransitionSlideInB', green }, { 'CCTransitionTurnOffTiles', red },
    { 'CCTransitionFadeTR', red }, { 'CCTransitionFadeUp', red }, { 'CCTransitionRadialCW', red },
    { 'CCTransitionPageTurn', red, false }, { 'CCTransitionPageTurn', green, true },
    { 'CCTransitionCrossFade', '0,0,0' },
  }) do
    local transition = e[row[1]]:transitionWithDuration(1, incoming, unpack(row, 3))
    fixtures.clear()
    transition:draw()
    eq(pixelOf(480, 320), row[2], row[1])
  end
end)

-- The grid effects through the bindings: the vertex and tile effects, the amplitude actions and the grid
-- switches, on a colour layer of a running scene whose picture is read back. The effects' type names
-- CCGrid3DAction and CCTiledGrid3DAction are based on CCGridAction ahead of its block, so effects pass the
-- tests of CCGridAction and of every action class above it (and runAction takes them uncast).
local e = engine2d
local director, scene = runNewScene()

local function blue(x, y)
  local r, g, b = fixtures.pixel(x, y)
  return r < 10 and g < 10 and b > 245
end

local function black(x, y)
  local r, g, b = fixtures.pixel(x, y)
  return r + g + b < 10
end

-- A blue layer over the whole window, in the running scene.
local function blueLayer()
  local layer = e.CCLayerColor:layerWithColorWidthHeight(e.ccc4(0, 0, 255, 255), 960, 640)
  scene:addChild(layer)
  return layer
end

case('amplitude accessors read and write the stored floats', function()
  local waves = e.CCWaves3D:actionWithWaves(5, 40, e.ccg(15, 10), 3)
  eq(waves:getAmplitude(), 40, 'amplitude')
  eq(waves:getAmplitudeRate(), 1, 'rate')
  waves:setAmplitude(12.5)
  eq(waves:getAmplitude(), 12.5, 'written')
  waves:setAmplitude(0.1)
  ok(waves:getAmplitude() ~= 0.1 and math.abs(waves:getAmplitude() - 0.1) < 1e-8, 'single precision')
  local jump = e.CCJumpTiles3D:actionWithJumps(2, 30, e.ccg(15, 10), 2)
  eq(jump:getAmplitude(), 30, 'jump amplitude')
  eq(jump:getAmplitudeRate(), 1, 'jump rate')
  near(e.CCLens3D:actionWithPosition(e.CCPointMake(1, 2), 10, e.ccg(2, 2), 1):getLensEffect(), 0.7,
    'lens effect, single precision', 1e-7)
end)

case('arguments: nil grid sizes and points are refused, nil flags are false', function()
  eq(raises(function() e.CCWaves3D:actionWithWaves(5, 40, nil, 3) end),
    argument_error('actionWithWaves', 4, 'nil', 'value'), 'nil grid size')
  eq(raises(function() e.CCTwirl:actionWithPosition(nil, 1, 1, e.ccg(2, 2), 1) end),
    argument_error('actionWithPosition', 2, 'nil', 'value'), 'nil point')
  ok(e.CCWaves:actionWithWaves(1, 1, nil, true, e.ccg(2, 2), 1) ~= nil, 'nil horizontal flag')
  eq(raises(e.CCShuffleTiles.getDelta, nil, e.ccg(0, 0)), "invalid 'self' in function 'getDelta'", 'nil self')
end)

case('centres come back as new points; the flips answer each other rows and take one cell only', function()
  local twirl = e.CCTwirl:actionWithPosition(e.CCPointMake(30, 40), 2, 1, e.ccg(4, 4), 1)
  local a, b = twirl:getPosition(), twirl:getPosition()
  ok(not rawequal(a, b), 'two points')
  eq(a.x, 30, 'x') eq(b.y, 40, 'y')
  a.x = 99
  eq(twirl:getPosition().x, 30, 'the copy does not move the effect')
  local flipY = e.CCFlipY3D:actionWithDuration(1)
  eq(tolua.type(flipY), 'engine2d::CCFlipY3D', 'its own class')
  eq(flipY:initWithDuration(2), true, 'a row of CCFlipX3D')
  eq(flipY:getDuration(), 2, 'duration')
  eq(flipY:initWithSize(e.ccg(2, 2), 5), false, 'other sizes are refused')
  eq(flipY:getDuration(), 2, 'unchanged')
  eq(e.CCGridAction.initWithSize(flipY, e.ccg(1, 1), 3), true, 'the virtual init through CCGridAction')
end)

case('grids: each getGrid is a new grid; a plain grid action has none and starts without one', function()
  local waves = e.CCWaves3D:actionWithWaves(1, 1, e.ccg(3, 3), 1)
  local g1, g2 = waves:getGrid(), waves:getGrid()
  eq(tolua.type(g1), 'engine2d::CCGridBase', 'a grid before any run')
  ok(not rawequal(g1, g2), 'two grids')
  eq(e.CCFadeOutTRTiles:actionWithSize(e.ccg(2, 2), 1):getGrid() ~= nil, true, 'tile effects too')
  local plain = e.CCGridAction:actionWithSize(e.ccg(2, 2), 1)
  eq(plain:getGrid(), nil, 'no grid of its own')
  local node = e.CCNode:node()
  node:runAction(plain)
  eq(node:getGrid(), nil, 'nothing installed')
  eq(e.CCGridAction:actionWithSize(e.ccg(0, 2), 1), nil, 'an empty grid')
  node:stopAllActions()
end)

case('effects reach the action rows above them and run uncast', function()
  local liquid = e.CCLiquid:actionWithWaves(2, 10, e.ccg(4, 4), 2)
  eq(e.CCActionInterval.getElapsed(liquid), 0, 'an interval action')
  eq(e.CCAction.getTag(liquid), -1, 'an action')
  local node = e.CCNode:node()
  node:runAction(liquid)
  eq(tolua.type(node:getGrid()), 'engine2d::CCGridBase', 'installed')
  eq(node:getGrid().getIsActive, nil, 'the grid has no rows')
  local accel = e.CCAccelAmplitude:actionWithAction(e.CCLiquid:actionWithWaves(2, 10, e.ccg(4, 4), 2), 2)
  ok(accel ~= nil, 'an inner effect of the amplitude action')
  ok(e.CCSequence:actionOneTwo(e.CCShakyTiles3D:actionWithRange(2, false, e.ccg(2, 2), 1), e.CCStopGrid:action()),
    'in a sequence')
  local reversed = liquid:reverse()
  ok(tolua.cast(reversed, 'engine2d::CCReverseTime') ~= nil, 'played backwards')
  node:stopAllActions()
end)

case('amplitude actions drive the inner rate; nil or an instant action is refused; reverse is at rate 1', function()
  local inner = e.CCWaves3D:actionWithWaves(1, 10, e.ccg(2, 2), 1)
  local deccel = e.CCDeccelAmplitude:actionWithAction(inner, 1)
  deccel:setRate(2)
  eq(deccel:getRate(), 2, 'rate')
  local node = e.CCNode:node()
  deccel:startWithTarget(node)
  deccel:update(0.5)
  near(inner:getAmplitudeRate(), 0.25, 'inner rate')
  local back = deccel:reverse()
  eq(tolua.type(back), 'engine2d::CCActionInterval', 'pushed as an interval action')
  local typed = tolua.cast(back, 'engine2d::CCDeccelAmplitude')
  ok(typed ~= nil, 'a deccel amplitude')
  eq(typed:getRate(), 1, 'rate 1')
  eq(e.CCAccelAmplitude:actionWithAction(nil, 1), nil, 'nil')
  eq(e.CCAccelDeccelAmplitude:actionWithAction(e.CCHide:action(), 1), nil, 'not an interval action')
  eq(deccel:initWithAction(nil, 3), false, 'init with nil')
  eq(deccel:getDuration(), 1, 'unchanged')
  local lens = e.CCLens3D:actionWithPosition(e.CCPointMake(1, 1), 10, e.ccg(2, 2), 1)
  local onLens = e.CCAccelAmplitude:actionWithAction(lens, 1)
  onLens:startWithTarget(node)
  onLens:update(0.5)
  eq(lens:getAmplitudeRate(), 0, 'an effect without an amplitude keeps 0')
  e.CCWaves3D:actionWithWaves(1, 10, e.ccg(2, 2), 1):update(0.5)
end)

case('stop and reuse act only on an active grid', function()
  local node = e.CCNode:node()
  node:runAction(e.CCStopGrid:action())
  node:runAction(e.CCReuseGrid:actionWithTimes(2.9))
  eq(node:getGrid(), nil, 'no grid')
  local reuse = e.CCReuseGrid:actionWithTimes(1)
  eq(reuse:initWithTimes(-2.9), true, 'always true')
  local waves = e.CCWaves3D:actionWithWaves(1, 1, e.ccg(2, 2), 5)
  node:runAction(waves)
  local grid = node:getGrid()
  node:runAction(e.CCReuseGrid:actionWithTimes(1))
  node:runAction(e.CCTwirl:actionWithPosition(e.CCPointMake(0, 0), 1, 1, e.ccg(2, 2), 5))
  ok(rawequal(node:getGrid(), grid), 'the next effect reused the grid')
  node:runAction(e.CCStopGrid:action())
  node:runAction(e.CCReuseGrid:actionWithTimes(1))
  node:runAction(e.CCTwirl:actionWithPosition(e.CCPointMake(0, 0), 1, 1, e.ccg(2, 2), 5))
  ok(not rawequal(node:getGrid(), grid), 'an inactive grid is not kept')
  node:stopAllActions()
end)

case('shuffle works on the one value it is given; getDelta gives new collected values', function()
  local shuffle = e.CCShuffleTiles:actionWithSeed(7, e.ccg(3, 2), 1)
  eq(shuffle:shuffle(5, 1), 5, 'count 1')
  eq(shuffle:shuffle(5, 0), 5, 'count 0')
  eq(shuffle:shuffle(2.7, 1), 2, 'truncated')
  eq(shuffle:shuffle(5, 1000), 5, 'a larger count shuffles the one value')
  eq(e.CCTurnOffTiles:actionWithSize(e.ccg(2, 2), 1):shuffle(-3, 4), -3, 'turn-off tiles')
  local before = shuffle:getDelta(e.ccg(1, 1))
  eq(before.x, 0, 'before a start') eq(before.y, 0, 'before a start')
  local node = e.CCNode:node()
  shuffle:startWithTarget(node)
  local first = {}
  for i = 0, 2 do
    for j = 0, 1 do
      local d = shuffle:getDelta(e.ccg(i, j))
      ok(i + d.x >= 0 and i + d.x < 3 and j + d.y >= 0 and j + d.y < 2, 'a place on the grid')
      table.insert(first, d.x .. ',' .. d.y)
    end
  end
  shuffle:startWithTarget(node)
  local again = {}
  for i = 0, 2 do
    for j = 0, 1 do
      local d = shuffle:getDelta(e.ccg(i, j))
      table.insert(again, d.x .. ',' .. d.y)
    end
  end
  eq(table.concat(again, ' '), table.concat(first, ' '), 'the same seed gives the same order')
  ok(not rawequal(shuffle:getDelta(e.ccg(0, 0)), shuffle:getDelta(e.ccg(0, 0))), 'new values')
  local off = shuffle:getDelta(e.ccg(7, -1))
  eq(off.x, 0, 'off the grid') eq(off.y, 0, 'off the grid')
  shuffle:placeTile(e.ccg(0, 0), nil)
  shuffle:placeTile(e.ccg(9, 9), nil)
end)

case('fade thresholds need no target', function()
  local tr = e.CCFadeOutTRTiles:actionWithSize(e.ccg(16, 12), 1)
  eq(tr:testFunc(e.ccg(8, 6), 0.5), 1, 'the middle at half time')
  eq(tr:testFunc(e.ccg(0, 0), 0.5), 0, 'the corner')
  eq(tr:testFunc(e.ccg(3, 7), 0), 1, 'time 0')
  near(e.CCFadeOutDownTiles:actionWithSize(e.ccg(4, 4), 1):testFunc(e.ccg(0, 3), 0.5), (2 / 3) ^ 6, 'down')
  near(e.CCFadeOutUpTiles:actionWithSize(e.ccg(4, 4), 1):testFunc(e.ccg(0, 1), 0.5), 1 / 64, 'up')
  near(e.CCFadeOutBLTiles:actionWithSize(e.ccg(4, 4), 1):testFunc(e.ccg(3, 3), 0.5), (4 / 6) ^ 6, 'bl')
end)

case('per-tile rows change the picture of a started effect, and nothing off the grid or on another grid', function()
  local layer = blueLayer()
  -- Kept over the frames, which drain the autorelease pool: the effects are started by hand, not run.
  local fade = e.CCFadeOutDownTiles:actionWithSize(e.ccg(2, 2), 10)
  fade:retain()
  fade:turnOffTile(e.ccg(0, 0))
  fade:startWithTarget(layer)
  fixtures.frames(1)
  ok(blue(240, 160) and blue(720, 480), 'whole through the grid')
  fade:turnOffTile(e.ccg(0, 0))
  fade:turnOffTile(e.ccg(2, 0))
  fade:turnOnTile(e.ccg(-1, 5))
  fade:transformTile(e.ccg(0, 5), 0)
  fixtures.frames(1)
  ok(black(240, 160), 'the tile at the lower left is off')
  ok(blue(720, 160) and blue(240, 480) and blue(720, 480), 'the others stay')
  fade:turnOnTile(e.ccg(0, 0))
  -- Up and down shrink only vertically: at distance 0 a tile keeps its width and loses its height.
  fade:transformTile(e.ccg(1, 1), 0)
  fixtures.frames(1)
  ok(blue(240, 160), 'on again')
  ok(black(720, 480), 'collapsed in height')
  local turnOff = e.CCTurnOffTiles:actionWithSeed(3, e.ccg(2, 2), 10)
  turnOff:retain()
  turnOff:startWithTarget(layer)
  turnOff:turnOffTile(e.ccg(1, 1))
  fixtures.frames(1)
  ok(black(720, 480) and blue(240, 160), 'turn-off tiles')
  local shuffle = e.CCShuffleTiles:actionWithSeed(3, e.ccg(2, 2), 10)
  shuffle:startWithTarget(layer)
  e.CCWaves3D:actionWithWaves(1, 1, e.ccg(2, 2), 1):startWithTarget(layer)
  shuffle:placeTile(e.ccg(0, 0), nil)
  turnOff:turnOffTile(e.ccg(0, 0))
  fade:turnOffTile(e.ccg(0, 0))
  fade:transformTile(e.ccg(0, 0), 0.5)
  fixtures.frames(1)
  ok(blue(240, 160), 'a vertex grid is not changed by tile rows')
  fade:release()
  turnOff:release()
  layer:runAction(e.CCStopGrid:action())
  scene:removeChild(layer, true)
end)

case('every effect runs on a layer through the grid and leaves the picture to the stop', function()
  local size = e.ccg(8, 6)
  local centre = e.CCPointMake(480, 320)
  local effects = {
    function() return e.CCWaves3D:actionWithWaves(2, 5, size, 10) end,
    function() return e.CCFlipX3D:actionWithDuration(10) end,
    function() return e.CCFlipY3D:actionWithDuration(10) end,
    function() return e.CCLens3D:actionWithPosition(centre, 200, size, 10) end,
    function() return e.CCRipple3D:actionWithPosition(centre, 200, 2, 5, size, 10) end,
    function() return e.CCShaky3D:actionWithRange(0, true, size, 10) end,
    function() return e.CCLiquid:actionWithWaves(2, 5, size, 10) end,
    function() return e.CCWaves:actionWithWaves(2, 5, true, true, size, 10) end,
    function() return e.CCTwirl:actionWithPosition(centre, 1, 2, size, 10) end,
    function() return e.CCPageTurn3D:actionWithSize(size, 10) end,
    function() return e.CCShakyTiles3D:actionWithRange(-4, true, size, 10) end,
    function() return e.CCShatteredTiles3D:actionWithRange(2, false, size, 10) end,
    function() return e.CCShuffleTiles:actionWithSeed(-1, size, 10) end,
    function() return e.CCFadeOutTRTiles:actionWithSize(size, 10) end,
    function() return e.CCFadeOutBLTiles:actionWithSize(size, 10) end,
    function() return e.CCFadeOutUpTiles:actionWithSize(size, 10) end,
    function() return e.CCFadeOutDownTiles:actionWithSize(size, 10) end,
    function() return e.CCTurnOffTiles:actionWithSize(size, 10) end,
    function() return e.CCWavesTiles3D:actionWithWaves(2, 5, size, 10) end,
    function() return e.CCJumpTiles3D:actionWithJumps(2, 5, size, 10) end,
    function() return e.CCSplitRows:actionWithRows(6, 10) end,
    function() return e.CCSplitCols:actionWithCols(8, 10) end,
    function() return e.CCDeccelAmplitude:actionWithAction(e.CCRipple3D:actionWithPosition(centre, 100, 1, 5, size, 10), 10) end,
  }
  local layer = blueLayer()
  for index, make in ipairs(effects) do
    local effect = make()
    ok(effect ~= nil, 'effect ' .. index)
    layer:runAction(effect)
    fixtures.frames(2)
    ok(layer:getGrid() ~= nil, 'a grid for effect ' .. index)
    ok(blue(480, 320) or blue(400, 250), 'the picture shows through effect ' .. index)
    local copy = effect:copy()
    ok(tolua.type(copy) ~= nil, 'a copy of effect ' .. index)
    copy:release()
    layer:stopAllActions()
  end
  layer:runAction(e.CCStopGrid:action())
  fixtures.frames(1)
  ok(blue(10, 10) and blue(950, 630), 'the whole layer without the grid')
  scene:removeChild(layer, true)
  e.CCTurnOffTiles:actionWithSize(e.ccg(2, 2), 1)
  fixtures.frames(1)
end)

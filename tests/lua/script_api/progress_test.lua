-- Progress timers and the progress actions through their bindings, the timer drawn into the GL window.
local e = engine2d
local CCProgressTimer, CCProgressTo, CCProgressFromTo = e.CCProgressTimer, e.CCProgressTo, e.CCProgressFromTo

local function greenFile()
  local path = os.tmpname() .. 'green.png'
  ok(fixtures.writePng(path, 100, 100, 0, 255, 0, 255), 'fixture written')
  return path
end

local function green(x, y)
  local r, g, b = fixtures.glPixel(x, y)
  return r < 3 and g > 252 and b < 3
end

case('timer types and their constants', function()
  local names = { 'RadialCCW', 'RadialCW', 'HorizontalBarLR', 'HorizontalBarRL', 'VerticalBarBT', 'VerticalBarTB' }
  for value, name in ipairs(names) do
    eq(e['kCCProgressTimerType' .. name], value - 1, name)
  end
  eq(CCProgressTimer.new, nil, 'no script constructor')
end)

case('a timer from a file starts radial at 0 and clamps its percentage', function()
  local timer = CCProgressTimer:progressWithFile(greenFile())
  eq(tolua.type(timer), 'engine2d::CCProgressTimer')
  eq(timer:getType(), e.kCCProgressTimerTypeRadialCCW, 'type')
  eq(timer:getPercentage(), 0, 'percentage')
  eq(tolua.type(timer:getSprite()), 'engine2d::CCSprite', 'its sprite')
  for _, c in ipairs({ { 150, 100 }, { -5, 0 }, { 37.5, 37.5 } }) do
    timer:setPercentage(c[1])
    eq(timer:getPercentage(), c[2], 'set ' .. c[1])
  end
  timer:setType(e.kCCProgressTimerTypeHorizontalBarLR)
  eq(timer:getType(), e.kCCProgressTimerTypeHorizontalBarLR, 'set type')
  eq(CCProgressTimer:progressWithFile(DATA_FOLDER .. '/sprites/missing.png'), nil, 'missing image')
  eq(CCProgressTimer:progressWithTexture(nil), nil, 'no texture')
  eq(timer:initWithFile(DATA_FOLDER .. '/sprites/missing.png'), false, 'initWithFile of a missing image')
  eq(timer:initWithTexture(timer:getSprite():getTexture()), true, 'initWithTexture')
  eq(timer:getType(), e.kCCProgressTimerTypeRadialCCW, 'init makes it radial again')
end)

case('a bar timer draws the part of its percentage', function()
  fixtures.glClear()
  local timer = CCProgressTimer:progressWithFile(greenFile())
  timer:setType(e.kCCProgressTimerTypeHorizontalBarLR)
  timer:setPosition(e.CCPoint(200, 200))
  timer:setPercentage(50)
  timer:visit()
  ok(green(170, 200), 'left half drawn')
  ok(not green(230, 200), 'right half empty')
  fixtures.glClear()
  timer:setSprite(nil)
  timer:setPercentage(80)
  timer:draw()
  ok(not green(170, 200), 'without a sprite nothing is drawn')
  eq(timer:getPercentage(), 80, 'the percentage is still kept')
end)

case('a progress timer runs a progress action in the frames', function()
  local timer = CCProgressTimer:progressWithFile(greenFile())
  timer:setPercentage(30)
  local action = CCProgressTo:actionWithDuration(1, 50)
  eq(tolua.type(action), 'engine2d::CCProgressTo')
  action:startWithTarget(timer)
  action:update(0.5)
  eq(timer:getPercentage(), 40, 'half-way from 30 to 50')
  timer:setPercentage(100)
  action:startWithTarget(timer)
  action:update(0.5)
  eq(timer:getPercentage(), 25, 'a full timer runs from empty')
  eq(action:reverse(), nil, 'no reverse')

  local fromTo = CCProgressFromTo:actionWithDuration(2, 20, 80)
  fromTo:startWithTarget(timer)
  fromTo:update(0.25)
  eq(timer:getPercentage(), 35, 'a quarter of 20 to 80')
  local back = fromTo:reverse()
  eq(tolua.type(back), 'engine2d::CCActionInterval', 'pushed as an interval action')
  eq(back:getDuration(), 2, 'same duration')
  back:startWithTarget(timer)
  back:update(0.25)
  eq(timer:getPercentage(), 65, 'runs from 80 to 20')

  local copy = fromTo:copyWithZone(nil)
  eq(tolua.type(copy), 'engine2d::CCObject', 'a copy is an object')
  copy = tolua.cast(copy, 'engine2d::CCProgressFromTo')
  copy:startWithTarget(timer)
  copy:update(1)
  eq(timer:getPercentage(), 80, 'the copy keeps its values')
  copy:release()

  local _, scene = runNewScene()
  timer = CCProgressTimer:progressWithFile(greenFile())
  scene:addChild(timer)
  timer:runAction(CCProgressTo:actionWithDuration(0, 60))
  frames(0.016, 0.016)
  eq(timer:getPercentage(), 60, 'a zero-duration action reaches its target in two steps')
end)

case('progress actions on other targets and the init rows', function()
  local node = e.CCNode:node()
  local action = CCProgressTo:actionWithDuration(1, 50)
  action:startWithTarget(node)
  action:update(0.5)
  action:startWithTarget(nil)
  action:update(0.5)
  eq(action:initWithDuration(2, 10), true, 'initWithDuration')
  eq(action:getDuration(), 2, 'duration')
  local fromTo = CCProgressFromTo:actionWithDuration(1, 0, 1)
  eq(fromTo:initWithDuration(3, 5, 6), true, 'initWithDuration of from-to')
  eq(raises(CCProgressTo.actionWithDuration, CCProgressTo, 1),
    argument_error('actionWithDuration', 3, '[no object]', 'number'))
  eq(raises(CCProgressFromTo.initWithDuration, fromTo, 1, 2, 'x'),
    argument_error('initWithDuration', 4, 'string', 'number'))
  eq(raises(CCProgressTo.update, nil, 1), "invalid 'self' in function 'update'")
end)

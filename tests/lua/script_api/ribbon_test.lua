-- Ribbons, ribbon segments and motion streaks through their bindings, the bands drawn into the GL window.
local e = engine2d
local CCRibbon, CCRibbonSegment, CCMotionStreak = e.CCRibbon, e.CCRibbonSegment, e.CCMotionStreak

local function whiteFile()
  local path = os.tmpname() .. 'white.png'
  ok(fixtures.writePng(path, 8, 8, 255, 255, 255, 255), 'fixture written')
  return path
end

local function pixel(x, y)
  local r, g, b = fixtures.glPixel(x, y)
  return string.format('%d,%d,%d', r, g, b)
end

-- A fading point is drawn a step below full alpha.
local function reddish(x, y)
  local r, g, b = fixtures.glPixel(x, y)
  return r > 250 and g < 3 and b < 3
end

case('a ribbon keeps its settings and draws its band', function()
  fixtures.glClear()
  local ribbon = CCRibbon:ribbonWithWidth(20, whiteFile(), 32, e.ccc4(255, 0, 0, 255), 1)
  eq(tolua.type(ribbon), 'engine2d::CCRibbon')
  eq(ribbon:getTextureLength(), 32, 'texture length')
  ribbon:setTextureLength(16)
  eq(ribbon:getTextureLength(), 16, 'set length')
  local color = ribbon:getColor()
  eq(tolua.type(color), 'engine2d::ccColor4B', 'a colour copy')
  eq(color.r, 255) eq(color.a, 255)
  eq(tolua.type(ribbon:getBlendFunc()), 'engine2d::ccBlendFunc', 'a blend copy')
  ribbon:addPointAt(e.CCPoint(100, 300), 20)
  ribbon:addPointAt(e.CCPoint(300, 300), 20)
  ribbon:visit()
  eq(pixel(200, 300), '255,0,0', 'a ribbon never updated is solid')
  eq(pixel(200, 320), '0,0,0', 'beside the band')
  fixtures.glClear()
  ribbon:update(2)
  ribbon:draw()
  eq(pixel(200, 300), '0,0,0', 'faded out after its fade time')
  eq(ribbon:sideOfLine(e.CCPoint(0, 1), e.CCPoint(1, 0), e.CCPoint(-1, 0)), 2, 'left of the line')
  local texture = ribbon:getTexture()
  ribbon:setTexture(nil)
  eq(ribbon:getTexture(), nil, 'texture cleared')
  ribbon:setTexture(texture)
  eq(ribbon:getContentSize().width, 8, 'content size from the texture')
  eq(CCRibbon:ribbonWithWidth(20, DATA_FOLDER .. '/sprites/missing.png', 32, e.ccc4(0, 0, 0, 0), 1), nil,
    'missing image')
  eq(raises(CCRibbon.ribbonWithWidth, CCRibbon, 20, whiteFile(), 32, nil, 1),
    argument_error('ribbonWithWidth', 5, 'nil', 'value'))
end)

case('a ribbon made by new does nothing until initialised', function()
  local ribbon = CCRibbon:new_local()
  ribbon:addPointAt(e.CCPoint(1, 1), 4)
  ribbon:update(1)
  ribbon:draw()
  eq(ribbon:getTexture(), nil, 'no texture')
  eq(ribbon:initWithWidth(10, whiteFile(), 32, e.ccc4(0, 255, 0, 255), 0), true, 'initWithWidth')
  eq(ribbon:getColor().g, 255, 'colour from init')
end)

case('ribbon segments describe themselves and reset', function()
  local segment = CCRibbonSegment:new_local()
  eq(segment:description(), '<CCRibbonSegment | end = 0, begin = 0>')
  eq(segment:init(), true, 'init')
  segment:reset()
  segment:draw(1, 1, e.ccc4(255, 255, 255, 255))
  eq(segment:description(), '<CCRibbonSegment | end = 0, begin = 0>', 'still empty')
  local made = CCRibbonSegment:new()
  made:delete()
end)

case('a motion streak moved by an action leaves a trail; standing still adds nothing', function()
  local _, scene = runNewScene()
  local streak = CCMotionStreak:streakWithFade(1000, 5, whiteFile(), 20, 32, e.ccc4(255, 0, 0, 255))
  eq(tolua.type(streak), 'engine2d::CCMotionStreak')
  eq(tolua.type(streak:getRibbon()), 'engine2d::CCRibbon', 'its ribbon')
  eq(tolua.type(streak.__CCTextureProtocol__), 'engine2d::CCTextureProtocol', 'texture part')
  streak:setPosition(e.CCPoint(100, 200))
  scene:addChild(streak)
  frames(0.1, 0.1, 0.1)
  streak:updateMotion(0.1)
  eq(streak:getRibbon():getPosition().x, -100, 'the ribbon sits at the world origin')
  streak:runAction(e.CCMoveTo:actionWithDuration(1, e.CCPoint(300, 200)))
  for _ = 1, 12 do frames(0.1) end
  fixtures.clear()
  streak:visit()
  ok(reddish(150, 200), 'trail behind the node')
  ok(reddish(250, 200), 'trail up to the node')
  eq(pixel(150, 240), '0,0,0', 'beside the trail')
  local texture = streak:getTexture()
  eq(tolua.type(texture), 'engine2d::CCTexture2D', 'the ribbon texture')
  streak:setBlendFunc(streak:getBlendFunc())
  scene:removeChild(streak, true)
end)

case('a streak made by new has no ribbon: its rows do nothing', function()
  local streak = CCMotionStreak:new_local()
  eq(streak:getRibbon(), nil, 'no ribbon')
  eq(streak:getTexture(), nil, 'no texture')
  streak:setTexture(nil)
  streak:updateMotion(0.5)
  local blend = streak:getBlendFunc()
  streak:setBlendFunc(blend)
  eq(streak:initWithFade(1, 5, whiteFile(), 10, 32, e.ccc4(1, 2, 3, 4)), true, 'initWithFade')
  eq(streak:getRibbon():getColor().b, 3, 'the ribbon of the streak')
  eq(streak:initWithFade(1, 5, nil, 10, 32, e.ccc4(1, 2, 3, 4)), false, 'a nil image file')
  eq(raises(CCMotionStreak.streakWithFade, CCMotionStreak, 1, 5, whiteFile(), 10, 32, nil),
    argument_error('streakWithFade', 7, 'nil', 'value'))
end)

-- Frame animations, the animation cache and the animate action through their bindings.
local e = engine2d

-- Frames are told apart by their rects: frame i covers (10 i, 0, 10, 10) of no texture.
local function frame(i)
  return e.CCSpriteFrame:frameWithTexture(nil, e.CCRectMake(10 * i, 0, 10, 10))
end

local function frameList(count)
  local list = e.CCMutableArray_CCSpriteFrame__:new_local()
  for i = 0, count - 1 do
    list:addObject(frame(i))
  end
  return list
end

local function sprite()
  local s = e.CCSprite:new_local()
  s:init()
  s:setTextureRect(e.CCRectMake(0, 0, 32, 32))
  return s
end

-- The index of the frame a sprite shows; -1 for its own 32-point rect.
local function shown(s)
  local rect = s:getTextureRect()
  if rect.size.width ~= 10 then
    return -1
  end
  return rect.origin.x / 10
end

case('creators and inits copy the frame list; nil gives an empty one', function()
  local list = frameList(3)
  local rows = {
    { e.CCAnimation:animationWithFrames(list), '', 0 },
    { e.CCAnimation:animationWithFrames(list, 0.5), '', 0.5 },
    { e.CCAnimation:animationWithName('walk'), 'walk', 0, 0 },
    { e.CCAnimation:animationWithName('walk', list), 'walk', 0 },
    { e.CCAnimation:animationWithName('walk', 0.25), 'walk', 0.25, 0 },
    { e.CCAnimation:animationWithName('walk', 0.25, list), 'walk', 0.25 },
    { e.CCAnimation:animationWithName('walk', nil), 'walk', 0, 0 },
    { e.CCAnimation:animationWithName(nil, 0.5), '', 0.5, 0 },
  }
  for i, row in ipairs(rows) do
    eq(row[1]:getName(), row[2], 'name of row ' .. i)
    near(row[1]:getDelay(), row[3], 'delay of row ' .. i)
    eq(row[1]:getFrames():count(), row[4] or 3, 'frames of row ' .. i)
  end
  local animation = rows[1][1]
  ok(animation:getFrames() ~= list, 'not the script\'s list')
  list:addObject(frame(9))
  eq(animation:getFrames():count(), 3, 'adding to the script\'s list leaves the animation alone')
  animation:getFrames():addObject(frame(9))
  eq(animation:getFrames():count(), 4, 'adding through getFrames changes it')
  ok(animation:initWithName('run', 0.1, list), 'init with name, delay and frames')
  eq(animation:getName(), 'run', 'name')
  eq(animation:getFrames():count(), 4, 'a copy of the list as it stands')
  animation:setFrames(list)
  eq(animation:getFrames(), list, 'setFrames uses the list itself')
  animation:setFrames(nil)
  eq(animation:getFrames():count(), 0, 'setFrames(nil) gives a new empty list')
  animation:addFrame(nil)
  eq(animation:getFrames():count(), 0, 'nil adds no frame')
  animation:addFrameWithTexture(nil, e.CCRectMake(0, 0, 1, 1))
  animation:addFrameWithFileName('no such image.png')
  eq(animation:getFrames():count(), 0, 'nor a missing texture or image')
  eq(raises(animation.addFrameWithTexture, animation, nil, nil),
    argument_error('addFrameWithTexture', 3, 'nil', 'value'))
end)

case('the animate action shows the frame of t and puts back the first', function()
  local animation = e.CCAnimation:animationWithName('walk', 0.1, frameList(4))
  local animate = e.CCAnimate:actionWithAnimation(animation)
  eq(animate:getDuration(), 0.40000000596046448, 'duration from the frames, in single precision')
  eq(e.CCAnimate:actionWithDuration(2, animation, false):getDuration(), 2, 'a given duration')
  local s = sprite()
  animate:startWithTarget(s)
  for _, row in ipairs({ { 0.5, 2 }, { 1, 3 }, { 0.99, 3 }, { 0, 0 } }) do
    animate:update(row[1])
    eq(shown(s), row[2], 'frame at ' .. row[1])
  end
  animate:stop()
  eq(shown(s), -1, 'the first frame restored')
  local keep = e.CCAnimate:actionWithAnimation(animation, false)
  keep:startWithTarget(s)
  keep:update(1)
  keep:stop()
  eq(shown(s), 3, 'without the flag the last frame stays')
  eq(keep:getAnimation(), animation, 'the animation')
  keep:setAnimation(nil)
  eq(keep:getAnimation(), animation, 'nil is ignored')
end)

case('reverse and copy of the animate action', function()
  local animation = e.CCAnimation:animationWithName('walk', 0.5, frameList(3))
  local animate = e.CCAnimate:actionWithAnimation(animation, false)
  local back = tolua.cast(animate:reverse(), 'engine2d::CCAnimate')
  eq(back:getDuration(), animate:getDuration(), 'same duration')
  eq(back:getAnimation():getName(), 'walk', 'same name')
  local s = sprite()
  back:startWithTarget(s)
  for _, row in ipairs({ { 0, 2 }, { 0.5, 1 }, { 1, 0 } }) do
    back:update(row[1])
    eq(shown(s), row[2], 'reversed frame at ' .. row[1])
  end
  local copy = tolua.cast(animate:copyWithZone(nil), 'engine2d::CCAnimate')
  eq(copy:getAnimation(), animation, 'the copy shares the animation')
  eq(copy:getDuration(), animate:getDuration(), 'and keeps the duration')
  copy:release()
end)

case('nil animations, empty animations and targets that are not sprites', function()
  eq(e.CCAnimate:actionWithAnimation(nil), nil, 'nil animation')
  eq(e.CCAnimate:actionWithDuration(1, nil, true), nil, 'nil animation with a duration')
  local animate = e.CCAnimate:actionWithAnimation(e.CCAnimation:animation())
  local s = sprite()
  animate:startWithTarget(s)
  animate:update(0.5)
  eq(shown(s), -1, 'no frames, no change')
  eq(animate:initWithAnimation(nil), false, 'init refuses nil')
  local node = e.CCNode:node()
  local other = e.CCAnimate:actionWithAnimation(e.CCAnimation:animationWithName('x', 0.1, frameList(2)))
  other:startWithTarget(node)
  other:update(0.5)
  other:stop()
  eq(other:getTarget(), nil, 'a plain node is left alone')
end)

case('the cache keeps the first animation under a name', function()
  local cache = e.CCAnimationCache:sharedAnimationCache()
  eq(e.CCAnimationCache:sharedAnimationCache(), cache, 'one shared cache')
  local first, second = e.CCAnimation:animation(), e.CCAnimation:animation()
  cache:addAnimation(first, 'idle')
  cache:addAnimation(second, 'idle')
  eq(cache:animationByName('idle'), first, 'the first stays')
  cache:addAnimation(nil, 'none')
  cache:addAnimation(second, nil)
  eq(cache:animationByName('none'), nil, 'nil stores nothing')
  eq(cache:animationByName(nil), nil, 'nil finds nothing')
  cache:removeAnimationByName('idle')
  cache:removeAnimationByName(nil)
  eq(cache:animationByName('idle'), nil, 'removed')
  cache:addAnimation(first, 'kept')
  e.CCAnimationCache:purgeSharedAnimationCache()
  eq(e.CCAnimationCache:sharedAnimationCache():animationByName('kept'), nil, 'a purged cache is new and empty')
  local own = e.CCAnimationCache:new_local()
  own:addAnimation(first, 'a')
  eq(own:animationByName('a'), nil, 'no table before init')
  own:removeAnimationByName('a')
  ok(own:init(), 'init')
  own:addAnimation(first, 'a')
  eq(own:animationByName('a'), first, 'stored after init')
  own:init()
  eq(own:animationByName('a'), nil, 'init again forgets what was stored')
end)

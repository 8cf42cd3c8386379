-- The transform, blink, fade and tint actions through their bindings: values at t, reverses, copies and
-- the argument rules.
local e = engine2d

local function point(x, y)
  return e.CCPointMake(x, y)
end

local function nodeAt(x, y)
  local node = e.CCNode:node()
  node:setPosition(point(x, y))
  return node
end

-- Starts the action on the node and updates it with each t, calling read(node) after each.
local function sample(action, node, times, read)
  action:startWithTarget(node)
  local seen = {}
  for _, t in ipairs(times) do
    action:update(t)
    seen[#seen + 1] = read(node)
  end
  return seen
end

case('moves, jumps, rotations and scales write their values at t', function()
  local function x(node) return node:getPosition().x end
  local function y(node) return node:getPosition().y end
  local rows = {
    { 'move to', e.CCMoveTo:actionWithDuration(1, point(100, 50)), nodeAt(20, 10), x, { 0, 0.25, 1 }, { 20, 40, 100 } },
    { 'move by', e.CCMoveBy:actionWithDuration(2, point(100, -20)), nodeAt(10, 10), y, { 0.5, 1 }, { 0, -10 } },
    { 'jump by', e.CCJumpBy:actionWithDuration(1, point(100, 0), 50, 2), nodeAt(0, 0), y,
      { 0.25, 0.5, 0.75 }, { 50, 0, 50 } },
    { 'jump to', e.CCJumpTo:actionWithDuration(1, point(100, 20), 10, 1), nodeAt(40, 0), y, { 0.5, 1 }, { 20, 20 } },
    { 'jump by 2.9 hops makes two', e.CCJumpBy:actionWithDuration(1, point(0, 0), 50, 2.9), nodeAt(0, 0), y,
      { 0.25, 0.5 }, { 50, 0 } },
  }
  local rotated = e.CCNode:node()
  rotated:setRotation(350)
  table.insert(rows, { 'rotate to 10 from 350', e.CCRotateTo:actionWithDuration(1, 10), rotated,
    function(node) return node:getRotation() end, { 0.5, 1 }, { 360, 370 } })
  local scaled = e.CCNode:node()
  table.insert(rows, { 'scale to 2, 3', e.CCScaleTo:actionWithDuration(1, 2, 3), scaled,
    function(node) return node:getScaleY() end, { 0.5, 1 }, { 2, 3 } })
  for _, row in ipairs(rows) do
    local seen = sample(row[2], row[3], row[5], row[4])
    for i, expected in ipairs(row[6]) do
      near(seen[i], expected, row[1] .. ' at ' .. row[5][i], 1e-3)
    end
  end
  local both = e.CCNode:node()
  sample(e.CCScaleBy:actionWithDuration(1, 2), both, { 1 }, function() end)
  eq(both:getScaleX(), 2, 'one factor scales x')
  eq(both:getScaleY(), 2, 'and y')
end)

case('By forms reverse, To forms give nil', function()
  local back = e.CCMoveBy:actionWithDuration(3, point(100, -20)):reverse()
  eq(back:getDuration(), 3, 'same duration')
  local node = nodeAt(0, 0)
  sample(back, node, { 1 }, function() end)
  eq(node:getPosition().x, -100, 'negated x')
  eq(node:getPosition().y, 20, 'negated y')
  local scaleBack = e.CCScaleBy:actionWithDuration(1, 2, 0.5):reverse()
  local scaled = e.CCNode:node()
  sample(scaleBack, scaled, { 1 }, function() end)
  eq(scaled:getScaleX(), 0.5, 'inverse x factor')
  eq(scaled:getScaleY(), 2, 'inverse y factor')
  local turned = e.CCNode:node()
  sample(e.CCRotateBy:actionWithDuration(1, 30):reverse(), turned, { 1 }, function() end)
  eq(turned:getRotation(), -30, 'negated angle')
  eq(e.CCMoveTo:actionWithDuration(1, point(1, 1)):reverse(), nil, 'move to')
  eq(e.CCRotateTo:actionWithDuration(1, 1):reverse(), nil, 'rotate to')
  eq(e.CCScaleTo:actionWithDuration(1, 1):reverse(), nil, 'scale to')
  eq(e.CCFadeTo:actionWithDuration(1, 1):reverse(), nil, 'fade to')
  eq(e.CCTintTo:actionWithDuration(1, 1, 2, 3):reverse(), nil, 'tint to')
end)

case('a copy is a new object of the same class that the script owns', function()
  local jump = e.CCJumpTo:actionWithDuration(1, point(100, 20), 10, 1)
  jump:setTag(6)
  local node = nodeAt(-50, 0)
  sample(jump, node, { 1 }, function() end)
  local copy = jump:copyWithZone(nil)
  ok(copy ~= jump, 'not the same userdata')
  copy = tolua.cast(copy, 'engine2d::CCJumpTo')
  eq(copy:getTag(), 6, 'tag')
  eq(copy:retainCount(), 1, 'one reference, the script\'s')
  eq(copy:getTarget(), nil, 'unstarted')
  local other = nodeAt(7, 7)
  sample(copy, other, { 1 }, function() end)
  eq(other:getPosition().x, 100, 'the copy aims at the configured end')
  copy:release()
end)

case('fades and tints change a node with colour and leave others alone', function()
  local layer = fixtures.colorLayer(200, 100, 100, 255)
  local rgba = layer:convertToRGBAProtocol()
  local function opacity() return rgba:getOpacity() end
  eq(sample(e.CCFadeTo:actionWithDuration(1, 0), layer, { 0.5 }, opacity)[1], 127, 'fade to, truncated')
  eq(sample(e.CCFadeTo:actionWithDuration(1, 300), layer, { 1 }, opacity)[1], 44, '300 arrives as 44')
  eq(sample(e.CCFadeIn:actionWithDuration(1), layer, { 0.5 }, opacity)[1], 127, 'fade in')
  eq(sample(e.CCFadeOut:actionWithDuration(1), layer, { 0.25 }, opacity)[1], 191, 'fade out')
  local colour = sample(e.CCTintTo:actionWithDuration(1, 255, -1, 256), layer, { 1 },
    function() return rgba:getColor() end)[1]
  eq(colour.r, 255, 'red')
  eq(colour.g, 255, '-1 arrives as 255')
  eq(colour.b, 0, '256 arrives as 0')
  local half = sample(e.CCTintTo:actionWithDuration(1, '128', 0, 0), layer, { 1 },
    function() return rgba:getColor() end)[1]
  eq(half.r, 128, 'a numeric text is a number')
  local plain = nodeAt(3, 4)
  sample(e.CCFadeOut:actionWithDuration(1), plain, { 0.5 }, function() end)
  sample(e.CCTintTo:actionWithDuration(1, 1, 2, 3), plain, { 0.5 }, function() end)
  eq(plain:getPosition().x, 3, 'a node without colour is untouched')
  local back = e.CCFadeIn:actionWithDuration(2):reverse()
  eq(back:getDuration(), 2, 'the reverse of a fade in has the same duration')
  eq(sample(back, layer, { 0.25 }, opacity)[1], 191, 'and fades out')
end)

case('blink shows the node in the second half of each slice', function()
  local node = e.CCNode:node()
  local blink = e.CCBlink:actionWithDuration(2, 4)
  local seen = sample(blink, node, { 0.05, 0.2, 0.3, 0.45 }, function(n) return n:getIsVisible() end)
  eq(table.concat({ tostring(seen[1]), tostring(seen[2]), tostring(seen[3]), tostring(seen[4]) }, ' '),
    'false true false true', 'visibility through two slices')
  local back = blink:reverse()
  eq(back:getDuration(), 2, 'the reverse has the same duration')
  seen = sample(back, node, { 0.05, 0.2 }, function(n) return n:getIsVisible() end)
  eq(seen[1], false, 'the reverse blinks the same way')
  eq(seen[2], true, 'the reverse blinks the same way')
end)

case('argument errors name the row and what it expected', function()
  eq(raises(e.CCMoveTo.actionWithDuration, e.CCMoveTo, 1, nil),
    argument_error('actionWithDuration', 3, 'nil', 'value'))
  eq(raises(e.CCScaleTo.actionWithDuration, e.CCScaleTo, 1),
    argument_error('actionWithDuration', 3, '[no object]', 'number'))
  eq(raises(e.CCScaleTo.actionWithDuration, e.CCScaleTo, 1, 2, 3, 4),
    argument_error('actionWithDuration', 4, 'number', '[no object]'))
  eq(raises(e.CCBezierBy.actionWithDuration, e.CCBezierBy, 1, nil),
    argument_error('actionWithDuration', 3, 'nil', 'value'))
  eq(raises(e.CCBezierBy.actionWithDuration, e.CCBezierBy, 1, point(1, 1)),
    argument_error('actionWithDuration', 3, 'engine2d::CCPoint', 'engine2d::ccBezierConfig'))
  eq(raises(e.CCTintBy.actionWithDuration, e.CCTintBy, 1, 10, 20, 30),
    argument_error('actionWithDuration', 3, 'number', 'GLshort'))
  eq(raises(e.CCFadeTo.actionWithDuration, e.CCFadeTo, nil, 3),
    argument_error('actionWithDuration', 2, 'nil', 'number'))
  eq(e.CCMoveTo.new, nil, 'no constructor rows')
  eq(e.ccBezierConfig.new, nil, 'no way to make a Bezier configuration')
end)

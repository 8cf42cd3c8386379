-- The ease actions through their bindings: curves seen on a moved node, parameters, reverses, copies and
-- the nil and argument rules.
local e = engine2d

-- A 1-second move by 1000 along x wrapped by make, started on a node at 0 and updated with t: the node's
-- x over 1000 is the eased time.
local function easedAt(make, t)
  local node = e.CCNode:node()
  local ease = make(e.CCMoveBy:actionWithDuration(1, e.CCPointMake(1000, 0)))
  ease:startWithTarget(node)
  ease:update(t)
  return node:getPosition().x / 1000
end

case('each class hands its inner action the eased time', function()
  local rows = {
    { 'ease', function(a) return e.CCActionEase:actionWithAction(a) end, 0.3, 0.3 },
    { 'in', function(a) return e.CCEaseIn:actionWithAction(a, 2) end, 0.5, 0.25 },
    { 'out', function(a) return e.CCEaseOut:actionWithAction(a, 2) end, 0.25, 0.5 },
    { 'in-out rate 3', function(a) return e.CCEaseInOut:actionWithAction(a, 3) end, 0.75, 0.9375 },
    { 'exponential in', function(a) return e.CCEaseExponentialIn:actionWithAction(a) end, 1, 0.999 },
    { 'exponential out', function(a) return e.CCEaseExponentialOut:actionWithAction(a) end, 0.5, 0.96875 },
    { 'exponential in-out', function(a) return e.CCEaseExponentialInOut:actionWithAction(a) end, 0, 2 ^ -11 },
    { 'sine in', function(a) return e.CCEaseSineIn:actionWithAction(a) end, 0.5, 1 - math.cos(math.pi / 4) },
    { 'sine out', function(a) return e.CCEaseSineOut:actionWithAction(a) end, 0.5, math.sin(math.pi / 4) },
    { 'sine in-out', function(a) return e.CCEaseSineInOut:actionWithAction(a) end, 0.5, 0.5 },
    { 'elastic in', function(a) return e.CCEaseElasticIn:actionWithAction(a) end, 0.5, -0.015625 },
    { 'elastic out', function(a) return e.CCEaseElasticOut:actionWithAction(a, 0.3) end, 0.5, 1.015625 },
    { 'elastic in-out', function(a) return e.CCEaseElasticInOut:actionWithAction(a) end, 0.25, -0.0078125 },
    { 'bounce in', function(a) return e.CCEaseBounceIn:actionWithAction(a) end, 0.5, 0.234375 },
    { 'bounce out', function(a) return e.CCEaseBounceOut:actionWithAction(a) end, 0.5, 0.765625 },
    { 'bounce in-out', function(a) return e.CCEaseBounceInOut:actionWithAction(a) end, 0.75, 0.8828125 },
    { 'back in', function(a) return e.CCEaseBackIn:actionWithAction(a) end, 0.42, -0.1 },
    { 'back out', function(a) return e.CCEaseBackOut:actionWithAction(a) end, 0.5, 1.0876975 },
    { 'back in-out', function(a) return e.CCEaseBackInOut:actionWithAction(a) end, 0.5, 0.5 },
  }
  for _, row in ipairs(rows) do
    near(easedAt(row[2], row[3]), row[4], row[1] .. ' at ' .. row[3], 1e-4)
  end
end)

case('the bounce curve at its breakpoints', function()
  local bounce = e.CCEaseBounce:actionWithAction(e.CCActionInterval:actionWithDuration(1))
  for _, row in ipairs({ { 0, 0 }, { 0.25, 0.47265625 }, { 0.5, 0.765625 }, { 1.5 / 2.75, 0.75 }, { 1, 1 } }) do
    near(bounce:bounceTime(row[1]), row[2], 'bounce time at ' .. row[1])
  end
end)

case('rate and period are stored and count from the next update', function()
  local move = e.CCMoveBy:actionWithDuration(2, e.CCPointMake(100, 0))
  local elastic = e.CCEaseElasticOut:actionWithAction(move)
  eq(elastic:getPeriod(), 0.30000001192092896, 'the default period in single precision')
  near(e.CCEaseElasticOut:actionWithAction(move, 0.45):getPeriod(), 0.45, 'a given period')
  elastic:setPeriod(1)
  ok(elastic:initWithAction(move), 'init without a period')
  near(elastic:getPeriod(), 0.3, 'sets the period back to 0.3')
  ok(elastic:initWithAction(move, 1), 'init with a period')
  eq(elastic:getPeriod(), 1, 'keeps it')
  eq(elastic:initWithAction(nil, 5), false, 'nil refused')
  eq(elastic:getPeriod(), 1, 'and nothing changed')

  local node = e.CCNode:node()
  local ease = e.CCEaseIn:actionWithAction(e.CCMoveBy:actionWithDuration(1, e.CCPointMake(100, 0)), 2)
  ease:startWithTarget(node)
  ease:update(0.5)
  near(node:getPosition().x, 25, 'rate 2')
  ease:setRate(3)
  eq(ease:getRate(), 3, 'the new rate')
  ease:update(0.5)
  near(node:getPosition().x, 12.5, 'rate 3 from the next update')
end)

case('reverses wrap the inner reverse in the class they make', function()
  local function by() return e.CCMoveBy:actionWithDuration(1, e.CCPointMake(10, 0)) end
  local sine = e.CCEaseSineIn:actionWithAction(by()):reverse()
  local node = e.CCNode:node()
  node:setPosition(e.CCPointMake(10, 0))
  sine:startWithTarget(node)
  sine:update(0.5)
  near(node:getPosition().x, 10 - 10 * math.sin(math.pi / 4), 'sine in reverses to sine out of the reversed move',
    1e-4)
  local rate = tolua.cast(e.CCEaseIn:actionWithAction(by(), 2):reverse(), 'engine2d::CCEaseRateAction')
  near(rate:getRate(), 0.5, 'reverse of rate 2 has rate 0.5')
  node:setPosition(e.CCPointMake(0, 0))
  rate:startWithTarget(node)
  rate:update(0.5)
  near(node:getPosition().x, -5, 'the reversed move, linear')
  local elastic = tolua.cast(e.CCEaseElasticIn:actionWithAction(by(), 0.45):reverse(), 'engine2d::CCEaseElastic')
  near(elastic:getPeriod(), 0.45, 'the period carries over')
  eq(e.CCEaseElastic:actionWithAction(by()):reverse(), nil, 'a plain elastic ease has no reverse')
  eq(e.CCEaseIn:actionWithAction(e.CCMoveTo:actionWithDuration(1, e.CCPointMake(1, 1)), 2):reverse(), nil,
    'nor an ease of a move to')
end)

case('copies keep tag and parameter and wrap a copy', function()
  local move = e.CCMoveBy:actionWithDuration(2, e.CCPointMake(10, 0))
  local ease = e.CCEaseInOut:actionWithAction(move, 3)
  ease:setTag(8)
  local references = move:retainCount()
  local copy = tolua.cast(ease:copyWithZone(nil), 'engine2d::CCEaseInOut')
  eq(copy:getTag(), 8, 'tag')
  eq(copy:getRate(), 3, 'rate')
  eq(copy:getDuration(), 2, 'duration')
  eq(move:retainCount(), references, 'the inner action is not shared')
  eq(copy:retainCount(), 1, 'owned by the script')
  copy:release()
end)

case('a nil or instant inner action', function()
  eq(e.CCEaseIn:actionWithAction(nil, 2), nil, 'nil gives nil')
  eq(e.CCActionEase:actionWithAction(nil), nil, 'for the base too')
  eq(e.CCEaseBounceOut:actionWithAction(nil), nil, 'and a plain ease')
  eq(raises(e.CCEaseIn.actionWithAction, e.CCEaseIn, e.CCAction:action(), 2),
    argument_error('actionWithAction', 2, 'engine2d::CCAction', 'engine2d::CCActionInterval'))
  eq(raises(e.CCEaseElastic.actionWithAction, e.CCEaseElastic, e.CCActionInterval:actionWithDuration(1), 1, 2),
    argument_error('actionWithAction', 3, 'number', '[no object]'))
  local elastic = e.CCEaseElastic:actionWithAction(e.CCActionInterval:actionWithDuration(1))
  eq(raises(elastic.initWithAction, elastic, e.CCActionInterval:actionWithDuration(1), 'x'),
    argument_error('initWithAction', 3, 'string', 'number'))
end)

-- The values a script owns (made by a maker, a constructor or a result by value): fields, methods, arguments,
-- casts, peers, the ownership calls and their collection (these cases run under the address sanitizer).
local e = engine2d

local function nodeAt(point)
  local node = e.CCNode:node()
  node:setPosition(point)
  return node
end

-- How a script gets a value, its type, a field, that field's value, and a use as an argument (the number
-- that comes back).
local fresh = {
  { 'CCPointMake', function() return e.CCPointMake(1, 2) end, 'engine2d::CCPoint', 'y', 2,
    function(v) return e.ccpAdd(v, v).x end, 2 },
  { 'calling CCPoint', function() return e.CCPoint(1, 2) end, 'engine2d::CCPoint', 'x', 1,
    function(v) return nodeAt(v):getPosition().y end, 2 },
  { 'CCPoint:new_local', function() return e.CCPoint:new_local() end, 'engine2d::CCPoint', 'x', 0,
    function(v) return e.ccpMult(v, 3).x end, 0 },
  { 'getPosition', function() return nodeAt(e.CCPointMake(5, 6)):getPosition() end, 'engine2d::CCPoint', 'x', 5,
    function(v) return e.CCPoint:CCPointEqualToPoint(v, e.CCPointMake(5, 6)) and 1 or 0 end, 1 },
  { 'ccpAdd', function() return e.ccpAdd(e.CCPointMake(1, 2), e.CCPointMake(3, 4)) end, 'engine2d::CCPoint', 'y', 6,
    function(v) return e.ccpAdd(v, v).y end, 12 },
  { 'CCSizeMake', function() return e.CCSizeMake(3, 4) end, 'engine2d::CCSize', 'height', 4,
    function(v) return e.CCSize:CCSizeEqualToSize(v, e.CCSize(3, 4)) and 1 or 0 end, 1 },
  { 'CCRectMake', function() return e.CCRectMake(1, 2, 3, 4) end, 'engine2d::CCRect', 'size', nil,
    function(v) return e.CCRect:CCRectGetMaxX(v) end, 4 },
  { 'ccc3', function() return e.ccc3(1, 2, 3) end, 'engine2d::ccColor3B', 'b', 3,
    function(v) return e.ccc4FFromccc3B(v).a end, 1 },
  { 'ccc4', function() return e.ccc4(1, 2, 3, 4) end, 'engine2d::ccColor4B', 'a', 4,
    function(v) return e.ccc4FFromccc4B(v).a * 255 end, 4 },
  { 'ccg', function() return e.ccg(2, 3) end, 'engine2d::ccGridSize', 'x', 2 },
  { 'vertex3', function() return e.vertex3(1, 2, 3) end, 'engine2d::ccVertex3F', 'z', 3 },
}

case('a fresh value reads, writes and passes as an argument', function()
  for _, row in ipairs(fresh) do
    local how, make, type, field, value, use, used = unpack(row)
    local v = make()
    eq(tolua.type(v), type, how .. ': type')
    if value then
      eq(v[field], value, how .. ': ' .. field)
      v[field] = value
      eq(v[field], value, how .. ': written back')
    end
    if use then
      near(use(v), used, how .. ': as an argument', 1e-4)
    end
    ok(not rawequal(make(), make()), how .. ': every call gives a new box')
  end
end)

case('a fresh value is its own view, keeps a peer and answers the ownership calls as a marked box', function()
  for _, row in ipairs(fresh) do
    local how, make, type = unpack(row)
    local v = make()
    ok(rawequal(tolua.cast(v, type), v), how .. ': cast to its type')
    ok(rawequal(tolua.cast(v, 'const ' .. type), v), how .. ': its const view')
    eq(tolua.cast(v, 'engine2d::CCNode'), nil, how .. ': no node')
    eq(tolua.getpeer(v), nil, how .. ': no peer')
    v.note = 'kept'
    eq(v.note, 'kept', how .. ': an undeclared field')
    eq(tolua.getpeer(v).note, 'kept', how .. ': in the peer')
    eq(tolua.takeownership(v), false, how .. ': marked already')
    eq(tolua.releaseownership(v), true, how .. ': released')
    eq(tolua.releaseownership(v), false, how .. ': released once')
    eq(tolua.takeownership(v), true, how .. ': taken again')
  end
end)

case('a fresh value has its class as metatable and finds what scripts add to the class later', function()
  for _, row in ipairs(fresh) do
    local how, make, type = unpack(row)
    local class = e[string.match(type, '::(.*)')]
    local v = make()
    ok(rawequal(getmetatable(v), class), how .. ': getmetatable')
    function class:valueProbe() return tolua.type(self) end
    eq(v:valueProbe(), type, how .. ': a method added after the value was made')
    class.valueProbe = nil
    eq(v.valueProbe, nil, how .. ': the method removed')
  end
  local rect = e.CCRectMake(1, 2, 3, 4)
  local origin = rect.origin
  ok(rawequal(getmetatable(rect), e.CCRect), 'a value with a field box keeps its class')
  ok(rawequal(tolua.cast(rect, 'engine2d::CCRect'), rect), 'and its own view')
  eq(tolua.releaseownership(rect), true, 'and its mark')
  eq(origin.y, 2, 'its field box reads the value')
end)

case('a fresh value fails the type tests of other types with its own type name', function()
  local errors = {
    { 'a size for a point', e.ccpAdd, { e.CCSizeMake(1, 2), e.CCPointMake(1, 2) },
      argument_error('ccpAdd', 1, 'engine2d::CCSize', 'const engine2d::CCPoint') },
    { 'a point for a rectangle', e.CCRect.CCRectGetMaxX, { e.CCRect, e.CCPointMake(1, 2) },
      argument_error('CCRectGetMaxX', 2, 'engine2d::CCPoint', 'const engine2d::CCRect') },
    { 'a colour for a node', e.CCNode.getTag, { e.ccc3(1, 2, 3) },
      argument_error('getTag', 1, 'engine2d::ccColor3B', 'engine2d::CCNode') },
  }
  for _, c in ipairs(errors) do
    eq(raises(c[2], unpack(c[3])), c[4], c[1])
  end
end)

case('a fresh value and a held one compare through the same class events', function()
  local CCPoint = e.CCPoint
  CCPoint['.eq'] = function(a, b) return a.x == b.x and a.y == b.y end
  CCPoint['.lt'] = function(a, b) return a.x < b.x end
  CCPoint['.le'] = function(a, b) return a.x <= b.x end
  local rect = e.CCRectMake(1, 2, 3, 4)
  local held = rect.origin
  local comparisons = {
    { 'fresh == held', e.CCPointMake(1, 2) == held, true },
    { 'held == fresh', held == e.CCPointMake(1, 2), true },
    { 'another fresh == held', e.CCPointMake(1, 3) == held, false },
    { 'fresh < held', e.CCPointMake(0, 2) < held, true },
    { 'held <= fresh', held <= e.CCPointMake(1, 0), true },
    { 'fresh == fresh', e.CCPointMake(5, 5) == e.CCPointMake(5, 5), true },
  }
  CCPoint['.eq'], CCPoint['.lt'], CCPoint['.le'] = nil, nil, nil
  for _, c in ipairs(comparisons) do
    eq(c[2], c[3], c[1])
  end
  eq(e.CCPointMake(1, 2) == held, false, 'without the class operator, two boxes differ')
end)

case('an event added to a value class at run time is an event of its fresh values', function()
  local before = e.ccg(2, 3)
  e.ccGridSize.__tostring = function(g) return g.x .. 'x' .. g.y end
  local printed = { { 'made before', tostring(before) }, { 'made after', tostring(e.ccg(2, 3)) } }
  -- Taken away as it was added, through the class table's write event (a write in place into a field
  -- that the class table holds reaches no event, and the fresh values keep the event they had).
  rawset(e.ccGridSize, '__tostring', nil)
  e.ccGridSize.__tostring = nil
  for _, p in ipairs(printed) do
    eq(p[2], '2x3', p[1])
  end
  ok(string.find(tostring(e.ccg(2, 3)), '^userdata: '), 'taken away')
end)

case('a collector that a script calls clears the value box and the boxes of its fields', function()
  for _, row in ipairs(fresh) do
    local how, make, type, field = unpack(row)
    local class = e[string.match(type, '::(.*)')]
    for name, collector in pairs({ ['.collector'] = class['.collector'], __gc = class.__gc }) do
      local v = make()
      collector(v)
      eq(raises(function() return v[field] end), "invalid 'self' in accessing variable '" .. field .. "'",
        how .. ' after ' .. name)
      collector(v)
      eq(tolua.cast(v, type), nil, how .. ': nothing to view after ' .. name)
    end
  end
  local rect = e.CCRectMake(1, 2, 3, 4)
  local origin, size = rect.origin, rect.size
  e.CCRect['.collector'](rect)
  eq(raises(function() return origin.x end), "invalid 'self' in accessing variable 'x'", 'the field at its start')
  eq(raises(function() return size.width end), "invalid 'self' in accessing variable 'width'", 'a later field')
  local point = e.CCPointMake(1, 2)
  e.CCPoint.__gc(point)
  eq(raises(e.ccpAdd, point, point), argument_error('ccpAdd', 1, 'engine2d::CCPoint', 'live const engine2d::CCPoint'))
end)

case('a value binds no delete; a field box outlives nothing', function()
  local point = e.CCPointMake(1, 2)
  eq(raises(function() point:delete() end), "attempt to call method 'delete' (a nil value)")
  eq(point.x, 1, 'the value is untouched')
  local corner, size
  do
    local rect = e.CCRect(1, 2, 3, 4)
    corner = rect.origin
    corner.y = 8
    eq(rect.origin.y, 8, 'the field box writes into the value')
    local standIn = {}
    tolua.inherit(standIn, e.CCRectMake(1, 2, 3, 4))
    size = e.CCRect['.get'].size(standIn)
    eq(size.width, 3, 'a field read through a table that stands for the value')
  end
  collectgarbage()
  eq(raises(function() return corner.y end), "invalid 'self' in accessing variable 'y'")
  eq(raises(function() return size.width end), "invalid 'self' in accessing variable 'width'", 'through a stand-in')
end)

-- A box with a finaliser is freed by the collection after the one that finalised it.
local function collectTwice()
  collectgarbage()
  collectgarbage()
end

-- Lua's memory (KB) before and after `count` points that nothing keeps are made and `collect` runs.
local function memoryAroundDropped(count, collect)
  local before = collectgarbage('count')
  for i = 1, count do
    e.CCPointMake(i, i)
  end
  collect()
  return before, collectgarbage('count')
end

case('values made in big numbers are collected', function()
  collectTwice()
  local before = collectgarbage('count')
  local kept = {}
  for i = 1, 20000 do
    kept[i] = e.CCPointMake(i, -i)
  end
  collectgarbage()
  local sum = 0
  for i, p in ipairs(kept) do
    sum = sum + p.x + p.y + (p.x == i and 0 or 1)
  end
  eq(sum, 0, 'every kept value keeps its own numbers')
  ok(collectgarbage('count') > before + 500, 'kept values take Lua memory')
  kept = nil
  local _, after = memoryAroundDropped(200000, collectTwice)
  ok(after < before + 100, 'dropped values are freed: ' .. before .. ' KB before, ' .. after .. ' KB after')
end)

case('a dropped fresh value is freed by the first collection that finds it', function()
  collectTwice()
  local before, after = memoryAroundDropped(100000, collectgarbage)
  ok(after < before + 100, 'freed without a finaliser: ' .. before .. ' KB before, ' .. after .. ' KB after')
end)

-- Arrays filled, walked and emptied from Lua; pools pushed and drained on the shared manager and on
-- managers of the script's own; handing objects to pools spends the script's own references.
local e = engine2d

-- Nodes named by their tags (1 is a, 2 is b ...).
local function names(array)
  local out = {}
  for i = 0, array:count() - 1 do
    table.insert(out, string.char(96 + tolua.cast(array:objectAtIndex(i), 'engine2d::CCNode'):getTag()))
  end
  return table.concat(out, ',')
end

local function nodes(count)
  local out = {}
  for i = 1, count do
    out[i] = e.CCNode:node()
    out[i]:setTag(i)
  end
  return unpack(out)
end

case('an array grows by doubling and keeps its order', function()
  local a, b, c = nodes(3)
  local array = e.CCArray:arrayWithCapacity(0)
  eq(array:capacity(), 1, 'capacity 0 becomes 1')
  array:addObject(a)
  array:addObject(b)
  eq(array:capacity(), 2, 'doubled')
  array:addObject(c)
  eq(array:capacity(), 4, 'doubled again')
  eq(names(array), 'a,b,c', 'order')
  eq(array:indexOfObject(b), 1, 'index')
  eq(array:indexOfObject(e.CCNode:node()), 4294967295, 'absent')
  ok(not array:containsObject(nil), 'nil is not contained')
  ok(rawequal(tolua.cast(array:lastObject(), 'engine2d::CCNode'), c), 'last')
  local copy = e.CCArray:arrayWithArray(array)
  copy:insertObject(a, copy:count())
  eq(names(copy), 'a,b,c,a', 'insert at the count appends')
  copy:removeObjectsInArray(e.CCArray:arrayWithArray(copy))
  eq(copy:count(), 0, 'each occurrence of a twice-held object removed')
  local removals = {
    { 'removeObjectAtIndex', 0, 'b,c' },
    { 'fastRemoveObjectAtIndex', 0, 'c,b' },
    { 'removeObject', b, 'a,c' },
    { 'fastRemoveObject', a, 'c,b' },
    { 'removeObject', e.CCNode:node(), 'a,b,c' },
    { 'removeLastObject', nil, 'a,b' },
  }
  for _, r in ipairs(removals) do
    local work = e.CCArray:arrayWithArray(array)
    work[r[1]](work, unpack({ r[2] }))
    eq(names(work), r[3], r[1])
  end
end)

case('elements are retained while held; a random pick stays in range', function()
  local a = nodes(1)
  local count = a:retainCount()
  local array = e.CCArray:array()
  array:addObject(a)
  array:addObject(a)
  eq(a:retainCount(), count + 2, 'retained per entry')
  array:removeAllObjects()
  eq(a:retainCount(), count, 'released')
  eq(array:randomObject(), nil, 'empty')
  array:addObject(a)
  ok(rawequal(tolua.cast(array:randomObject(), 'engine2d::CCNode'), a), 'the only element')
  ok(array:init() and array:count() == 0, 'init gives new storage')
  eq(a:retainCount(), count, 'and releases what it held')
end)

case('out-of-range indexes and nil arguments change nothing', function()
  local array = e.CCArray:array()
  array:addObject(e.CCNode:node())
  eq(array:objectAtIndex(1), nil, 'index at the count')
  eq(array:objectAtIndex(-1), nil, 'index 4294967295')
  array:removeObjectAtIndex(5)
  array:fastRemoveObjectAtIndex(1)
  array:insertObject(e.CCNode:node(), 3)
  array:addObject(nil)
  array:insertObject(nil, 0)
  array:addObjectsFromArray(nil)
  array:removeObjectsInArray(nil)
  eq(array:count(), 1, 'unchanged')
  array:removeLastObject()
  array:removeLastObject()
  eq(array:count(), 0, 'the empty array stays empty')
  eq(e.CCArray:arrayWithArray(nil), nil, 'no array from nil')
  ok(not array:initWithArray(nil), 'init from nil refused')
  eq(tolua.type(array.data), 'ccArray', 'the storage record')
  array:addObject(e.CCNode:node())
  local other = e.CCArray:array()
  array.data = other.data
  array.data = nil
  eq(array:count(), 1, 'a script cannot replace the storage')
  eq(e.CCArray.new, nil, 'no constructor')
  eq(raises(array.addObject, array, 5), argument_error('addObject', 2, 'number', 'engine2d::CCObject'))
end)

case('a pushed pool drains only what came after the push', function()
  local manager = e.CCPoolManager:getInstance()
  local early = e.CCObject()
  early:autorelease()
  early:retain()
  manager:push()
  local late = e.CCObject()
  late:autorelease()
  late:retain()
  local earlyCount, lateCount = early:retainCount(), late:retainCount()
  manager:pop()
  eq(late:retainCount(), lateCount - 1, 'the pushed pool released its object')
  eq(early:retainCount(), earlyCount, 'the earlier pool is untouched')
  late:release()
  early:release()
end)

case('handing an object to a pool spends one of the script\'s references', function()
  local pool = e.CCAutoreleasePool()
  local object = e.CCObject()
  object:retain()
  pool:addObject(object)
  eq(object:retainCount(), 2, 'the count stays')
  pool:addObject(object)
  eq(raises(pool.addObject, pool, object), "refused 'addObject': the script holds no reference to this object")
  local node = e.CCNode:node()
  eq(raises(pool.addObject, pool, node), "refused 'addObject': the script holds no reference to this object",
    'an engine-owned object')
  pool:addObject(nil)
  pool:removeObject(nil)
  pool:clear()
  eq(raises(object.retainCount, object), "invalid 'self' in function 'retainCount'", 'the pool released both')
  local kept = e.CCObject()
  kept:retain()
  do
    local collected = e.CCAutoreleasePool()
    collected:addObject(kept)
  end
  collectgarbage()
  eq(kept:retainCount(), 1, 'the collected pool released its entry')
  kept:release()
end)

case('managers of the script\'s own', function()
  local manager = e.CCPoolManager:new_local()
  manager:pop()
  manager:removeObject(e.CCObject())
  local object = e.CCObject()
  object:retain()
  manager:addObject(object)
  eq(object:retainCount(), 2, 'the first pool was pushed')
  manager:push()
  manager:finalize()
  eq(object:retainCount(), 1, 'finalize cleared the bottom pool')
  eq(e.CCPoolManager:getInstance().delete, nil, 'no delete')
  eq(raises(manager.addObject, manager, e.CCNode:node()),
    "refused 'addObject': the script holds no reference to this object")
  object:release()
end)

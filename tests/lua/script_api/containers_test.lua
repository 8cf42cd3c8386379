-- The retaining arrays and dictionaries: filling, reading, reordering and walking them, with the
-- failure values of out-of-range indexes and the walk's answers after changes made during it.
local e = engine2d
local Array = e.CCMutableArray_CCObject__
local Dictionary = e.CCMutableDictionary_std__string_CCObject__
local Strings = e.CCMutableDictionary_std__string_CCString__

local function objects(n)
  local list = {}
  for i = 1, n do
    list[i] = e.CCObject()
  end
  return list
end

case('container classes carry their template type names', function()
  eq(tolua.type(Array()), 'engine2d::CCMutableArray<CCObject*>', 'object array')
  eq(tolua.type(e.CCMutableArray_CCStringToStringDictionary__()), 'engine2d::CCMutableArray<CCStringToStringDictionary*>', 'dictionary array')
  eq(tolua.type(Dictionary()), 'engine2d::CCMutableDictionary<std::string,CCObject*>', 'object dictionary')
  eq(tolua.type(Strings()), 'engine2d::CCMutableDictionary<std::string,CCString*>', 'string dictionary')
  eq(tolua.type(Array():begin()), 'std::vector<engine2d::CCObject*>::iterator', 'position')
  eq(tolua.type(Array():rend()), 'std::vector<engine2d::CCObject*>::reverse_iterator', 'reverse position')
  eq(tolua.type(Dictionary():allKeys()), 'std::vector<std::string>', 'key list')
  local array = Array()
  ok(array:begin() ~= array:begin(), 'each position is its own box')
end)

case('an array counts up to its first empty slot and searches all slots', function()
  local a, b, c = unpack(objects(3))
  local array = Array:new(3)
  eq(array:count(), 0, 'capacity slots are empty')
  array:addObject(a)
  eq(array:count(), 1, 'the first empty slot is filled')
  eq(array:getIndexOfObject(a), 0, 'index of a')
  eq(array:getIndexOfObject(b), 0, 'an absent element reads index 0 too')
  ok(not array:containsObject(b), 'containsObject tells them apart')
  eq(array:getObjectAtIndex(0), a, 'element')
  for _, row in ipairs({ { 1 }, { 3 }, { -1 }, { 4294967295 }, { 2 ^ 32, a }, { 0 / 0, a } }) do
    eq(array:getObjectAtIndex(row[1]), row[2], 'index ' .. tostring(row[1]) .. ' (low 32 bits)')
  end
  array:release()
  local empty = Array()
  eq(empty:getLastObject(), nil, 'no last object')
  eq(empty:getObjectAtIndex(0), nil, 'nothing at 0')
end)

case('replacing with nil ends the count; the last object is the last counted one', function()
  local a, b, c = unpack(objects(3))
  local array = Array()
  for _, item in ipairs({ a, b, c }) do
    array:addObject(item)
  end
  array:replaceObjectAtIndex(1, nil)
  eq(array:count(), 1, 'count stops at the empty slot')
  eq(array:getLastObject(), a, 'last counted')
  ok(array:containsObject(c), 'c is still there')
  array:removeLastObject()
  ok(not array:containsObject(a), 'a removed') ok(array:containsObject(c), 'c kept')
  for _, index in ipairs({ 7, -1, 4294967295 }) do
    array:replaceObjectAtIndex(index, a)
    array:removeObjectAtIndex(index)
  end
  eq(a:retainCount(), 1, 'out-of-range indexes store nothing')
end)

case('the array holds one reference per slot', function()
  local a = e.CCObject()
  local array = Array()
  array:addObject(a)
  array:addObject(a)
  eq(a:retainCount(), 3, 'two slots, two references')
  array:removeObject(a)
  eq(array:count(), 1, 'only the first slot goes') eq(a:retainCount(), 2, 'released once')
  array:removeObject(a, false)
  eq(a:retainCount(), 2, 'removed without release keeps the array\'s reference')
  leaked = a -- nothing can release that reference now; a global box keeps the object reachable
  array:addObject(a)
  local copy = array:copy()
  eq(tolua.type(copy), 'engine2d::CCMutableArray<CCObject*>', 'the array copy, not the object copy')
  eq(a:retainCount(), 4, 'the copy retains')
  copy:delete()
  eq(a:retainCount(), 3, 'deleting the copy releases')
  array:removeAllObjects()
  eq(a:retainCount(), 2, 'all released')
  eq(array:getObjectAtIndex(0), nil, 'empty')
  local fromNil = Array:arrayWithArray(nil)
  eq(fromNil:count(), 0, 'from nil')
  fromNil:release()
end)

case('inserting grows the slots around the index', function()
  local a = e.CCObject()
  local array = Array()
  array:insertObjectAtIndex(a, 2)
  eq(array:count(), 0, 'empty slots before it')
  ok(array:containsObject(a), 'stored')
  eq(array:getObjectAtIndex(2), nil, 'past the count')
  array:replaceObjectAtIndex(0, e.CCObject())
  array:replaceObjectAtIndex(1, e.CCObject())
  eq(array:count(), 3, 'filled up to it')
  eq(array:getObjectAtIndex(2), a, 'at its index')
  array:insertObjectAtIndex(a, 4294967295)
  array:insertObjectAtIndex(a, -1)
  eq(a:retainCount(), 2, 'an absurd index is refused')
  array:insertObjectAtIndex(nil, 0)
  array:addObject(nil)
  eq(array:count(), 3, 'nil adds nothing')
end)

case('arrays combine and reject elements of another class', function()
  local a, b = unpack(objects(2))
  local first, second = Array(), Array()
  first:addObject(a)
  second:addObject(b)
  second:addObject(a)
  first:addObjectsFromArray(second)
  eq(first:count(), 3, 'appended')
  first:removeObjectsInArray(second)
  eq(first:count(), 1, 'the first slot of each removed')
  eq(first:getObjectAtIndex(0), a, 'the later a stays')
  first:addObjectsFromArray(nil)
  first:removeObjectsInArray(nil)
  local dictionaries = e.CCMutableArray_CCStringToStringDictionary__()
  dictionaries:addObject(Strings())
  eq(tolua.type(dictionaries:getObjectAtIndex(0)), 'engine2d::CCMutableDictionary<std::string,CCString*>', 'dictionary element')
  eq(raises(dictionaries.addObject, dictionaries, Dictionary()),
    argument_error('addObject', 2, 'engine2d::CCMutableDictionary<std::string,CCObject*>',
      'engine2d::CCMutableDictionary<std::string,CCString*>'))
  eq(raises(first.addObjectsFromArray, first, dictionaries),
    argument_error('addObjectsFromArray', 2, 'engine2d::CCMutableArray<CCStringToStringDictionary*>',
      'engine2d::CCMutableArray<CCObject*>'))
  eq(raises(first.getObjectAtIndex, first), argument_error('getObjectAtIndex', 2, '[no object]', 'number'))
  local node = e.CCNode:node()
  first:addObject(node)
  eq(tolua.type(first:getLastObject()), 'engine2d::CCObject', 'a node comes back as CCObject')
  ok(tolua.cast(first:getLastObject(), 'engine2d::CCNode'):isEqual(node), 'and views the node')
end)

case('dictionaries keep the first value of a key', function()
  local a, b = unpack(objects(2))
  local dictionary = Dictionary()
  eq(dictionary:setObject(a, 'k'), true, 'new key')
  eq(dictionary:count(), 1, 'count') eq(a:retainCount(), 2, 'retained')
  eq(dictionary:setObject(b, 'k'), false, 'existing key')
  eq(dictionary:objectForKey('k'), a, 'the old value stays') eq(b:retainCount(), 1, 'the new one untouched')
  eq(dictionary:objectForKey('missing'), nil, 'missing')
  dictionary:removeObjectForKey('missing')
  eq(dictionary:setObject(nil, 'n'), false, 'no nil value')
  eq(dictionary:setObject(b, 12), true, 'number key')
  eq(dictionary:objectForKey('12'), b, 'is its text')
  eq(dictionary:setObject(b, nil), true, 'nil key')
  eq(dictionary:objectForKey(''), b, 'is the empty text')
  dictionary:removeObjectForKey('k')
  eq(a:retainCount(), 1, 'released')
  local copy = Dictionary:dictionaryWithDictionary(dictionary)
  eq(copy:count(), 2, 'copied') eq(b:retainCount(), 5, 'each value retained again')
  copy:release()
  local fromNil = Dictionary:dictionaryWithDictionary(nil)
  eq(fromNil:count(), 0, 'from nil')
  fromNil:delete()
  local strings = Strings()
  strings:setObject(fixtures.string('text'), 'key')
  eq(tolua.type(strings:objectForKey('key')), 'engine2d::CCString', 'string values')
  eq(raises(strings.setObject, strings, a, 'k'), argument_error('setObject', 2, 'engine2d::CCObject', 'engine2d::CCString'))
end)

case('the walk yields the entries in key order, then nil', function()
  local values = objects(3)
  local dictionary = Dictionary()
  dictionary:setObject(values[2], 'b')
  dictionary:setObject(values[1], 'a')
  dictionary:setObject(values[3], 'c')
  ok(dictionary:begin(), 'begin')
  local keys = {}
  for i = 1, 3 do
    local value, key = dictionary:next()
    eq(value, values[i], 'value ' .. i)
    table.insert(keys, key)
  end
  eq(table.concat(keys), 'abc', 'keys in order')
  local value, key = dictionary:next()
  eq(value, nil, 'the end') eq(key, '', 'with the empty text')
  eq(dictionary:next('x'), nil, 'still closed')
  eq(select(2, dictionary:next('x')), 'x', 'the key argument unchanged')
  ok(dictionary:begin(), 'again')
  dictionary:next()
  dictionary:endToLua()
  eq(dictionary:next(), nil, 'closed early')
  eq(Dictionary():begin(), false, 'nothing to walk')
end)

case('a walk survives changes made during it', function()
  local dictionary = Dictionary()
  for _, key in ipairs({ 'a', 'b', 'c' }) do
    dictionary:setObject(e.CCObject(), key)
  end
  collectgarbage()
  local rows = {
    function() dictionary:removeObjectForKey('b') end,
    function() dictionary:removeAllObjects() end,
    function() dictionary:setObject(e.CCObject(), 'aa') end,
    function() Dictionary:dictionaryWithDictionary(dictionary):release() end,
  }
  for i, change in ipairs(rows) do
    dictionary:setObject(e.CCObject(), 'a')
    dictionary:setObject(e.CCObject(), 'b')
    collectgarbage()
    ok(dictionary:begin(), 'begin ' .. i)
    dictionary:next()
    change()
    collectgarbage()
    local seen = 0
    while dictionary:next() do
      seen = seen + 1
      ok(seen < 10, 'the walk ends')
    end
  end
end)

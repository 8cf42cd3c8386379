-- The value structures and their makers, and the settings store.
local e = engine2d

-- A number as the single-precision value that a float field stores.
local function single(x)
  return e.vertex2(x, 0).x
end

case('makers convert their numbers to the field types', function()
  local colour = e.ccc3(255.9, 256, -1)
  eq(colour.r, 255, 'r') eq(colour.g, 0, 'g') eq(colour.b, 255, 'b')
  eq(tolua.type(colour), 'engine2d::ccColor3B', 'type')
  local grid = e.ccg(2.7, -2.7)
  eq(grid.x, 2, 'x') eq(grid.y, -2, 'y')
  local alpha = e.ccc4(1, 2, 3, 300)
  eq(alpha.a, 44, 'alpha')
  eq(e.vertex3(1, 2, 0.1).z, single(0.1), 'vertex')
  eq(e.tex2(0.5, 2).v, 2, 'texture coordinate')
  local huge = e.ccc3(1e300, -1e300, 0 / 0)
  ok(huge.r >= 0 and huge.r <= 255 and huge.g >= 0 and huge.g <= 255, 'any number converts')
  eq(huge.b, 0, 'not a number gives 0')
  ok(e.ccc3(1, 2, 3) ~= e.ccc3(1, 2, 3), 'each maker call is a new value')
end)

case('colour fields store the low 8 bits of the truncated number', function()
  local colour = e.ccc3(0, 0, 0)
  for _, row in ipairs({ { 300, 44 }, { -1, 255 }, { 2.9, 2 }, { '7', 7 } }) do
    colour.r = row[1]
    eq(colour.r, row[2], 'r = ' .. tostring(row[1]))
  end
end)

case('float colours divide by 255 in single precision and compare exactly', function()
  local f = e.ccc4FFromccc3B(e.ccc3(255, 0, 128))
  eq(f.r, 1, 'r') eq(f.g, 0, 'g') eq(f.b, single(128 / 255), 'b') eq(f.a, 1, 'a')
  local four = e.ccc4(1, 2, 3, 4)
  local a, b = e.ccc4FFromccc4B(four), e.ccc4FFromccc4B(four)
  ok(e.ccc4FEqual(a, b), 'equal')
  b.a = single(4 / 255) + 2 ^ -30
  ok(not e.ccc4FEqual(a, b), 'one step apart')
  b.a = 0 / 0
  a.a = 0 / 0
  ok(not e.ccc4FEqual(a, b), 'not a number is never equal')
  eq(raises(e.ccc4FFromccc3B, nil), argument_error('ccc4FFromccc3B', 1, 'nil', 'value'))
  eq(raises(e.ccc4FFromccc3B, four), argument_error('ccc4FFromccc3B', 1, 'engine2d::ccColor4B', 'engine2d::ccColor3B'))
end)

case('nested fields are views into their owner; assigning one copies', function()
  local quad = fixtures.quad()
  local corner = quad.tl
  eq(tolua.type(corner), 'engine2d::ccV3F_C4B_T2F', 'corner type')
  corner.vertices.x = 5
  eq(quad.tl.vertices.x, 5, 'written in place')
  local made = e.vertex3(1, 2, 3)
  quad.tl.vertices = made
  made.x = 9
  eq(quad.tl.vertices.x, 1, 'copied, not referenced')
  eq(raises(function() quad.tl = nil end), value_error('nil', 'value'))
  eq(raises(function() quad.tl = made end), value_error('engine2d::ccVertex3F', 'engine2d::ccV3F_C4B_T2F'))
  quad.br = quad.tl
  eq(quad.br.vertices.y, 2, 'corner copied')
  local colours = quad.bl.colors
  quad = nil
  corner = nil
  collectgarbage()
  eq(raises(function() return colours.r end), "invalid 'self' in accessing variable 'r'", 'the owner is gone')
end)

case('the settings path is empty before the store is first used', function()
  eq(e.CCUserDefault:getXMLFilePath(), '', 'before')
  local store = e.CCUserDefault:sharedUserDefault()
  ok(rawequal(store, e.CCUserDefault:sharedUserDefault()), 'one box for the one store')
  ok(e.CCUserDefault:getXMLFilePath():find('UserDefault.xml', 1, true), 'after: ' .. e.CCUserDefault:getXMLFilePath())
end)

case('the settings store reads and writes through its file', function()
  local store = e.CCUserDefault:sharedUserDefault()
  store:setFloatForKey('float', 0.1)
  eq(store:getStringForKey('float'), '0.100000', 'stored as the double text of the float')
  eq(store:getFloatForKey('float'), single(0.1), 'read back')
  store:setStringForKey('text', 'abc')
  eq(store:getFloatForKey('text'), 0, 'not a number')
  store:setStringForKey('flag', 'TRUE')
  eq(store:getBoolForKey('flag'), false, 'only "true" is true')
  store:setBoolForKey('flag', true)
  eq(store:getBoolForKey('flag'), true, 'true')
  store:setIntegerForKey('int', -7.9)
  eq(store:getIntegerForKey('int'), -7, 'integer')
  store:setDoubleForKey('double', 1.5)
  eq(store:getDoubleForKey('double'), 1.5, 'double')
  eq(store:getStringForKey('absent'), '', 'an absent key reads the empty text')
  store:setStringForKey(nil, 'lost')
  eq(store:getStringForKey(nil), '', 'a nil key reads as absent')
  store:setStringForKey('number', 42)
  eq(store:getStringForKey('number'), '42', 'a number passed as text')
  store:setStringForKey('nil', nil)
  eq(store:getStringForKey('nil'), '', 'a nil value stores the empty text')
end)

case('a purged store leaves its old box invalid; the next one is new', function()
  local store = e.CCUserDefault:sharedUserDefault()
  e.CCUserDefault:purgeSharedUserDefault()
  eq(raises(store.getBoolForKey, store, 'flag'), "invalid 'self' in function 'getBoolForKey'")
  local next = e.CCUserDefault:sharedUserDefault()
  eq(next:getBoolForKey('flag'), true, 'the file kept the values')
  eq(raises(next.delete, next), "refused 'delete': the script does not own this object")
  ok(tolua.takeownership(next), 'marking a box is allowed')
  next = nil
  collectgarbage()
  eq(e.CCUserDefault:sharedUserDefault():getBoolForKey('flag'), true, 'the store outlived the collection')
end)

case('a store box kept across a purge by the engine is invalid too', function()
  local store = e.CCUserDefault:sharedUserDefault()
  fixtures.purgeSettingsStore()
  eq(raises(store.getBoolForKey, store, 'flag'), "invalid 'self' in function 'getBoolForKey'")
  eq(e.CCUserDefault:sharedUserDefault():getBoolForKey('flag'), true, 'a new store on the same file')
end)

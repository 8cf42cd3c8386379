-- The live tables of a state that only the script API's registration filled, against registered_api.lua:
-- classes with their type names, bases and collectors, module functions, constants, switches, variables,
-- constructors, empty classes and the further type names.
local api = require('registered_api')
local registry = debug.getregistry()
local modules = { engine2d = engine2d, RkCxControl = RkCxControl, _G = _G }

-- The runtime's own entries of every class table: events, and the collector field.
local runtime_fields = {
  __index = true, __newindex = true, __call = true, __gc = true, __add = true, __sub = true, __mul = true,
  __div = true, __lt = true, __le = true, __eq = true, ['.collector'] = true,
}

local function typeName(value)
  local name = registry[value]
  return type(name) == 'string' and name or nil
end

-- The registered base of a class; the runtime gives a class without one its common table.
local function baseName(class)
  local base = typeName(getmetatable(class))
  return base ~= 'tolua_commonclass' and base or ''
end

local function count(set)
  local n = 0
  for _ in pairs(set) do
    n = n + 1
  end
  return n
end

local function sortedKeys(set)
  local keys = {}
  for key in pairs(set) do
    keys[#keys + 1] = tostring(key)
  end
  table.sort(keys)
  return table.concat(keys, ', ')
end

-- The keys of `actual` and `expected` are the same; names what differs.
local function sameKeys(actual, expected, what)
  local missing, extra = {}, {}
  for key in pairs(expected) do
    if actual[key] == nil then
      missing[key] = true
    end
  end
  for key in pairs(actual) do
    if expected[key] == nil then
      extra[key] = true
    end
  end
  if next(missing) or next(extra) then
    error(string.format('%s: missing {%s}, extra {%s}', what, sortedKeys(missing), sortedKeys(extra)), 2)
  end
end

-- Every class table in the modules and the global table, by "module.name".
local function liveClasses()
  local classes = {}
  for moduleName, module in pairs(modules) do
    for name, value in pairs(module) do
      if type(value) == 'table' and typeName(value) and type(name) == 'string' then
        classes[moduleName .. '.' .. name] = value
      end
    end
  end
  return classes
end

-- The fields of a table that hold a value of the Lua type, by name.
local function fieldsOfType(t, luaType)
  local fields = {}
  for name, value in pairs(t) do
    if type(value) == luaType then
      fields[name] = value
    end
  end
  return fields
end

local function functionNames(class)
  local names = {}
  for name, value in pairs(class) do
    if type(value) == 'function' and not runtime_fields[name] then
      names[name] = true
    end
  end
  return names
end

local function rawTable(class, field)
  return rawget(class, field) or {}
end

local function hasOwnCollector(class)
  local collector = rawget(class, '.collector')
  return collector ~= nil and collector ~= registry[SAFE_COLLECTOR_KEY]
end

local function classNamed(name)
  for _, module in pairs(modules) do
    if type(module[name]) == 'table' and typeName(module[name]) then
      return module[name]
    end
  end
end

case('each module holds exactly its classes, with their type names, bases and collectors', function()
  local expected, perModule, collectors = {}, {}, 0
  for _, row in ipairs(api.classes) do
    expected[row[2] .. '.' .. row[3]] = row
    perModule[row[2]] = (perModule[row[2]] or 0) + 1
    collectors = collectors + (row[6] and 1 or 0)
  end
  eq(#api.classes, 272, 'classes listed')
  eq(perModule.engine2d, 245, 'classes in engine2d')
  eq(perModule.RkCxControl, 24, 'classes in RkCxControl')
  eq(perModule._G, 3, 'classes in the global table')
  eq(collectors, 147, 'classes with a collector')
  local live = liveClasses()
  sameKeys(live, expected, 'classes')
  for key, row in pairs(expected) do
    local class = live[key]
    eq(typeName(class), row[4], key .. ' type name')
    eq(baseName(class), row[5], key .. ' base')
    eq(hasOwnCollector(class), row[6], key .. ' has a collector of its own')
    ok(not string.find(row[3], '[<>:,*]'), key .. ' is a plain Lua name')
  end
end)

case('85 blocks, 69 in engine2d and 16 in RkCxControl, and every class and function in its block\'s module', function()
  local blocks, perModule = {}, {}
  for _, run in ipairs(api.block_modules) do
    for block = run[1], run[2] do
      eq(blocks[block], nil, 'block ' .. block .. ' listed once')
      blocks[block] = run[3]
      perModule[run[3]] = (perModule[run[3]] or 0) + 1
    end
  end
  eq(#blocks, 85, 'blocks')
  eq(perModule.engine2d, 69, 'blocks of engine2d')
  eq(perModule.RkCxControl, 16, 'blocks of RkCxControl')
  local globalAfter = {}
  for _, block in ipairs(api.global_entries_after) do
    globalAfter[block] = true
  end
  for _, rows in ipairs({ api.classes, api.functions }) do
    for _, row in ipairs(rows) do
      local block, module, name = row[1], row[2], row[3]
      ok(module == blocks[block] or (module == '_G' and globalAfter[block]), name .. ' in block ' .. block)
      ok(rawget(modules[module], name) ~= nil, name .. ' is in ' .. module)
    end
  end
end)

case('every type without a collector of its own shares the one safe collector', function()
  local safe = registry[SAFE_COLLECTOR_KEY]
  eq(type(safe), 'function', 'the shared collector')
  local shared = 0
  for name, value in pairs(registry) do
    if type(name) == 'string' and type(value) == 'table' and registry[value] == name then
      local collector = rawget(value, '.collector')
      ok(collector ~= nil, name .. ' has a collector')
      shared = shared + (collector == safe and 1 or 0)
    end
  end
  ok(shared > 0, 'some types share it')
end)

case('the registration adds to the global table only the modules, the runtime, three classes, four functions and the switches', function()
  local expected = { engine2d = true, RkCxControl = true, tolua = true, PT = true, SZ = true, SX = true, SY = true }
  for _, row in ipairs(api.classes) do
    if row[2] == '_G' then
      expected[row[3]] = true
    end
  end
  for _, row in ipairs(api.switches) do
    expected[row[1]] = true
  end
  sameKeys(ADDED_GLOBALS, expected, 'new global names')
  for _, name in ipairs({ 'PT', 'SZ', 'SX', 'SY' }) do
    eq(type(_G[name]), 'function', name)
  end
  eq(rawget(engine2d, 'CCIMEDispatcher'), nil, 'the IME dispatcher is not in engine2d')
end)

case('the modules hold exactly their functions', function()
  local expected, perModule = { engine2d = {}, RkCxControl = {}, _G = {} }, {}
  for _, row in ipairs(api.functions) do
    expected[row[2]][row[3]] = true
    perModule[row[2]] = (perModule[row[2]] or 0) + 1
  end
  eq(#api.functions, 64, 'module functions listed')
  eq(perModule.engine2d, 51, 'functions of engine2d')
  eq(perModule.RkCxControl, 9, 'functions of RkCxControl')
  eq(perModule._G, 4, 'functions of the global table')
  for _, moduleName in ipairs({ 'engine2d', 'RkCxControl' }) do
    sameKeys(fieldsOfType(modules[moduleName], 'function'), expected[moduleName], 'functions of ' .. moduleName)
  end
end)

case('the constants and switches hold their values, and nothing else is a number', function()
  local expected, stores = {}, 0
  for _, row in ipairs(api.constants) do
    expected[row[1]] = expected[row[1]] or {}
    expected[row[1]][row[2]] = row[3]
    stores = stores + 1
  end
  for _, row in ipairs(api.switches) do
    eq(_G[row[1]], row[2], row[1])
    stores = stores + row[3]
  end
  eq(stores, 168, 'constants stored')
  eq(#api.switches, 22, 'switch names')
  local places = {
    engine2d = engine2d, RkCxControl = RkCxControl,
    ['engine2d.CCImage'] = engine2d.CCImage, ['RkCxControl.ProgressCtrl'] = RkCxControl.ProgressCtrl,
  }
  eq(count(expected.engine2d), 113, 'constants of engine2d')
  eq(count(expected.RkCxControl), 18, 'constants of RkCxControl')
  for place, values in pairs(expected) do
    local live = fieldsOfType(places[place], 'number')
    sameKeys(live, values, 'constants of ' .. place)
    for name, value in pairs(values) do
      eq(live[name], value, place .. '.' .. name)
    end
  end
  for key, class in pairs(liveClasses()) do
    if class ~= engine2d.CCImage and class ~= RkCxControl.ProgressCtrl then
      sameKeys(fieldsOfType(class, 'number'), {}, key .. ' constants')
    end
  end
end)

-- The generated source's function entries: how many times each class registers each name (a module
-- function counts under its module's name).
local function generatedEntries()
  local file = assert(io.open(GENERATED_API))
  local source = file:read('*a')
  file:close()
  local entries, scopes = {}, {}
  for line in string.gmatch(source, '[^\n]+') do
    local entered = string.match(line, '^%s*tolua_beginmodule%(tolua_S,"?([^")]*)"?%);')
    local name = string.match(line, '^%s*tolua_function%(tolua_S,"([^"]+)"')
    if entered then
      table.insert(scopes, entered)
    elseif string.match(line, '^%s*tolua_endmodule%(tolua_S%);') then
      table.remove(scopes)
    elseif name then
      local scope = scopes[#scopes]
      entries[scope] = entries[scope] or {}
      entries[scope][name] = (entries[scope][name] or 0) + 1
    end
  end
  return entries
end

-- Where the bindings differ from the counts on purpose: the array's storage record is read-only, since
-- writing it would let two arrays free one record or leave an array without storage.
local read_only_fields = { ['CCArray.data'] = true }

case('the class tables hold 2,328 names from 2,428 entries: 86 names are overloaded, none more than four times', function()
  local names = 0
  for _, class in pairs(liveClasses()) do
    names = names + count(functionNames(class))
  end
  eq(names, 2328, 'distinct names per class')
  local entries, overloaded, most = 0, 0, {}
  for scope, counts in pairs(generatedEntries()) do
    if not modules[scope] and scope ~= 'NULL' then
      for name, times in pairs(counts) do
        entries = entries + times
        overloaded = overloaded + (times > 1 and 1 or 0)
        ok(times <= 4, scope .. '.' .. name .. ' registered ' .. times .. ' times')
        if times == 4 then
          most[scope .. '.' .. name] = true
        end
      end
    end
  end
  eq(entries, 2428, 'function entries in class tables')
  eq(overloaded, 86, 'overloaded names')
  sameKeys(most, {
    ['CCAnimation.initWithName'] = true, ['CCAnimation.animationWithName'] = true,
    ['CCMenuItemImage.itemFromNormalImage'] = true,
  }, 'names registered four times')
end)

case('121 variables: 91 settable fields (less the read-only ones above) and the 30 read-only base casts', function()
  local getters, setters = 0, 0
  local readOnly = {}
  for key, class in pairs(liveClasses()) do
    local set = rawTable(class, '.set')
    for name in pairs(rawTable(class, '.get')) do
      getters = getters + 1
      local field = string.match(key, '[^.]+$') .. '.' .. name
      if not set[name] and not read_only_fields[field] then
        readOnly[field] = true
      end
    end
    for name in pairs(set) do
      ok(rawTable(class, '.get')[name], key .. '.' .. name .. ' has a getter')
      setters = setters + 1
    end
  end
  eq(getters, 121, 'variables')
  eq(setters + count(read_only_fields), 91, 'settable variables')
  local casts = {}
  for _, row in ipairs(api.base_casts) do
    casts[row[1] .. '.' .. row[2]] = true
    eq(string.format('__%s__', string.match(row[3], '[^:]+$')), row[2], row[1] .. ' names its cast after the base')
  end
  eq(#api.base_casts, 30, 'base casts listed')
  sameKeys(readOnly, casts, 'read-only variables')
end)

case('123 classes are constructible, 91 have delete, 15 have no member at all', function()
  local constructible, deletable, empty = 0, 0, {}
  for key, class in pairs(liveClasses()) do
    local names = functionNames(class)
    local constructors = (names.new and 1 or 0) + (names.new_local and 1 or 0) + (names['.call'] and 1 or 0)
    ok(constructors == 0 or constructors == 3, key .. ' binds new, new_local and .call together')
    constructible = constructible + (constructors == 3 and 1 or 0)
    deletable = deletable + (names.delete and 1 or 0)
    if not next(names) and not next(rawTable(class, '.get')) and not next(fieldsOfType(class, 'number')) then
      empty[string.match(key, '[^.]+$')] = true
    end
  end
  eq(constructible, 123, 'classes with new, new_local and .call')
  eq(deletable, 91, 'classes with delete')
  local expected = {}
  for _, name in ipairs(api.empty_classes) do
    expected[name] = true
  end
  eq(#api.empty_classes, 15, 'empty classes listed')
  sameKeys(empty, expected, 'empty classes')
end)

case('314 type names: the 272 classes and 42 names that only signatures use, each with its const twin', function()
  local live = {}
  for name, value in pairs(registry) do
    if type(name) == 'string' and type(value) == 'table' and registry[value] == name and name ~= 'tolua_commonclass'
        and not string.find(name, '^const ') then
      live[name] = true
      ok(registry['const ' .. name], name .. ' has a const twin')
    end
  end
  local expected = {}
  for _, row in ipairs(api.classes) do
    expected[row[4]] = true
  end
  for _, name in ipairs(api.further_types) do
    ok(not expected[name], name .. ' is not a class type')
    expected[name] = true
  end
  eq(#api.further_types, 42, 'further type names listed')
  eq(count(expected), 314, 'distinct type names')
  sameKeys(live, expected, 'type names')
end)

case('grid effects below a bare base are accepted as actions, so runAction takes them uncast', function()
  -- The two bare bases lead on to the grid action class (and from there to every action class).
  local supers = registry.tolua_super
  for _, name in ipairs({ 'CCWaves3D', 'CCPageTurn3D', 'CCShakyTiles3D', 'CCSplitCols' }) do
    local ancestors = supers[engine2d[name]]
    for _, ancestor in ipairs({ 'engine2d::CCGridAction', 'engine2d::CCActionInterval', 'engine2d::CCAction' }) do
      ok(ancestors[ancestor], name .. ' is accepted as ' .. ancestor)
    end
  end
  local waves = classNamed('CCWaves3D')
  eq(baseName(waves), 'CCGrid3DAction', 'the registered base stays the bare name')
end)

case('each class table binds exactly the functions and variables of bound_names.lua', function()
  local bound = require('bound_names')
  local function wordSet(text)
    local set = {}
    for word in string.gmatch(text or '', '%S+') do
      set[word] = true
    end
    return set
  end
  local classes = 0
  for key, class in pairs(liveClasses()) do
    local name = string.match(key, '[^.]+$')
    local expected = bound[name]
    ok(expected, name .. ' has a name list')
    sameKeys(functionNames(class), wordSet(expected.functions), name .. ' functions')
    sameKeys(rawTable(class, '.get'), wordSet(expected.variables), name .. ' variables')
    classes = classes + 1
  end
  eq(count(bound), classes, 'name lists')
end)

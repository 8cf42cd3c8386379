-- What the script API fuzz drivers call: every function of every registered class (its field accessors too)
-- and of every module the packages added, listed from the live Lua state, and the plain values they pass.
-- Loaded by both drivers with the names of the globals that were there before the packages opened.
local standard = ...
local api = {}

-- Ends the program by design (the director's end closes the window and exits).
local excluded = { ['engine2d::CCDirector.end'] = true }

local registry = debug.getregistry()

-- { name, fn, class } sorted by name, so that an input means the same calls in every run.
local entries, classNames, classTables = {}, {}, {}

-- Every name a function is reachable by; a function under several names keeps the first in sorted order,
-- whichever order the tables' traversal gave (it varies with the addresses of their keys).
local found = {}

local function addEntry(name, fn, class)
  if type(fn) == 'function' and not excluded[name] then
    found[#found + 1] = { name = name, fn = fn, class = class }
  end
end

local function keepFirstNames()
  table.sort(found, function(a, b) return a.name < b.name end)
  local seen = {}
  for _, entry in ipairs(found) do
    if not seen[entry.fn] then
      seen[entry.fn] = true
      entries[#entries + 1] = entry
    end
  end
end

-- The getters and setters of the class's fields, which take their self without the index events' check.
local function addAccessors(name, mt)
  for _, row in ipairs({ '.get', '.set' }) do
    local accessors = rawget(mt, row)
    if type(accessors) == 'table' then
      for field, fn in pairs(accessors) do
        if type(field) == 'string' then
          addEntry(name .. row .. '.' .. field, fn, name)
        end
      end
    end
  end
end

local function collect()
  for name, mt in pairs(registry) do
    if type(name) == 'string' and type(mt) == 'table' and registry[mt] == name then
      classNames[#classNames + 1] = name
      for key, value in pairs(mt) do
        if type(key) == 'string' then
          addEntry(name .. '.' .. key, value, name)
        end
      end
      addAccessors(name, mt)
    end
  end
  table.sort(classNames)
  for _, name in ipairs(classNames) do
    classTables[name] = registry[name]
  end
  local function walk(prefix, t, depth)
    for key, value in pairs(t) do
      if type(key) == 'string' then
        if type(value) == 'function' then
          addEntry(prefix .. key, value, nil)
        elseif type(value) == 'table' and depth < 3 and not registry[value] then
          walk(prefix .. key .. '.', value, depth + 1)
        end
      end
    end
  end
  for key, value in pairs(_G) do
    if not standard[key] then
      if type(value) == 'function' then
        addEntry(key, value, nil)
      elseif type(value) == 'table' then
        walk(key .. '.', value, 1)
      end
    end
  end
  walk('tolua.', tolua, 1)
  keepFirstNames()
end

collect()
api.entries, api.classNames, api.classTables = entries, classNames, classTables

-- Numbers at the edges of what the bindings convert.
api.specials = { 0, 1, -1, 0 / 0, 1 / 0, -1 / 0, 1e300, -1e300, 2 ^ 31, 2 ^ 32, 2 ^ 63, -2 ^ 31, 0.5, -0.5,
  2 ^ 31 - 1, 2 ^ 53 }
api.longText = string.rep('0123456789abcdef', 512)

-- Texts never name a folder, those that calls gave neither: the calls that take paths stay inside the
-- working folder (the scratch folder of the run).
function api.withoutFolders(value)
  if type(value) == 'string' then
    return (string.gsub(value, '/', '_'))
  end
  return value
end

return api

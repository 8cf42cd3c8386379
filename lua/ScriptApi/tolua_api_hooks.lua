-- Generator hooks of the engine's script API: the shared hooks of tolua_hooks.lua, then the ownership and
-- lifetime rules. Packages generated with them include ScriptApiSupport.h (which holds the C++ side of each
-- hook) and link the ScriptApi library.
dofile("lua/ScriptApi/tolua_hooks.lua")

-- A template type that names a registered class (CCMutableArray<CCObject*> inside the array class), or that
-- is written with its namespace, keeps its spelling: the class's type name is the name scripts see, so its
-- template arguments are not qualified again.
local resolve_template = resolve_template_types
function resolve_template_types(type)
  local known = findtype(type)
  if (known and _global_classes[known]) or string.find(type, '^engine2d::.*<') then
    return type
  end
  return resolve_template(type)
end

-- A result by value and what "new_local" of a class without a base builds are pushed by the support
-- (pushValue, LocalConstructor), which keeps a plain value inside its box: the runtime's copy, push and
-- collection mark go. Classes with a base keep the runtime's rows, whose Mtolua_new finds the adoption
-- that an engine area may define for its class (the action manager's). (The C branch of a by-value result,
-- never compiled, stays as the runtime writes it.)
local function value_pushes(plain_constructor)
  local pushed = false -- the runtime's push and mark lines that follow are dropped
  return function(text)
    if string.find(text, '^%s*void%* tolua_obj = Mtolua_new%(') then
      pushed = true
      return ''
    end
    if pushed then
      local type = string.match(text, '^%s*tolua_pushusertype%(tolua_S,tolua_obj,"(.*)"%);$')
      if type then
        return '    engine2d_script::pushValue(tolua_S,tolua_ret,"' .. type .. '");'
      end
      if string.find(text, '^%s*tolua_pushusertype%(tolua_S,%(void%*%)tolua_ret,') then
        return ''
      end
      if string.find(text, '^%s*tolua_register_gc%(') then
        pushed = false
        return ''
      end
    end
    local class = plain_constructor and string.match(text, '^Mtolua_new%(%((.*)%)%($')
    if class then
      pushed = true
      return '(engine2d_script::LocalConstructor< ' .. class .. ' >{tolua_S,"' .. class .. '"}('
    end
    return nil
  end
end

-- A wrapper tests and converts its arguments through one WrapperArguments (ScriptArguments.h), made as the
-- wrapper starts, which reads each argument once and keeps the wrapper's passed type tests in its static
-- sites.
local argument_calls = {
  ['tolua_isusertype%(tolua_S,'] = 'tolua_args.isUserType(',
  ['engine2d_script::isObjectArgument%(tolua_S,'] = 'tolua_args.isObjectArgument(',
  ['tolua_isnumber%(tolua_S,'] = 'tolua_args.isNumber(',
  ['tolua_isvaluenil%(tolua_S,'] = 'tolua_args.isValueNil(',
  ['tolua_isnoobj%(tolua_S,'] = 'tolua_args.isNoObject(',
  ['tolua_tousertype%(tolua_S,'] = 'tolua_args.toUserType(',
  ['tolua_tonumber%(tolua_S,'] = 'tolua_args.toNumber(',
}
local function through_arguments()
  local declared = false
  return function(text)
    if not declared and text == '{' then
      declared = true
      return '{\n static engine2d_script::WrapperSites tolua_sites;\n'
        .. ' engine2d_script::WrapperArguments tolua_args(tolua_S,tolua_sites);'
    end
    local changed = text
    for call, method in pairs(argument_calls) do
      changed = string.gsub(changed, call, method)
    end
    return changed ~= text and changed or nil
  end
end

-- "delete" asks the ownership rules instead of deleting at once; a pointer result marked tolua_owned (other
-- than a text) is the script's, as a constructor's result is.
local function_supcode = classFunction.supcode
function classFunction:supcode(local_constructor)
  local owned_pointer = self.ptr == '*' and self.type ~= 'char' and string.find(self.mod, 'tolua_owned')
  local plain_constructor = local_constructor and (self.parent.base or '') == ''
  local function ownership_rows()
    tolua_rewriting(function(piece)
      if piece == '  Mtolua_delete(self);' then
        return '  engine2d_script::deleteFromScript(tolua_S,self);'
      end
      if owned_pointer and piece == '(tolua_S,(void*)tolua_ret,"' then
        return '(tolua_S,(void*)::engine2d_script::adoptNew(tolua_ret),"'
      end
      return piece
    end, function() function_supcode(self, local_constructor) end)
  end
  tolua_rewriting_calls(through_arguments(), function()
    tolua_rewriting_calls(value_pushes(plain_constructor), ownership_rows)
  end)
end

-- A structure field or a second base is pushed as a part of its owner, so its box dies with the owner. An
-- accessor's self is tested as the class's (selfOfType of ScriptApiSupport.h): scripts reach the accessors
-- through the class's ".get" and ".set" with any value. A member variable has a getter and, unless it is
-- read-only, a setter: each must have its self rewritten, and one the generator writes in another way fails
-- the generation.
local function read_only(variable)
  return string.find(variable.type, '^%s*const%s') or string.find(variable.mod, 'tolua_readonly')
    or string.find(variable.mod, 'tolua_inherits') -- a second base
end

local variable_supcode = classVariable.supcode
function classVariable:supcode()
  local member = self:inclass() and not string.find(self.mod, '^%s*static')
  local push = get_push_function
  if member and self.ptr ~= '*' then
    get_push_function = function() return 'engine2d_script_push_interior' end
  end
  local class = member and self.parent.type or ''
  local tested_self = 'engine2d_script::selfOfType(tolua_S,"const ' .. class .. '");'
  local accessors = member and (read_only(self) and 1 or 2) or 0
  local tested = 0
  local ok, err = pcall(tolua_rewriting_calls, function(text)
    if not member then
      return nil
    elseif text == 'tolua_tousertype(tolua_S,1,0);' then
      tested = tested + 1
      return tested_self
    end
    return nil
  end, function() variable_supcode(self) end)
  get_push_function = push
  if not ok then
    error(err, 0)
  end
  if tested < accessors then
    error('tolua hooks: ' .. (accessors - tested) .. ' accessor(s) of ' .. class .. '::' .. self.name ..
      ' without the self test of their class', 0)
  end
end

-- Each class tells the support how tolua.cast may reach it.
local class_register = classClass.register
function classClass:register(pre)
  pre = pre or ''
  local enter = pre .. 'tolua_beginmodule(tolua_S,"' .. self.lname .. '");'
  -- A class declared without members or base (an opaque handle) names no type that the code could use.
  local note = ''
  if self[1] or (self.base and self.base ~= '') then
    note = 'engine2d_script::noteClass< ' .. self.type .. ' >(tolua_S,"' .. self.type .. '");'
  end
  local noted = false
  tolua_rewriting(function(piece)
    if not noted and note ~= '' and piece == enter then
      noted = true
      return pre .. note .. '\n' .. piece
    end
    return piece
  end, function() class_register(self, pre) end)
end

-- The open function ends with the support's completion (ancestor sets, collectors, box watch).
local package_register = classPackage.register
function classPackage:register(pre)
  local ending = (pre or '') .. ' return 1;'
  tolua_rewriting(function(piece)
    if piece == ending then
      return (pre or '') .. ' engine2d_script::completeRegistration(tolua_S);\n' .. piece
    end
    return piece
  end, function() package_register(self, pre) end)
end

-- Classes with a collector although no generated row builds, deletes or returns one by value (the
-- watcher's delete row is hand-written): a box that a script owns collects as the class does.
local collected_classes = { ['engine2d::CCDirector'] = true, ['RkCxControl::RkTextureWatcher'] = true }
local class_requirecollection = classClass.requirecollection
function classClass:requirecollection(t)
  local required = class_requirecollection(self, t)
  if collected_classes[self.type] then
    t[self.type] = 'tolua_collect_' .. clean_template(self.type)
    required = true
  end
  return required
end

-- An object argument or assigned value (not self) must hold a live object: a box whose object is gone fails
-- its test like a value of another type.
local outchecktype = classDeclaration.outchecktype
function classDeclaration:outchecktype(narg)
  return (string.gsub(outchecktype(self, narg), '([!(])tolua_isusertype%(', '%1engine2d_script::isObjectArgument('))
end

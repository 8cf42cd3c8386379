-- Generator hooks for the script API packages (run by tolua++ with -L before it reads a package).
-- Packages generated with them include ScriptApiSupport.h, which holds the C++ side of each hook.

-- LUA_FUNCTION: a Lua function argument, kept under a reference id. The wrapper tests it with
-- tolua_isluafunction and passes the new id (an int) to the bound operation.
_basic['LUA_FUNCTION'] = 'luafunction'
_basic_ctype.luafunction = 'int'

-- Calls fn while every piece of generated code passes through rewrite(piece) first. (The generator loads
-- this file with a `local arg` table added to every vararg function, so `arg` holds the pieces.)
local function rewriting(rewrite, fn)
  local plain = output
  output = function(...)
    local pieces = {}
    for i = 1, arg.n do
      pieces[i] = rewrite(arg[i])
    end
    plain(unpack(pieces, 1, arg.n))
  end
  local ok, err = pcall(fn)
  output = plain
  if not ok then
    error(err, 0)
  end
end

-- The function or variable whose wrapper is being written.
local current

-- Self errors name the Lua name of the row, also where it is renamed (end @ endToLua) or bound outside its
-- class (tolua_outside).
local self_errors = {
  ["invalid 'self' in function '%s'"] = true,
  ["invalid 'self' in accessing variable '%s'"] = true,
}
function output_error_hook(format, name)
  if current and self_errors[format] then
    name = current.lname
  end
  return string.format(format, name)
end

-- "delete" asks the ownership rules instead of deleting at once; a text result marked tolua_owned
-- (a description the caller frees) is freed once Lua has its copy.
local function_supcode = classFunction.supcode
function classFunction:supcode(local_constructor)
  current = self
  local owned_text = self.type == 'char*' and string.find(self.mod, 'tolua_owned')
  rewriting(function(piece)
    if piece == '  Mtolua_delete(self);' then
      return '  engine2d_script::deleteFromScript(tolua_S,self);'
    elseif owned_text and piece == ')tolua_ret);' then
      return ')tolua_ret); delete[] tolua_ret;'
    end
    return piece
  end, function() function_supcode(self, local_constructor) end)
  current = nil
end

-- A structure field or a second base is pushed as a part of its owner, so its box dies with the owner.
local variable_supcode = classVariable.supcode
function classVariable:supcode()
  current = self
  local push = get_push_function
  if self:inclass() and self.ptr ~= '*' and not string.find(self.mod, '^%s*static') then
    get_push_function = function() return 'engine2d_script_push_interior' end
  end
  local ok, err = pcall(variable_supcode, self)
  get_push_function = push
  current = nil
  if not ok then
    error(err, 0)
  end
end

-- Each class tells the support how tolua.cast may reach it.
local class_register = classClass.register
function classClass:register(pre)
  pre = pre or ''
  local enter = pre .. 'tolua_beginmodule(tolua_S,"' .. self.lname .. '");'
  local note
  if self[1] then
    note = 'engine2d_script::noteClass< ' .. self.type .. ' >(tolua_S,"' .. self.type .. '");'
  else
    note = 'engine2d_script::noteOpaqueClass(tolua_S,"' .. self.type .. '");'
  end
  local noted = false
  rewriting(function(piece)
    if not noted and piece == enter then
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
  rewriting(function(piece)
    if piece == ending then
      return (pre or '') .. ' engine2d_script::completeRegistration(tolua_S);\n' .. piece
    end
    return piece
  end, function() package_register(self, pre) end)
end

-- Generator hooks for script packages (run by tolua++ with -L before it reads a package): the rows and texts
-- that any package shares. The engine's script API adds its ownership rules in tolua_api_hooks.lua.

-- LUA_FUNCTION: a Lua function argument, kept under a reference id. The wrapper tests it with
-- tolua_isluafunction and passes the new id (an int) to the bound operation.
_basic['LUA_FUNCTION'] = 'luafunction'
_basic_ctype.luafunction = 'int'

-- Calls fn while the pieces of every output call pass through rewrite(pieces, n) first, which changes them
-- in place and gives their new count. (The generator loads this file with a `local arg` table added to
-- every vararg function, so `arg` holds the pieces.)
local function rewriting_outputs(rewrite, fn)
  local plain = output
  output = function(...)
    local pieces = {}
    for i = 1, arg.n do
      pieces[i] = arg[i]
    end
    plain(unpack(pieces, 1, rewrite(pieces, arg.n)))
  end
  local ok, err = pcall(fn)
  output = plain
  if not ok then
    error(err, 0)
  end
end

-- Calls fn while every piece of generated code passes through rewrite(piece) first.
function tolua_rewriting(rewrite, fn)
  rewriting_outputs(function(pieces, n)
    for i = 1, n do
      pieces[i] = rewrite(pieces[i])
    end
    return n
  end, fn)
end

-- Calls fn while the text of every output call (its pieces joined: a line, or a part of one) passes through
-- rewrite(text) first, which gives the text to write instead ('' for none), or nil to keep the pieces.
function tolua_rewriting_calls(rewrite, fn)
  rewriting_outputs(function(pieces, n)
    local text = rewrite(table.concat(pieces, '', 1, n))
    if not text then
      return n
    end
    pieces[1] = text
    return 1
  end, fn)
end

-- The function or variable whose wrapper is being written.
tolua_current = nil

-- Self errors name the Lua name of the row, also where it is renamed (end @ endToLua) or bound outside its
-- class (tolua_outside). Operators keep their native name (operator+), not their event name (.add).
local self_errors = {
  ["invalid 'self' in function '%s'"] = true,
  ["invalid 'self' in accessing variable '%s'"] = true,
}
function output_error_hook(format, name)
  if tolua_current and self_errors[format] and getmetatable(tolua_current) ~= classOperator then
    name = tolua_current.lname
  end
  return string.format(format, name)
end

-- A method's self test raises a Lua error (a longjmp, which runs no destructor) after the arguments are
-- converted: an argument held in a std::string is converted after the test, so that a failing test loses
-- none. The other conversions keep their place (a function argument's reference id is taken before the test).
-- Gives the rewrite for tolua_rewriting_calls and a check that no held text was left behind.
local function strings_after_self_test(func)
  if not func:inclass() or func.name == 'new' or string.find(func.mod, '^%s*static') then
    return function() return nil end, function() end
  end
  local test = '  if (!self) tolua_error(tolua_S,"'
    .. output_error_hook("invalid 'self' in function '%s'", func.name) .. '", NULL);'
  local held = {}
  local state = 'self' -- then 'arguments', 'test', 'end' (of the test's #ifndef block) and 'done'
  return function(text)
    if state == 'self' then
      if string.find(text, '%(tolua_S,1,0%);$') then
        state = 'arguments'
      end
    elseif state == 'arguments' then
      if text == '#ifndef TOLUA_RELEASE\n' then
        state = 'test'
      elseif string.find(text, '^%s*[^=]-[%w_]+ = %(%([^()]-%)%s*tolua_tocppstring%(tolua_S,%d+,[^;]*;\n$') then
        table.insert(held, text)
        return ''
      end
    elseif state == 'test' then
      if text ~= test then
        error('tolua hooks: unexpected self test in ' .. func.cname .. ': ' .. text, 0)
      end
      state = 'end'
    elseif state == 'end' then
      if text ~= '#endif\n' then
        error('tolua hooks: unexpected end of the self test in ' .. func.cname .. ': ' .. text, 0)
      end
      state = 'done'
      if #held > 0 then
        return text .. table.concat(held)
      end
    end
    return nil
  end, function()
    if #held > 0 and state ~= 'done' then
      error('tolua hooks: no self test after the text arguments of ' .. func.cname, 0)
    end
  end
end

-- A text result marked tolua_owned (a description the caller frees) is freed once Lua has its copy.
local function_supcode = classFunction.supcode
function classFunction:supcode(local_constructor)
  tolua_current = self
  local owned_text = self.type == 'char*' and string.find(self.mod, 'tolua_owned')
  local strings_moved, all_moved = strings_after_self_test(self)
  local ok, err = pcall(tolua_rewriting_calls, strings_moved, function()
    tolua_rewriting(function(piece)
      if owned_text and piece == ')tolua_ret);' then
        return ')tolua_ret); delete[] tolua_ret;'
      end
      return piece
    end, function() function_supcode(self, local_constructor) end)
    all_moved()
  end)
  tolua_current = nil
  if not ok then
    error(err, 0)
  end
end

local variable_supcode = classVariable.supcode
function classVariable:supcode()
  tolua_current = self
  local ok, err = pcall(variable_supcode, self)
  tolua_current = nil
  if not ok then
    error(err, 0)
  end
end

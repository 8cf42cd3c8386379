-- The script API's generator hooks over a generator that writes an accessor's self in another way than
-- the hooks look for.
local variable_supcode = classVariable.supcode
function classVariable:supcode()
  local plain = output
  output = function(...)
    if table.concat(arg, '', 1, arg.n) == 'tolua_tousertype(tolua_S,1,0);' then
      plain('tolua_tousertype(tolua_S, 1, 0);')
    else
      plain(unpack(arg, 1, arg.n))
    end
  end
  local ok, err = pcall(variable_supcode, self)
  output = plain
  if not ok then
    error(err, 0)
  end
end

dofile("lua/ScriptApi/tolua_api_hooks.lua")

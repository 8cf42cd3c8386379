-- The script API's generator hooks over a generator that writes an accessor's self in another way than
-- the hooks look for.
dofile("tests/lua/altered_accessors.lua")
tolua_altering_accessors(function(plain)
  return function(...)
    if table.concat(arg, '', 1, arg.n) == 'tolua_tousertype(tolua_S,1,0);' then
      plain('tolua_tousertype(tolua_S, 1, 0);')
    else
      plain(unpack(arg, 1, arg.n))
    end
  end
end)

dofile("lua/ScriptApi/tolua_api_hooks.lua")

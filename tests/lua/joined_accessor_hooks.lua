-- The script API's generator hooks over a generator that opens an accessor's body and reads its self in one
-- piece of output.
dofile("tests/lua/altered_accessors.lua")
tolua_altering_accessors(function(plain)
  local opening = nil
  return function(...)
    local text = table.concat(arg, '', 1, arg.n)
    if text == '{' then
      opening = text
    elseif not opening then
      plain(unpack(arg, 1, arg.n))
    elseif text == 'tolua_tousertype(tolua_S,1,0);' then
      plain(opening .. text)
      opening = nil
    else
      opening = opening .. text
    end
  end
end)

dofile("lua/ScriptApi/tolua_api_hooks.lua")

-- For the hook files of a generator that writes accessors otherwise: while a variable's accessors are
-- written, output is alter(plain), plain being the output that the hooks loaded after this see.
function tolua_altering_accessors(alter)
  local variable_supcode = classVariable.supcode
  function classVariable:supcode()
    local plain = output
    output = alter(plain)
    local ok, err = pcall(variable_supcode, self)
    output = plain
    if not ok then
      error(err, 0)
    end
  end
end

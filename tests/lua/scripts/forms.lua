-- Packed by scriptpack in every stored form (plain, zlib, scrambled, scrambled zlib); each must load to
-- the same module. Longer than two turns of the scramble key on purpose.
local forms = {}

function forms.answer(x)
    return x * 6
end

forms.greeting = "stored scripts decode alike"

return forms

-- Keypad messages enter through dispatchKeypadMSG and reach the named functions of layers that joined the
-- shared dispatcher in the running scene, after the director's back hook.
local e = engine2d
local director, scene = runNewScene()
local dispatcher = e.CCKeypadDispatcher:sharedDispatcher()

keys = {}
-- A running layer with keypad input whose function for `kind` writes "<name> <argument type> <argument>".
local function keypadLayer(name, kind, body)
  local layer = e.CCLayer:node()
  _G['key_' .. name] = function(arg)
    table.insert(keys, name .. ' ' .. type(arg) .. ' ' .. arg)
    if body then body() end
  end
  layer.__CCKeypadDelegate__:registerScriptKeypadHandler(kind, 'key_' .. name)
  layer:setIsKeypadEnabled(true)
  scene:addChild(layer)
  return layer
end

local function drain()
  local text = table.concat(keys, ',')
  keys = {}
  return text
end

case('back and menu reach the layers; the director\'s back hook goes first', function()
  local back = keypadLayer('back', e.kTypeBackClicked)
  local menu = keypadLayer('menu', e.kTypeMenuClicked)
  eq(dispatcher:dispatchKeypadMSG(e.kTypeBackClicked), true, 'dispatched')
  eq(dispatcher:dispatchKeypadMSG(e.kTypeMenuClicked), true, 'dispatched')
  eq(drain(), 'back string 1,menu string 2', 'each kind to its name, as decimal text')
  function consumeBack() end
  director:RegisterBackHandler('consumeBack')
  dispatcher:dispatchKeypadMSG(e.kTypeBackClicked)
  eq(drain(), '', 'consumed by the director')
  director:RegisterBackHandler('')
  eq(dispatcher:dispatchKeypadMSG(3), true, 'another kind')
  eq(drain(), '', 'informs nobody')
  scene:removeChild(menu, true)
  dispatcher:dispatchKeypadMSG(e.kTypeMenuClicked)
  eq(drain(), '', 'a layer that left is not told')
  scene:removeChild(back, true)
end)

case('names per kind', function()
  local part = e.CCLayer:node().__CCKeypadDelegate__
  eq(part:isKeypadScriptHandlerExist(1), false, 'no map')
  part:excuteScriptTouchHandler(1)
  part:registerScriptKeypadHandler(1, 'key_x')
  eq(part:isKeypadScriptHandlerExist(2), false, 'only the back name')
  part:registerScriptKeypadHandler(2, '')
  eq(part:isKeypadScriptHandlerExist(2), false, 'an empty name')
  ok(part:isKeypadScriptHandlerExist(1), 'the back name')
  part:keyBackClicked()
  part:keyMenuClicked()
  eq(raises(part.registerScriptKeypadHandler, part, 1, nil),
    argument_error('registerScriptKeypadHandler', 3, 'nil', 'string'))
  eq(drain(), '', 'nothing called')
end)

case('changes made while a dispatch runs take effect after it', function()
  local second
  local cases = {
    { 'removeDelegate', 'first string 1,second string 1', 'first string 1' },
    { 'forceRemoveDelegate', 'first string 1,second string 1', 'first string 1' },
  }
  for _, c in ipairs(cases) do
    local first = keypadLayer('first', 1, function() dispatcher[c[1]](dispatcher, second.__CCKeypadDelegate__) end)
    second = keypadLayer('second', 1)
    dispatcher:dispatchKeypadMSG(1)
    eq(drain(), c[2], c[1] .. ' during the dispatch')
    dispatcher:dispatchKeypadMSG(1)
    eq(drain(), c[3], c[1] .. ' after it')
    scene:removeChild(first, true)
    scene:removeChild(second, true)
  end
  local added = e.CCLayer:node()
  added.__CCKeypadDelegate__:registerScriptKeypadHandler(1, 'key_added')
  function key_added() table.insert(keys, 'added') end
  local adder = keypadLayer('adder', 1, function() dispatcher:forceAddDelegate(added.__CCKeypadDelegate__) end)
  dispatcher:dispatchKeypadMSG(1)
  eq(drain(), 'adder string 1', 'an addition waits')
  dispatcher:forceRemoveDelegate(adder.__CCKeypadDelegate__)
  dispatcher:dispatchKeypadMSG(1)
  eq(drain(), 'added', 'then it is told')
  dispatcher:removeDelegate(added.__CCKeypadDelegate__)
  dispatcher:addDelegate(nil)
  dispatcher:removeDelegate(nil)
  dispatcher:forceRemoveDelegate(nil)
  dispatcher:forceAddDelegate(nil)
  dispatcher:dispatchKeypadMSG(1)
  eq(drain(), '', 'all gone')
  scene:removeChild(adder, true)
end)

case('purging the shared dispatcher from its own dispatch', function()
  local layer = keypadLayer('purge', 1, function() e.CCKeypadDispatcher:purgeSharedDispatcher() collectgarbage() end)
  local count = layer:retainCount()
  eq(dispatcher:dispatchKeypadMSG(1), true, 'finished')
  eq(drain(), 'purge string 1', 'told once')
  eq(raises(dispatcher.dispatchKeypadMSG, dispatcher, 1), "invalid 'self' in function 'dispatchKeypadMSG'")
  eq(layer:retainCount(), count - 1, 'its handler let the layer go')
  dispatcher = e.CCKeypadDispatcher:sharedDispatcher()
  dispatcher:dispatchKeypadMSG(1)
  eq(drain(), '', 'a new, empty dispatcher')
  scene:removeChild(layer, true)
end)

case('dispatchers of the script\'s own', function()
  local own = e.CCKeypadDispatcher()
  local layer = e.CCLayer:node()
  layer.__CCKeypadDelegate__:registerScriptKeypadHandler(2, 'key_own')
  function key_own(kind) table.insert(keys, 'own ' .. kind) end
  own:addDelegate(layer.__CCKeypadDelegate__)
  own:addDelegate(layer.__CCKeypadDelegate__)
  own:dispatchKeypadMSG(2)
  eq(drain(), 'own 2,own 2', 'told once per registration')
  local shared = e.CCKeypadDispatcher:sharedDispatcher()
  eq(raises(shared.delete, shared), "refused 'delete': the engine still holds this object")
  local part = layer.__CCKeypadDelegate__
  part:KeypadKeep()
  part:KeypadDestroy()
  eq(raises(part.KeypadDestroy, part), "refused 'KeypadDestroy': the script holds no reference to this object")
end)

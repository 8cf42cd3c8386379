-- The instant and call-func actions through the bindings: effects at start, reverses and copies, and Lua
-- functions called by global name (a global, or a field of a global table) with their arguments.
local e = engine2d

case('show and hide work within runAction, and each reverses to the other', function()
  local node = e.CCNode:node()
  node:setIsVisible(false)
  local show = e.CCShow:action()
  ok(show:isDone(), 'done before')
  node:runAction(show)
  ok(node:getIsVisible(), 'shown at once')
  ok(show:isDone(), 'done after')
  local hide = show:reverse()
  eq(tolua.type(hide), 'engine2d::CCFiniteTimeAction', 'pushed as a finite-time action')
  node:runAction(hide)
  eq(node:getIsVisible(), false, 'the reverse hides')
  node:runAction(e.CCHide:action():reverse())
  ok(node:getIsVisible(), 'the reverse of a hide shows')
end)

case('copies of show, hide and toggle keep their class; a toggle run twice restores the flag', function()
  local node = e.CCNode:node()
  for _, row in ipairs({ { 'CCShow', false, true }, { 'CCHide', true, false }, { 'CCToggleVisibility', true, false } }) do
    local copy = e[row[1]]:action():copyWithZone(nil)
    local typed = tolua.cast(copy, 'engine2d::' .. row[1])
    ok(typed ~= nil, row[1] .. ' copy')
    node:setIsVisible(row[2])
    typed:startWithTarget(node)
    eq(node:getIsVisible(), row[3], row[1] .. ' copy at work')
    copy:release()
  end
  node:setIsVisible(false)
  local toggle = e.CCToggleVisibility:action()
  node:runAction(toggle)
  node:runAction(toggle:reverse())
  eq(node:getIsVisible(), false, 'toggled twice')
  ok(tolua.cast(toggle:reverse(), 'engine2d::CCToggleVisibility') ~= nil, 'a toggle reverses to a toggle')
end)

case('flips set a sprite, reverse to the opposite flag and leave other nodes alone', function()
  local sprite = e.CCSprite:new_local()
  sprite:runAction(e.CCFlipX:actionWithFlipX(true))
  sprite:runAction(e.CCFlipY:actionWithFlipY(true))
  ok(sprite:isFlipX() and sprite:isFlipY(), 'flipped')
  sprite:runAction(e.CCFlipX:actionWithFlipX(true):reverse())
  eq(sprite:isFlipX(), false, 'the reverse unflips')
  sprite:runAction(e.CCFlipY:actionWithFlipY(nil))
  eq(sprite:isFlipY(), false, 'nil is false')
  local copy = e.CCFlipX:actionWithFlipX(true):copyWithZone(nil)
  tolua.cast(copy, 'engine2d::CCFlipX'):startWithTarget(sprite)
  ok(sprite:isFlipX(), 'the copy keeps the flag')
  copy:release()
  local flip = e.CCFlipY:new_local()
  eq(flip:initWithFlipY(true), true, 'init')
  e.CCNode:node():runAction(flip)
  flip:startWithTarget(nil)
  sprite:stopAllActions()
end)

case('place sets the position at once; its reverse places at the same point; a step changes nothing', function()
  local node = e.CCNode:node()
  local place = e.CCPlace:actionWithPosition(e.CCPointMake(10, 20))
  node:runAction(place)
  eq(node:getPosition().x, 10, 'x')
  eq(node:getPosition().y, 20, 'y')
  node:setPosition(e.CCPointMake(0, 0))
  node:runAction(place:reverse())
  eq(node:getPosition().y, 20, 'the reverse places too')
  node:setPosition(e.CCPointMake(1, 1))
  for _, action in ipairs({ place, e.CCShow:action(), e.CCHide:action(), e.CCToggleVisibility:action() }) do
    action:step(0.5)
    action:update(1)
  end
  eq(node:getPosition().x, 1, 'untouched by steps')
  ok(node:getIsVisible(), 'visibility untouched by steps')
  local plain = e.CCPlace:new()
  eq(plain:initWithPosition(e.CCPointMake(3, 4)), true, 'init')
  plain:startWithTarget(nil)
  eq(raises(e.CCPlace.actionWithPosition, e.CCPlace, nil), argument_error('actionWithPosition', 2, 'nil', 'value'))
end)

case('a call-func calls the global function once when it runs, looking it up at each call', function()
  local calls = {}
  function callback(...) table.insert(calls, 'first:' .. select('#', ...)) end
  local node = e.CCNode:node()
  local action = e.CCCallFunc:actionWithScriptFuncName('callback')
  action:retain()
  node:runAction(action)
  eq(table.concat(calls, ' '), 'first:0', 'at once, without arguments')
  function callback() table.insert(calls, 'second') end
  node:stopAllActions()
  node:runAction(action)
  eq(table.concat(calls, ' '), 'first:0 second', 'the new definition')
  local copy = tolua.cast(action:copyWithZone(nil), 'engine2d::CCCallFunc')
  copy:execute()
  eq(#calls, 3, 'a copy calls the same function')
  copy:release()
  node:stopAllActions()
  action:release()
  callback = nil
end)

case('the node form calls a field of a global table, named with a dot or a colon, with the node only', function()
  local node = e.CCNode:node()
  local seen = {}
  handlers = { onDone = function(...) table.insert(seen, { select('#', ...), ... }) end }
  node:runAction(e.CCCallFuncN:actionWithScriptFuncName('handlers.onDone'))
  node:runAction(e.CCCallFuncN:actionWithScriptFuncName('handlers:onDone'))
  eq(#seen, 2, 'both forms')
  for i = 1, 2 do
    eq(seen[i][1], 1, 'one argument')
    eq(seen[i][2], node, 'the node')
  end
  e.CCCallFuncN:actionWithScriptFuncName('handlers.onDone'):execute()
  eq(seen[3][2], nil, 'an action that never ran passes nil')
  handlers = nil
end)

case('the data form passes the node and the data it was given', function()
  local node = e.CCNode:node()
  local seen = {}
  function withData(...) seen = { select('#', ...), ... } end
  node:runAction(e.CCCallFuncND:actionWithScriptFuncName('withData', nil))
  eq(seen[1], 2, 'two arguments')
  eq(seen[2], node, 'the node')
  eq(seen[3], nil, 'nil data')
  local object = e.CCNode:node()
  node:runAction(e.CCCallFuncND:actionWithScriptFuncName('withData', object))
  eq(type(seen[3]), 'userdata', 'the data arrives as a userdata')
  ok(tolua.type(seen[3]) ~= 'engine2d::CCNode', 'opaque: not a box of the object')
  withData = nil
end)

case('the object form made from a name passes nil, also from its copies and reverses', function()
  local calls = {}
  function withObject(...) table.insert(calls, select('#', ...) .. ':' .. tostring((...))) end
  local action = e.CCCallFuncO:actionWithScriptFuncName('withObject')
  action:execute()
  tolua.cast(action:reverse(), 'engine2d::CCCallFuncO'):execute()
  local copy = action:copyWithZone(nil)
  tolua.cast(copy, 'engine2d::CCCallFuncO'):execute()
  copy:release()
  eq(table.concat(calls, ' '), '1:nil 1:nil 1:nil', 'three calls with nil')
  withObject = nil
end)

case('empty, nil and unknown names call nothing and never raise into the script', function()
  local node = e.CCNode:node()
  for _, make in ipairs({
    function() return e.CCCallFunc:actionWithScriptFuncName('') end,
    function() return e.CCCallFunc:actionWithScriptFuncName(nil) end,
    function() return e.CCCallFuncN:actionWithScriptFuncName(nil) end,
    function() return e.CCCallFuncND:actionWithScriptFuncName('', nil) end,
    function() return e.CCCallFuncO:actionWithScriptFuncName('') end,
    function() return e.CCCallFuncN:actionWithScriptFuncName('noSuchTable.noSuchField') end,
  }) do
    node:runAction(make())
  end
  function failing() error('raised inside the call-back') end
  node:runAction(e.CCCallFunc:actionWithScriptFuncName('failing'))
  failing = nil
  local named = e.CCCallFunc:new_local()
  eq(named:initWithScriptFuncName(nil), true, 'nil name')
  named:execute()
end)

case('a call-back in a sequence runs in the frame where the action before it ends', function()
  local node = e.CCNode:node()
  node:onEnter()
  local frame = 0
  local at
  function ended(sender) at = frame; eq(sender, node, 'the node') end
  node:runAction(e.CCSequence:actionOneTwo(e.CCDelayTime:actionWithDuration(0.3),
    e.CCCallFuncN:actionWithScriptFuncName('ended')))
  for i = 1, 5 do
    frame = i
    frames(0.1)
  end
  eq(at, 4, 'the fourth frame: 0, 0.1, 0.2, 0.3')
  node:onExit()
  ended = nil
end)

case('a call-back may stop its own node and others while the manager steps them', function()
  local node, other = e.CCNode:node(), e.CCNode:node()
  node:onEnter()
  other:onEnter()
  other:runAction(e.CCRepeatForever:actionWithAction(e.CCDelayTime:actionWithDuration(1)))
  function stopEverything(sender)
    sender:stopAllActions()
    other:stopAllActions()
    sender:runAction(e.CCDelayTime:actionWithDuration(1))
  end
  node:runAction(e.CCRepeatForever:actionWithAction(e.CCDelayTime:actionWithDuration(1)))
  node:runAction(e.CCSequence:actionOneTwo(e.CCDelayTime:actionWithDuration(0.1),
    e.CCCallFuncN:actionWithScriptFuncName('stopEverything')))
  frames(0, 0.1, 0.1)
  eq(node:numberOfRunningActions(), 1, 'the action added by the call-back')
  eq(other:numberOfRunningActions(), 0, 'the other node stopped')
  collectgarbage()
  frames(0.1)
  node:onExit()
  other:onExit()
  stopEverything = nil
end)

case('selector rows cannot be satisfied from a script; the selector target can be set', function()
  local node = e.CCNode:node()
  local part = node.__SelectorProtocol__
  eq(raises(e.CCCallFunc.actionWithTarget, e.CCCallFunc, part, nil),
    argument_error('actionWithTarget', 3, 'nil', 'value'))
  eq(raises(e.CCCallFuncN.actionWithTarget, e.CCCallFuncN, part, 1),
    argument_error('actionWithTarget', 3, 'number', 'SEL_CallFuncN'))
  local n = e.CCCallFuncN:actionWithScriptFuncName('x')
  eq(raises(n.initWithTarget, n, part), argument_error('initWithTarget', 3, '[no object]', 'SEL_CallFuncN'))

  local action = e.CCCallFunc:actionWithScriptFuncName('')
  local count = node:retainCount()
  eq(action:initWithTarget(part), true, 'init with the node part')
  eq(node:retainCount(), count + 1, 'the node is held')
  action:initWithTarget(nil)
  eq(node:retainCount(), count, 'and let go')
  local bare = e.SelectorProtocol:new_local()
  action:initWithTarget(bare)
  bare = nil
  collectgarbage()
  action:execute()
end)

-- Script layers (RkCxControl.RkLayer) in the running scene of the real director: global handler names for
-- entering and leaving the stage and for the touch phases, touches fed through the view.
local e = engine2d
local director, scene = runNewScene()

local function tap(x, y)
  local touch = e.CCTouch(0, x, y)
  fixtures.viewTouches(e.CCTOUCHBEGAN, touchSet(touch))
  fixtures.viewTouches(e.CCTOUCHMOVED, touchSet(touch))
  fixtures.viewTouches(e.CCTOUCHENDED, touchSet(touch))
end

log = {}
local function note(text) table.insert(log, text) end
local function take()
  local text = table.concat(log, ',')
  log = {}
  return text
end

began_answer = true
function rk_began(touch) note('began ' .. tolua.type(touch)) return began_answer end
function rk_moved(touch) note('moved') end
function rk_ended(touch) note('ended') end
function rk_cancelled(touch) note('cancelled') end

-- An engine layer below the script layer (priority 5, not swallowing) that notes what reaches it.
local function lowerLayer()
  local layer = e.CCLayer:node()
  layer:registerScriptTouchHandler(function(event) note('low ' .. event) return true end, false, 5, false)
  layer:setIsTouchEnabled(true)
  scene:addChild(layer)
  return layer
end

case('a layer with touch names swallows the touches its began handler claims', function()
  local low = lowerLayer()
  local layer = RkCxControl.RkLayer:node('rk_began', 'rk_moved', 'rk_ended', 'rk_cancelled')
  eq(tolua.type(layer), 'RkCxControl::RkLayer', 'type')
  eq(layer:getIsTouchEnabled(), true, 'touch on')
  scene:addChild(layer)
  tap(10, 10)
  eq(take(), 'began engine2d::CCTouch,moved,ended', 'claimed and swallowed')
  for _, answer in ipairs({ false, 'nil' }) do
    began_answer = answer ~= 'nil' and answer or nil
    tap(10, 10)
    eq(take(), 'began engine2d::CCTouch,low 0,low 1,low 2', 'not claimed: ' .. tostring(answer))
  end
  began_answer = true
  local touch = e.CCTouch(0, 1, 1)
  fixtures.viewTouches(e.CCTOUCHBEGAN, touchSet(touch))
  fixtures.viewTouches(e.CCTOUCHCANCELLED, touchSet(touch))
  eq(take(), 'began engine2d::CCTouch,cancelled', 'cancelled')
  scene:removeChild(layer, true)
  scene:removeChild(low, true)
end)

case('missing names leave their phases without a handler', function()
  local low = lowerLayer()
  local layer = RkCxControl.RkLayer:node('rk_began', nil, 'rk_ended', nil)
  scene:addChild(layer)
  tap(2, 2)
  eq(take(), 'began engine2d::CCTouch,ended', 'moved has no handler')
  local silent = RkCxControl.RkLayer:node(nil, nil, nil, nil)
  scene:removeChild(layer, true)
  scene:addChild(silent)
  tap(2, 2)
  eq(take(), 'low 0,low 1,low 2', 'no began handler claims nothing')
  scene:removeChild(silent, true)
  scene:removeChild(low, true)
end)

case('a plain layer turned on by a script is a standard receiver', function()
  local low = lowerLayer()
  local layer = RkCxControl.RkLayer:node()
  eq(tolua.type(layer), 'RkCxControl::RkLayer', 'plain form')
  eq(layer:getIsTouchEnabled(), false, 'touch off')
  layer:setIsTouchEnabled(true)
  scene:addChild(layer)
  tap(3, 3)
  eq(take(), 'low 0,low 1,low 2', 'no targeted handler, nothing swallowed')
  scene:removeChild(layer, true)
  scene:removeChild(low, true)
end)

case('enter runs after the children entered, exit after they left', function()
  local layer = RkCxControl.RkLayer:node()
  local child = e.CCNode:node()
  layer:addChild(child)
  function rk_enter(node)
    note('enter ' .. tostring(node == layer) .. ' ' .. tostring(node:getIsRunning()) .. ' ' .. tostring(child:getIsRunning()))
  end
  function rk_exit(node)
    note('exit ' .. tostring(node:getIsRunning()) .. ' ' .. tostring(child:getIsRunning()))
  end
  layer:registerOnEnter('rk_enter')
  layer:registerOnExit('rk_exit')
  layer:registerOnEnter(nil)
  layer:registerOnExit(nil)
  scene:addChild(layer)
  scene:removeChild(layer, true)
  eq(take(), 'enter true true true,exit false false', 'order')
  layer:onEnter()
  layer:onExit()
  eq(take(), 'enter true true true,exit false false', 'called by the script')
end)

case('made with new: no init, deleted by the script', function()
  local layer = RkCxControl.RkLayer:new()
  eq(layer:getContentSize().width, 0, 'not initialised')
  layer:delete()
  local kept = RkCxControl.RkLayer:new_local()
  eq(tolua.type(kept), 'RkCxControl::RkLayer', 'collected form')
end)

-- The sample game script: once the update screen hands over, a scene of sprites and actions replaces it.
local e = engine2d

local director = e.CCDirector:sharedDirector()
local size = director:getWinSize()
local W, H = size.width, size.height

local function point(x, y)
  return e.CCPointMake(x, y)
end

-- An image of the resources (a downloaded copy first), or nil when it is missing.
local function sprite(name)
  return e.CCSprite:spriteWithFile(getPath(name))
end

-- Whether an image is there as the image loader reads it: the file itself or its "@2x" form.
local function imageExists(path)
  local files = RkDataLogic.CFileHelper
  return files:getFileState(path) == 0 or files:getFileState((path:gsub("(%.[^./]*)$", "@2x%1"))) == 0
end

local function forever(action)
  return e.CCRepeatForever:actionWithAction(action)
end

local scene = e.CCScene:node()
scene:addChild(e.CCLayerGradient:layerWithColor(e.ccc4(20, 40, 90, 255), e.ccc4(90, 30, 70, 255)))

local stage = e.CCLayer:node()
scene:addChild(stage)

-- A row of turning stars, each a little later than the one before.
for i = 1, 5 do
  local star = sprite("sample/star.png")
  if star then
    star:setPosition(point(W * i / 6, H * 0.8))
    star:runAction(e.CCSequence:actionOneTwo(e.CCDelayTime:actionWithDuration(0.2 * i),
      forever(e.CCRotateBy:actionWithDuration(2, 360))))
    stage:addChild(star)
  end
end

-- A ball that hops across the scene and back.
local ball = sprite("sample/ball.png")
if ball then
  ball:setPosition(point(W * 0.2, H * 0.3))
  local across = e.CCJumpBy:actionWithDuration(2, point(W * 0.6, 0), H * 0.2, 4)
  ball:runAction(forever(e.CCSequence:actionOneTwo(across, across:reverse())))
  stage:addChild(ball)
end

-- The image the update package brings, when it has been installed: it fades in and pulses. Looked for
-- first, as the file reader shows a box for a missing file.
local badgePath = getPath("sample/badge.png")
local badge = imageExists(badgePath) and e.CCSprite:spriteWithFile(badgePath)
if badge then
  badge:setPosition(point(W * 0.5, H * 0.5))
  badge:setOpacity(0)
  badge:runAction(e.CCFadeIn:actionWithDuration(1))
  badge:runAction(forever(e.CCSequence:actionOneTwo(e.CCScaleTo:actionWithDuration(0.8, 1.3),
    e.CCScaleTo:actionWithDuration(0.8, 1))))
  stage:addChild(badge)
end

-- A title, and a menu item that pauses and resumes the scene.
local title = e.CCLabelTTF:labelWithString("Sample game", "Arial", 32)
title:setPosition(point(W * 0.5, H - 40))
scene:addChild(title)

local pause = e.CCMenuItemFont:itemFromString("Pause")
pause:registerScriptHandler(function()
  if director:isPaused() then
    director:resume()
    pause:setString("Pause")
  else
    director:pause()
    pause:setString("Resume")
  end
end)
local menu = e.CCMenu:menuWithItem(pause)
menu:setPosition(point(W - 90, 40))
scene:addChild(menu)

director:replaceScene(scene)
print("mainapp: sample scene" .. (badge and " with the updated badge" or ""))

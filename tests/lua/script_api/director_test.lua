-- The director through the real host: scenes switched on real frames of a hidden view, window metrics,
-- pause and back hooks by global function name, and the rows refused while a frame is drawn.
local e = engine2d
fixtures.openView()
local director = e.CCDirector:sharedDirector()

local function loggingScene(name, log)
  local scene = e.CCScene:node()
  scene:registerScriptHandler(function(event) table.insert(log, name .. ' ' .. event) end)
  return scene
end

case('scenes pushed, replaced and popped enter and exit in order', function()
  ok(rawequal(director, e.CCDirector:sharedDirector()), 'one director box')
  local log = {}
  -- Autoreleased scenes live until the frame ends unless the director holds them: each is made just
  -- before it is handed over.
  local a = loggingScene('a', log)
  director:runWithScene(a)
  eq(director:getNextScene(), a, 'pending until the frame')
  fixtures.frames(1)
  eq(director:getRunningScene(), a, 'running')
  eq(director:getNextScene(), nil, 'nothing pending')
  director:pushScene(loggingScene('b', log))
  fixtures.frames(1)
  ok(not director:isSendCleanupToScene(), 'a pushed-over scene is kept')
  director:replaceScene(loggingScene('c', log))
  fixtures.frames(1)
  ok(director:isSendCleanupToScene(), 'a replaced scene is cleaned up')
  director:popScene()
  fixtures.frames(1)
  eq(director:getRunningScene(), a, 'back to the first scene')
  eq(table.concat(log, ','), 'a 0,a 1,b 0,b 1,c 0,c 1,a 0', 'enter (0) and exit (1) order')
  director:runWithScene(e.CCScene:node())
  fixtures.frames(1)
  eq(director:getRunningScene(), a, 'a second runWithScene is refused')
  director:pushScene(nil)
  director:replaceScene(nil)
  fixtures.frames(1)
  eq(director:getRunningScene(), a, 'nil scenes change nothing')
end)

case('window size and scale', function()
  local size = director:getWinSize()
  eq(size.width, 960, 'width') eq(size.height, 640, 'height')
  size.width = 1
  eq(director:getWinSize().width, 960, 'each result is a copy')
  ok(not rawequal(size, director:getWinSize()), 'new userdata each time')
  eq(director:getWinSizeInPixels().height, 640, 'pixels')
  eq(director:getContentScaleFactor(), 1, 'scale')
  eq(director:enableRetinaDisplay(true), false, 'the view refuses factor changes')
  eq(director:getContentScaleFactor(), 1, 'scale kept')
  ok(e.CCDirector:setDirectorType(e.kCCDirectorTypeDisplayLink), 'any director type')
  ok(e.CCDirector:setDirectorType(99), 'even an unknown one')
  local ui = director:convertToUI(director:convertToGL(e.CCPoint(10, 20)))
  eq(director:convertToGL(e.CCPoint(10, 20)).y, 620, 'view to GL flips y')
  eq(ui.x, 10, 'and back') eq(ui.y, 20, 'and back')
  director:reshapeProjection(e.CCSize(1, 1))
  eq(director:getWinSize().width, 960, 'the argument is not used')
  eq(e.kRGBA8, e.kCCPixelFormatRGBA8888, 'older spellings of the constants')
  eq(e.CCDirectorProjectionCustom, 2, 'projection constant')
  eq(e.kCCDirectorProjectionDefault, 1, 'default projection')
  director:setProjection(7)
  eq(director:getProjection(), 7, 'any number is kept')
  director:setProjection(e.kCCDirectorProjection2D)
end)

case('pause and resume call their named functions once', function()
  calls = {}
  function onPause() table.insert(calls, 'pause') end
  function onResume() table.insert(calls, 'resume') end
  director:RegisterPauseHandler('onPause')
  director:RegisterResumeHandler('onResume')
  director:RegisterPauseHandler(nil)
  local interval = director:getAnimationInterval()
  director:pause()
  director:pause()
  ok(director:isPaused(), 'paused')
  near(director:getAnimationInterval(), 0.25, 'paused interval')
  director:resume()
  director:resume()
  near(director:getAnimationInterval(), interval, 'interval restored')
  eq(table.concat(calls, ','), 'pause,resume', 'a nil name kept the stored one; repeats do nothing')
end)

case('the back handler answers whether its function ran', function()
  function backReturnsFalse() return false end
  function backRaises() error('boom') end
  local cases = {
    { 'backReturnsFalse', true },
    { 'backRaises', false },
    { 'noSuchFunction', false },
    { '', false },
  }
  for _, c in ipairs(cases) do
    director:RegisterBackHandler(c[1])
    eq(director:ExcuteBackHandler(), c[2], 'back handler ' .. c[1])
  end
end)

case('drawing a frame or starting again is refused inside a frame', function()
  local scheduler = e.CCScheduler:sharedScheduler()
  local errors = {}
  local id
  id = scheduler:scheduleScriptFunc(function()
    for _, row in ipairs({ 'drawScene', 'mainLoop', 'init' }) do
      local ok, err = pcall(director[row], director)
      table.insert(errors, ok and (row .. ' ran') or (string.gsub(err, '^[^\n]-:%d+: ', '')))
    end
    director:purgeCachedData()
    director['end'](director)
    director:endToLua()
    scheduler:unscheduleScriptEntry(id)
  end, 0, false)
  fixtures.frames(1)
  eq(#errors, 3, 'every row answered')
  eq(errors[1], "refused 'drawScene': a frame is being drawn")
  eq(errors[2], "refused 'mainLoop': a frame is being drawn")
  eq(errors[3], "refused 'init': a frame is being drawn")
  ok(director:getRunningScene() ~= nil, 'end waits for the next main loop')
  -- The purge it asked for would end the process with the view: the fixture's purge runs without it.
  director:detach()
  fixtures.frames(1)
  eq(director:getRunningScene(), nil, 'purged at the next frame')
end)

case('the view is handed back, never deleted; the director is not the script\'s', function()
  fixtures.openView()
  local view = director:getOpenGLView()
  eq(tolua.type(view), 'CC_GLVIEW', 'the view type')
  director:setOpenGLView(view)
  ok(director:detach(), 'detached')
  eq(director:getOpenGLView(), nil, 'forgotten')
  director:setOpenGLView(nil)
  director:setOpenGLView(view)
  ok(rawequal(director:getOpenGLView(), view), 'the same view again')
  eq(raises(director.setOpenGLView, director, e.CCNode:node()),
    argument_error('setOpenGLView', 2, 'engine2d::CCNode', 'CC_GLVIEW'))
  eq(raises(director.delete, director), "refused 'delete': the engine still holds this object")
  eq(raises(director.release, director), "refused 'release': the script holds no reference to this object")
  eq(e.CCDirector.new, nil, 'no constructor')
  eq(raises(director.getWinSize, nil), "invalid 'self' in function 'getWinSize'")
end)

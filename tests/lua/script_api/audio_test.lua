-- The audio facade's package (module Sonvara) over a backend that records its calls: file names resolve
-- through the file utilities, volumes are clamped, and the shared facade is the engine's.
local Audio = Sonvara.SimpleAudioEngine
fixtures.recordAudio()

local function calls()
  return table.concat(fixtures.audioCalls(), ',')
end

local function resolved(name)
  return calls():match('playEffect (.-' .. name .. ')')
end

case('effects and music reach the backend with their flags', function()
  local audio = Audio:sharedEngine()
  ok(rawequal(audio, Audio:sharedEngine()), 'one shared facade')
  eq(tolua.type(audio), 'Sonvara::SimpleAudioEngine', 'type')
  local id = audio:playEffect('sounds/beep.wav')
  eq(audio:playEffect('sounds/beep.wav', true), id + 1, 'ids count up')
  audio:stopEffect(id)
  audio:preloadEffect('boom.ogg')
  audio:unloadEffect('boom.ogg')
  audio:playBackgroundMusic('music/theme.mp3', true)
  ok(audio:isBackgroundMusicPlaying() and audio:willPlayBackgroundMusic(), 'playing')
  audio:pauseBackgroundMusic()
  audio:resumeBackgroundMusic()
  audio:rewindBackgroundMusic()
  audio:stopBackgroundMusic()
  audio:stopBackgroundMusic(true)
  -- No such file in the resources: the name goes on as it is.
  local path = 'sounds/beep.wav'
  eq(resolved(path), path, 'the name as the file utilities resolve it')
  local expected = {
    'playEffect ' .. path, 'playEffect ' .. path .. ' loop', 'stopEffect ' .. id,
    'preloadEffect ' .. path:gsub('sounds/beep.wav', 'boom.ogg'), 'unloadEffect ' .. path:gsub('sounds/beep.wav', 'boom.ogg'),
    'playMusic ' .. path:gsub('sounds/beep.wav', 'music/theme.mp3') .. ' loop',
    'pauseMusic', 'resumeMusic', 'rewindMusic', 'stopMusic', 'stopMusic',
  }
  eq(calls(), table.concat(expected, ','), 'calls in order')
end)

case('volumes are clamped into 0 to 1', function()
  local audio = Audio:sharedEngine()
  local cases = { { 1.5, 1 }, { -0.2, 0 }, { 0.25, 0.25 }, { 0 / 0, 1 } }
  for _, c in ipairs(cases) do
    audio:setEffectsVolume(c[1])
    near(audio:getEffectsVolume(), c[2], 'effects ' .. tostring(c[1]))
    audio:setBackgroundMusicVolume(c[1])
    near(audio:getBackgroundMusicVolume(), c[2], 'music ' .. tostring(c[1]))
  end
end)

case('nil names play nothing; further facades act on the same backend', function()
  fixtures.recordAudio()
  local audio = Audio:sharedEngine()
  eq(audio:playEffect(nil), 0, 'nothing plays')
  audio:playBackgroundMusic(nil)
  audio:preloadBackgroundMusic(nil)
  audio:preloadEffect(nil)
  audio:unloadEffect(nil)
  Audio:setResource(nil)
  Audio:setResource('sounds.zip')
  eq(calls(), '', 'no call reached the backend')
  local own = Audio:new_local()
  own:playEffect('x.wav')
  ok(resolved('x.wav'), 'a further facade plays')
  own:delete()
  eq(raises(own.playEffect, own, 'x.wav'), "invalid 'self' in function 'playEffect'", 'deleted')
  eq(raises(audio.delete, audio), "refused 'delete': the script does not own this object")
  eq(raises(audio.playEffect, audio, {}), "error in function 'playEffect'.\n     argument #2 is 'table'; 'string' expected.\n")
end)

case('end frees the shared facade and clears its box', function()
  local audio = Audio:sharedEngine()
  Audio['end'](Audio)
  eq(raises(audio.playEffect, audio, 'a.wav'), "invalid 'self' in function 'playEffect'", 'the old box')
  fixtures.recordAudio()
  local again = Audio:sharedEngine()
  again:playEffect('a.wav')
  ok(resolved('a.wav'), 'a new shared facade plays')
end)

-- Render textures through their bindings: creators and sizes, drawing into one and showing it, clears, and
-- the saves that this platform does not offer.
local e = engine2d
local CCRenderTexture = e.CCRenderTexture
fixtures.openView()

local function pixel(x, y)
  local r, g, b = fixtures.pixel(x, y)
  return string.format('%d,%d,%d', r, g, b)
end

case('image formats and the two creators', function()
  eq(e.kCCImageFormatJPG, 0) eq(e.kCCImageFormatPNG, 1) eq(e.kCCImageFormatRawData, 2)
  local target = CCRenderTexture:renderTextureWithWidthAndHeight(100, 60)
  eq(tolua.type(target), 'engine2d::CCRenderTexture')
  local texture = target:getSprite():getTexture()
  eq(texture:getPixelFormat(), e.kCCTexture2DPixelFormat_RGBA8888, 'two numbers make RGBA8888')
  eq(texture:getPixelsWide(), 128, 'power-of-two width') eq(texture:getPixelsHigh(), 64, 'power-of-two height')
  local formatted = CCRenderTexture:renderTextureWithWidthAndHeight(16, 16, e.kCCTexture2DPixelFormat_RGBA4444)
  eq(formatted:getSprite():getTexture():getPixelFormat(), e.kCCTexture2DPixelFormat_RGBA4444, 'with a format')
  for _, size in ipairs({ { 0, 8 }, { 8, -1 }, { 1e9, 8 }, { 2147483647, 2147483647 } }) do
    eq(CCRenderTexture:renderTextureWithWidthAndHeight(size[1], size[2]), nil, size[1] .. ' x ' .. size[2])
  end
  eq(CCRenderTexture:renderTextureWithWidthAndHeight(8, 8, 99), nil, 'an unknown pixel format')
end)

case('a node drawn between begin and endToLua shows through the target', function()
  fixtures.clear()
  local target = CCRenderTexture:renderTextureWithWidthAndHeight(64, 64)
  local square = fixtures.colorLayer(255, 0, 0, 255)
  square:setContentSize(e.CCSize(20, 20))
  square:setPosition(e.CCPoint(10, 10))
  target:beginWithClear(0, 0, 1, 1)
  square:visit()
  target:endToLua()
  eq(pixel(15, 15), '0,0,0', 'the window is untouched')
  target:setPosition(e.CCPoint(300, 300))
  target:visit()
  eq(pixel(288, 288), '255,0,0', 'the square in the texture')
  eq(pixel(320, 320), '0,0,255', 'the cleared texture')
  target:clear(0, 1, 0, 1)
  target:visit()
  eq(pixel(288, 288), '0,255,0', 'cleared again')
  target:begin()
  target:endToLua()
  target:endToLua()
  fixtures.clear()
  square:visit()
  eq(pixel(15, 15), '255,0,0', 'an extra endToLua leaves drawing in the window')
end)

case('saves report failure; a target made by new is not initialised', function()
  local target = CCRenderTexture:renderTextureWithWidthAndHeight(8, 8)
  local path = os.tmpname() .. 'shot.png'
  eq(target:saveBuffer(path), false, 'file name form')
  eq(target:saveBuffer(path, e.kCCImageFormatPNG), false, 'with a format')
  eq(io.open(path, 'rb'), nil, 'nothing written')
  eq(target:getUIImageAsDataFromBuffer(e.kCCImageFormatRawData), nil, 'no image data')

  local bare = CCRenderTexture:new_local()
  eq(bare:getSprite(), nil, 'no sprite')
  bare:begin() bare:clear(1, 0, 0, 1) bare:endToLua()
  eq(bare:initWithWidthAndHeight(16, 8, e.kCCTexture2DPixelFormat_RGBA8888), true, 'initialised later')
  eq(bare:getSprite():getTexture():getPixelsWide(), 16)
  bare:setSprite(nil)
  eq(bare:getSprite(), nil, 'setSprite stores the pointer')
  eq(raises(CCRenderTexture.saveBuffer, target), argument_error('saveBuffer', 2, '[no object]', 'string'))
  eq(raises(CCRenderTexture.beginWithClear, target, 1, 0, 0),
    argument_error('beginWithClear', 5, '[no object]', 'number'))
end)

-- Images, textures, atlases and the texture cache through the real bindings, drawn into the GL window.
local CCImage, CCTexture2D = engine2d.CCImage, engine2d.CCTexture2D
local CCTextureAtlas, CCTextureCache = engine2d.CCTextureAtlas, engine2d.CCTextureCache
local CCSizeMake, CCPointMake, CCRectMake, ccc3 = engine2d.CCSizeMake, engine2d.CCPointMake, engine2d.CCRectMake, engine2d.ccc3

local function pngFile(name, w, h, r, g, b, a)
  local path = os.tmpname() .. name
  ok(fixtures.writePng(path, w, h, r, g, b, a), 'fixture written')
  return path
end

local function pixel(x, y)
  local r, g, b = fixtures.glPixel(x, y)
  return string.format('%d,%d,%d', r, g, b)
end

local function quadAt(x, y, w, h)
  local quad = fixtures.quad()
  for _, corner in ipairs({ 'tl', 'bl', 'tr', 'br' }) do
    local v = quad[corner]
    v.vertices.x = (corner == 'tr' or corner == 'br') and x + w or x
    v.vertices.y = (corner == 'tl' or corner == 'tr') and y + h or y
    v.colors.r, v.colors.g, v.colors.b, v.colors.a = 255, 255, 255, 255
  end
  return quad
end

case('pixel-format constants under both prefixes', function()
  for suffix, value in pairs({ Automatic = 0, RGBA8888 = 1, RGB888 = 2, RGB565 = 3, A8 = 4, RGBA4444 = 7,
                               RGB5A1 = 8, Default = 1 }) do
    eq(engine2d['kCCTexture2DPixelFormat_' .. suffix], value, 'kCCTexture2DPixelFormat_' .. suffix)
    eq(engine2d['kTexture2DPixelFormat_' .. suffix], value, 'kTexture2DPixelFormat_' .. suffix)
  end
  eq(CCImage.kAlignBottomLeft, 33)
  eq(CCImage.kFmtPng, 1)
end)

case('a new image and a new texture are empty', function()
  local image = CCImage:new_local()
  eq(image:getWidth(), 0); eq(image:getDataLen(), 0); eq(image:getData(), nil)
  eq(image:saveToFile(os.tmpname()), false)
  image:release()
  local texture = CCTexture2D:new_local()
  eq(texture:getPixelsWide(), 0); eq(texture:getName(), 0); eq(texture:getMaxS(), 0)
  eq(texture:getContentSize().width, 0)
  eq(texture:getHasPremultipliedAlpha(), false)
  eq(texture:description(), '<CCTexture2D | Name = 0 | Dimensions = 0 x 0 | Coordinates = (0.00, 0.00)>')
end)

case('images load from files; script pointers are no byte blocks', function()
  local path = pngFile('.png', 3, 2, 255, 255, 255, 255)
  local image = CCImage:new_local()
  ok(image:initWithImageFile(path), 'decoded')
  eq(image:getWidth(), 3); eq(image:getHeight(), 2); eq(image:getDataLen(), 6)
  eq(image:hasAlpha(), true); eq(image:isPremultipliedAlpha(), true)
  eq(#image:getData(), 24, 'opaque white has no zero byte: the read ends at the buffer end')
  local jpegFlag = CCImage:new_local()
  ok(jpegFlag:initWithImageFile(path, CCImage.kFmtJpg))
  eq(jpegFlag:isPremultipliedAlpha(), false)
  eq(image:initWithImageData(image, 24), false, 'a full userdata is refused')
  eq(image:initWithImageData(nil, 24), false)
  eq(image:getWidth(), 3, 'left as it was')
  eq(image:initWithString(nil), false, 'no text')
  ok(image:initWithString('Hi', 0, 0, CCImage.kAlignCenter, nil, 20), 'nil font falls back to Arial')
  os.remove(path)
end)

case('textures from raw data, images and text', function()
  local texture = CCTexture2D:new_local()
  ok(texture:initWithData(nil, engine2d.kCCTexture2DPixelFormat_RGB565, 256, 128, CCSizeMake(200, 100)), 'nil data')
  near(texture:getMaxS(), 0.78125); near(texture:getMaxT(), 0.78125)
  eq(texture:getPixelFormat(), 3)
  eq(texture:getContentSizeInPixels().width, 200)
  eq(CCTexture2D:new_local():initWithData(texture, 1, 2, 2, CCSizeMake(2, 2)), false, 'a userdata is no pixel block')
  for _, format in ipairs({ 0, 5, 9, 10, 99, -1 }) do
    eq(CCTexture2D:new_local():initWithData(nil, format, 2, 2, CCSizeMake(2, 2)), false, 'format ' .. format)
  end
  eq(CCTexture2D:new_local():initWithData(nil, 1, 1000000, 1, CCSizeMake(1, 1)), false, 'beyond the GL maximum')
  local light = texture:keepData(texture, 4) -- the address of the box's block
  eq(type(light), 'userdata')
  eq(texture:keepData(light, 4), light, 'keepData hands its argument back')
  eq(texture:keepData(nil, 0), nil)
  texture:releaseData(texture)
  texture:setTexParameters(nil)

  local image = CCImage:new_local()
  ok(image:initWithImageFile(pngFile('.png', 100, 50, 0, 0, 255, 255)))
  local fromImage = CCTexture2D:new_local()
  ok(fromImage:initWithImage(image))
  eq(fromImage:getPixelsWide(), 128); eq(fromImage:getPixelsHigh(), 64)
  eq(fromImage:getPixelFormat(), engine2d.kCCTexture2DPixelFormat_RGBA8888)
  local failed = CCTexture2D:new_local()
  eq(failed:initWithImage(nil), false)
  eq(failed:getName(), 0, 'a failed init leaves the texture usable and empty')

  local text = CCTexture2D:new_local()
  eq(text:initWithString(nil, 'Arial', 20), false)
  eq(text:initWithString('', 'Arial', 20), false)
  ok(text:initWithString('Hello', nil, 20), 'overload 2, nil font')
  ok(CCTexture2D:new_local():initWithString('Hi', CCSizeMake(64, 32), 5, 'Arial', 20, ccc3(255, 0, 0)), 'overload 1')
end)

case('a texture draws itself and the default alpha format is checked', function()
  local texture = CCTextureCache:sharedTextureCache():addImage(pngFile('.png', 8, 8, 255, 0, 0, 255))
  ok(texture, 'cached')
  fixtures.glClear()
  texture:drawAtPoint(CCPointMake(10, 10))
  eq(pixel(13, 13), '255,0,0'); eq(pixel(20, 13), '0,0,0')
  texture:drawInRect(CCRectMake(40, 10, 20, 4))
  eq(pixel(58, 12), '255,0,0')

  CCTexture2D:setDefaultAlphaPixelFormat(engine2d.kCCTexture2DPixelFormat_RGBA4444)
  CCTexture2D:setDefaultAlphaPixelFormat(6)
  eq(CCTexture2D:defaultAlphaPixelFormat(), 7, 'other values refused')
  local image = CCImage:new_local()
  ok(image:initWithImageFile(pngFile('.png', 4, 4, 1, 2, 3, 255)))
  local later = CCTexture2D:new_local()
  ok(later:initWithImage(image))
  eq(later:getPixelFormat(), 7)
  eq(texture:getPixelFormat(), 1, 'earlier textures keep theirs')
  CCTexture2D:setDefaultAlphaPixelFormat(engine2d.kCCTexture2DPixelFormat_Default)
end)

case('an atlas draws its quads and refuses what it cannot take', function()
  local texture = CCTextureCache:sharedTextureCache():addImage(pngFile('.png', 2, 2, 0, 255, 0, 255))
  local atlas = CCTextureAtlas:textureAtlasWithTexture(texture, 10)
  ok(atlas, 'made')
  atlas:updateQuad(quadAt(100, 100, 10, 10), 7)
  eq(atlas:getTotalQuads(), 8)
  atlas:updateQuad(quadAt(0, 0, 1, 1), 3)
  eq(atlas:getTotalQuads(), 8)
  atlas:updateQuad(quadAt(0, 0, 1, 1), 10)
  atlas:insertQuad(quadAt(0, 0, 1, 1), 9)
  atlas:insertQuad(nil, 0)
  atlas:removeQuadAtIndex(8)
  atlas:insertQuadFromIndex(7, 20)
  eq(atlas:getTotalQuads(), 8, 'out of range: nothing')
  atlas:insertQuadFromIndex(7, 0)
  eq(atlas:getQuads().tl.vertices.x, 100, 'quad 7 moved to the front')
  fixtures.glClear()
  atlas:drawNumberOfQuads(1000)
  eq(pixel(105, 105), '0,255,0', 'drawn, n clamped to the quads in use')
  eq(atlas:description(), '<CCTextureAtlas | totalQuads = 8>')
  ok(atlas:resizeCapacity(10)); ok(atlas:resizeCapacity(3))
  eq(atlas:getTotalQuads(), 3); eq(atlas:getCapacity(), 3)
  atlas:removeAllQuads()
  eq(atlas:getTotalQuads(), 0); eq(atlas:getCapacity(), 3)

  eq(CCTextureAtlas:textureAtlasWithTexture(nil, 4), nil)
  eq(CCTextureAtlas:textureAtlasWithFile('no such file.png', 4), nil)
  local empty = CCTextureAtlas:new_local()
  eq(empty:initWithFile('no such file.png', 4), false)
  eq(empty:initWithTexture(nil, 4), false)
  empty:drawQuads(); empty:updateQuad(quadAt(0, 0, 1, 1), 0); empty:resizeCapacity(5)
  eq(empty:getTotalQuads(), 0)
  empty:setQuads(fixtures.quad())
  eq(empty:getQuads(), nil, 'setQuads takes no pointer over')
end)

case('a quad reference dies when the buffer moves', function()
  local texture = CCTextureCache:sharedTextureCache():addImage(pngFile('.png', 2, 2, 9, 9, 9, 255))
  local atlas = CCTextureAtlas:new_local()
  ok(atlas:initWithTexture(texture, 4))
  local quads = atlas:getQuads()
  -- The quad, its first corner and that corner's vertex: three classes at the buffer's address.
  local corner = quads.tl
  local vertex = corner.vertices
  vertex.x = 5
  eq(atlas:getQuads().tl.vertices.x, 5, 'a reference, not a copy')
  ok(atlas:resizeCapacity(400))
  ok(raises(function() return quads.tl end):find('invalid'), 'the old reference is cleared')
  eq(raises(function() return corner.colors end), "invalid 'self' in accessing variable 'colors'", 'its corner too')
  eq(raises(function() return vertex.x end), "invalid 'self' in accessing variable 'x'", 'and its vertex')
  eq(atlas:getQuads().tl.vertices.x, 5, 'the quad moved with the buffer')
end)

case('the cache shares entries, removes and purges', function()
  local cache = CCTextureCache:sharedTextureCache()
  local path = pngFile('.png', 4, 4, 1, 1, 1, 255)
  local first = cache:addImage(path)
  ok(first, 'loaded')
  ok(rawequal(cache:addImage(path), first) or cache:addImage(path):getName() == first:getName(), 'same texture')
  eq(cache:textureForKey(path):getName(), first:getName())
  cache:removeTextureForKey(path)
  eq(cache:textureForKey(path), nil)
  cache:removeTextureForKey(nil); cache:removeTexture(nil)
  eq(cache:addImage(nil), nil); eq(cache:textureForKey(nil), nil)
  eq(cache:addImage('no such file.png'), nil)
  eq(cache:addUIImage(nil, 'key'), nil)
  local image = CCImage:new_local()
  ok(image:initWithImageFile(pngFile('.png', 2, 2, 200, 0, 0, 255)))
  local ui = cache:addUIImage(image, 'lua_gray_key')
  ok(ui, 'ui texture')
  eq(cache:addUIImage(CCImage:new_local(), 'lua_gray_key'):getName(), ui:getName(), 'a cached key ignores the image')
  CCTextureCache:reloadAllTextures()
  cache:removeAllTextures()
  eq(cache:description(), '<CCTextureCache | Number of textures = 0>')
  eq(raises(cache.delete, cache), "refused 'delete': the engine still holds this object")

  local private = CCTextureCache:new_local()
  ok(private:addImage(path), 'a private cache loads by itself')
  eq(cache:textureForKey(path), nil, 'the shared cache is left alone')
  CCTextureCache:purgeSharedTextureCache()
  eq(raises(cache.description, cache), "invalid 'self' in function 'description'")
  ok(CCTextureCache:sharedTextureCache(), 'a new shared cache')
end)

case('the texture part of a node forwards to the node', function()
  local path = pngFile('.png', 32, 32, 255, 255, 255, 255)
  local pools = engine2d.CCPoolManager:getInstance()
  pools:push()
  local part = fixtures.atlasNode(path, 16, 16, 4)
  ok(part, 'an atlas node')
  eq(tolua.type(part), 'engine2d::CCTextureProtocol')
  local texture = part:getTexture()
  eq(texture:getPixelsWide(), 32, 'the atlas texture')
  local other = CCTexture2D:new_local()
  ok(other:initWithData(nil, 1, 8, 8, CCSizeMake(8, 8)))
  part:setTexture(other)
  eq(part:getTexture():getPixelsWide(), 8, 'replaced')
  local blend = part:getBlendFunc()
  part:setBlendFunc(blend)
  -- The node itself never reached the script: its part's box goes with it all the same.
  pools:pop()
  eq(raises(part.getTexture, part), "invalid 'self' in function 'getTexture'", 'the node is gone')
  eq(fixtures.atlasNode('no such file.png', 16, 16, 4), nil)
end)

case('misuse gives the binding errors', function()
  local texture = CCTexture2D:new_local()
  local atlas = CCTextureAtlas:new_local()
  local cache = CCTextureCache:sharedTextureCache()
  local rows = {
    { function() texture:initWithImage(5) end, argument_error('initWithImage', 2, 'number', 'engine2d::CCImage') },
    { function() texture:initWithData(nil, 'one', 2, 2, CCSizeMake(2, 2)) end,
      argument_error('initWithData', 3, 'string', 'number') },
    { function() texture:drawAtPoint(nil) end, argument_error('drawAtPoint', 2, 'nil', 'value') },
    { function() CCTexture2D.getName(atlas) end,
      argument_error('getName', 1, 'engine2d::CCTextureAtlas', 'engine2d::CCTexture2D') },
    { function() atlas:updateQuad(texture, 0) end,
      argument_error('updateQuad', 2, 'engine2d::CCTexture2D', 'engine2d::ccV3F_C4B_T2F_Quad') },
    { function() atlas:drawNumberOfQuads('all') end, argument_error('drawNumberOfQuads', 2, 'string', 'number') },
    { function() cache:addImage({}) end, argument_error('addImage', 2, 'table', 'string') },
    { function() cache:addUIImage(texture, 'key') end,
      argument_error('addUIImage', 2, 'engine2d::CCTexture2D', 'engine2d::CCImage') },
  }
  for i, row in ipairs(rows) do
    eq(raises(row[1]), row[2], 'row ' .. i)
  end
end)

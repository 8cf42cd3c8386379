-- TMX maps of our own making and TGA tile maps through the real bindings: descriptions, the map node and
-- its layers, cell edits, object groups and properties, and what the maps draw.
local e = engine2d
local CCTMXMapInfo, CCTMXTiledMap, CCTMXLayer = e.CCTMXMapInfo, e.CCTMXTiledMap, e.CCTMXLayer
local CCPointMake, CCSizeMake = e.CCPointMake, e.CCSizeMake

local BASE = os.tmpname()

local function write(name, bytes)
  local file = assert(io.open(BASE .. name, 'wb'))
  file:write(bytes)
  file:close()
  return BASE .. name
end

local function copyData(from, name)
  local file = assert(io.open(DATA_FOLDER .. '/' .. from, 'rb'))
  local bytes = file:read('*a')
  file:close()
  return write(name, bytes)
end

local BASE64 = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/'
local function base64(bytes)
  local out = {}
  for i = 1, #bytes, 3 do
    local a, b, c = bytes:byte(i, i + 2)
    local n = a * 65536 + (b or 0) * 256 + (c or 0)
    for k = 3, 0, -1 do
      local index = math.floor(n / 64 ^ k) % 64 + 1
      out[#out + 1] = BASE64:sub(index, index)
    end
    if not c then out[#out] = '=' end
    if not b then out[#out - 1] = '=' end
  end
  return table.concat(out)
end

-- Little-endian 32-bit GIDs, base64 as the layer data takes them.
local function gidData(gids)
  local bytes = {}
  for _, gid in ipairs(gids) do
    local b = {}
    for k = 0, 3 do b[k + 1] = math.floor(gid / 256 ^ k) % 256 end
    bytes[#bytes + 1] = string.char(unpack(b))
  end
  return '<data encoding="base64">' .. base64(table.concat(bytes)) .. '</data>'
end

-- tests/data/sprites/sheet.png: 16 x 16 cells red, green (top row), blue, quadrants; GIDs 1 to 4.
copyData('sprites/sheet.png', 'sheet.png')
ok(fixtures.writePng(BASE .. 'framed.png', 64, 64, 255, 255, 255, 255), 'framed sheet written')
local leaf = BASE:match('[^/]*$')

-- 4 x 3 cells of 16 x 16: "ground" (sheet), "hidden" (invisible), "framed" (second tileset, margin 1,
-- spacing 2, first GID 5); two object groups named "things".
local MAP = write('map.tmx', table.concat({
  '<?xml version="1.0"?>',
  '<map version="1.0" orientation="orthogonal" width="4" height="3" tilewidth="16" tileheight="16">',
  '<properties><property name="title" value="lua map"/></properties>',
  '<tileset firstgid="1" name="sheet" tilewidth="16" tileheight="16">',
  '<image source="' .. leaf .. 'sheet.png" width="32" height="32"/>',
  '<tile id="1"><properties><property name="kind" value="grass"/></properties></tile>',
  '</tileset>',
  '<tileset firstgid="5" name="framed" tilewidth="16" tileheight="16" spacing="2" margin="1">',
  '<image source="' .. leaf .. 'framed.png" width="64" height="64"/>',
  '</tileset>',
  '<layer name="ground" width="4" height="3">',
  '<properties><property name="depth" value="1"/></properties>',
  gidData({ 1, 2, 0, 3, 0, 0, 0, 0, 3, 3, 3, 3 }), '</layer>',
  '<layer name="hidden" width="4" height="3" visible="0">', gidData({ 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 }),
  '</layer>',
  '<layer name="framed" width="4" height="3">', gidData({ 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6 }), '</layer>',
  '<objectgroup name="things"><properties><property name="first" value="yes"/></properties>',
  '<object name="spawn" type="start" x="16" y="32" width="16" height="16"/>',
  '</objectgroup>',
  '<objectgroup name="things"><properties><property name="first" value="no"/></properties></objectgroup>',
  '</map>',
}, '\n'))

local function text(value)
  return value and value:toStdString()
end

local function point(p)
  return string.format('%g,%g', p.x, p.y)
end

local function pixel(x, y)
  return string.format('%d,%d,%d', fixtures.glPixel(x, y))
end

case('the description reads the map: path, tilesets in order, layers, properties', function()
  eq(e.CCTMXOrientationIso, 2); eq(e.TMXLayerAttribGzip, 4); eq(e.TMXPropertyTile, 5)
  local info = CCTMXMapInfo:formatWithTMXFile(MAP)
  ok(info, 'read')
  eq(tolua.type(info), 'engine2d::CCTMXMapInfo')
  eq(info:getTMXFileName(), MAP)
  eq(info:getOrientation(), e.CCTMXOrientationOrtho)
  eq(info:getMapSize().width, 4); eq(info:getTileSize().height, 16)
  local tilesets = info:getTilesets()
  eq(tilesets:count(), 2)
  eq(tolua.type(tilesets:getObjectAtIndex(1)), 'engine2d::CCTMXTilesetInfo')
  eq(info:getLayers():count(), 3, 'the invisible layer is described too')
  eq(info:getObjectGroups():count(), 2)
  eq(text(info:getProperties():objectForKey('title')), 'lua map')
  eq(text(info:getLayers():getObjectAtIndex(0):getProperties():objectForKey('depth')), '1')

  local tileProperties = info:getTileProperties()
  ok(tileProperties, 'tile properties')
  info:setTileProperties(tileProperties)
  eq(info:getTileProperties(), tileProperties, 'the same value back')
  eq(e.CCTMXLayerInfo:new_local():getProperties():count(), 0, 'a new layer description has empty properties')

  eq(CCTMXMapInfo:formatWithTMXFile(BASE .. 'missing.tmx'), nil)
  eq(CCTMXMapInfo:formatWithTMXFile(write('broken.tmx', '<map width="4"')), nil)
  eq(CCTMXMapInfo:new_local():initWithTMXFile(nil), false)
end)

case('scripts drive the reader: texts no longer than they are, elements without attributes', function()
  local info = CCTMXMapInfo:new_local()
  info:setStoringCharacters(true)
  info:textHandler(nil, 'abc', 100)
  eq(info:getCurrentString(), 'abc', 'a length past the text appends the text')
  info:textHandler(nil, 'defg', 2)
  info:textHandler(nil, 'xyz', 0)
  info:textHandler(nil, 'xyz', -5)
  info:textHandler(nil, nil, 3)
  eq(info:getCurrentString(), 'abcde')
  info:setStoringCharacters(false)
  info:textHandler(nil, 'lost', 4)
  eq(info:getCurrentString(), 'abcde', 'nothing while not storing')

  eq(info:startElement(nil, 'map', 'orientation="isometric"'), 'orientation="isometric"', 'atts come back')
  eq(info:getParentElement(), e.TMXPropertyMap)
  eq(info:getOrientation(), e.CCTMXOrientationOrtho, 'the text is no attribute list')
  info:startElement(nil, 'layer', nil)
  eq(info:getLayers(), nil, 'a new description has no arrays to add to')
  info:endElement(nil, 'map')
  eq(info:getParentElement(), e.TMXPropertyNone)

  ok(info:initWithTMXFile(MAP), 'init reads the file')
  info:startElement(nil, 'layer', nil)
  eq(info:getLayers():count(), 4, 'one more layer without attributes')
  info:setParentGID(4294967295)
  eq(info:getParentGID(), 4294967295)
end)

case('rectForGID follows margin and spacing once the layer knows the image', function()
  eq(point(e.CCTMXTilesetInfo:new_local():rectForGID(1).origin), '0,0', 'no image: no tile per row')
  local map = CCTMXTiledMap:tiledMapWithTMXFile(MAP)
  local tileset = map:layerNamed('framed'):getTileSet()
  local first, second = tileset:rectForGID(5), tileset:rectForGID(6)
  eq(point(first.origin), '1,1'); eq(first.size.width, 16)
  eq(point(second.origin), '19,1', '1 + tile width + 2')
  eq(point(tileset:rectForGID(8).origin), '1,19', 'three tiles a row')
end)

case('the map holds its visible layers in file order, its groups and properties', function()
  local map = CCTMXTiledMap:tiledMapWithTMXFile(MAP)
  ok(map, 'loaded')
  ok(map:getChildByTag(1), 'two layers'); eq(map:getChildByTag(2), nil)
  local ground, framed = map:layerNamed('ground'), map:layerNamed('framed')
  eq(tolua.type(ground), 'engine2d::CCTMXLayer')
  eq(ground:getZOrder(), 0); eq(ground:getTag(), 0)
  eq(framed:getZOrder(), 1); eq(framed:getTag(), 1)
  eq(map:layerNamed('hidden'), nil, 'invisible')
  eq(map:layerNamed('nothing'), nil); eq(map:layerNamed(nil), nil)
  eq(map:getContentSize().width, 64); eq(map:getContentSize().height, 48)

  local group = map:groupNamed('things')
  ok(rawequal(group, map:objectGroupNamed('things')), 'the same group')
  eq(text(group:propertyNamed('first')), 'yes', 'the first of two groups of one name')
  eq(map:getObjectGroups():count(), 2)
  local spawn = group:objectNamed('spawn')
  eq(text(spawn:objectForKey('type')), 'start')
  eq(group:objectNamed('nobody'), nil); eq(group:propertyNamed('absent'), nil)
  eq(group:getObjects():count(), 1)
  eq(group:getGroupName(), 'things')

  eq(text(map:propertyNamed('title')), 'lua map')
  eq(text(map:getProperties():objectForKey('title')), text(map:propertyNamed('title')))
  eq(map:propertyNamed('absent'), nil)
  ok(map:propertiesForGID(2), 'GID 2 has properties')
  eq(map:propertiesForGID(3), nil)
  eq(text(ground:propertyNamed('depth')), '1')
  eq(CCTMXTiledMap:new_local():propertyNamed('title'), nil, 'a new map has no properties')

  map:setMapSize(CCSizeMake(9, 9)); map:setTileSize(CCSizeMake(1, 1)); map:setMapOrientation(2)
  eq(map:getMapSize().width, 9); eq(map:getMapOrientation(), 2)
  eq(ground:getLayerSize().width, 4, 'no layer is rebuilt'); eq(map:getChildByTag(2), nil)

  eq(CCTMXTiledMap:tiledMapWithTMXFile(BASE .. 'missing.tmx'), nil)
  eq(CCTMXTiledMap:tiledMapWithTMXFile(nil), nil)
end)

case('cells are read and changed inside the layer only', function()
  local map = CCTMXTiledMap:tiledMapWithTMXFile(MAP)
  local ground = map:layerNamed('ground')
  eq(ground:tileGIDAt(CCPointMake(1, 0)), 2)
  eq(ground:tileGIDAt(CCPointMake(3, 2)), 3)
  for _, outside in ipairs({ { -1, 0 }, { 0, -1 }, { 4, 0 }, { 0, 3 } }) do
    local p = CCPointMake(outside[1], outside[2])
    eq(ground:tileGIDAt(p), 0, 'GID outside at ' .. point(p))
    eq(ground:tileAt(p), nil)
    ground:setTileGID(1, p)
    ground:removeTileAt(p)
  end

  local p = CCPointMake(1, 0)
  ground:setTileGID(0, p)
  eq(ground:tileGIDAt(p), 0); eq(ground:tileAt(p), nil)
  ground:setTileGID(4, CCPointMake(2, 1))
  eq(ground:tileGIDAt(CCPointMake(2, 1)), 4, 'an empty cell gets a tile')
  local sprite = ground:tileAt(CCPointMake(2, 1))
  eq(tolua.type(sprite), 'engine2d::CCSprite')
  ok(rawequal(sprite, ground:tileAt(CCPointMake(2, 1))), 'made once')
  ground:removeChild(sprite, true)
  eq(ground:tileGIDAt(CCPointMake(2, 1)), 0, 'removing the sprite empties the cell')
  ground:removeChild(nil, true)

  local framed = map:layerNamed('framed')
  framed:setTileGID(2, CCPointMake(0, 0))
  eq(framed:tileGIDAt(CCPointMake(0, 0)), 5, 'a GID below the first of the tileset is refused')

  ground:addChild(e.CCNode:node(), 0, 7)
  eq(ground:getChildByTag(7), nil, 'children are refused')

  -- Sizes and tilesets set by a script are stored only: the GID array keeps its own cells.
  ground:setLayerSize(CCSizeMake(40, 30))
  eq(ground:tileGIDAt(CCPointMake(20, 20)), 0, 'beyond the GIDs')
  ground:setTileGID(1, CCPointMake(39, 29))
  eq(ground:tileAt(CCPointMake(30, 20)), nil)
  ground:setLayerSize(CCSizeMake(4, 3))
  ground:setTileSet(nil)
  eq(ground:tileAt(CCPointMake(3, 2)), nil, 'no tileset: no sprite to make')
  ground:setTileSet(map:layerNamed('framed'):getTileSet())

  eq(ground:setTiles(7), 7)
  local tiles = ground:getTiles()
  eq(type(tiles), 'userdata')
  ground:releaseMap()
  eq(ground:getTiles(), nil)
  eq(ground:tileGIDAt(CCPointMake(0, 0)), 0)
  eq(ground:tileAt(CCPointMake(0, 0)), nil)
  ground:setTileGID(1, CCPointMake(0, 0))
  ground:removeTileAt(CCPointMake(3, 0))
  eq(CCTMXLayer:new_local():tileGIDAt(CCPointMake(0, 0)), 0, 'a new layer has no cells')
end)

case('a tile sprite takes no child: the layer keeps drawing what its cells say', function()
  local ground = CCTMXTiledMap:tiledMapWithTMXFile(MAP):layerNamed('ground')
  local line = 'Engine2d: CCTMXLayer: layer ground refuses a child of a tile sprite: tiles take no children\n'
  for _, x in ipairs({ 0, 1 }) do
    local tile = ground:tileAt(CCPointMake(x, 0))
    local child = ground:createSpriteWithRect(e.CCRectMake(0, 16, 16, 16))
    eq(fixtures.stdoutOf(tile.addChild, tile, child), line, 'refused at cell ' .. x)
    eq(fixtures.stdoutOf(tile.addChild, tile, child, 1, 7), line, 'the tag form too')
    eq(child:getParent(), nil)
    eq(tile:getChildren(), nil, 'no children')
    tile:removeChild(child, true)
  end
  ground:setTileGID(3, CCPointMake(0, 0))
  ground:setTileGID(1, CCPointMake(1, 0))
  fixtures.glClear()
  ground:visit()
  eq(pixel(8, 40), '0,0,255', 'cell (0, 0) is GID 3')
  eq(pixel(24, 40), '255,0,0', 'cell (1, 0) is GID 1')
  eq(pixel(56, 40), '0,0,255', 'cell (3, 0) keeps GID 3')
end)

case('positions by orientation', function()
  local layer = CCTMXTiledMap:tiledMapWithTMXFile(MAP):layerNamed('ground')
  local p = CCPointMake(1, 1)
  eq(point(layer:positionAt(CCPointMake(0, 0))), '0,32')
  for orientation, expected in pairs({ [0] = '16,16', [1] = '12,8', [2] = '24,16', [7] = '0,0' }) do
    layer:setLayerOrientation(orientation)
    eq(point(layer:positionAt(p)), expected, 'orientation ' .. orientation)
  end
end)

case('layers made from one description keep GIDs of their own', function()
  local info = CCTMXMapInfo:formatWithTMXFile(MAP)
  local layerInfo, tileset = info:getLayers():getObjectAtIndex(0), info:getTilesets():getObjectAtIndex(0)
  local one = CCTMXLayer:layerWithTilesetInfo(tileset, layerInfo, info)
  local two = CCTMXLayer:layerWithTilesetInfo(tileset, layerInfo, info)
  one:setupTiles(); two:setupTiles()
  local quads = one:getTextureAtlas():getTotalQuads()
  eq(quads, 7)
  one:setupTiles()
  eq(one:getTextureAtlas():getTotalQuads(), quads, 'the tiles are set up once')
  one:setTileGID(0, CCPointMake(0, 0))
  eq(two:tileGIDAt(CCPointMake(0, 0)), 1, 'the other layer keeps its cell')
  eq(one:getLayerName(), 'ground')
  eq(one:initWithTilesetInfo(tileset, layerInfo, info), false, 'a made layer is not made again')
  eq(CCTMXLayer:layerWithTilesetInfo(tileset, nil, info), nil)
  eq(CCTMXLayer:layerWithTilesetInfo(tileset, layerInfo, nil), nil)
  one:releaseMap()
  collectgarbage()
end)

case('the map draws its layers; a removed layer no longer draws', function()
  local map = CCTMXTiledMap:tiledMapWithTMXFile(MAP)
  fixtures.glClear()
  map:visit()
  eq(pixel(8, 40), '255,255,255', 'cell (0, 0): the framed layer over the ground')
  eq(pixel(24, 40), '0,255,0', 'cell (1, 0) is GID 2')
  eq(pixel(40, 40), '0,0,0', 'cell (2, 0) is empty')
  eq(pixel(8, 8), '0,0,255', 'cell (0, 2) is GID 3')
  map:removeChild(map:layerNamed('ground'), true)
  eq(map:getChildByTag(0), nil); ok(map:getChildByTag(1), 'the other layer stays')
  fixtures.glClear()
  map:visit()
  eq(pixel(24, 40), '0,0,0')
  eq(pixel(8, 40), '255,255,255')
end)

case('a flipped tile keeps its whole GID for the script and draws nothing', function()
  local FLIP_X = 2 ^ 31
  local map = CCTMXTiledMap:tiledMapWithTMXFile(write('flipped.tmx', table.concat({
    '<?xml version="1.0"?>',
    '<map version="1.8" tiledversion="1.8.2" orientation="orthogonal" width="2" height="1" tilewidth="16" tileheight="16">',
    '<tileset firstgid="1" name="sheet" tilewidth="16" tileheight="16" tilecount="4" columns="2">',
    '<image source="' .. leaf .. 'sheet.png" width="32" height="32"/>',
    '</tileset>',
    '<layer id="1" name="ground" width="2" height="1">', gidData({ 1, FLIP_X + 2 }), '</layer>',
    '</map>',
  }, '\n')))
  ok(map, 'loaded')
  local ground = map:layerNamed('ground')
  local gid = ground:tileGIDAt(CCPointMake(1, 0))
  eq(gid, FLIP_X + 2, 'the GID is whole')
  eq(math.floor(gid / 2 ^ 29), 4, 'the flags are the top three bits')
  eq(gid % 2 ^ 29, 2, 'the tile is below them')
  eq(ground:tileAt(CCPointMake(1, 0)), nil, 'no sprite for a cell that draws nothing')
  fixtures.glClear()
  map:visit()
  eq(pixel(8, 8), '255,0,0', 'cell (0, 0) is GID 1')
  eq(pixel(24, 8), '0,0,0', 'the flipped cell draws nothing')
end)

-- A 24-bit TGA of reds[y][x], rows from the bottom up.
local function tga(name, reds)
  local height, width = #reds, #reds[1]
  local bytes = { string.char(0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, width, 0, height, 0, 24, 0) }
  for y = 1, height do
    for x = 1, width do
      bytes[#bytes + 1] = string.char(reds[y][x] + 2, reds[y][x] + 1, reds[y][x])
    end
  end
  return write(name, table.concat(bytes))
end

case('a TGA tile map draws one quad a filled place and changes filled places only', function()
  local CCTileMapAtlas = e.CCTileMapAtlas
  local sheet = BASE .. 'sheet.png'
  local atlas = CCTileMapAtlas:tileMapAtlasWithTileFile(sheet, tga('map.tga', { { 1, 0 } }), 16, 16)
  ok(atlas, 'loaded')
  local node = tolua.cast(atlas, 'engine2d::CCNode')
  eq(node:getContentSize().width, 32); eq(node:getContentSize().height, 16)
  local function draw()
    fixtures.glClear()
    node:visit()
    return pixel(8, 8) .. ' ' .. pixel(24, 8)
  end
  eq(draw(), '0,255,0 0,0,0', 'tile 1 is green; red 0 is an empty place')
  atlas:setTile(e.ccc3(2, 0, 0), e.ccg(0, 0))
  atlas:setTile(e.ccc3(2, 0, 0), e.ccg(1, 0))
  atlas:setTile(e.ccc3(2, 0, 0), e.ccg(-1, 0))
  atlas:setTile(e.ccc3(2, 0, 0), e.ccg(0, -1))
  atlas:setTile(e.ccc3(2, 0, 0), e.ccg(2, 0))
  eq(draw(), '0,0,255 0,0,0', 'the filled place shows tile 2, nothing else changed')

  local image = atlas:getTGAInfo()
  eq(tolua.type(image), 'engine2d::sImageTGA')
  local other = CCTileMapAtlas:tileMapAtlasWithTileFile(sheet, tga('other.tga', { { 1 } }), 16, 16)
  other:setTGAInfo(image)
  atlas:setTGAInfo(nil)
  ok(rawequal(atlas:getTGAInfo(), image), 'no image changes owner')
  atlas:releaseMap()
  eq(atlas:getTGAInfo(), nil)
  atlas:setTile(e.ccc3(1, 0, 0), e.ccg(0, 0))
  eq(CCTileMapAtlas:tileMapAtlasWithTileFile(sheet, BASE .. 'missing.tga', 16, 16), nil)
  eq(CCTileMapAtlas:new_local():getTGAInfo(), nil)
end)

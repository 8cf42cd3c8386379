-- Atlas nodes and character-map labels through their bindings, drawn with the real GL: a map of four 16x16
-- cells (red, green, blue, yellow) whose first cell shows the start character.
local e = engine2d
local CCAtlasNode, CCLabelAtlas = e.CCAtlasNode, e.CCLabelAtlas
fixtures.openView()

local MAP = os.tmpname() .. 'cells.png'
ok(fixtures.writeCellsPng(MAP, 16, 16, 4, { { 255, 0, 0 }, { 0, 255, 0 }, { 0, 0, 255 }, { 255, 255, 0 } }),
  'fixture written')
local RED, GREEN, BLUE, YELLOW, BLACK = '255,0,0', '0,255,0', '0,0,255', '255,255,0', '0,0,0'

-- The colours at the centres of the first n cells of a node drawn at the window's corner.
local function cells(node, n)
  fixtures.clear()
  node:setAnchorPoint(e.CCPoint(0, 0))
  node:visit()
  local seen = {}
  for i = 0, n - 1 do
    seen[#seen + 1] = string.format('%d,%d,%d', fixtures.pixel(i * 16 + 8, 8))
  end
  return table.concat(seen, ' ')
end

case('a label shows one cell per character, from the start character on', function()
  local label = CCLabelAtlas:labelWithString('123', MAP, 16, 16, 48)
  eq(tolua.type(label), 'engine2d::CCLabelAtlas')
  eq(label:getString(), '123')
  local size = label:getContentSize()
  eq(size.width, 48, 'three cells wide') eq(size.height, 16, 'one cell high')
  eq(cells(label, 4), table.concat({ GREEN, BLUE, YELLOW, BLACK }, ' '), 'cells 1 to 3')
  label:setString('32100')
  eq(label:getString(), '32100', 'the new text')
  eq(label:getContentSize().width, 80, 'grown past the first capacity')
  eq(cells(label, 5), table.concat({ YELLOW, BLUE, GREEN, RED, RED }, ' '), 'every character shown')
  label:setString(nil)
  eq(label:getString(), '32100', 'nil is ignored')
end)

case('the start character is a byte: numbers wrap, numeric texts pass', function()
  for _, start in ipairs({ 304, -208, '48', 48.9 }) do
    local label = CCLabelAtlas:labelAtlasWithString('3', MAP, 16, 16, start)
    eq(cells(label, 1), YELLOW, 'start ' .. tostring(start))
  end
  eq(raises(CCLabelAtlas.labelWithString, CCLabelAtlas, '3', MAP, 16, 16),
    argument_error('labelWithString', 6, '[no object]', 'number'))
end)

case('initialisers and creators fail on what they cannot load', function()
  eq(CCLabelAtlas:labelWithString('1', os.tmpname() .. 'missing.png', 16, 16, 48), nil, 'missing map')
  eq(CCLabelAtlas:labelWithString(nil, MAP, 16, 16, 48), nil, 'nil text')
  eq(CCAtlasNode:atlasWithTileFile(nil, 16, 16, 1), nil, 'nil tile file')
  local label = CCLabelAtlas:new()
  eq(label:getString(), '', 'a new label has no text')
  label:setString('12')
  eq(label:getString(), '', 'nothing to show it with')
  label:updateAtlasValues()
  label:draw()
  eq(label:getTexture(), nil, 'no atlas yet')
  eq(label:initWithString('12', MAP, 16, 16, 48), true, 'initialised later')
  eq(cells(label, 2), GREEN .. ' ' .. BLUE)
  label:release()
  local collected = CCLabelAtlas()
  eq(collected:initWithTileFile(MAP, 16, 16, 1), true, "the atlas node's initialiser on a label")
end)

case('atlas nodes: the plain class, its interfaces and its texture', function()
  local node = CCAtlasNode:atlasWithTileFile(MAP, 16, 16, 4)
  eq(tolua.type(node), 'engine2d::CCAtlasNode')
  node:updateAtlasValues()
  eq(cells(node, 1), BLACK, 'a plain atlas node has no quads of its own')
  local texture = node:getTexture()
  eq(texture:getContentSize().width, 64, 'the tile image')
  node.__CCRGBAProtocol__:setOpacity(100)
  eq(node:convertToRGBAProtocol():getOpacity(), 100, 'one colour part')
  eq(node.__CCTextureProtocol__:getTexture(), texture, 'the texture part')
  local plain = CCLabelAtlas:atlasWithTileFile(MAP, 16, 16, 4)
  eq(tolua.type(plain), 'engine2d::CCAtlasNode', 'the class row of the label makes a plain node')
  eq(raises(CCAtlasNode.atlasWithTileFile, CCLabelAtlas, MAP, 16, 16, 4),
    argument_error('atlasWithTileFile', 1, 'class engine2d::CCLabelAtlas', 'engine2d::CCAtlasNode'))

  local label = CCLabelAtlas:labelWithString('03', MAP, 16, 16, 48)
  label.__CCRGBAProtocol__:setColor(e.ccc3(255, 0, 0))
  eq(cells(label, 2), RED .. ' ' .. RED, 'yellow drawn in red')
  local blue = os.tmpname() .. 'blue.png'
  ok(fixtures.writePng(blue, 64, 16, 0, 0, 255, 255), 'fixture written')
  label:convertToRGBAProtocol():setColor(e.ccc3(255, 255, 255))
  label:setTexture(e.CCTextureCache:sharedTextureCache():addImage(blue))
  eq(cells(label, 2), BLUE .. ' ' .. BLUE, 'the new texture')
  eq(label.__CCLabelProtocol__:getString(), '03', 'the label part')
  label:convertToLabelProtocol():setString('2')
  eq(label:getString(), '2', 'set through the label part')
end)

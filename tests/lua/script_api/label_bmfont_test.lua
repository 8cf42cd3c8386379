-- Bitmap-font labels, font configurations and their cache through the bindings, on a font file of our own:
-- glyphs A (red) and B (green) of 16x16, lineHeight 16, A B kerned by 4.
local e = engine2d
local CCLabelBMFont, CCBMFontConfiguration = e.CCLabelBMFont, e.CCBMFontConfiguration
fixtures.openView()

local FOLDER = os.tmpname() .. '-font'
os.execute("mkdir -p '" .. FOLDER .. "'")
local IMAGE = FOLDER .. '/cells.png'
ok(fixtures.writeCellsPng(IMAGE, 16, 16, 2, { { 255, 0, 0 }, { 0, 255, 0 } }), 'image written')

local function writeFont(name, text)
  local file = assert(io.open(FOLDER .. '/' .. name, 'w'))
  file:write(text)
  file:close()
  return FOLDER .. '/' .. name
end

local FONT = writeFont('cells.fnt', table.concat({
  'info face="Cells" size=16 padding=0,0,0,0',
  'common lineHeight=16 base=12 scaleW=32 scaleH=16 pages=1',
  'page id=0 file="cells.png"',
  'chars count=2',
  'char id=65 x=0 y=0 width=16 height=16 xoffset=0 yoffset=0 xadvance=16',
  'char id=66 x=16 y=0 width=16 height=16 xoffset=0 yoffset=0 xadvance=16',
  'kernings count=1',
  'kerning first=65 second=66 amount=4',
  '' }, '\n'))

-- The glyph children are tagged 0, 1 ... by position.
local function glyphCount(label)
  local n = 0
  while label:getChildByTag(n) do
    n = n + 1
  end
  return n
end

local function pixel(x, y)
  return string.format('%d,%d,%d', fixtures.pixel(x, y))
end

case('a label lays out one child per character, kerned, and reuses them', function()
  local label = CCLabelBMFont:labelWithString('AB', FONT)
  eq(tolua.type(label), 'engine2d::CCLabelBMFont')
  eq(glyphCount(label), 2, 'two glyphs')
  eq(label:getContentSize().width, 36, 'two advances and the kerning')
  eq(label:getContentSize().height, 16, 'one line')
  fixtures.clear()
  label:setAnchorPoint(e.CCPoint(0, 0))
  label:visit()
  eq(pixel(8, 8), '255,0,0', 'A') eq(pixel(18, 8), '0,0,0', 'the kerning gap') eq(pixel(28, 8), '0,255,0', 'B')

  local second = label:getChildByTag(1)
  label:setString('A')
  eq(label:getString(), 'A')
  eq(glyphCount(label), 2, 'children are kept')
  ok(label:getChildByTag(0):getIsVisible(), 'the used glyph is shown')
  ok(not second:getIsVisible(), 'the unused one is hidden')
  eq(label:getContentSize().width, 16, 'one character wide')
  label:setCString('A\nA')
  eq(label:getContentSize().height, 32, 'two lines')
  label:setString(nil)
  eq(label:getString(), 'A\nA', 'nil is ignored')
  label:setString('A\200B')
  eq(label:getContentSize().width, 32, 'a byte without glyph adds no width, and ends the kerned pair')
  eq(label.__CCLabelProtocol__:getString(), 'A\200B', 'the label part')
  label.__CCRGBAProtocol__:setOpacity(7)
  eq(label:convertToRGBAProtocol():getOpacity(), 7, 'the colour part')
  eq(tolua.type(CCLabelBMFont:bitmapFontAtlasWithString('B', FONT)), 'engine2d::CCLabelBMFont', 'older name')
end)

case('the cache keeps one configuration per name until it is purged', function()
  local first = e.FNTConfigLoadFile(FONT)
  eq(tolua.type(first), 'engine2d::CCBMFontConfiguration')
  ok(rawequal(first, e.FNTConfigLoadFile(FONT)), 'the same object')
  eq(first:description(), '<CCBMFontConfiguration | Kernings:1 | Image = ' .. IMAGE .. '>')
  local label = CCLabelBMFont:labelWithString('A', FONT)
  label:retain()
  e.FNTConfigRemoveCache()
  local again = e.FNTConfigLoadFile(FONT)
  ok(again and not rawequal(first, again), 'parsed again')
  CCLabelBMFont:purgeCachedData()
  label:setString('AB')
  eq(label:getContentSize().width, 36, 'a label keeps its configuration')
  label:release()
  eq(e.FNTConfigLoadFile(FOLDER .. '/none.fnt'), nil, 'a missing file')
  eq(e.FNTConfigLoadFile(nil), nil, 'nil')
end)

case('configurations outside the cache, and files that fail', function()
  eq(CCBMFontConfiguration:new_local():description(), '<CCBMFontConfiguration | Kernings:0 | Image = >')
  local loose = CCBMFontConfiguration:configurationWithFNTFile(FONT)
  ok(loose and not rawequal(loose, e.FNTConfigLoadFile(FONT)), 'not the cached one')
  local made = CCBMFontConfiguration()
  eq(made:initWithFNTfile(FONT), true, 'parsed into a made configuration')
  eq(made:initWithFNTfile(FOLDER .. '/none.fnt'), false, 'a missing file')
  local broken = writeFont('broken.fnt', 'common lineHeight=16 scaleW=32 pages=1\n')
  eq(CCBMFontConfiguration:configurationWithFNTFile(broken), nil, 'no usable common line')
  eq(CCLabelBMFont:labelWithString('A', broken), nil, 'a label of it')
  local noImage = writeFont('noimage.fnt', 'common lineHeight=16 base=12 scaleW=32 scaleH=16 pages=1\n' ..
    'page id=0 file="gone.png"\n')
  eq(CCLabelBMFont:labelWithString('A', noImage), nil, 'a missing image')
  eq(CCLabelBMFont:labelWithString(nil, FONT), nil, 'nil text')
  local fresh = CCLabelBMFont:new()
  fresh:setString('A')
  fresh:createFontChars()
  fresh:setAnchorPoint(e.CCPoint(0, 0))
  eq(fresh:getString(), '', 'a label without font ignores its rows')
  eq(fresh:initWithString('B', FONT), true, 'initialised later')
  eq(glyphCount(fresh), 1)
  fresh:release()
  eq(e.kCCBMFontMaxChars, 2048)
  ok(e.ccBMFontDef and e.ccBMFontPadding and e._KerningHashElement and e.CCBitmapFontAtlas, 'the other classes')
end)

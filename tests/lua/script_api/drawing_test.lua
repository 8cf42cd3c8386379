-- The drawing functions draw at once into the window; pixels are read back. Point lists from scripts hold
-- one point, so larger counts draw that point alone and nil draws nothing.
local e = engine2d
fixtures.openView()

local function lit(x, y)
  local r, g, b = fixtures.pixel(x, y)
  return r + g + b > 600
end

case('a line, a circle and curves light their pixels', function()
  fixtures.clear()
  e.ccDrawLine(e.CCPoint(10, 100.5), e.CCPoint(200, 100.5))
  ok(lit(100, 100), 'on the line') ok(not lit(100, 110), 'beside it')
  fixtures.clear()
  e.ccDrawCircle(e.CCPoint(300.5, 300.5), 50, 0, 64, false)
  ok(lit(350, 300), 'on the rim') ok(not lit(300, 300), 'not the centre')
  fixtures.clear()
  e.ccDrawQuadBezier(e.CCPoint(10, 50.5), e.CCPoint(500, 500), e.CCPoint(200, 50.5), 1)
  ok(lit(100, 50), 'one segment is the straight line') ok(not lit(200, 200), 'the control point is not reached')
  fixtures.clear()
  e.ccDrawCubicBezier(e.CCPoint(10, 50.5), e.CCPoint(0, 0), e.CCPoint(0, 0), e.CCPoint(200, 50.5), 0)
  ok(not lit(100, 50), 'no segment draws nothing')
end)

case('point lists from scripts are one point at most', function()
  local cases = {
    { function(p) e.ccDrawPoints(p, 1) end, true, 'one point' },
    { function(p) e.ccDrawPoints(p, 1000000) end, true, 'a larger count draws the one point' },
    { function(p) e.ccDrawPoints(p, 0) end, false, 'no point' },
    { function() e.ccDrawPoints(nil, 5) end, false, 'nil draws nothing' },
    { function(p) e.ccDrawPoly(p, 40, true) end, false, 'a polygon of the one point has no line to draw' },
    { function(p) e.ccDrawPoly(p, -3, false) end, false, 'a negative count' },
    { function() e.ccDrawPoly(nil, 2, true) end, false, 'nil polygon' },
  }
  for _, c in ipairs(cases) do
    fixtures.clear()
    c[1](e.CCPoint(40.5, 40.5))
    eq(lit(40, 40), c[2], c[3])
  end
end)

case('segment counts that no buffer holds draw nothing', function()
  local cases = { -1, -2147483648, 2147483647 }
  for _, segments in ipairs(cases) do
    fixtures.clear()
    e.ccDrawCircle(e.CCPoint(300.5, 300.5), 50, 0, segments, true)
    e.ccDrawQuadBezier(e.CCPoint(10, 50.5), e.CCPoint(0, 0), e.CCPoint(200, 50.5), segments)
    e.ccDrawCubicBezier(e.CCPoint(10, 50.5), e.CCPoint(0, 0), e.CCPoint(0, 0), e.CCPoint(200, 50.5), segments)
    ok(not lit(350, 300) and not lit(100, 50), 'segments ' .. segments)
  end
end)

case('argument errors', function()
  eq(raises(e.ccDrawLine, nil, e.CCPoint()), argument_error('ccDrawLine', 1, 'nil', 'value'))
  eq(raises(e.ccDrawPoints, e.CCSize(), 1), argument_error('ccDrawPoints', 1, 'engine2d::CCSize', 'const engine2d::CCPoint'))
  eq(raises(e.ccDrawCircle, e.CCPoint(), 1, 0, 'many', false), argument_error('ccDrawCircle', 4, 'string', 'number'))
end)

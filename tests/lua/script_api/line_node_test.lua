-- The line node (RkCxControl.RkLineNode) through its binding, drawn into the GL window.
local e, R = engine2d, RkCxControl

case('a line node draws its segment in its own colour and width', function()
  local line = R.RkLineNode:lineWithPoint(e.CCPoint(10, 20), e.CCPoint(100, 20), 3, e.ccc4(255, 0, 0, 255))
  eq(tolua.type(line), 'RkCxControl::RkLineNode', 'type')
  line:setPosition(e.CCPoint(50, 50))
  fixtures.glClear()
  line:visit()
  local function red(x, y)
    local r, g, b = fixtures.glPixel(x, y)
    return r > 250 and g < 5 and b < 5
  end
  ok(red(100, 69) and red(100, 70), 'on the line, more than one pixel wide')
  ok(not red(100, 74) and not red(40, 70) and not red(160, 70), 'nothing beyond it')
  eq(R.RkLineNode.new, nil, 'no script constructor')
  eq(raises(R.RkLineNode.lineWithPoint, R.RkLineNode, nil, e.CCPoint(0, 0), 1, e.ccc4(0, 0, 0, 0)),
    argument_error('lineWithPoint', 2, 'nil', 'value'))
end)

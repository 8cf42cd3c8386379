-- System-font labels through their bindings: the two creator forms, the box and its alignment as the real
-- text renderer draws them, the optional stroke colour and the description.
local e = engine2d
local CCLabelTTF = e.CCLabelTTF
fixtures.openView()

-- The columns with ink (a bright pixel) of a node drawn at the window's corner, within width x height.
local function inkColumns(node, width, height)
  fixtures.clear()
  node:setAnchorPoint(e.CCPoint(0, 0))
  node:visit()
  local left, right
  for x = 0, width - 1 do
    for y = 0, height - 1, 2 do
      if fixtures.pixel(x, y) > 128 then
        left, right = left or x, x
        break
      end
    end
  end
  return left, right
end

case('the short form fits the text; the long form fills its box, aligned', function()
  local label = CCLabelTTF:labelWithString('Hello', 'Arial', 24)
  eq(tolua.type(label), 'engine2d::CCLabelTTF')
  eq(label:getString(), 'Hello')
  local rect = label:getTextureRect()
  ok(rect.size.width > 30 and rect.size.height > 15, 'the size of the rendered text')
  eq(rect.size.width, label:getTexture():getContentSize().width, 'the whole texture')
  local left = inkColumns(label, 120, 40)
  ok(left ~= nil and left < 10, 'drawn from the left edge')

  local box = e.CCSize(200, 40)
  local right = CCLabelTTF:labelWithString('Hi', box, e.CCTextAlignmentRight, 'Arial', 24)
  eq(right:getContentSize().width, 200, 'box width') eq(right:getContentSize().height, 40, 'box height')
  local rLeft, rRight = inkColumns(right, 200, 40)
  ok(rLeft and rLeft > 140 and rRight < 200, 'right-aligned ink ' .. tostring(rLeft))
  local centred = CCLabelTTF:labelWithString('Hi', box, e.CCTextAlignmentCenter, 'Arial', 24)
  local cLeft, cRight = inkColumns(centred, 200, 40)
  ok(cLeft and cLeft > 60 and cRight < 140, 'centred ink ' .. tostring(cLeft))

  label:setString('Hello, world')
  eq(label:getString(), 'Hello, world', 'text set again')
  ok(label:getTextureRect().size.width > rect.size.width, 'a longer text renders wider')
  label:setString(nil)
  eq(label:getString(), 'Hello, world', 'nil is ignored')
  eq(CCLabelTTF:labelWithString(nil, 'Arial', 24), nil, 'nil text')
  eq(label:initWithString('x', nil, 12), true, 'a nil font name takes the default font')
  eq(label.__CCLabelProtocol__:getString(), 'x', 'the label part')
end)

case('stroke colour: optional, nil means none, a number is refused by the first form', function()
  local plain = CCLabelTTF:labelWithString('a', 'Arial', 20, nil)
  local colour = plain:GetStrokeColor()
  eq(colour.r + colour.g + colour.b, 0, 'black until set')
  plain:SetStrokeColor(e.ccc3(1, 2, 3))
  eq(plain:GetStrokeColor().b, 3, 'as set')
  local stroked = CCLabelTTF:labelWithString('a', 'Arial', 20, e.ccc3(200, 10, 20))
  eq(stroked:GetStrokeColor().r, 200, 'from the creator')
  eq(raises(CCLabelTTF.labelWithString, CCLabelTTF, 'a', 'Arial', 20, 5),
    argument_error('labelWithString', 3, 'string', 'engine2d::CCSize'))
  eq(raises(plain.SetStrokeColor, plain, nil), argument_error('SetStrokeColor', 2, 'nil', 'value'))
end)

case('description, made and deleted labels', function()
  local label = CCLabelTTF:labelWithString('a', 'Arial', 20)
  eq(label:description(), '<CCLabelTTF | FontName = Arial, FontSize = 20.0>')
  local long = string.rep('Font', 40)
  eq(CCLabelTTF:labelWithString('a', long, 20):description(),
    '<CCLabelTTF | FontName = ' .. long .. ', FontSize = 20.0>', 'a long name is kept whole')
  local made = CCLabelTTF:new()
  eq(made:getString(), '', 'no text before an initialiser')
  eq(made:initWithString('b', e.CCSize(50, 20), e.CCTextAlignmentLeft, 'Arial', 12), true, 'long form')
  eq(made:getContentSize().width, 50, 'its box')
  made:delete()
  local collected = CCLabelTTF()
  eq(collected:initWithString('c', 'Arial', 12, e.ccc3(9, 9, 9)), true)
  eq(collected:GetStrokeColor().g, 9, 'stroke from the initialiser')
end)

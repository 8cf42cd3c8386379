-- The layout parameters of the widget module (RkCxControl): the placement kinds, the parameter structures
-- and CxLayout.
local R = RkCxControl

case('the placement kinds are the module constants 0 to 11', function()
  local names = { 'PARENT_CENTER', 'VERTICAL_TOP', 'VERTICAL_BOTTOM', 'HORIZONTAL_LEFT', 'HORIZONTAL_RIGHT',
    'ABS_WITH_PIXEL', 'ABS_WITH_PERCENT', 'REF_PREV_X_INC', 'REF_PREV_X_DEC', 'REF_PREV_Y_INC',
    'REF_PREV_Y_DEC', 'REL_FLOW' }
  for value, name in ipairs(names) do
    eq(R[name], value - 1, name)
  end
  eq(engine2d.REL_FLOW, nil, 'not in the engine module')
end)

case('CxLayout gives a centred, wrapping parameter and takes no argument', function()
  local param = R.CxLayout()
  eq(tolua.type(param), 'RkCxControl::LayoutParam', 'type')
  for _, axis in ipairs({ 'val_x', 'val_y' }) do
    eq(tolua.type(param[axis]), 'RkCxControl::LayoutParamVal', axis)
    eq(tolua.type(param[axis].val), 'RkCxControl::_Val', axis .. '.val')
    eq(param[axis].t, R.PARENT_CENTER, axis .. ' kind')
    eq(param[axis].val.pixel_val, 0, axis .. ' value')
  end
  eq(param.padding, 0, 'padding')
  eq(param.wrap, true, 'wrap')
  ok(not rawequal(R.CxLayout(), param), 'a new parameter each call')
  for _, arg in ipairs({ 1, 'x', false }) do
    eq(raises(R.CxLayout, arg), argument_error('CxLayout', 1, type(arg), '[no object]'), tostring(arg))
  end
end)

case('fields read and write through to the parameter; structure fields are copied in', function()
  local param = R.CxLayout()
  local x = param.val_x
  for _, c in ipairs({ { 5.9, 5 }, { -2.7, -2 }, { '11', 11 } }) do
    x.t = c[1]
    eq(param.val_x.t, c[2], 'kind ' .. tostring(c[1]))
  end
  x.val.pixel_val = 12.5
  eq(param.val_x.val.percent_val, 12.5, 'one number under both names')
  param.val_x.val.percent_val = 0.1
  near(x.val.pixel_val, 0.1, 'stored in single precision', 1e-7)
  ok(x.val.pixel_val ~= 0.1, 'not a double')
  param.padding = 4
  param.wrap = false
  eq(param.padding .. ' ' .. tostring(param.wrap), '4 false', 'padding and wrap')

  local other = R.CxLayout()
  other.val_y.t = R.VERTICAL_TOP
  other.val_y.val.pixel_val = 3
  param.val_y = other.val_y
  param.val_x.val = other.val_y.val
  other.val_y.t = R.REL_FLOW
  other.val_y.val.pixel_val = 9
  eq(param.val_y.t, R.VERTICAL_TOP, 'kind copied, not shared')
  eq(param.val_y.val.pixel_val, 3, 'value copied')
  eq(param.val_x.val.pixel_val, 3, 'a value alone copied')
end)

case('setters refuse nil and other types', function()
  local param = R.CxLayout()
  local cases = {
    { param.val_x, 'val', nil, 'nil', 'value' },
    { param.val_x, 'val', param.val_x, 'RkCxControl::LayoutParamVal', 'RkCxControl::_Val' },
    { param, 'val_y', param.val_x.val, 'RkCxControl::_Val', 'RkCxControl::LayoutParamVal' },
    { param, 'val_x', nil, 'nil', 'value' },
    { param.val_x, 't', 'x', 'string', 'number' },
    { param, 'wrap', 1, 'number', 'boolean' },
    { param.val_y.val, 'pixel_val', {}, 'table', 'number' },
  }
  for _, c in ipairs(cases) do
    local owner, field, value = c[1], c[2], c[3]
    eq(raises(function() owner[field] = value end), value_error(c[4], c[5]), field .. ' = ' .. c[4])
  end
  eq(param.val_x.t, R.PARENT_CENTER, 'unchanged')
end)

case('a field box does not outlive its parameter', function()
  local x = R.CxLayout().val_x
  local val = x.val
  collectgarbage()
  collectgarbage()
  eq(raises(function() return x.t end), "invalid 'self' in accessing variable 't'", 'kind of a freed parameter')
  eq(raises(function() val.pixel_val = 1 end), "invalid 'self' in accessing variable 'pixel_val'", 'value')
end)

-- The point and clamping functions, and the log and message box functions, through their bindings.
local e = engine2d
local P = e.CCPoint

local function isPoint(p, x, y, what)
  eq(tolua.type(p), 'engine2d::CCPoint', what .. ': a point')
  near(p.x, x, what .. ' x', 1e-6)
  near(p.y, y, what .. ' y', 1e-6)
end

case('point results', function()
  local a, b = P(1, 2), P(3, 4)
  local cases = {
    { 'ccpNeg', { a }, -1, -2 }, { 'ccpAdd', { a, b }, 4, 6 }, { 'ccpSub', { a, b }, -2, -2 },
    { 'ccpMult', { a, 3 }, 3, 6 }, { 'ccpMidpoint', { a, b }, 2, 3 }, { 'ccpPerp', { a }, -2, 1 },
    { 'ccpRPerp', { a }, 2, -1 }, { 'ccpProject', { P(2, 2), P(4, 0) }, 2, 0 },
    { 'ccpRotate', { a, b }, -5, 10 }, { 'ccpUnrotate', { a, b }, 11, 2 }, { 'ccpNormalize', { P(3, 4) }, 0.6, 0.8 },
    { 'ccpForAngle', { 0 }, 1, 0 }, { 'ccpClamp', { P(5, -5), P(0, 0), P(3, 3) }, 3, 0 },
    { 'ccpFromSize', { e.CCSize(7, 8) }, 7, 8 }, { 'ccpLerp', { a, b, 0.5 }, 2, 3 },
    { 'ccpCompMult', { a, b }, 3, 8 }, { 'ccpRotateByAngle', { P(1, 0), P(0, 0), math.pi / 2 }, 0, 1 },
  }
  for _, c in ipairs(cases) do
    isPoint(e[c[1]](unpack(c[2])), c[3], c[4], c[1])
  end
end)

case('number and boolean results', function()
  local cases = {
    { 'ccpDot', { P(1, 2), P(3, 4) }, 11 }, { 'ccpCross', { P(1, 0), P(0, 1) }, 1 },
    { 'ccpLengthSQ', { P(3, 4) }, 25 }, { 'ccpLength', { P(3, 4) }, 5 }, { 'ccpDistance', { P(0, 0), P(3, 4) }, 5 },
    { 'ccpToAngle', { P(0, 1) }, math.pi / 2 }, { 'clampf', { 5, 0, 3 }, 3 }, { 'clampf', { -5, 3, 0 }, 0 },
    { 'clampf', { 7, 3, 0 }, 0 }, { 'ccpAngle', { P(1, 0), P(1, 0) }, 0 },
    { 'ccpAngleSigned', { P(1, 0), P(0, 1) }, math.pi / 2 },
  }
  for _, c in ipairs(cases) do
    near(e[c[1]](unpack(c[2])), c[3], c[1], 1e-6)
  end
  eq(e.ccpFuzzyEqual(P(1, 1), P(1.5, 0.5), 0.5), true, 'within the variance')
  eq(e.ccpFuzzyEqual(P(1, 1), P(1.6, 1), 0.5), false, 'outside it')
end)

case('ccpLineIntersect gives hit, s and t; a miss gives back s and t', function()
  local hit, s, t = e.ccpLineIntersect(P(0, 0), P(2, 0), P(1, -1), P(1, 1), 9, 9)
  eq(hit, true, 'crossing lines') eq(s, 0.5, 's') eq(t, 0.5, 't')
  hit, s, t = e.ccpLineIntersect(P(0, 0), P(1, 0), P(0, 1), P(1, 1), 7, 8)
  eq(hit, false, 'parallel lines') eq(s, 7, 's unchanged') eq(t, 8, 't unchanged')
  eq(raises(e.ccpLineIntersect, P(0, 0), P(1, 0), P(0, 1), P(1, 1), 7),
    argument_error('ccpLineIntersect', 6, '[no object]', 'number'))
end)

case('argument errors of the point functions', function()
  eq(raises(e.ccpAdd, nil, P(1, 1)), argument_error('ccpAdd', 1, 'nil', 'value'))
  eq(raises(e.ccpNeg, e.CCSize(1, 1)), argument_error('ccpNeg', 1, 'engine2d::CCSize', 'const engine2d::CCPoint'))
  eq(raises(e.clampf, 1, 2), argument_error('clampf', 3, '[no object]', 'number'))
end)

case('CCLuaLog writes its text unchanged as one log line', function()
  local cases = {
    { { '100% %s %d %n done' }, 'Engine2d: 100% %s %d %n done\n' },
    { { 42 }, 'Engine2d: 42\n' },
    { { nil }, 'Engine2d: \n' },
  }
  for _, c in ipairs(cases) do
    eq(fixtures.stdoutOf(e.CCLuaLog, unpack(c[1], 1, 1)), c[2], tostring(c[1][1]))
  end
  local long = fixtures.stdoutOf(e.CCLuaLog, string.rep('x', 5000))
  eq(long, 'Engine2d: ' .. string.rep('x', 263) .. '\n', 'a long text is cut to the log buffer')
  local _, err = fixtures.stdoutOf(e.CCLuaLog, 'text', 5)
  eq((string.gsub(tostring(err), '^[^\n]-:%d+: ', '', 1)), argument_error('CCLuaLog', 2, 'number', '[no object]'))
end)

case('CCMessageBox logs its texts and returns at once', function()
  eq(fixtures.stdoutOf(e.CCMessageBox, 'the message', 'the title'), 'Engine2d: the title: the message\n')
  eq(fixtures.stdoutOf(e.CCMessageBox, nil, nil), 'Engine2d: : \n', 'nil texts are empty')
  eq(fixtures.stdoutOf(e.CCMessageBox, 7, 'n'), 'Engine2d: n: 7\n', 'a number is its text')
  local _, err = fixtures.stdoutOf(e.CCMessageBox, {}, 'n')
  ok(err ~= nil, 'a table is refused')
end)

// Point arithmetic: vectors, products, rotation, angles, clamping and line intersection.
#ifndef ENGINE2D_CC_POINT_EXTENSION_H
#define ENGINE2D_CC_POINT_EXTENSION_H

#include "CCGeometry.h"

namespace engine2d
{

// Single-precision machine epsilon, 2^-23: the tolerance of the angle and intersection functions.
constexpr float kCCPointEpsilon = 1.1920929e-7f;

inline CCPoint ccpNeg(const CCPoint& v)
{
    return CCPoint(-v.x, -v.y);
}
inline CCPoint ccpAdd(const CCPoint& v1, const CCPoint& v2)
{
    return CCPoint(v1.x + v2.x, v1.y + v2.y);
}
inline CCPoint ccpSub(const CCPoint& v1, const CCPoint& v2)
{
    return CCPoint(v1.x - v2.x, v1.y - v2.y);
}
inline CCPoint ccpMult(const CCPoint& v, float s)
{
    return CCPoint(v.x * s, v.y * s);
}
inline CCPoint ccpMidpoint(const CCPoint& v1, const CCPoint& v2)
{
    return ccpMult(ccpAdd(v1, v2), 0.5f);
}
inline float ccpDot(const CCPoint& v1, const CCPoint& v2)
{
    return v1.x * v2.x + v1.y * v2.y;
}
inline float ccpCross(const CCPoint& v1, const CCPoint& v2)
{
    return v1.x * v2.y - v1.y * v2.x;
}
inline CCPoint ccpPerp(const CCPoint& v)
{
    return CCPoint(-v.y, v.x);
}
inline CCPoint ccpRPerp(const CCPoint& v)
{
    return CCPoint(v.y, -v.x);
}
inline CCPoint ccpProject(const CCPoint& v1, const CCPoint& v2)
{
    return ccpMult(v2, ccpDot(v1, v2) / ccpDot(v2, v2));
}
// Complex product.
inline CCPoint ccpRotate(const CCPoint& v1, const CCPoint& v2)
{
    return CCPoint(v1.x * v2.x - v1.y * v2.y, v1.x * v2.y + v1.y * v2.x);
}
inline CCPoint ccpUnrotate(const CCPoint& v1, const CCPoint& v2)
{
    return CCPoint(v1.x * v2.x + v1.y * v2.y, v1.y * v2.x - v1.x * v2.y);
}
inline float ccpLengthSQ(const CCPoint& v)
{
    return ccpDot(v, v);
}

float ccpLength(const CCPoint& v);
float ccpDistance(const CCPoint& v1, const CCPoint& v2);
// No guard for the zero vector.
CCPoint ccpNormalize(const CCPoint& v);
CCPoint ccpForAngle(float a);
float ccpToAngle(const CCPoint& v);
// With min > max the result is always max.
float clampf(float value, float min_inclusive, float max_inclusive);
CCPoint ccpClamp(const CCPoint& p, const CCPoint& min_inclusive, const CCPoint& max_inclusive);
CCPoint ccpFromSize(const CCSize& s);
// Calls op for y first, then for x.
CCPoint ccpCompOp(const CCPoint& p, float (*op)(float));
CCPoint ccpLerp(const CCPoint& a, const CCPoint& b, float alpha);
bool ccpFuzzyEqual(const CCPoint& a, const CCPoint& b, float variance);
CCPoint ccpCompMult(const CCPoint& a, const CCPoint& b);
float ccpAngleSigned(const CCPoint& a, const CCPoint& b);
float ccpAngle(const CCPoint& a, const CCPoint& b);
CCPoint ccpRotateByAngle(const CCPoint& v, const CCPoint& pivot, float angle);
// Parameters of the crossing of the infinite lines A-B (A + s(B - A)) and C-D (C + t(D - C));
// false, with s and t untouched, for parallel or degenerate lines.
bool ccpLineIntersect(const CCPoint& A, const CCPoint& B, const CCPoint& C, const CCPoint& D, float* S,
                      float* T);

} // namespace engine2d

#endif

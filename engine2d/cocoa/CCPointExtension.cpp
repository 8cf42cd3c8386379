// Point arithmetic that is not a one-liner.
#include "CCPointExtension.h"

#include <algorithm>
#include <cmath>

namespace engine2d
{

// Stateless two-dimensional vector arithmetic in floats, with angles in radians. The two angle
// functions normalise both inputs first, and normalising divides by the length, so those vectors
// must not have zero length. The line intersection works from dot products and reports success
// separately from its two results.
float ccpLength(const CCPoint& v)
{
    return sqrtf(v.x * v.x + v.y * v.y);
}

float ccpDistance(const CCPoint& v1, const CCPoint& v2)
{
    return ccpLength(ccpSub(v1, v2));
}

CCPoint ccpNormalize(const CCPoint& v)
{
    return ccpMult(v, 1.0f / ccpLength(v));
}

CCPoint ccpForAngle(float a)
{
    return CCPoint(cosf(a), sinf(a));
}

float ccpToAngle(const CCPoint& v)
{
    return atan2f(v.y, v.x);
}

float clampf(float value, float min_inclusive, float max_inclusive)
{
    // Bounds in the wrong order are not exchanged: with 5 and 1, lowest is 1 and an ordinary
    // number comes out as 1 on either branch.
    const float lowest = std::min(min_inclusive, max_inclusive);
    return value < lowest ? lowest : std::min(value, max_inclusive);
}

CCPoint ccpClamp(const CCPoint& p, const CCPoint& min_inclusive, const CCPoint& max_inclusive)
{
    return CCPoint(clampf(p.x, min_inclusive.x, max_inclusive.x),
                   clampf(p.y, min_inclusive.y, max_inclusive.y));
}

CCPoint ccpFromSize(const CCSize& s)
{
    return CCPoint(s.width, s.height);
}

CCPoint ccpCompOp(const CCPoint& p, float (*op)(float))
{
    // op sees y before x, which matters if it keeps state between calls.
    const float y = op(p.y);
    const float x = op(p.x);
    return CCPoint(x, y);
}

CCPoint ccpLerp(const CCPoint& a, const CCPoint& b, float alpha)
{
    return ccpAdd(ccpMult(a, 1.0f - alpha), ccpMult(b, alpha));
}

bool ccpFuzzyEqual(const CCPoint& a, const CCPoint& b, float variance)
{
    // Each axis is compared by itself, limits included: (0,0) and (1,1) are equal at variance 1.
    return a.x - variance <= b.x && b.x <= a.x + variance && a.y - variance <= b.y && b.y <= a.y + variance;
}

CCPoint ccpCompMult(const CCPoint& a, const CCPoint& b)
{
    return CCPoint(a.x * b.x, a.y * b.y);
}

float ccpAngleSigned(const CCPoint& a, const CCPoint& b)
{
    const CCPoint a2 = ccpNormalize(a);
    const CCPoint b2 = ccpNormalize(b);
    // Positive when b lies counterclockwise of a: (1,0) to (0,1) has cross 1 and dot 0, giving
    // pi/2.
    const float angle = atan2f(a2.x * b2.y - a2.y * b2.x, ccpDot(a2, b2));
    return fabsf(angle) < kCCPointEpsilon ? 0.0f : angle;
}

float ccpAngle(const CCPoint& a, const CCPoint& b)
{
    // The unsigned angle whose cosine is the dot product of the unit vectors. acosf of that dot
    // product is off by up to 5e-4 near 0 (and has no value when rounding carries it past 1);
    // atan2f of the cross and dot products gives the same angle accurately.
    const CCPoint a2 = ccpNormalize(a);
    const CCPoint b2 = ccpNormalize(b);
    const float angle = atan2f(fabsf(ccpCross(a2, b2)), ccpDot(a2, b2));
    return fabsf(angle) < kCCPointEpsilon ? 0.0f : angle;
}

CCPoint ccpRotateByAngle(const CCPoint& v, const CCPoint& pivot, float angle)
{
    // Turning (2,1) about (1,1) by pi/2: r is (1,0), it becomes (0,1), and adding the pivot gives
    // (1,2).
    const CCPoint r = ccpSub(v, pivot);
    const float c = cosf(angle);
    const float s = sinf(angle);
    return CCPoint(r.x * c - r.y * s + pivot.x, r.x * s + r.y * c + pivot.y);
}

bool ccpLineIntersect(const CCPoint& A, const CCPoint& B, const CCPoint& C, const CCPoint& D, float* S,
                      float* T)
{
    const CCPoint p13 = ccpSub(A, C);
    const CCPoint p43 = ccpSub(D, C);
    if (ccpFuzzyEqual(p43, CCPointZero, kCCPointEpsilon))
        return false;
    const CCPoint p21 = ccpSub(B, A);
    if (ccpFuzzyEqual(p21, CCPointZero, kCCPointEpsilon))
        return false;

    const float d1343 = ccpDot(p13, p43);
    const float d4321 = ccpDot(p43, p21);
    const float d1321 = ccpDot(p13, p21);
    const float d4343 = ccpDot(p43, p43);
    const float d2121 = ccpDot(p21, p21);

    // Close to zero for parallel lines, which leave S and T unwritten.
    const float denom = d2121 * d4343 - d4321 * d4321;
    if (fabsf(denom) < kCCPointEpsilon)
        return false;

    // S runs along AB and T along CD, unclamped, so crossings beyond the end points also return
    // true. For (0,0)-(2,0) and (1,-1)-(1,1), denom is 16 and both are 0.5.
    const float s = (d1343 * d4321 - d1321 * d4343) / denom;
    *S = s;
    *T = (d1343 + d4321 * s) / d4343;
    return true;
}

} // namespace engine2d

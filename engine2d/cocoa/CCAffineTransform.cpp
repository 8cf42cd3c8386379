// Affine transform arithmetic and the OpenGL matrix conversion.
#include "CCAffineTransform.h"

#include <algorithm>
#include <cmath>

namespace engine2d
{

CCAffineTransform CCAffineTransformMakeIdentity()
{
    return CCAffineTransformIdentity;
}

// The point counts as a row vector: x' = a*x + c*y + tx and y' = b*x + d*y + ty. With a = d = 2, b
// = c = 0 and tx = 5, the point (1,3) becomes (7,6).
CCPoint CCPointApplyAffineTransform(const CCPoint& point, const CCAffineTransform& t)
{
    return CCPoint(t.a * point.x + t.c * point.y + t.tx, t.b * point.x + t.d * point.y + t.ty);
}

// A size has no position, so tx and ty are left out. The result can be negative: a = -1 turns a
// width of 10 into -10.
CCSize CCSizeApplyAffineTransform(const CCSize& size, const CCAffineTransform& t)
{
    return CCSize(t.a * size.width + t.c * size.height, t.b * size.width + t.d * size.height);
}

CCRect CCRectApplyAffineTransform(const CCRect& rect, const CCAffineTransform& t)
{
    const float left = CCRect::CCRectGetMinX(rect);
    const float right = CCRect::CCRectGetMaxX(rect);
    const float bottom = CCRect::CCRectGetMinY(rect);
    const float top = CCRect::CCRectGetMaxY(rect);

    // A rotation or flip can make any corner the outermost, so all four are mapped and the result
    // is the upright box around them. With a = 0, b = 1, c = -1, d = 0 the rect (0,0,2,1) gives
    // the corners (0,0), (0,2), (-1,0), (-1,2) and so the rect (-1,0,1,2).
    const CCPoint corners[4] = {
        CCPointApplyAffineTransform(CCPoint(left, bottom), t),
        CCPointApplyAffineTransform(CCPoint(right, bottom), t),
        CCPointApplyAffineTransform(CCPoint(left, top), t),
        CCPointApplyAffineTransform(CCPoint(right, top), t),
    };
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const CCPoint& corner : corners)
    {
        minX = std::min(minX, corner.x);
        maxX = std::max(maxX, corner.x);
        minY = std::min(minY, corner.y);
        maxY = std::max(maxY, corner.y);
    }
    return CCRect(minX, minY, maxX - minX, maxY - minY);
}

// The angle is in radians. The rotation acts on a point before t does, so tx and ty stay as they
// are.
CCAffineTransform CCAffineTransformRotate(const CCAffineTransform& t, float angle)
{
    const float fSin = sinf(angle);
    const float fCos = cosf(angle);
    return CCAffineTransform{t.a * fCos + t.c * fSin,
                             t.b * fCos + t.d * fSin,
                             t.c * fCos - t.a * fSin,
                             t.d * fCos - t.b * fSin,
                             t.tx,
                             t.ty};
}

// Scales a point before t acts on it, which is why the translation is not scaled.
CCAffineTransform CCAffineTransformScale(const CCAffineTransform& t, float sx, float sy)
{
    return CCAffineTransform{t.a * sx, t.b * sx, t.c * sy, t.d * sy, t.tx, t.ty};
}

// Applies t1 first, then t2, so the order matters: a move by tx = 5 followed by a scale of 2 gives
// tx = 10, the other way round tx stays 5.
CCAffineTransform CCAffineTransformConcat(const CCAffineTransform& t1, const CCAffineTransform& t2)
{
    return CCAffineTransform{t1.a * t2.a + t1.b * t2.c,           t1.a * t2.b + t1.b * t2.d,
                             t1.c * t2.a + t1.d * t2.c,           t1.c * t2.b + t1.d * t2.d,
                             t1.tx * t2.a + t1.ty * t2.c + t2.tx, t1.tx * t2.b + t1.ty * t2.d + t2.ty};
}

bool CCAffineTransformEqualToTransform(const CCAffineTransform& t1, const CCAffineTransform& t2)
{
    // Compares exactly, without a tolerance: transforms reached by different arithmetic can differ
    // in the last bit, and one holding a NaN is not even equal to itself.
    return t1.a == t2.a && t1.b == t2.b && t1.c == t2.c && t1.d == t2.d && t1.tx == t2.tx && t1.ty == t2.ty;
}

CCAffineTransform CCAffineTransformInvert(const CCAffineTransform& t)
{
    // The determinant must not be zero, as it is when a scale is 0. For a = d = 2, b = c = 0, tx =
    // 6, k is 0.25, which gives a = d = 0.5 and tx = -3.
    const float k = 1.0f / (t.a * t.d - t.b * t.c);
    return CCAffineTransform{
        k * t.d, -k * t.b, -k * t.c, k * t.a, k * (t.c * t.ty - t.d * t.tx), k * (t.b * t.tx - t.a * t.ty)};
}

void CCAffineToGL(const CCAffineTransform* t, float* m)
{
    // m needs room for 16 floats in column-major order, with the translation in m[12] and m[13].
    // The ones at m[10] and m[15] let z and w pass unchanged.
    std::fill(m, m + 16, 0.0f);
    m[0] = t->a;
    m[1] = t->b;
    m[4] = t->c;
    m[5] = t->d;
    m[10] = 1.0f;
    m[12] = t->tx;
    m[13] = t->ty;
    m[15] = 1.0f;
}

// Reads back just the six entries that CCAffineToGL fills from t; whatever else the matrix holds,
// such as depth or perspective, is dropped.
void GLToCCAffine(const float* m, CCAffineTransform* t)
{
    t->a = m[0];
    t->b = m[1];
    t->c = m[4];
    t->d = m[5];
    t->tx = m[12];
    t->ty = m[13];
}

} // namespace engine2d

// 2-D affine transforms and their conversion to and from an OpenGL 4x4 matrix.
#ifndef ENGINE2D_CC_AFFINE_TRANSFORM_H
#define ENGINE2D_CC_AFFINE_TRANSFORM_H

#include "CCGeometry.h"

namespace engine2d
{

// Maps (x, y) to (a·x + c·y + tx, b·x + d·y + ty).
struct CCAffineTransform
{
    float a, b, c, d;
    float tx, ty;
};

inline constexpr CCAffineTransform CCAffineTransformIdentity = {1, 0, 0, 1, 0, 0};

inline CCAffineTransform CCAffineTransformMake(float a, float b, float c, float d, float tx, float ty)
{
    return CCAffineTransform{a, b, c, d, tx, ty};
}
CCAffineTransform CCAffineTransformMakeIdentity();

CCPoint CCPointApplyAffineTransform(const CCPoint& point, const CCAffineTransform& t);
// No translation.
CCSize CCSizeApplyAffineTransform(const CCSize& size, const CCAffineTransform& t);
// The axis-aligned bounding box of the four transformed corners.
CCRect CCRectApplyAffineTransform(const CCRect& rect, const CCAffineTransform& t);

// The translation is applied in t's own frame, before t.
inline CCAffineTransform CCAffineTransformTranslate(const CCAffineTransform& t, float tx, float ty)
{
    return CCAffineTransform{t.a, t.b, t.c, t.d, t.tx + t.a * tx + t.c * ty, t.ty + t.b * tx + t.d * ty};
}
CCAffineTransform CCAffineTransformRotate(const CCAffineTransform& t, float angle);
CCAffineTransform CCAffineTransformScale(const CCAffineTransform& t, float sx, float sy);
// t1 applied first, then t2.
CCAffineTransform CCAffineTransformConcat(const CCAffineTransform& t1, const CCAffineTransform& t2);
bool CCAffineTransformEqualToTransform(const CCAffineTransform& t1, const CCAffineTransform& t2);
// No test for a singular transform: its inverse is not finite.
CCAffineTransform CCAffineTransformInvert(const CCAffineTransform& t);

// m is 16 floats in OpenGL's column-major order.
void CCAffineToGL(const CCAffineTransform* t, float* m);
void GLToCCAffine(const float* m, CCAffineTransform* t);

} // namespace engine2d

#endif

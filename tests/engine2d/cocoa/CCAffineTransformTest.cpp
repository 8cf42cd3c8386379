// Affine transform maths, the OpenGL matrix round trip, and the point-math functions.
#include <gtest/gtest.h>

#include <cmath>

#include "CCAffineTransform.h"
#include "CCPointExtension.h"

using namespace engine2d;

namespace
{

// Compares field by field, so a failure names the coefficient that is off. The tolerance is
// absolute and the same for the translation as for the small coefficients.
void expectNear(const CCAffineTransform& actual, const CCAffineTransform& expected, float tolerance)
{
    EXPECT_NEAR(actual.a, expected.a, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.c, expected.c, tolerance);
    EXPECT_NEAR(actual.d, expected.d, tolerance);
    EXPECT_NEAR(actual.tx, expected.tx, tolerance);
    EXPECT_NEAR(actual.ty, expected.ty, tolerance);
}

// Six different non-zero values, so swapped fields show up. The determinant is 2 * 3 - 0.5 * (-1)
// = 6.5, which makes it invertible, and each value is exact in a float, which permits the exact
// comparisons below.
const CCAffineTransform kSample = {2, 0.5f, -1, 3, 10, -4};

} // namespace

TEST(AffineTransform, ConcatAppliesTheFirstTransformFirst)
{
    EXPECT_TRUE(CCAffineTransformEqualToTransform(CCAffineTransformConcat(kSample, CCAffineTransformIdentity),
                                                  kSample));
    EXPECT_TRUE(CCAffineTransformEqualToTransform(CCAffineTransformConcat(CCAffineTransformIdentity, kSample),
                                                  kSample));

    const CCAffineTransform move = CCAffineTransformMake(1, 0, 0, 1, 5, 0);
    const CCAffineTransform scale = CCAffineTransformMake(2, 0, 0, 2, 0, 0);
    // The order matters here: scaling first would take (1, 1) to (2, 2) and the move would then
    // give (7, 2).
    const CCPoint p = CCPointApplyAffineTransform(CCPoint(1, 1), CCAffineTransformConcat(move, scale));
    EXPECT_EQ(p.x, 12.0f); // moved to (6, 1), then scaled
    EXPECT_EQ(p.y, 2.0f);
}

TEST(AffineTransform, InvertUndoesTheTransform)
{
    // The inverse involves a division by 6.5, which a float cannot hold exactly, so the product is
    // compared with a tolerance.
    expectNear(CCAffineTransformConcat(kSample, CCAffineTransformInvert(kSample)), CCAffineTransformIdentity,
               1e-5f);
    // The same property seen through a point: kSample takes (7, -3) to (27, -9.5), since 2 * 7 + 3
    // + 10 = 27 and 0.5 * 7 - 9 - 4 = -9.5, and the inverse must bring it back.
    const CCPoint p = CCPointApplyAffineTransform(CCPointApplyAffineTransform(CCPoint(7, -3), kSample),
                                                  CCAffineTransformInvert(kSample));
    EXPECT_NEAR(p.x, 7.0f, 1e-4f);
    EXPECT_NEAR(p.y, -3.0f, 1e-4f);
}

TEST(AffineTransform, TranslateRotateAndScaleWorkInTheTransformsOwnFrame)
{
    const CCAffineTransform scaled = CCAffineTransformScale(CCAffineTransformMakeIdentity(), 2, 3);
    // The offset is measured in the already scaled frame, so (1, 1) arrives as (2, 3). Applied
    // after the scale in outer coordinates, it would stay (1, 1).
    const CCAffineTransform moved = CCAffineTransformTranslate(scaled, 1, 1);
    EXPECT_EQ(moved.tx, 2.0f);
    EXPECT_EQ(moved.ty, 3.0f);

    const CCAffineTransform turned =
        CCAffineTransformRotate(CCAffineTransformIdentity, static_cast<float>(M_PI / 2));
    // A positive quarter turn takes the x axis to the y axis. The float angle is not exactly half
    // of pi, so the cosine is only close to zero and needs a tolerance.
    const CCPoint p = CCPointApplyAffineTransform(CCPoint(1, 0), turned);
    EXPECT_NEAR(p.x, 0.0f, 1e-6f);
    EXPECT_NEAR(p.y, 1.0f, 1e-6f);
    const CCSize s = CCSizeApplyAffineTransform(CCSize(2, 0), CCAffineTransformMake(1, 0, 0, 1, 100, 100));
    EXPECT_EQ(s.width, 2.0f) << "sizes ignore the translation";
    EXPECT_EQ(s.height, 0.0f);
}

TEST(AffineTransform, RectBecomesTheBoundingBoxOfItsCorners)
{
    // An eighth turn takes the corners (2, 0), (0, 2) and (2, 2) to about (1.41, 1.41), (-1.41,
    // 1.41) and (0, 2.83). The upright box around them and the origin is therefore 2.83 wide and
    // high and starts at x = -1.41.
    const CCAffineTransform turned =
        CCAffineTransformRotate(CCAffineTransformIdentity, static_cast<float>(M_PI / 4));
    const CCRect box = CCRectApplyAffineTransform(CCRect(0, 0, 2, 2), turned);
    const float half = sqrtf(2.0f);
    EXPECT_NEAR(box.origin.x, -half, 1e-5f);
    EXPECT_NEAR(box.origin.y, 0.0f, 1e-5f);
    EXPECT_NEAR(box.size.width, 2 * half, 1e-5f);
    EXPECT_NEAR(box.size.height, 2 * half, 1e-5f);
}

TEST(AffineTransform, OpenGLMatrixRoundTripIsExact)
{
    float m[16];
    // Filling with 99 exposes an entry that the conversion fails to write, above all one of the
    // constant zeros.
    for (float& entry : m)
        entry = 99;
    CCAffineToGL(&kSample, m);
    // Column by column, as OpenGL stores it: a and b open the first column, c and d the second,
    // and the translation sits at indices 12 and 13.
    const float expected[16] = {2, 0.5f, 0, 0, -1, 3, 0, 0, 0, 0, 1, 0, 10, -4, 0, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m[i], expected[i]) << i;
    // The identity differs from kSample in all six fields, so a field that is not read back fails
    // the comparison.
    CCAffineTransform back = CCAffineTransformIdentity;
    GLToCCAffine(m, &back);
    EXPECT_TRUE(CCAffineTransformEqualToTransform(back, kSample));
}

TEST(PointMath, ClampTakesTheThirdArgumentForReversedBounds)
{
    EXPECT_EQ(clampf(5, 0, 10), 5.0f);
    EXPECT_EQ(clampf(-1, 0, 10), 0.0f);
    EXPECT_EQ(clampf(11, 0, 10), 10.0f);
    // With the bounds reversed the result is the third argument, 0, for both values. Swapping the
    // bounds into order would have returned 5 for the first one.
    EXPECT_EQ(clampf(5, 10, 0), 0.0f);
    EXPECT_EQ(clampf(-5, 10, 0), 0.0f);
    const CCPoint p = ccpClamp(CCPoint(-3, 30), CCPoint(0, 0), CCPoint(10, 10));
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.y, 10.0f);
}

TEST(PointMath, AnglesOfEqualDirectionsAreExactlyZero)
{
    // Normalised vectors can have a dot product that rounds to slightly above or below 1, where
    // acos gives NaN or a tiny angle. The mixed lengths and signs here provoke such rounding, and
    // the checks demand exactly zero.
    const CCPoint directions[] = {{1, 1}, {3, 4}, {0.3f, 0.2f}, {-5, 2}, {7, 3}, {1e-3f, 1e3f}};
    for (const CCPoint& d : directions)
    {
        EXPECT_EQ(ccpAngle(d, ccpMult(d, 3.5f)), 0.0f) << d.x << "," << d.y;
        EXPECT_EQ(ccpAngleSigned(d, ccpMult(d, 2)), 0.0f) << d.x << "," << d.y;
    }
    EXPECT_NEAR(ccpAngle(CCPoint(1, 0), CCPoint(0, 2)), M_PI / 2, 1e-6);
    // The sign gives the direction of turn: from the y axis to the x axis is clockwise, hence
    // negative.
    EXPECT_NEAR(ccpAngleSigned(CCPoint(0, 1), CCPoint(1, 0)), -M_PI / 2, 1e-6);
    EXPECT_NEAR(ccpAngle(CCPoint(1, 0), CCPoint(-1, 0)), M_PI, 1e-6);
}

TEST(PointMath, LineIntersection)
{
    float s = -1, t = -1;
    // The diagonals cross at (1, 1). The results are fractions along A to B and along C to D, and
    // the crossing lies halfway on both.
    EXPECT_TRUE(ccpLineIntersect(CCPoint(0, 0), CCPoint(2, 2), CCPoint(0, 2), CCPoint(2, 0), &s, &t));
    EXPECT_FLOAT_EQ(s, 0.5f);
    EXPECT_FLOAT_EQ(t, 0.5f);

    struct Case
    {
        CCPoint A, B, C, D;
    };
    const Case failures[] = {
        {{0, 0}, {1, 1}, {0, 1}, {1, 2}}, // parallel
        {{1, 1}, {1, 1}, {0, 1}, {1, 2}}, // A equals B
        {{0, 0}, {1, 1}, {3, 3}, {3, 3}}, // C equals D
    };
    for (const Case& c : failures)
    {
        // Fresh marker values for each case: a refused call must leave both outputs untouched, so
        // 7 and 8 have to survive.
        s = 7;
        t = 8;
        EXPECT_FALSE(ccpLineIntersect(c.A, c.B, c.C, c.D, &s, &t));
        EXPECT_EQ(s, 7.0f);
        EXPECT_EQ(t, 8.0f);
    }
}

TEST(PointMath, VectorOperations)
{
    const CCPoint p(3, 4);
    EXPECT_EQ(ccpLength(p), 5.0f);
    EXPECT_EQ(ccpDistance(p, CCPoint(0, 0)), 5.0f);
    EXPECT_EQ(ccpCross(CCPoint(1, 0), CCPoint(0, 1)), 1.0f);
    // Works like a product of complex numbers: (1 + 2i)(3 + 4i) = (3 - 8) + (4 + 6)i, which is
    // (-5, 10). The length is multiplied as well unless the second vector has length 1.
    const CCPoint rotated = ccpRotate(CCPoint(1, 2), CCPoint(3, 4));
    EXPECT_EQ(rotated.x, -5.0f);
    EXPECT_EQ(rotated.y, 10.0f);
    // Multiplies by the conjugate without dividing by the squared length: x = -5 * 3 + 10 * 4 = 25
    // and y = 10 * 3 + 5 * 4 = 50.
    const CCPoint back = ccpUnrotate(CCPoint(-5, 10), CCPoint(3, 4));
    EXPECT_EQ(back.x, 25.0f); // (1, 2) times |(3, 4)|^2
    EXPECT_EQ(back.y, 50.0f);
    const CCPoint projected = ccpProject(CCPoint(2, 3), CCPoint(1, 0));
    EXPECT_EQ(projected.x, 2.0f);
    EXPECT_EQ(projected.y, 0.0f);
    // Relative to the pivot (1, 1) the point is (1, 0); half a turn makes it (-1, 0), and adding
    // the pivot back gives (0, 1).
    const CCPoint pivoted = ccpRotateByAngle(CCPoint(2, 1), CCPoint(1, 1), static_cast<float>(M_PI));
    EXPECT_NEAR(pivoted.x, 0.0f, 1e-6f);
    EXPECT_NEAR(pivoted.y, 1.0f, 1e-6f);
    const CCPoint mid = ccpLerp(CCPoint(0, 10), CCPoint(10, 0), 0.25f);
    EXPECT_EQ(mid.x, 2.5f);
    EXPECT_EQ(mid.y, 7.5f);
    EXPECT_TRUE(ccpFuzzyEqual(CCPoint(1, 1), CCPoint(1.1f, 0.9f), 0.11f));
    EXPECT_FALSE(ccpFuzzyEqual(CCPoint(1, 1), CCPoint(1.2f, 1), 0.11f));
    // The two perpendiculars of (3, 4) are (-4, 3) counterclockwise and (4, -3) clockwise.
    EXPECT_EQ(ccpPerp(p).x, -4.0f);
    EXPECT_EQ(ccpRPerp(p).y, -3.0f);
    EXPECT_EQ(ccpMidpoint(p, CCPoint(1, 0)).x, 2.0f);
    EXPECT_EQ(ccpNormalize(p).x, 0.6f);
    EXPECT_EQ(ccpToAngle(ccpForAngle(1.0f)), 1.0f);
}

TEST(PointMath, CompOpCallsYBeforeX)
{
    // Static so that the lambda can reach it without a capture, which also keeps the lambda
    // convertible to a plain function pointer. It has to be cleared because it outlives one run of
    // the test.
    static std::vector<float> calls;
    calls.clear();
    const CCPoint result = ccpCompOp(CCPoint(2, 3),
                                     [](float v)
                                     {
                                         calls.push_back(v);
                                         return v * 10;
                                     });
    EXPECT_EQ(calls, (std::vector<float>{3, 2}));
    EXPECT_EQ(result.x, 20.0f);
    EXPECT_EQ(result.y, 30.0f);
}

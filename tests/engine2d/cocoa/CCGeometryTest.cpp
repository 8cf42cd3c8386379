// Rectangle and range tests, and the brace-text readers of sprite-frame plists.
#include <gtest/gtest.h>

#include <cmath>

#include "CCGeometry.h"

using namespace engine2d;

TEST(Rect, EdgesBelongToTheRectangleAndNegativeSizesContainNothing)
{
    const CCRect rect(0, 0, 10, 5);
    EXPECT_TRUE(CCRect::CCRectContainsPoint(rect, CCPoint(10, 5)));
    EXPECT_TRUE(CCRect::CCRectContainsPoint(rect, CCPoint(0, 0)));
    EXPECT_FALSE(CCRect::CCRectContainsPoint(rect, CCPoint(10.001f, 2)));
    // With a width of -10 the right edge lies at -10, left of the origin at 0, and no x can be at
    // least 0 and at most -10.
    EXPECT_FALSE(CCRect::CCRectContainsPoint(CCRect(0, 0, -10, 5), CCPoint(-5, 2)));
    // Comparisons with NaN are false, so the answer is false only if containment is stated as
    // conditions that must hold, not as the absence of a violation.
    EXPECT_FALSE(CCRect::CCRectContainsPoint(rect, CCPoint(NAN, 1)));

    EXPECT_EQ(CCRect::CCRectGetMaxX(rect), 10.0f);
    EXPECT_EQ(CCRect::CCRectGetMidX(rect), 5.0f);
    EXPECT_EQ(CCRect::CCRectGetMidY(rect), 2.5f);
    EXPECT_FALSE(CCPoint::CCPointEqualToPoint(CCPoint(NAN, 0), CCPoint(NAN, 0)));
    EXPECT_TRUE(CCRect::CCRectEqualToRect(CCRectMake(1, 2, 3, 4), CCRect(1, 2, 3, 4)));
    EXPECT_TRUE(CCSize::CCSizeEqualToSize(CCSizeZero, CCSize()));
}

TEST(Rect, TouchingRectanglesIntersect)
{
    const CCRect rect(0, 0, 10, 10);
    // Edges count as part of both rectangles, so an overlap of zero width or of a single point is
    // enough.
    EXPECT_TRUE(CCRect::CCRectIntersectsRect(rect, CCRect(10, 0, 5, 5)));  // shared edge
    EXPECT_TRUE(CCRect::CCRectIntersectsRect(rect, CCRect(10, 10, 5, 5))); // shared corner
    EXPECT_TRUE(CCRect::CCRectIntersectsRect(rect, CCRect(2, 2, 1, 1)));   // inside
    EXPECT_FALSE(CCRect::CCRectIntersectsRect(rect, CCRect(10.5f, 0, 5, 5)));
    // This one spans y from -6 to -1 and so ends just short of the edge at 0.
    EXPECT_FALSE(CCRect::CCRectIntersectsRect(rect, CCRect(0, -6, 5, 5)));
}

TEST(Range, MaxAndContainmentUseUnsignedArithmetic)
{
    // The last location is start + length - 1, so (0, 3) gives 2 and (5, 0) gives 4. For (0, 0)
    // that sum would wrap around to the largest unsigned value, and 0 is expected instead.
    EXPECT_EQ(CCRange::CCRangeGetMax(CCRange(0, 0)), 0u);
    EXPECT_EQ(CCRange::CCRangeGetMax(CCRange(0, 3)), 2u);
    EXPECT_EQ(CCRange::CCRangeGetMax(CCRange(5, 0)), 4u);
    // Covers 2, 3 and 4. The end, 5, is already outside, and locations below the start must not
    // slip in through unsigned wrap-around.
    const CCRange range(2, 3);
    for (unsigned int location : {2u, 3u, 4u})
        EXPECT_TRUE(CCRange::CCRangeContainsLocation(location, range)) << location;
    for (unsigned int location : {0u, 1u, 5u, 0xffffffffu})
        EXPECT_FALSE(CCRange::CCRangeContainsLocation(location, range)) << location;
    EXPECT_FALSE(CCRange::CCRangeContainsLocation(0, CCRange(0, 0)));
    EXPECT_TRUE(CCRange::CCRangeEqualToRange(CCRange(1, 2), CCRange(1, 2)));
}

TEST(BraceText, PointsAndSizes)
{
    struct Case
    {
        const char* text;
        float x, y;
    };
    // Blanks around the numbers and text after the closing brace are accepted. A wrong number of
    // values, a missing brace or nested braces give zero for both values, never just one of them.
    const Case cases[] = {
        {"{3,4}", 3, 4}, {"{ 3 , 4 }", 3, 4}, {"{3.5, -2}xyz", 3.5f, -2},
        {"{a,b}", 0, 0}, {"{3,4,5}", 0, 0},   {"{3,}", 0, 0},
        {"{,4}", 0, 0},  {"3,4", 0, 0},       {"}3,4{", 0, 0},
        {"{}", 0, 0},    {"{{3,4}}", 0, 0},   {"", 0, 0},
        {"{3,4", 0, 0},
    };
    for (const Case& c : cases)
    {
        const CCPoint point = CCPointFromBraceString(c.text);
        EXPECT_EQ(point.x, c.x) << c.text;
        EXPECT_EQ(point.y, c.y) << c.text;
        // The same text goes through the size reader, so both readers must accept and refuse the
        // same forms.
        const CCSize size = CCSizeFromBraceString(c.text);
        EXPECT_EQ(size.width, c.x) << c.text;
        EXPECT_EQ(size.height, c.y) << c.text;
    }
    EXPECT_TRUE(CCPoint::CCPointEqualToPoint(CCPointFromBraceString(nullptr), CCPointZero));
    EXPECT_TRUE(CCSize::CCSizeEqualToSize(CCSizeFromBraceString(nullptr), CCSizeZero));
}

TEST(BraceText, Rectangles)
{
    struct Case
    {
        const char* text;
        CCRect rect;
    };
    // A malformed text gives the whole zero rectangle: in "{{1,2},{3}}" the readable point is
    // dropped along with the incomplete size.
    const Case cases[] = {
        {"{{1,2},{3,4}}", CCRect(1, 2, 3, 4)},
        {"{{-1.5, 2}, {30,40}} trailing", CCRect(-1.5f, 2, 30, 40)},
        {"{{1,2},{3,4}", CCRectZero}, // third closing brace missing
        {"{{1,2}{3,4}}", CCRectZero}, // no comma after the point
        {"{{1,2,3},{3,4}}", CCRectZero},
        {"{{1,2},{3}}", CCRectZero},
        {"1,2,3,4", CCRectZero},
        {"", CCRectZero},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(CCRect::CCRectEqualToRect(CCRectFromBraceString(c.text), c.rect)) << c.text;
    // Null is treated like unreadable text and gives the zero rectangle.
    EXPECT_TRUE(CCRect::CCRectEqualToRect(CCRectFromBraceString(nullptr), CCRectZero));
}

// Float points, sizes and rectangles, the index range, and the readers of their brace texts.
#ifndef ENGINE2D_CC_GEOMETRY_H
#define ENGINE2D_CC_GEOMETRY_H

namespace engine2d
{

class CCPoint
{
  public:
    float x;
    float y;

    constexpr CCPoint() : x(0), y(0) {}
    constexpr CCPoint(float fx, float fy) : x(fx), y(fy) {}

    static bool CCPointEqualToPoint(const CCPoint& point1, const CCPoint& point2)
    {
        return point1.x == point2.x && point1.y == point2.y;
    }
};

class CCSize
{
  public:
    float width;
    float height;

    constexpr CCSize() : width(0), height(0) {}
    constexpr CCSize(float fWidth, float fHeight) : width(fWidth), height(fHeight) {}

    static bool CCSizeEqualToSize(const CCSize& size1, const CCSize& size2)
    {
        return size1.width == size2.width && size1.height == size2.height;
    }
};

// Sizes are kept as given: a negative width or height is not normalised.
class CCRect
{
  public:
    CCPoint origin;
    CCSize size;

    constexpr CCRect() {}
    constexpr CCRect(float fx, float fy, float fWidth, float fHeight) : origin(fx, fy), size(fWidth, fHeight)
    {
    }

    static float CCRectGetMinX(const CCRect& rect) { return rect.origin.x; }
    static float CCRectGetMaxX(const CCRect& rect) { return rect.origin.x + rect.size.width; }
    static float CCRectGetMidX(const CCRect& rect) { return rect.origin.x + rect.size.width / 2.0f; }
    static float CCRectGetMinY(const CCRect& rect) { return rect.origin.y; }
    static float CCRectGetMaxY(const CCRect& rect) { return rect.origin.y + rect.size.height; }
    static float CCRectGetMidY(const CCRect& rect) { return rect.origin.y + rect.size.height / 2.0f; }

    static bool CCRectEqualToRect(const CCRect& rect1, const CCRect& rect2)
    {
        return CCPoint::CCPointEqualToPoint(rect1.origin, rect2.origin) &&
               CCSize::CCSizeEqualToSize(rect1.size, rect2.size);
    }

    // All four edges belong to the rectangle.
    static bool CCRectContainsPoint(const CCRect& rect, const CCPoint& point)
    {
        return point.x >= CCRectGetMinX(rect) && point.x <= CCRectGetMaxX(rect) &&
               point.y >= CCRectGetMinY(rect) && point.y <= CCRectGetMaxY(rect);
    }

    // Rectangles that only touch intersect.
    static bool CCRectIntersectsRect(const CCRect& rectA, const CCRect& rectB)
    {
        return !(CCRectGetMaxX(rectA) < CCRectGetMinX(rectB) || CCRectGetMaxX(rectB) < CCRectGetMinX(rectA) ||
                 CCRectGetMaxY(rectA) < CCRectGetMinY(rectB) || CCRectGetMaxY(rectB) < CCRectGetMinY(rectA));
    }
};

// A run of indices (used by list views); all arithmetic is unsigned 32-bit.
class CCRange
{
  public:
    unsigned int location;
    unsigned int length;

    constexpr CCRange() : location(0), length(0) {}
    constexpr CCRange(unsigned int uLocation, unsigned int uLength) : location(uLocation), length(uLength) {}

    static bool CCRangeEqualToRange(const CCRange& range1, const CCRange& range2)
    {
        return range1.location == range2.location && range1.length == range2.length;
    }

    static unsigned int CCRangeGetMax(const CCRange& range)
    {
        if (range.location == 0 && range.length == 0)
            return 0;
        return range.location + range.length - 1;
    }

    // A location below the range wraps around and is not contained.
    static bool CCRangeContainsLocation(unsigned int uLocation, const CCRange& range)
    {
        return uLocation - range.location < range.length;
    }
};

inline constexpr CCPoint CCPointZero(0, 0);
inline constexpr CCSize CCSizeZero(0, 0);
inline constexpr CCRect CCRectZero(0, 0, 0, 0);

inline CCPoint CCPointMake(float x, float y)
{
    return CCPoint(x, y);
}
inline CCSize CCSizeMake(float width, float height)
{
    return CCSize(width, height);
}
inline CCRect CCRectMake(float x, float y, float width, float height)
{
    return CCRect(x, y, width, height);
}

// Readers of "{x,y}", "{w,h}" and "{{x,y},{w,h}}"; malformed text gives the zero value.
CCPoint CCPointFromBraceString(const char* pszContent);
CCSize CCSizeFromBraceString(const char* pszContent);
CCRect CCRectFromBraceString(const char* pszContent);

} // namespace engine2d

#endif

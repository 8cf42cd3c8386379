// Rectangles between points and texture pixels, by the director's content scale factor.
#ifndef ENGINE2D_SPRITE_SCALE_H
#define ENGINE2D_SPRITE_SCALE_H

#include "CCDirector.h"
#include "CCGeometry.h"

namespace engine2d
{

// Asked several times for every new sprite: the director, a static object, is looked up once.
inline float spriteContentScale()
{
    static CCDirector* const s_pDirector = CCDirector::sharedDirector();
    return s_pDirector->getContentScaleFactor();
}

// A scale of 1 (the usual one) changes no bit: the rectangle is handed back as it is.
inline CCRect rectPointsToPixels(const CCRect& rect)
{
    const float s = spriteContentScale();
    if (s == 1.0f)
        return rect;
    return CCRect(rect.origin.x * s, rect.origin.y * s, rect.size.width * s, rect.size.height * s);
}

inline CCRect rectPixelsToPoints(const CCRect& rect)
{
    const float s = spriteContentScale();
    if (s == 1.0f)
        return rect;
    return CCRect(rect.origin.x / s, rect.origin.y / s, rect.size.width / s, rect.size.height / s);
}

} // namespace engine2d

#endif

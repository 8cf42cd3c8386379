// Rectangles between points and texture pixels, by the director's content scale factor.
#ifndef ENGINE2D_SPRITE_SCALE_H
#define ENGINE2D_SPRITE_SCALE_H

#include "CCDirector.h"
#include "CCGeometry.h"

namespace engine2d
{

inline float spriteContentScale()
{
    return CCDirector::sharedDirector()->getContentScaleFactor();
}

inline CCRect rectPointsToPixels(const CCRect& rect)
{
    const float s = spriteContentScale();
    return CCRect(rect.origin.x * s, rect.origin.y * s, rect.size.width * s, rect.size.height * s);
}

inline CCRect rectPixelsToPoints(const CCRect& rect)
{
    const float s = spriteContentScale();
    return CCRect(rect.origin.x / s, rect.origin.y / s, rect.size.width / s, rect.size.height / s);
}

} // namespace engine2d

#endif

// The director: the engine's running state (scenes, frames, window sizes, projection).
#ifndef ENGINE2D_CCDIRECTOR_H
#define ENGINE2D_CCDIRECTOR_H

#include "CCGeometry.h"
#include "CCObject.h"

namespace engine2d {

// What nodes, scenes and cameras use of the director; the rest comes with the frame loop.
class CCDirector : public CCObject
{
public:
    static CCDirector* sharedDirector();

    // The window size in points and in pixels.
    CCSize getWinSize();
    CCSize getWinSizeInPixels();
    // Pixels per point.
    float getContentScaleFactor();

    // Between view coordinates (origin top left) and GL coordinates (origin bottom left).
    CCPoint convertToGL(const CCPoint& point);
    CCPoint convertToUI(const CCPoint& point);
};

} // namespace engine2d

#endif

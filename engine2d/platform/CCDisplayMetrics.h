// What the director tells the platform layer about the picture: its content scale factor and its window
// size. The path resolution and the image loader read them here instead of asking the director.
#ifndef ENGINE2D_PLATFORM_DISPLAY_METRICS_H
#define ENGINE2D_PLATFORM_DISPLAY_METRICS_H

#include "CCGeometry.h"

namespace engine2d
{
namespace platform
{

// 1 until the director sets it.
float contentScaleFactor();
void setContentScaleFactor(float fScaleFactor);

// The director's window size (its getWinSize); zero until the director sets it.
CCSize winSize();
void setWinSize(const CCSize& size);

} // namespace platform
} // namespace engine2d

#endif

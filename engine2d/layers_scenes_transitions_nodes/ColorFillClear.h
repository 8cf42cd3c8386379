// Opaque one-colour quads that cover the whole viewport, drawn as a clear of their colour.
#ifndef ENGINE2D_LAYERS_COLOR_FILL_CLEAR_H
#define ENGINE2D_LAYERS_COLOR_FILL_CLEAR_H

#include "ccTypes.h"

namespace engine2d
{

namespace ColorFillClear
{

// Clears the viewport to the quad's colour when that leaves the pixels (and depth) the quad's draw would:
// one opaque colour, a blend function whose result is the source, no state that a draw obeys and a clear
// ignores, the quad under GL's matrices covering the whole viewport, and under a depth test nothing drawn
// since the frame's clear (FrameDraws). False, nothing done, otherwise; a fill counts as a draw of the frame.
// pOwnBlend is the blend function the draw would set, or null where it draws with GL's.
bool fill(const ccVertex2F vertices[4], const ccColor4B colors[4], const ccBlendFunc* pOwnBlend);

// Off, every quad is drawn (tests compare both).
void setEnabled(bool bEnabled);

} // namespace ColorFillClear

} // namespace engine2d

#endif

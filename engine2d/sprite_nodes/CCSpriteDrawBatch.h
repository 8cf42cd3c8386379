// Plain sprites drawn by the node walk, their quads moved on the CPU and kept for one GL draw.
#ifndef ENGINE2D_SPRITE_NODES_CCSPRITE_DRAW_BATCH_H
#define ENGINE2D_SPRITE_NODES_CCSPRITE_DRAW_BATCH_H

#include <GL/gl.h>

namespace engine2d
{

struct ccBlendFunc;
struct ccV3F_C4B_T2F_Quad;

namespace SpriteDrawBatch
{

// The blend function of premultiplied textures, which GL has between draws.
extern const ccBlendFunc kDefaultBlend;

// Keeps the quad moved by the column-major model-view matrix, after drawing what was kept for another texture
// or blend function. False, nothing kept, when batching is off or the matrix is not affine.
bool add(GLuint texture, const ccBlendFunc& blend, const ccV3F_C4B_T2F_Quad& quad, const GLfloat* matrix);

// Draws what is kept, in the order it came, and leaves GL's model-view matrix as it was. Whatever draws or
// changes GL state between sprites calls this first.
void flush();

// Off, every sprite draws on its own (tests compare both).
void setEnabled(bool bEnabled);

} // namespace SpriteDrawBatch

} // namespace engine2d

#endif

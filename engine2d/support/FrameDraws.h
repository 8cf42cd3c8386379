// Whether anything has drawn into the frame since the director's clear, as the draws tell it: the engine's
// GL draws go through drawArrays and drawElements here, and the node walk counts every node's draw but
// those of the classes that say they draw nothing (CCNode::drawsNothing). Code that draws with GL outside
// a node's draw calls noteDrawn.
// GL's thread only.
#ifndef ENGINE2D_SUPPORT_FRAME_DRAWS_H
#define ENGINE2D_SUPPORT_FRAME_DRAWS_H

#include <GL/gl.h>

namespace engine2d
{

namespace FrameDraws
{

// What the frame's clear left.
struct FrameClear
{
    GLint framebuffer;
    GLdouble depth;
    // The clear set every pixel's depth: no scissor, depth writes on.
    bool bDepthEverywhere;
};

// Right after the director's clear of the frame (colour and depth) in GL's current state.
void noteCleared();

// Set by every note of a draw, cleared by noteCleared; in the header, so that the walk's note is one store.
inline bool s_bDrawnSinceClear = true;

inline void noteDrawn()
{
    s_bDrawnSinceClear = true;
}

// The frame's clear while nothing has drawn since; null once something has.
const FrameClear* clearWithNothingDrawn();

void drawArrays(GLenum mode, GLint first, GLsizei count);
void drawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid* pIndices);

} // namespace FrameDraws

} // namespace engine2d

#endif

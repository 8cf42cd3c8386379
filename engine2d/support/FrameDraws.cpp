// The frame's clear and the draws since.
#include "support/FrameDraws.h"

namespace engine2d
{

namespace FrameDraws
{

namespace
{

// Filled by noteCleared and handed out by address, so a pointer a caller keeps shows the values of
// the next clear too.
FrameClear s_clear;

} // namespace

void noteCleared()
{
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &s_clear.framebuffer);
    glGetDoublev(GL_DEPTH_CLEAR_VALUE, &s_clear.depth);
    GLboolean bDepthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &bDepthWrites);
    s_clear.bDepthEverywhere = bDepthWrites && !glIsEnabled(GL_SCISSOR_TEST);
    s_bDrawnSinceClear = false;
}

const FrameClear* clearWithNothingDrawn()
{
    // The flag starts true, so this answers null until the first noteCleared and the still zeroed
    // s_clear is not handed out.
    return s_bDrawnSinceClear ? nullptr : &s_clear;
}

void drawArrays(GLenum mode, GLint first, GLsizei count)
{
    glDrawArrays(mode, first, count);
    noteDrawn();
}

void drawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid* pIndices)
{
    glDrawElements(mode, count, type, pIndices);
    noteDrawn();
}

} // namespace FrameDraws

} // namespace engine2d

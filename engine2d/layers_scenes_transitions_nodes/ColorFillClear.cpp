// A clear in place of a quad's draw: llvmpipe compiles a pipeline for a context's first draws, a clear
// needs none, and it is the fastest fill this driver has.
#include "layers_scenes_transitions_nodes/ColorFillClear.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "support/FrameDraws.h"

namespace engine2d
{

namespace ColorFillClear
{

namespace
{

bool s_bEnabled = true;

// What a draw obeys and a clear ignores (a flat, untextured quad draws through none of them unchanged).
const GLenum kDrawOnlyStates[] = {
    GL_STENCIL_TEST,    GL_ALPHA_TEST,  GL_COLOR_LOGIC_OP,  GL_FOG,
    GL_LIGHTING,        GL_CULL_FACE,   GL_POLYGON_STIPPLE, GL_POLYGON_OFFSET_FILL,
    GL_CLIP_PLANE0,     GL_CLIP_PLANE1, GL_CLIP_PLANE2,     GL_CLIP_PLANE3,
    GL_CLIP_PLANE4,     GL_CLIP_PLANE5, GL_COLOR_SUM,       GL_SAMPLE_ALPHA_TO_COVERAGE,
    GL_SAMPLE_COVERAGE, GL_TEXTURE_1D,  GL_TEXTURE_3D,      GL_TEXTURE_CUBE_MAP};

// Pixel centres lie half a pixel inside the viewport's edges: a corner this far inside must be covered.
const double kCoverInset = 0.25;
// Depths closer than this may round to the same stored value.
const double kDepthSlack = 1e-6;

struct WindowPoint
{
    double x, y, z;
};

// The window state a quad's draw goes through.
struct Target
{
    GLint viewport[4];
    GLdouble depthRange[2];
    GLdouble matrix[16]; // projection × model-view, column-major
};

bool isEnabled(GLenum state)
{
    return glIsEnabled(state) == GL_TRUE;
}

bool plainPipeline()
{
    for (GLenum state : kDrawOnlyStates)
    {
        if (isEnabled(state))
            return false;
    }
    GLint polygonModes[2] = {0, 0};
    GLint program = 0;
    GLint activeTexture = 0;
    glGetIntegerv(GL_POLYGON_MODE, polygonModes);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
    // The quad takes its corners' colours from the arrays; without them it draws GL's current colour.
    return polygonModes[0] == GL_FILL && polygonModes[1] == GL_FILL && program == 0 &&
           activeTexture == GL_TEXTURE0 && isEnabled(GL_VERTEX_ARRAY) && isEnabled(GL_COLOR_ARRAY);
}

bool oneOpaqueColor(const ccColor4B colors[4])
{
    for (int corner = 0; corner < 4; ++corner)
    {
        const ccColor4B& c = colors[corner];
        if (c.a != 255 || c.r != colors[0].r || c.g != colors[0].g || c.b != colors[0].b)
            return false;
    }
    return true;
}

// At source alpha 1 the factor is one (for the source) or zero (for the destination).
bool isOneAtOpaque(GLint factor)
{
    return factor == GL_ONE || factor == GL_SRC_ALPHA;
}

bool isZeroAtOpaque(GLint factor)
{
    return factor == GL_ZERO || factor == GL_ONE_MINUS_SRC_ALPHA;
}

bool blendGivesSource(const ccBlendFunc* pOwnBlend)
{
    if (!isEnabled(GL_BLEND))
        return true;
    GLint equations[2] = {0, 0};
    glGetIntegerv(GL_BLEND_EQUATION_RGB, &equations[0]);
    glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &equations[1]);
    // Source and destination factors of colour, then of alpha.
    GLint factors[4] = {0, 0, 0, 0};
    if (pOwnBlend)
    {
        factors[0] = factors[2] = static_cast<GLint>(pOwnBlend->src);
        factors[1] = factors[3] = static_cast<GLint>(pOwnBlend->dst);
    }
    else
    {
        const GLenum names[4] = {GL_BLEND_SRC_RGB, GL_BLEND_DST_RGB, GL_BLEND_SRC_ALPHA, GL_BLEND_DST_ALPHA};
        for (int i = 0; i < 4; ++i)
            glGetIntegerv(names[i], &factors[i]);
    }
    return equations[0] == GL_FUNC_ADD && equations[1] == GL_FUNC_ADD && isOneAtOpaque(factors[0]) &&
           isOneAtOpaque(factors[2]) && isZeroAtOpaque(factors[1]) && isZeroAtOpaque(factors[3]);
}

Target currentTarget()
{
    Target target;
    GLdouble projection[16], modelview[16];
    glGetIntegerv(GL_VIEWPORT, target.viewport);
    glGetDoublev(GL_DEPTH_RANGE, target.depthRange);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    for (int column = 0; column < 4; ++column)
    {
        for (int row = 0; row < 4; ++row)
        {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += projection[k * 4 + row] * modelview[column * 4 + k];
            target.matrix[column * 4 + row] = sum;
        }
    }
    return target;
}

// The corner in window coordinates; false when it lies behind the eye or outside the depth range, where
// GL clips the quad.
bool toWindow(const Target& target, const ccVertex2F& vertex, WindowPoint* pPoint)
{
    const GLdouble* m = target.matrix;
    double clip[4];
    for (int row = 0; row < 4; ++row)
        clip[row] = m[row] * vertex.x + m[4 + row] * vertex.y + m[12 + row];
    if (!(clip[3] > 0.0) || std::fabs(clip[2]) > clip[3])
        return false;
    const GLint* v = target.viewport;
    const double nearDepth = target.depthRange[0], farDepth = target.depthRange[1];
    pPoint->x = v[0] + (clip[0] / clip[3] + 1.0) * v[2] / 2.0;
    pPoint->y = v[1] + (clip[1] / clip[3] + 1.0) * v[3] / 2.0;
    pPoint->z = nearDepth + (clip[2] / clip[3] + 1.0) * (farDepth - nearDepth) / 2.0;
    return true;
}

double cross(const WindowPoint& a, const WindowPoint& b, double x, double y)
{
    return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
}

// The corners in strip order (bottom left, bottom right, top left, top right) make a convex quad under a
// projection that keeps them in front of the eye: it covers the viewport when it holds its four corners.
bool coversViewport(const WindowPoint corners[4], const GLint* viewport)
{
    const WindowPoint* ring[4] = {&corners[0], &corners[1], &corners[3], &corners[2]};
    const double left = viewport[0] + kCoverInset, right = viewport[0] + viewport[2] - kCoverInset;
    const double bottom = viewport[1] + kCoverInset, top = viewport[1] + viewport[3] - kCoverInset;
    const double points[4][2] = {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
    int positive = 0, negative = 0;
    for (int edge = 0; edge < 4; ++edge)
    {
        for (const auto& point : points)
        {
            const double side = cross(*ring[edge], *ring[(edge + 1) % 4], point[0], point[1]);
            positive += side > 0.0;
            negative += side < 0.0;
        }
    }
    return positive == 16 || negative == 16;
}

// The depth the frame's clear left everywhere in this framebuffer, where nothing has drawn since; null else.
const GLdouble* freshDepth()
{
    const FrameDraws::FrameClear* pClear = FrameDraws::clearWithNothingDrawn();
    if (!pClear || !pClear->bDepthEverywhere)
        return nullptr;
    GLint framebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    return framebuffer == pClear->framebuffer ? &pClear->depth : nullptr;
}

bool depthPasses(GLint function, double depth, double stored)
{
    switch (function)
    {
    case GL_ALWAYS:
        return true;
    case GL_LESS:
    case GL_LEQUAL:
        return depth < stored - kDepthSlack;
    case GL_GREATER:
    case GL_GEQUAL:
        return depth > stored + kDepthSlack;
    default:
        return false;
    }
}

// Whether the quad's depth test passes at every pixel, and the depth the clear then writes (none: -1). A
// draw without a depth buffer or with the test off writes none; with it, the quad must lie flat in depth
// and the buffer hold only the frame clear's value.
bool depthAllows(const WindowPoint corners[4], double* pWrittenDepth)
{
    *pWrittenDepth = -1.0;
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    if (!isEnabled(GL_DEPTH_TEST) || depthBits == 0)
        return true;
    for (int corner = 1; corner < 4; ++corner)
    {
        if (std::fabs(corners[corner].z - corners[0].z) > kDepthSlack)
            return false;
    }
    const GLdouble* pStored = freshDepth();
    if (!pStored)
        return false;
    GLint function = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &function);
    if (!depthPasses(function, corners[0].z, *pStored))
        return false;
    GLboolean bWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &bWrites);
    if (bWrites)
        *pWrittenDepth = corners[0].z;
    return true;
}

// Clears what the quad's draw reaches: the viewport, inside the scissor box where the test is on.
void clearViewport(const GLint* viewport, const ccColor4B& color, double writtenDepth)
{
    GLfloat savedColor[4];
    GLdouble savedDepth = 1.0;
    GLint savedBox[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, savedColor);
    glGetDoublev(GL_DEPTH_CLEAR_VALUE, &savedDepth);
    glGetIntegerv(GL_SCISSOR_BOX, savedBox);
    const bool bScissored = isEnabled(GL_SCISSOR_TEST);

    GLint left = viewport[0], bottom = viewport[1];
    GLint right = viewport[0] + viewport[2], top = viewport[1] + viewport[3];
    if (bScissored)
    {
        left = std::max(left, savedBox[0]);
        bottom = std::max(bottom, savedBox[1]);
        right = std::min(right, savedBox[0] + savedBox[2]);
        top = std::min(top, savedBox[1] + savedBox[3]);
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(left, bottom, std::max(0, right - left), std::max(0, top - bottom));
    glClearColor(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, 1.0f);
    GLbitfield buffers = GL_COLOR_BUFFER_BIT;
    if (writtenDepth >= 0.0)
    {
        glClearDepth(writtenDepth);
        buffers |= GL_DEPTH_BUFFER_BIT;
    }
    glClear(buffers);

    glClearColor(savedColor[0], savedColor[1], savedColor[2], savedColor[3]);
    glClearDepth(savedDepth);
    glScissor(savedBox[0], savedBox[1], savedBox[2], savedBox[3]);
    if (!bScissored)
        glDisable(GL_SCISSOR_TEST);
}

} // namespace

bool fill(const ccVertex2F vertices[4], const ccColor4B colors[4], const ccBlendFunc* pOwnBlend)
{
    if (!s_bEnabled || !oneOpaqueColor(colors))
        return false;
    const Target target = currentTarget();
    WindowPoint corners[4];
    for (int corner = 0; corner < 4; ++corner)
    {
        if (!toWindow(target, vertices[corner], &corners[corner]))
            return false;
    }
    double writtenDepth = -1.0;
    if (!coversViewport(corners, target.viewport) || !blendGivesSource(pOwnBlend) || !plainPipeline() ||
        !depthAllows(corners, &writtenDepth))
        return false;
    clearViewport(target.viewport, colors[0], writtenDepth);
    FrameDraws::noteDrawn();
    return true;
}

void setEnabled(bool bEnabled)
{
    s_bEnabled = bEnabled;
}

} // namespace ColorFillClear

} // namespace engine2d

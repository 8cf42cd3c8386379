// Drawing primitives: vertices built in pixels and drawn at once with fixed-function GL.
#include "CCDrawingPrimitives.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include <GL/gl.h>

#include "CCDirector.h"
#include "ccMacros.h"
#include "ccTypes.h"
#include "support/FrameDraws.h"

namespace engine2d
{

namespace
{

static_assert(sizeof(CCPoint) == sizeof(ccVertex2F), "a point array is a packed vertex array");

float contentScaleFactor()
{
    return CCDirector::sharedDirector()->getContentScaleFactor();
}

// The vertex count of a call, or 0 when the call draws nothing. Counts come from scripts, so they are
// bounded before anything is allocated or drawn.
size_t vertexCount(long long nCount, long long nExtra)
{
    if (nCount < 1)
        return 0;
    long long nVertices = nCount + nExtra;
    if (!CC_CHECK(nVertices <= static_cast<long long>(kCCDrawMaxVertices)))
        return 0;
    return static_cast<size_t>(nVertices);
}

// Untextured and in the current colour; the engine's default client arrays and texturing come back after.
void drawVertices(GLenum mode, const void* pVertices, size_t uCount)
{
    glDisable(GL_TEXTURE_2D);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, pVertices);
    FrameDraws::drawArrays(mode, 0, static_cast<GLsizei>(uCount));
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_TEXTURE_2D);
}

ccVertex2F scaled(CCPoint point, float s)
{
    return vertex2(point.x * s, point.y * s);
}

// The caller's points as they are at scale 1, else a scaled copy.
void drawPoints(GLenum mode, const CCPoint* pPoints, size_t uCount)
{
    if (!CC_CHECK(pPoints != nullptr))
        return;
    float s = contentScaleFactor();
    if (s == 1.0f)
    {
        drawVertices(mode, pPoints, uCount);
        return;
    }
    std::vector<ccVertex2F> vertices(uCount);
    for (size_t i = 0; i < uCount; ++i)
        vertices[i] = scaled(pPoints[i], s);
    drawVertices(mode, vertices.data(), uCount);
}

// segments + 1 points: the curve at t = 0, 1/segments, ... (t summed in float steps), then the
// destination itself.
template <class Curve> void drawCurve(int segments, CCPoint destination, Curve curveAt)
{
    size_t uCount = vertexCount(segments, 1);
    if (uCount == 0)
        return;
    float s = contentScaleFactor();
    const float step = 1.0f / static_cast<float>(segments);
    std::vector<ccVertex2F> vertices(uCount);
    float t = 0.0f;
    for (size_t i = 0; i + 1 < uCount; ++i)
    {
        vertices[i] = scaled(curveAt(t), s);
        t += step;
    }
    vertices[uCount - 1] = scaled(destination, s);
    drawVertices(GL_LINE_STRIP, vertices.data(), uCount);
}

} // namespace

void ccDrawPoint(CCPoint point)
{
    ccVertex2F vertex = scaled(point, contentScaleFactor());
    drawVertices(GL_POINTS, &vertex, 1);
}

void ccDrawPoints(const CCPoint* points, unsigned int numberOfPoints)
{
    if (size_t uCount = vertexCount(numberOfPoints, 0))
        drawPoints(GL_POINTS, points, uCount);
}

void ccDrawLine(CCPoint origin, CCPoint destination)
{
    float s = contentScaleFactor();
    ccVertex2F vertices[2] = {scaled(origin, s), scaled(destination, s)};
    drawVertices(GL_LINES, vertices, 2);
}

void ccDrawPoly(const CCPoint* poli, int numberOfPoints, bool closePolygon)
{
    if (size_t uCount = vertexCount(numberOfPoints, 0))
        drawPoints(closePolygon ? GL_LINE_LOOP : GL_LINE_STRIP, poli, uCount);
}

// segments + 1 rim points (the last on the first), then the centre when asked for.
void ccDrawCircle(CCPoint center, float radius, float angle, int segments, bool drawLineToCenter)
{
    size_t uCount = vertexCount(segments, drawLineToCenter ? 2 : 1);
    if (uCount == 0)
        return;
    float s = contentScaleFactor();
    const float coef = 6.2831855f / static_cast<float>(segments);
    std::vector<ccVertex2F> vertices(uCount);
    for (int i = 0; i <= segments; ++i)
    {
        float r = coef * static_cast<float>(i) + angle;
        vertices[i] = scaled(CCPoint(radius * cosf(r) + center.x, radius * sinf(r) + center.y), s);
    }
    if (drawLineToCenter)
        vertices[uCount - 1] = scaled(center, s);
    drawVertices(GL_LINE_STRIP, vertices.data(), uCount);
}

void ccDrawQuadBezier(CCPoint origin, CCPoint control, CCPoint destination, int segments)
{
    drawCurve(segments, destination,
              [&](float t)
              {
                  float a = (1 - t) * (1 - t), b = 2.0f * (1 - t) * t, c = t * t;
                  return CCPoint(a * origin.x + b * control.x + c * destination.x,
                                 a * origin.y + b * control.y + c * destination.y);
              });
}

void ccDrawCubicBezier(CCPoint origin, CCPoint control1, CCPoint control2, CCPoint destination, int segments)
{
    drawCurve(segments, destination,
              [&](float t)
              {
                  float a = powf(1 - t, 3), b = 3.0f * (1 - t) * (1 - t) * t, c = 3.0f * (1 - t) * t * t,
                        d = t * t * t;
                  return CCPoint(a * origin.x + b * control1.x + c * control2.x + d * destination.x,
                                 a * origin.y + b * control1.y + c * control2.y + d * destination.y);
              });
}

} // namespace engine2d

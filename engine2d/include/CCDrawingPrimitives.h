// Immediate drawing of points, lines, polygons, circles and Bezier curves in the current colour.
#ifndef ENGINE2D_CCDRAWINGPRIMITIVES_H
#define ENGINE2D_CCDRAWINGPRIMITIVES_H

#include "CCGeometry.h"

namespace engine2d
{

// Coordinates are in points; the director's content scale factor turns them into pixels. The caller sets the
// colour, line width and point size. A count below 1 or above kCCDrawMaxVertices draws nothing.
constexpr unsigned int kCCDrawMaxVertices = 1u << 20;

void ccDrawPoint(CCPoint point);
// points holds at least numberOfPoints points.
void ccDrawPoints(const CCPoint* points, unsigned int numberOfPoints);
void ccDrawLine(CCPoint origin, CCPoint destination);
// poli holds at least numberOfPoints points; a closed polygon joins the last point to the first.
void ccDrawPoly(const CCPoint* poli, int numberOfPoints, bool closePolygon);
// The rim starts at angle (radians) and makes a full turn in segments steps.
void ccDrawCircle(CCPoint center, float radius, float angle, int segments, bool drawLineToCenter);
void ccDrawQuadBezier(CCPoint origin, CCPoint control, CCPoint destination, int segments);
void ccDrawCubicBezier(CCPoint origin, CCPoint control1, CCPoint control2, CCPoint destination, int segments);

} // namespace engine2d

#endif

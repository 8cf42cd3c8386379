// Hand-written rows of the drawing function bindings: a point list from a script is one point or none.
#ifndef ENGINE2D_CCDRAWINGPRIMITIVES_SCRIPT_H
#define ENGINE2D_CCDRAWINGPRIMITIVES_SCRIPT_H

#include "CCDrawingPrimitives.h"
#include "ScriptApiSupport.h"

namespace engine2d_script
{

// What the engine may read from a script's point list.
inline bool hasScriptPoint(const engine2d::CCPoint* points, long long count)
{
    return points && count > 0;
}

inline void drawPoints(const engine2d::CCPoint* points, unsigned int numberOfPoints)
{
    if (hasScriptPoint(points, numberOfPoints))
        engine2d::ccDrawPoints(points, 1);
}

inline void drawPoly(const engine2d::CCPoint* vertices, int numberOfVertices, bool closePolygon)
{
    if (hasScriptPoint(vertices, numberOfVertices))
        engine2d::ccDrawPoly(vertices, 1, closePolygon);
}

} // namespace engine2d_script

#endif

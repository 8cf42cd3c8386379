// Hand-written rows of the point functions: the line intersection gives its parameters back as results.
#ifndef ENGINE2D_CCPOINTEXTENSION_SCRIPT_H
#define ENGINE2D_CCPOINTEXTENSION_SCRIPT_H

#include "CCPointExtension.h"

namespace engine2d_script
{

// On a miss s and t keep the values the script passed.
inline bool pointLineIntersect(const engine2d::CCPoint& A, const engine2d::CCPoint& B,
                               const engine2d::CCPoint& C, const engine2d::CCPoint& D, float& s, float& t)
{
    return engine2d::ccpLineIntersect(A, B, C, D, &s, &t);
}

} // namespace engine2d_script

#endif

// Hand-written rows of the parallax node's script bindings.
#ifndef ENGINE2D_CCPARALLAXNODE_SCRIPT_H
#define ENGINE2D_CCPARALLAXNODE_SCRIPT_H

#include "CCCommon.h"
#include "CCParallaxNode.h"
#include "ScriptApiSupport.h"

namespace engine2d_script
{

// The node frees its array and walks it on every visit: a script may only hand back the node's own array,
// which changes nothing. Another node's array, or none, would be freed twice or lost.
inline void parallaxSetArray(engine2d::CCParallaxNode* self, engine2d::_ccArray* pArray)
{
    if (pArray != self->getParallaxArray())
        engine2d::CCLogMessage("CCParallaxNode:setParallaxArray: refused an array other than the node's own");
}

} // namespace engine2d_script

#endif

// Hand-written rows of the CCNode script bindings.
#ifndef ENGINE2D_CCNODE_SCRIPT_H
#define ENGINE2D_CCNODE_SCRIPT_H

#include "CCMutableArray.h"
#include "CCNode.h"
#include "CCTouch.h"
#include "ScriptApiSupport.h"
#include "ccMacros.h"

// Type names of the bindings that carry no namespace: the transform, and the children array, which the
// script API names after the node array it stands for (scripts view it as a CCArray).
using engine2d::CCAffineTransform;
using engine2d::CCMutableArray;

namespace engine2d_script
{

// The node's SelectorProtocol retain and release act on the node: they count as the script's own
// references.
inline void nodeSelectorRetain(engine2d::CCNode* self)
{
    keepThroughPart(self, &engine2d::CCNode::selectorProtocolRetain);
}

inline void nodeSelectorRelease(engine2d::CCNode* self, lua_State* L)
{
    dropThroughPart(L, self, &engine2d::CCNode::selectorProtocolRelease, "selectorProtocolRelease");
}

// The engine's walks up the parents trust them as addChild does: no loop, no deeper than a tree may be.
inline void nodeSetParent(engine2d::CCNode* self, engine2d::CCNode* pParent)
{
    if (!pParent || pParent->canTakeChild(self))
        self->setParent(pParent);
}

// The engine reads the touch without a check.
inline engine2d::CCPoint nodeTouchToNodeSpace(engine2d::CCNode* self, engine2d::CCTouch* pTouch)
{
    if (!CC_CHECK(pTouch != NULL))
        return engine2d::CCPointZero;
    return self->convertTouchToNodeSpace(pTouch);
}

inline engine2d::CCPoint nodeTouchToNodeSpaceAR(engine2d::CCNode* self, engine2d::CCTouch* pTouch)
{
    if (!CC_CHECK(pTouch != NULL))
        return engine2d::CCPointZero;
    return self->convertTouchToNodeSpaceAR(pTouch);
}

// The interface parts of a node live as long as the node.
inline engine2d::CCRGBAProtocol* nodeRGBAPart(engine2d::CCNode* self)
{
    engine2d::CCRGBAProtocol* pPart = self->convertToRGBAProtocol();
    if (pPart)
        noteInterior(ownerAddress(self), pPart);
    return pPart;
}

inline engine2d::CCLabelProtocol* nodeLabelPart(engine2d::CCNode* self)
{
    engine2d::CCLabelProtocol* pPart = self->convertToLabelProtocol();
    if (pPart)
        noteInterior(ownerAddress(self), pPart);
    return pPart;
}

} // namespace engine2d_script

#endif

// Passing a colour or opacity on to the children of a node that have an RGBA view.
#ifndef ENGINE2D_RGBA_CHILDREN_H
#define ENGINE2D_RGBA_CHILDREN_H

#include "CCArray.h"
#include "CCNode.h"

namespace engine2d
{

// Runs f on the RGBA view of every child that has one.
template <typename F> void forEachRGBAChild(CCNode* node, F f)
{
    CCArray* children = node->getChildren();
    for (unsigned int i = 0; children && i < children->count(); ++i)
    {
        CCNode* child = static_cast<CCNode*>(children->objectAtIndex(i));
        if (CCRGBAProtocol* rgba = child ? child->convertToRGBAProtocol() : nullptr)
            f(rgba);
    }
}

} // namespace engine2d

#endif

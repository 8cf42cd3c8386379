// The object as a sprite: a CCSprite of that very class is answered without the base-class search of a
// dynamic_cast (sprites meet this in every add to a batch node and every atlas index lookup).
#ifndef ENGINE2D_SPRITE_NODES_SPRITE_CAST_H
#define ENGINE2D_SPRITE_NODES_SPRITE_CAST_H

#include <typeinfo>

#include "CCSprite.h"

namespace engine2d
{

// A CCSprite of that very class: its draw is the sprite's own and its visit the node's, so the node walk
// may draw it in a batch.
inline bool isPlainSprite(const CCObject* pObject)
{
    return typeid(*pObject) == typeid(CCSprite);
}

// Null for null and for an object that is no sprite.
inline CCSprite* asSprite(CCObject* pObject)
{
    if (pObject && isPlainSprite(pObject))
        return static_cast<CCSprite*>(pObject);
    return dynamic_cast<CCSprite*>(pObject);
}

} // namespace engine2d

#endif

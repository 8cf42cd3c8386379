// Hand-written rows of the sprite-frame and frame-cache script bindings.
#ifndef ENGINE2D_CCSPRITEFRAME_SCRIPT_H
#define ENGINE2D_CCSPRITEFRAME_SCRIPT_H

#include <string>

#include "CCSprite.h"
#include "CCSpriteFrame.h"
#include "CCSpriteFrameCache.h"
#include "CCTexture2D.h"
#include "ScriptApiSupport.h"
#include "cocoa/CCObject_script.h"

// The dictionary argument types of the frame cache: type names only, of which scripts can make no object.
template <class K, class V> class CCDictionary;

namespace engine2d_script
{

// Only nil reaches these rows (or a value cast to a type that has no object): nothing to add or remove.
inline void frameCacheAddFromDictionary(engine2d::CCSpriteFrameCache*,
                                        CCDictionary<std::string, engine2d::CCObject*>*,
                                        engine2d::CCTexture2D*)
{
}

inline void frameCacheRemoveFromDictionary(engine2d::CCSpriteFrameCache*,
                                           CCDictionary<std::string, engine2d::CCSpriteFrame*>*)
{
}

} // namespace engine2d_script

#endif

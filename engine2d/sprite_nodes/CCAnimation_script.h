// Hand-written rows of the frame animation and animation cache script bindings.
#ifndef ENGINE2D_CCANIMATION_SCRIPT_H
#define ENGINE2D_CCANIMATION_SCRIPT_H

#include "CCAnimation.h"
#include "CCSpriteFrame.h"
#include "ScriptApiSupport.h"

namespace engine2d_script
{

using SpriteFrames = engine2d::CCMutableArray<engine2d::CCSpriteFrame*>;

// Scripts give the delay before the frames.
inline engine2d::CCAnimation* animationWithNameDelayFrames(const char* pszName, float fDelay,
                                                           SpriteFrames* pFrames)
{
    return engine2d::CCAnimation::animationWithName(pszName, pFrames, fDelay);
}

inline bool animationInitWithNameDelayFrames(engine2d::CCAnimation* self, const char* pszName, float fDelay,
                                             SpriteFrames* pFrames)
{
    return self->initWithName(pszName, pFrames, fDelay);
}

// Nil gives the animation a new, empty list, so getFrames always has one to give.
inline void animationSetFrames(engine2d::CCAnimation* self, SpriteFrames* pFrames)
{
    if (pFrames)
    {
        self->setFrames(pFrames);
        return;
    }
    SpriteFrames* pEmpty = new SpriteFrames();
    self->setFrames(pEmpty);
    pEmpty->release();
}

} // namespace engine2d_script

#endif

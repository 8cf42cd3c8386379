// The flip transitions: the two scenes turn over like the faces of a card, the outgoing one in the first
// half of the duration and the incoming one in the second; the zoom flips also shrink the outgoing scene to
// half size and grow the incoming one back.
#ifndef ENGINE2D_CCTRANSITIONFLIP_H
#define ENGINE2D_CCTRANSITIONFLIP_H

#include "CCTransition.h"

namespace engine2d
{

#define CC_FLIP_TRANSITION(Class)                                                                            \
    class Class : public CCTransitionSceneOriented                                                           \
    {                                                                                                        \
      public:                                                                                                \
        static Class* transitionWithDuration(ccTime t, CCScene* pScene, int orientation)                     \
        {                                                                                                    \
            return ccTransitionWith<Class>(t, pScene, orientation);                                          \
        }                                                                                                    \
        void onEnter() override;                                                                             \
    };

// Horizontally: right over (kOrientationRightOver) or left over.
CC_FLIP_TRANSITION(CCTransitionFlipX)
// Vertically: up over (kOrientationUpOver) or down over.
CC_FLIP_TRANSITION(CCTransitionFlipY)
// Half horizontally, half vertically: right over or left over.
CC_FLIP_TRANSITION(CCTransitionFlipAngular)
CC_FLIP_TRANSITION(CCTransitionZoomFlipX)
CC_FLIP_TRANSITION(CCTransitionZoomFlipY)
CC_FLIP_TRANSITION(CCTransitionZoomFlipAngular)

#undef CC_FLIP_TRANSITION

} // namespace engine2d

#endif

// The six flips: one motion, told apart by a row of numbers each.
#include "CCTransitionFlip.h"

#include "CCActionCamera.h"
#include "CCActionInstant.h"
#include "CCActionInterval.h"
#include "CCActionTransform.h"
#include "layers_scenes_transitions_nodes/CCTransitionSupport.h"

namespace engine2d
{

namespace
{

// One row per flip class; startFlip() reads all differences between the six from here.
struct FlipMotion
{
    // The orientation that turns the scenes by +90 degrees about z; any other turns them by -90.
    int positiveOrientation;
    // The fixed tilt of the camera's orbit for each scene, in degrees; only the angle about z
    // changes during the flip.
    float inAngleX;
    float outAngleX;
    bool zoom;
    // The zoom flip whose incoming sequence shows the scene once more before finishing.
    bool showAgain;
};

const FlipMotion kFlipX{kOrientationRightOver, 0, 0, false, false};
const FlipMotion kFlipY{kOrientationUpOver, 90, 90, false, false};
const FlipMotion kFlipAngular{kOrientationRightOver, -45, 45, false, false};
const FlipMotion kZoomFlipX{kOrientationRightOver, 0, 0, true, false};
const FlipMotion kZoomFlipY{kOrientationUpOver, 90, 90, true, false};
const FlipMotion kZoomFlipAngular{kOrientationRightOver, -45, 45, true, true};

// Radius 1 with a change of 0 and an x angle with a change of 0 leave a pure sweep of the z angle,
// from angleZ to angleZ + deltaZ.
CCActionInterval* orbit(ccTime t, float angleZ, float deltaZ, float angleX)
{
    return CCOrbitCamera::actionWithDuration(t, 1, 0, angleZ, deltaZ, angleX, 0);
}

// Hides the incoming scene and starts both halves; `finish` ends the incoming one.
void startFlip(const FlipMotion& motion, CCScene* pIn, CCScene* pOut, ccTime duration, int orientation,
               CCFiniteTimeAction* pFinish)
{
    // In the positive case the outgoing scene turns from 0 to 90 and the incoming one from 270 to
    // 360; otherwise they turn from 0 to -90 and from 90 to 0. Either way both are edge-on at the
    // halfway point, where one replaces the other unnoticed, and the new scene ends facing the
    // viewer.
    const bool bPositive = orientation == motion.positiveOrientation;
    const float inAngleZ = bPositive ? 270 : 90;
    const float deltaZ = bPositive ? 90 : -90;
    // For a duration of 2 seconds the old scene turns away during the first second and the new one
    // turns in during the second.
    const ccTime half = duration / 2;
    CCActionInterval* pInTurn = orbit(half, inAngleZ, deltaZ, motion.inAngleX);
    CCActionInterval* pOutTurn = orbit(half, 0, deltaZ, motion.outAngleX);
    CCFiniteTimeAction* pInAction;
    CCFiniteTimeAction* pOutAction;
    if (motion.zoom)
    {
        // A zoom flip meets in the middle at half size: the outgoing scene shrinks to 0.5 while
        // turning, and the incoming one grows from 0.5 to 1.
        pIn->setScale(0.5f);
        // The show action takes no time, so inside the spawn the scene appears as its turn begins.
        CCActionInterval* pInZoom = CCSpawn::actionOneTwo(
            CCSpawn::actionOneTwo(pInTurn, CCScaleTo::actionWithDuration(half, 1.0f)), CCShow::action());
        pInAction =
            motion.showAgain
                ? sequenceOf({CCDelayTime::actionWithDuration(half), pInZoom, CCShow::action(), pFinish})
                : sequenceOf({CCDelayTime::actionWithDuration(half), pInZoom, pFinish});
        pOutTurn = CCSpawn::actionOneTwo(pOutTurn, CCScaleTo::actionWithDuration(half, 0.5f));
    }
    else
    {
        // The scene is shown after the wait and before its turn; shown any earlier it would cover
        // the outgoing one.
        pInAction = sequenceOf({CCDelayTime::actionWithDuration(half), CCShow::action(), pInTurn, pFinish});
    }
    // The closing delay makes this sequence as long as the incoming one, though only the latter
    // carries the finish action.
    pOutAction = sequenceOf({pOutTurn, CCHide::action(), CCDelayTime::actionWithDuration(half)});
    // Hidden before the actions start, so that no frame shows the new scene too early.
    pIn->setIsVisible(false);
    pIn->runAction(pInAction);
    pOut->runAction(pOutAction);
}

} // namespace

// Writes the same onEnter() for each flip class. The actions start only when enterScenes()
// succeeds, since the scene pointers are needed.
#define CC_FLIP_ON_ENTER(Class, motion)                                                                      \
    void Class::onEnter()                                                                                    \
    {                                                                                                        \
        if (enterScenes())                                                                                   \
            startFlip(motion, m_pInScene, m_pOutScene, m_fDuration, m_eOrientation, finishAction());         \
    }

CC_FLIP_ON_ENTER(CCTransitionFlipX, kFlipX)
CC_FLIP_ON_ENTER(CCTransitionFlipY, kFlipY)
CC_FLIP_ON_ENTER(CCTransitionFlipAngular, kFlipAngular)
CC_FLIP_ON_ENTER(CCTransitionZoomFlipX, kZoomFlipX)
CC_FLIP_ON_ENTER(CCTransitionZoomFlipY, kZoomFlipY)
CC_FLIP_ON_ENTER(CCTransitionZoomFlipAngular, kZoomFlipAngular)

} // namespace engine2d

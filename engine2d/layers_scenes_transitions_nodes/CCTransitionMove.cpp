// The zooming, moving, sliding and shrinking transitions.
#include "CCTransitionMove.h"

#include "CCActionEase.h"
#include "CCActionInterval.h"
#include "CCActionTransform.h"
#include "CCPointExtension.h"
#include "layers_scenes_transitions_nodes/CCTransitionSupport.h"

namespace engine2d
{

namespace
{
const CCPoint kCentre(0.5f, 0.5f);
const float kMoveEaseRate = 2.0f;

// The anchor is the point that stays in place while the scene scales or rotates.
void scaleAbout(CCScene* pScene, float scale, const CCPoint& anchor)
{
    pScene->setScale(scale);
    pScene->setAnchorPoint(anchor);
}
} // namespace

void CCTransitionRotoZoom::onEnter()
{
    if (!enterScenes())
        return;
    // The start scale must match the action below: its reverse multiplies by 1000, and 0.001 *
    // 1000 brings the scene to full size.
    scaleAbout(m_pInScene, 0.001f, kCentre);
    scaleAbout(m_pOutScene, 1.0f, kCentre);
    const ccTime half = m_fDuration / 2;
    // Shrinks to a thousandth during two full turns, then waits for the other half of the time.
    CCSequence* pRotoZoom =
        CCSequence::actionOneTwo(CCSpawn::actionOneTwo(CCScaleBy::actionWithDuration(half, 0.001f),
                                                       CCRotateBy::actionWithDuration(half, 720)),
                                 CCDelayTime::actionWithDuration(half));
    m_pOutScene->runAction(pRotoZoom);
    // The reversed sequence waits first and then grows while turning back, so the incoming scene
    // starts as the outgoing one is gone. reverse() builds new actions, so the two scenes share
    // none.
    m_pInScene->runAction(CCSequence::actionOneTwo(pRotoZoom->reverse(), finishAction()));
}

void CCTransitionJumpZoom::onEnter()
{
    if (!enterScenes())
        return;
    const CCSize size = winSize();
    // Four equal steps. With 4 seconds the old scene shrinks in the first and jumps out to the
    // left in the next; the new one jumps in during the third and grows to full size in the last.
    const ccTime quarter = m_fDuration / 4;
    scaleAbout(m_pInScene, 0.5f, kCentre);
    m_pInScene->setPosition(CCPoint(size.width, 0));
    m_pOutScene->setAnchorPoint(kCentre);
    CCJumpBy* pJump = CCJumpBy::actionWithDuration(quarter, CCPoint(-size.width, 0), size.width / 4, 2);
    // Each scene runs a jump of its own: one action cannot step two targets.
    CCJumpBy* pJumpIn = static_cast<CCJumpBy*>(pJump->copy());
    // copy() returns a reference that the caller owns; the pool takes it over, and the sequence
    // keeps the action alive.
    pJumpIn->autorelease();
    m_pOutScene->runAction(CCSequence::actionOneTwo(CCScaleTo::actionWithDuration(quarter, 0.5f), pJump));
    m_pInScene->runAction(sequenceOf(
        {CCDelayTime::actionWithDuration(m_fDuration / 2),
         CCSequence::actionOneTwo(pJumpIn, CCScaleTo::actionWithDuration(quarter, 1.0f)), finishAction()}));
}

// ---- move in

void CCTransitionMoveInL::initScenes()
{
    placeInScene(CCPoint(-winSize().width, 0));
}

// The target is the origin whatever the start, so the R, T and B variants need to change only
// initScenes().
CCActionInterval* CCTransitionMoveInL::action()
{
    return CCMoveTo::actionWithDuration(m_fDuration, CCPointZero);
}

// Quick at first and slow at the end: with rate 2, half of the time has covered about 0.71 of the
// way.
CCActionInterval* CCTransitionMoveInL::easeActionWithAction(CCActionInterval* pAction)
{
    return CCEaseOut::actionWithAction(pAction, kMoveEaseRate);
}

void CCTransitionMoveInL::onEnter()
{
    if (!enterScenes())
        return;
    // The start position has to be set before the action runs, because a move-to starts from
    // wherever the scene is.
    initScenes();
    m_pInScene->runAction(CCSequence::actionOneTwo(easeActionWithAction(action()), finishAction()));
}

void CCTransitionMoveInR::initScenes()
{
    placeInScene(CCPoint(winSize().width, 0));
}

void CCTransitionMoveInT::initScenes()
{
    placeInScene(CCPoint(0, winSize().height));
}

void CCTransitionMoveInB::initScenes()
{
    placeInScene(CCPoint(0, -winSize().height));
}

// ---- slide in

CCPoint CCTransitionSlideInL::slideStart()
{
    const CCSize size = winSize();
    // Half a point less than the window leaves a small overlap between the two scenes. With side
    // -1 and width 480 the incoming scene starts at -479.5 and reaches to 0.5.
    return CCPoint(m_nSideX * (size.width - 0.5f), m_nSideY * (size.height - 0.5f));
}

void CCTransitionSlideInL::sceneOrder()
{
    m_bIsInSceneOnTop = m_bSlidesOnTop;
}

void CCTransitionSlideInL::initScenes()
{
    placeInScene(slideStart());
}

CCActionInterval* CCTransitionSlideInL::action()
{
    // The way back from the start position. From -479.5 the incoming scene lands on 0, while the
    // same step pushes the outgoing one from 0 to 479.5, so they move as one strip.
    return CCMoveBy::actionWithDuration(m_fDuration, ccpNeg(slideStart()));
}

CCActionInterval* CCTransitionSlideInL::easeActionWithAction(CCActionInterval* pAction)
{
    return CCEaseOut::actionWithAction(pAction, kMoveEaseRate);
}

void CCTransitionSlideInL::onEnter()
{
    if (!enterScenes())
        return;
    initScenes();
    // Each scene needs its own action object, so action() is called twice.
    CCActionInterval* pIn = action();
    CCActionInterval* pOut = action();
    m_pInScene->runAction(easeActionWithAction(pIn));
    // Both slides last equally long, and only this one ends with finish().
    m_pOutScene->runAction(CCSequence::actionOneTwo(easeActionWithAction(pOut), finishAction()));
}

// ---- shrink and grow

void CCTransitionShrinkGrow::onEnter()
{
    if (!enterScenes())
        return;
    // The fixed points lie at two thirds and one third of the width, so the new scene grows out of
    // the right part while the old one shrinks into the left.
    scaleAbout(m_pInScene, 0.001f, CCPoint(2 / 3.0f, 0.5f));
    scaleAbout(m_pOutScene, 1.0f, CCPoint(1 / 3.0f, 0.5f));
    m_pInScene->runAction(easeActionWithAction(CCScaleTo::actionWithDuration(m_fDuration, 1.0f)));
    // The outgoing scene ends at a hundredth of its size, not at zero; finish() then hides it and
    // sets its scale back to 1.
    m_pOutScene->runAction(CCSequence::actionOneTwo(
        easeActionWithAction(CCScaleTo::actionWithDuration(m_fDuration, 0.01f)), finishAction()));
}

CCActionInterval* CCTransitionShrinkGrow::easeActionWithAction(CCActionInterval* pAction)
{
    return CCEaseOut::actionWithAction(pAction, kMoveEaseRate);
}

} // namespace engine2d

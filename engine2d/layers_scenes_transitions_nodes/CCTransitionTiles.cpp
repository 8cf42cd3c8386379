// The tile, split and tile-fade transitions.
#include "CCTransitionTiles.h"

#include "CCActionEase.h"
#include "CCActionGrid.h"
#include "CCActionInterval.h"
#include "CCActionTiledGrid.h"
#include "layers_scenes_transitions_nodes/CCTransitionSupport.h"

namespace engine2d
{

namespace
{
// Twelve tiles high and as many square-ish tiles across as the window's shape gives.
ccGridSize tileGrid(const CCSize& size)
{
    // The count across is cut to a whole number: 480 by 320 gives 1.5 * 12 = 18 tiles, 320 by 480
    // gives 8. The height must not be zero.
    return ccg(static_cast<int>(size.width / size.height * 12.0f), 12);
}

// The outgoing scene runs the tile effect, then the finish, then lets its grid go.
void runOnOutScene(CCScene* pOut, CCActionInterval* pTiles, CCFiniteTimeAction* pFinish)
{
    pOut->runAction(sequenceOf({pTiles, pFinish, CCStopGrid::action()}));
}
} // namespace

void CCTransitionTurnOffTiles::sceneOrder()
{
    // The incoming scene lies beneath, so it shows through wherever a tile of the outgoing one has
    // gone.
    m_bIsInSceneOnTop = false;
}

void CCTransitionTurnOffTiles::onEnter()
{
    if (!enterScenes())
        return;
    CCActionInterval* pTiles = CCTurnOffTiles::actionWithSize(tileGrid(winSize()), m_fDuration);
    runOnOutScene(m_pOutScene, easeActionWithAction(pTiles), finishAction());
}

// A hook for easing; here the action passes through unchanged, so the tiles go at an even pace.
CCActionInterval* CCTransitionTurnOffTiles::easeActionWithAction(CCActionInterval* pAction)
{
    return pAction;
}

// ---- split

CCActionInterval* CCTransitionSplitCols::action()
{
    // Half the duration, because onEnter() plays the split twice, apart and back: a transition of
    // 1 second spends 0.5 on each.
    return CCSplitCols::actionWithCols(3, m_fDuration / 2);
}

void CCTransitionSplitCols::onEnter()
{
    if (!enterScenes())
        return;
    // The outgoing scene is split alone; the swap in the middle of the sequence brings this one
    // in.
    m_pInScene->setIsVisible(false);
    CCActionInterval* pSplit = action();
    CCActionInterval* pApartAndBack = sequenceOf({pSplit, hideOutShowInAction(), pSplit->reverse()});
    // Run on the transition itself, not on one scene, so that the same effect carries the outgoing
    // scene apart and the incoming one together. The ease wraps the whole movement, not each half.
    runAction(sequenceOf({easeActionWithAction(pApartAndBack), finishAction(), CCStopGrid::action()}));
}

CCActionInterval* CCTransitionSplitCols::easeActionWithAction(CCActionInterval* pAction)
{
    // Slow at both ends and fastest in the middle. The curve passes through one half at half time,
    // so the scenes still swap midway.
    return CCEaseInOut::actionWithAction(pAction, 3.0f);
}

CCActionInterval* CCTransitionSplitRows::action()
{
    // Half the duration again, for the way apart and the way back.
    return CCSplitRows::actionWithRows(3, m_fDuration / 2);
}

// ---- tile fades

void CCTransitionFadeTR::sceneOrder()
{
    m_bIsInSceneOnTop = false;
}

CCActionInterval* CCTransitionFadeTR::actionWithSize(const ccGridSize& size)
{
    return CCFadeOutTRTiles::actionWithSize(size, m_fDuration);
}

void CCTransitionFadeTR::onEnter()
{
    if (!enterScenes())
        return;
    // actionWithSize() decides which way the tiles fade; the grid, the ease and the finish do not
    // depend on it.
    runOnOutScene(m_pOutScene, easeActionWithAction(actionWithSize(tileGrid(winSize()))), finishAction());
}

CCActionInterval* CCTransitionFadeTR::easeActionWithAction(CCActionInterval* pAction)
{
    return pAction;
}

CCActionInterval* CCTransitionFadeBL::actionWithSize(const ccGridSize& size)
{
    return CCFadeOutBLTiles::actionWithSize(size, m_fDuration);
}

CCActionInterval* CCTransitionFadeUp::actionWithSize(const ccGridSize& size)
{
    return CCFadeOutUpTiles::actionWithSize(size, m_fDuration);
}

CCActionInterval* CCTransitionFadeDown::actionWithSize(const ccGridSize& size)
{
    return CCFadeOutDownTiles::actionWithSize(size, m_fDuration);
}

} // namespace engine2d

// The page turn.
#include "CCTransitionPageTurn.h"

#include "CCActionGrid.h"
#include "CCActionInstant.h"
#include "CCActionInterval.h"
#include "CCActionPageTurn3D.h"
#include "layers_scenes_transitions_nodes/CCTransitionSupport.h"

namespace engine2d
{

// Curls the outgoing scene away like a page or, going backwards, plays the same curl in reverse on
// the incoming scene. The direction is stored in initWithDuration() before the base initialisation
// and read by sceneOrder(), actionWithSize() and onEnter(), so it must be set before any of them
// runs.
CCTransitionPageTurn* CCTransitionPageTurn::transitionWithDuration(ccTime t, CCScene* pScene, bool backwards)
{
    return ccTransitionWith<CCTransitionPageTurn>(t, pScene, backwards);
}

bool CCTransitionPageTurn::initWithDuration(ccTime t, CCScene* pScene, bool backwards)
{
    m_bBack = backwards;
    return CCTransitionScene::initWithDuration(t, pScene);
}

void CCTransitionPageTurn::sceneOrder()
{
    m_bIsInSceneOnTop = m_bBack;
}

CCActionInterval* CCTransitionPageTurn::actionWithSize(const ccGridSize& vector)
{
    CCActionInterval* pCurl = CCPageTurn3D::actionWithSize(vector, m_fDuration);
    return m_bBack ? CCReverseTime::actionWithAction(pCurl) : pCurl;
}

void CCTransitionPageTurn::onEnter()
{
    if (!enterScenes())
        return;
    const CCSize size = winSize();
    // The longer side gets 16 cells: a 480 by 320 window is cut into 16 by 12, a 320 by 480 one
    // into 12 by 16.
    CCActionInterval* pCurl = actionWithSize(size.width > size.height ? ccg(16, 12) : ccg(12, 16));
    if (m_bBack)
    {
        // Hidden until CCShow, the first action of its sequence, reveals it as the curl starts.
        m_pInScene->setIsVisible(false);
        m_pInScene->runAction(sequenceOf({CCShow::action(), pCurl, finishAction(), CCStopGrid::action()}));
    }
    else
    {
        m_pOutScene->runAction(sequenceOf({pCurl, finishAction(), CCStopGrid::action()}));
    }
}

} // namespace engine2d

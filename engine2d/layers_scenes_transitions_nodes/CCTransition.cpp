// The scene transition base and the oriented transition.
#include "CCTransition.h"

#include "CCActionInstant.h"
#include "CCCamera.h"
#include "CCDirector.h"
#include "CCTouchDispatcher.h"
#include "ccMacros.h"

namespace engine2d
{

namespace
{
// Transitions that hold touch delivery off; the last one to let go switches it back on.
int s_nTouchHolders = 0;

// Undoes what the effects do to a scene: moves, scaling, rotation and the camera orbit of the
// flips. finish() applies it to both scenes so that neither carries the effect into later use.
void placeAtRest(CCScene* pScene, bool bVisible)
{
    pScene->setIsVisible(bVisible);
    pScene->setPosition(CCPointZero);
    pScene->setScale(1.0f);
    pScene->setRotation(0.0f);
    pScene->getCamera()->restore();
}
} // namespace

CCTransitionScene::CCTransitionScene()
    : m_pInScene(nullptr), m_pOutScene(nullptr), m_fDuration(0), m_bIsInSceneOnTop(false),
      m_bIsSendCleanupToScene(false), m_bHoldsTouches(false), m_bInSceneLeft(false)
{
}

CCTransitionScene::~CCTransitionScene()
{
    // A transition destroyed while still holding touches would keep the shared count above zero,
    // and touch delivery would stay off.
    releaseTouches();
    CC_SAFE_RELEASE(m_pInScene);
    CC_SAFE_RELEASE(m_pOutScene);
}

CCTransitionScene* CCTransitionScene::transitionWithDuration(ccTime t, CCScene* pScene)
{
    return ccTransitionWith<CCTransitionScene>(t, pScene);
}

// The outgoing scene is the one running at this moment, so a transition has to be created while
// the old scene is still on the stage.
bool CCTransitionScene::initWithDuration(ccTime t, CCScene* pScene)
{
    CCScene* pRunning = CCDirector::sharedDirector()->getRunningScene();
    // A transition holds its scenes once; holding or drawing itself would never end.
    if (!CC_CHECK(pScene != NULL) || !CC_CHECK(pRunning != NULL) || !CC_CHECK(pScene != pRunning) ||
        !CC_CHECK(!hasScenes()) || !CC_CHECK(pScene != this && pRunning != this) || !CCScene::init())
        return false;
    m_fDuration = t;
    m_pInScene = pScene;
    m_pInScene->retain();
    m_pOutScene = pRunning;
    m_pOutScene->retain();
    m_nSceneType = ccTransitionScene;
    // Chooses which scene is drawn on top; it comes after both scenes are set.
    sceneOrder();
    return true;
}

void CCTransitionScene::sceneOrder()
{
    m_bIsInSceneOnTop = true;
}

CCSize CCTransitionScene::winSize() const
{
    return CCDirector::sharedDirector()->getWinSize();
}

void CCTransitionScene::placeInScene(const CCPoint& position)
{
    if (m_pInScene)
        m_pInScene->setPosition(position);
}

// Meant as the last step of a sequence, so that finish() runs when the motion is over. Give it to
// one scene's sequence only, or the end would be reached twice.
CCFiniteTimeAction* CCTransitionScene::finishAction()
{
    return CCCallFunc::actionWithTarget(this, callfunc_selector(CCTransitionScene::finish));
}

CCFiniteTimeAction* CCTransitionScene::hideOutShowInAction()
{
    return CCCallFunc::actionWithTarget(this, callfunc_selector(CCTransitionScene::hideOutShowIn));
}

// The first step of each effect's onEnter(): it enters this node, then holds touches and enters
// the incoming scene. On false there are no scenes, and the caller must not start its actions.
bool CCTransitionScene::enterScenes()
{
    CCScene::onEnter();
    if (!hasScenes())
        return false;
    // Delivery stays off until switchToInScene() or onExit(), so no touch reaches two scenes in
    // mid-change.
    holdTouches();
    // Whether the outgoing scene goes when this one does, should it be left before its switch.
    m_bIsSendCleanupToScene = CCDirector::sharedDirector()->isSendCleanupToScene();
    m_bInSceneLeft = false;
    m_pInScene->onEnter();
    return true;
}

void CCTransitionScene::onEnter()
{
    enterScenes();
}

void CCTransitionScene::onExit()
{
    CCScene::onExit();
    releaseTouches();
    if (!hasScenes())
        return;
    // The outgoing scene has kept running under the transition and gets its exit only here.
    m_pOutScene->onExit();
    // Left for another scene before the switch: the incoming scene never runs, so it leaves too.
    m_bInSceneLeft = CCDirector::sharedDirector()->getNextScene() != m_pInScene;
    // When the director's next scene is the incoming one, this is the normal switch: that scene
    // stays entered and only hears that the transition is over.
    if (m_bInSceneLeft)
        m_pInScene->onExit();
    else
        m_pInScene->onEnterTransitionDidFinish();
}

void CCTransitionScene::cleanup()
{
    CCScene::cleanup();
    if (m_bIsSendCleanupToScene && m_pOutScene)
        m_pOutScene->cleanup();
    // The incoming scene is cleaned up only if onExit() found it left behind; after a normal
    // switch it goes on running.
    if (m_bInSceneLeft && m_pInScene)
        m_pInScene->cleanup();
}

void CCTransitionScene::draw()
{
    CCScene::draw();
    if (!hasScenes())
        return;
    // The scenes are not children of this node, so they are visited by hand, the lower one first.
    CCScene* pUnder = m_bIsInSceneOnTop ? m_pOutScene : m_pInScene;
    CCScene* pOver = m_bIsInSceneOnTop ? m_pInScene : m_pOutScene;
    pUnder->visit();
    pOver->visit();
}

void CCTransitionScene::finish()
{
    if (!hasScenes())
        return;
    placeAtRest(m_pInScene, true);
    placeAtRest(m_pOutScene, false);
    // The switch waits for a scheduler tick, so the running scene is not replaced from inside the
    // action that called finish().
    schedule(schedule_selector(CCTransitionScene::switchToInScene), 0);
}

void CCTransitionScene::hideOutShowIn()
{
    if (!hasScenes())
        return;
    m_pInScene->setIsVisible(true);
    m_pOutScene->setIsVisible(false);
}

void CCTransitionScene::switchToInScene(ccTime)
{
    // An interval of 0 means each frame, so the timer has to be removed first to make this a
    // single call.
    unschedule(schedule_selector(CCTransitionScene::switchToInScene));
    CCDirector* pDirector = CCDirector::sharedDirector();
    // Another scene has taken this one's place (a transition over it): that one switches.
    if (pDirector->getRunningScene() != this)
        return;
    // Read before replaceScene(), which can change the director's flag; cleanup() uses the stored
    // value later.
    m_bIsSendCleanupToScene = pDirector->isSendCleanupToScene();
    pDirector->replaceScene(m_pInScene);
    releaseTouches();
    // finish() hid the outgoing scene. It may be shown again later, as after a pushed scene is
    // popped, and must then be visible.
    m_pOutScene->setIsVisible(true);
}

void CCTransitionScene::holdTouches()
{
    if (m_bHoldsTouches)
        return;
    m_bHoldsTouches = true;
    // With two overlapping transitions the count goes 1, 2, 1, 0, and only the steps from and to 0
    // reach the dispatcher.
    if (s_nTouchHolders++ == 0)
        CCTouchDispatcher::sharedDispatcher()->setDispatchEvents(false);
}

void CCTransitionScene::releaseTouches()
{
    // The flag lets each transition count once, so the switch, the exit and the destructor can all
    // call this.
    if (!m_bHoldsTouches)
        return;
    m_bHoldsTouches = false;
    if (--s_nTouchHolders == 0)
        CCTouchDispatcher::sharedDispatcher()->setDispatchEvents(true);
}

CCTransitionSceneOriented* CCTransitionSceneOriented::transitionWithDuration(ccTime t, CCScene* pScene,
                                                                             int orientation)
{
    return ccTransitionWith<CCTransitionSceneOriented>(t, pScene, orientation);
}

bool CCTransitionSceneOriented::initWithDuration(ccTime t, CCScene* pScene, int orientation)
{
    if (!CCTransitionScene::initWithDuration(t, pScene))
        return false;
    m_eOrientation = orientation;
    return true;
}

} // namespace engine2d

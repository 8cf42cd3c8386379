// The director: scene stack, frames, pause and the script hooks.
#include "CCDirector.h"

#include <algorithm>
#include <cstdio>

#include "CCActionManager.h"
#include "CCAutoreleasePool.h"
#include "CCEGLView.h"
#include "CCKeypadDispatcher.h"
#include "CCScene.h"
#include "CCScheduler.h"
#include "CCScriptSupport.h"
#include "CCTouchDispatcher.h"
#include "CCTransition.h"
#include "CCUserDefault.h"
#include "FrameClock.h"
#include "keypad_dispatcher/CCDirectorBackHandler.h"
#include "support/FrameDraws.h"
#include "ccMacros.h"

namespace engine2d
{

namespace
{

// Runs the frame and decides which scene is in it. Scene calls change the stack and note a pending
// scene; drawFrame() ticks the scheduler, clears the screen, switches to that scene and then draws
// it, the notification node, the frame rate and the after-draw callbacks. Work that would disturb
// a frame under way is put off: cache purges and the erasing of removed callbacks wait for its
// end, and end() only sets a flag. Optional parts such as caches and the label are reached through
// a shared table of hooks.
const double kDefaultAnimationInterval = 1.0 / 60;
// Four frames a second while paused; resume() puts the saved interval back.
const double kPausedAnimationInterval = 0.25;
const ccTime kFPSRefreshSeconds = 0.5f;

// A hook that was not set is skipped, so the director also works without the part behind it.
void runHook(void (*pfnHook)())
{
    if (pfnHook)
        pfnHook();
}

// Runs a global script function by name; false without a name or a script engine.
bool callScriptFunction(const std::string& name)
{
    if (name.empty())
        return false;
    CCScriptEngineProtocol* pEngine = CCScriptEngineManager::sharedScriptEngineManager()->getScriptEngine();
    return pEngine && pEngine->executeCallFunc(name.c_str());
}

// Null keeps the name stored before; an empty name replaces it, and callScriptFunction() then runs
// nothing.
void storeHandlerName(std::string& stored, const char* pszFuncName)
{
    if (pszFuncName)
        stored = pszFuncName;
}

} // namespace

// Reads the frame clock and splits its microseconds: 2500000 becomes 2 s and 500000 us. A null tp
// is left alone, and the result is 0 either way.
int ccTimeOfDay(ccTimeValue* tp, void* tzp)
{
    (void)tzp;
    if (!tp)
        return 0;
    platform::Microseconds now = platform::frameClock().now();
    tp->tv_sec = now / 1000000;
    tp->tv_usec = now % 1000000;
    return 0;
}

// Subtracts each field by itself, without a borrow: from 1 s 900000 us to 2 s 100000 us gives 1 s
// and -800000 us, which add up to 0.2 s. Readers must add both fields.
void ccTimeSubtract(ccTimeValue* out, const ccTimeValue* start, const ccTimeValue* end)
{
    if (!out || !start || !end)
        return;
    out->tv_sec = end->tv_sec - start->tv_sec;
    out->tv_usec = end->tv_usec - start->tv_usec;
}

// Made at the first call, so hooks can be set from other static initialisers whatever their order.
CCDirectorHooks& ccDirectorHooks()
{
    static CCDirectorHooks s_hooks;
    return s_hooks;
}

// ---- life

bool CCDirector::setDirectorType(ccDirectorType obDirectorType)
{
    (void)obDirectorType;
    sharedDirector();
    return true;
}

// Leaves the scene stack null and the interval 0: init() must run before a scene is pushed.
CCDirector::CCDirector()
    : m_bPurgeDirectorInNextLoop(false), m_bDrawingFrame(false), m_bPurgeCachesAfterFrame(false),
      m_pobOpenGLView(nullptr), m_dAnimationInterval(0), m_dOldAnimationInterval(0), m_bDisplayFPS(false),
      m_nFrames(0), m_fAccumDt(0), m_fFrameRate(0), m_pFPSLabel(nullptr), m_bPaused(false),
      m_pRunningScene(nullptr), m_pNextScene(nullptr), m_bSendCleanupToScene(false),
      m_pobScenesStack(nullptr), m_tLastUpdate(), m_bLastUpdateSet(false), m_fDeltaTime(0),
      m_bNextDeltaTimeZero(false), m_eProjection(kCCDirectorProjectionDefault), m_fContentScaleFactor(1.0f),
      m_szFPS(), m_pNotificationNode(nullptr), m_pProjectionDelegate(nullptr),
      m_eDeviceOrientation(kCCDeviceOrientationPortrait), m_bIsContentScaleSupported(false),
      m_ePixelFormat(kCCPixelFormatDefault), m_eDepthBufferFormat(kCCDepthBufferNone), m_bRetinaDisplay(false)
{
}

// Clears the scene pointers without releasing them, so a running scene has to go through
// purgeDirector() first. An existing scene stack is kept, not made anew.
bool CCDirector::init()
{
    m_pRunningScene = nullptr;
    m_pNextScene = nullptr;
    m_pNotificationNode = nullptr;
    m_dAnimationInterval = kDefaultAnimationInterval;
    m_dOldAnimationInterval = kDefaultAnimationInterval;
    if (!m_pobScenesStack)
        m_pobScenesStack = new CCMutableArray<CCScene*>();
    m_eProjection = kCCDirectorProjectionDefault;
    m_pProjectionDelegate = nullptr;
    m_bDisplayFPS = false;
    m_nFrames = 0;
    m_fAccumDt = 0;
    m_fFrameRate = 0;
    m_pFPSLabel = nullptr;
    m_bPaused = false;
    m_bPurgeDirectorInNextLoop = false;
    m_obWinSizeInPixels = m_obWinSizeInPoints = CCSizeZero;
    m_pobOpenGLView = nullptr;
    m_fContentScaleFactor = 1.0f;
    m_bIsContentScaleSupported = false;
    m_bLastUpdateSet = false;
    // Paired with the pop in the destructor.
    CCPoolManager::getInstance()->push();
    pushDisplayMetrics();
    return true;
}

CCDirector::~CCDirector()
{
    CC_SAFE_RELEASE(m_pFPSLabel);
    CC_SAFE_RELEASE(m_pRunningScene);
    CC_SAFE_RELEASE(m_pNotificationNode);
    if (m_pobScenesStack)
    {
        m_pobScenesStack->removeAllObjects();
        delete m_pobScenesStack;
    }
    CCPoolManager::getInstance()->pop();
    CCKeypadDispatcher::purgeSharedDispatcher();
}

// ---- scenes

void CCDirector::runWithScene(CCScene* pScene)
{
    // For the first scene only; once a scene runs, pushScene() or replaceScene() takes over.
    if (!CC_CHECK(pScene != NULL) || !CC_CHECK(m_pRunningScene == NULL))
        return;
    pushScene(pScene);
    startAnimation();
}

void CCDirector::pushScene(CCScene* pScene)
{
    if (!CC_CHECK(pScene))
        return;
    // The scene below stays on the stack and may come back through popScene(), so it gets its exit
    // but no cleanup.
    m_bSendCleanupToScene = false;
    m_pobScenesStack->addObject(pScene);
    // Held without a retain of its own; switchToPendingScene() takes the reference when the next
    // frame switches.
    m_pNextScene = pScene;
}

void CCDirector::replaceScene(CCScene* pScene)
{
    if (!CC_CHECK(pScene != NULL))
        return;
    unsigned int uCount = m_pobScenesStack->count();
    if (uCount == 0)
    {
        // Nothing to replace: the scene simply comes first.
        pushScene(pScene);
        return;
    }
    // The replaced scene leaves the stack for good, so it is cleaned up after its exit.
    m_bSendCleanupToScene = true;
    m_pobScenesStack->replaceObjectAtIndex(uCount - 1, pScene);
    m_pNextScene = pScene;
}

// With A and B on the stack, B is removed, one scene is left and index 0, A, becomes pending.
// Popping the last scene makes nothing pending and asks for the end instead.
void CCDirector::popScene()
{
    if (!CC_CHECK(m_pRunningScene != NULL))
        return;
    m_pobScenesStack->removeLastObject();
    unsigned int uCount = m_pobScenesStack->count();
    if (uCount == 0)
    {
        end();
        return;
    }
    m_bSendCleanupToScene = true;
    m_pNextScene = m_pobScenesStack->getObjectAtIndex(uCount - 1);
}

// Only a request, so that a scene or script calling this in the middle of a frame is not torn down
// under its own feet.
void CCDirector::end()
{
    m_bPurgeDirectorInNextLoop = true;
}

namespace
{
// Whether pNext is a transition that leaves pRunning (one popped back to leaves another scene).
bool leftByTransition(CCScene* pNext, CCScene* pRunning)
{
    // The type bits are tested first; a scene that carries them but is no CCTransitionScene still
    // counts as leaving the running scene.
    if (!(pNext->getSceneType() & ccTransitionScene))
        return false;
    CCTransitionScene* pTransition = dynamic_cast<CCTransitionScene*>(pNext);
    return !pTransition || pTransition->getOutScene() == pRunning;
}
} // namespace

void CCDirector::switchToPendingScene()
{
    // A transition runs the exit of the scene it leaves itself.
    if (m_pRunningScene && !leftByTransition(m_pNextScene, m_pRunningScene))
    {
        // Exit comes before cleanup, and both before the release below, which may destroy the
        // scene.
        m_pRunningScene->onExit();
        if (m_bSendCleanupToScene)
            m_pRunningScene->cleanup();
    }
    CC_SAFE_RELEASE(m_pRunningScene);
    m_pRunningScene = m_pNextScene;
    m_pNextScene->retain();
    m_pNextScene = nullptr;

    // A scene that a transition brings in has already entered; any other scene enters now.
    if (!m_pRunningScene->getIsRunning())
    {
        m_pRunningScene->onEnter();
        m_pRunningScene->onEnterTransitionDidFinish();
    }
    // Multi-touch is a setting of the scene, so the view is told again at each switch.
    if (m_pobOpenGLView)
        m_pobOpenGLView->setMultiTouchEnabled(m_pRunningScene->getMultiTouchSupported());
}

// Takes things down from user to used: touch delegates first, so that no touch reaches a dying
// scene, then the scenes, then the caches and shared managers, and the view last.
void CCDirector::purgeDirector()
{
    CCTouchDispatcher::sharedDispatcher()->removeAllDelegates();
    if (m_pRunningScene)
    {
        m_pRunningScene->onExit();
        m_pRunningScene->cleanup();
        m_pRunningScene->release();
    }
    m_pRunningScene = nullptr;
    m_pNextScene = nullptr;
    m_pobScenesStack->removeAllObjects();

    stopAnimation();

    CC_SAFE_RELEASE_NULL(m_pFPSLabel);
    CC_SAFE_RELEASE_NULL(m_pProjectionDelegate);

    CCDirectorHooks& hooks = ccDirectorHooks();
    runHook(hooks.purgeBitmapFontConfigurations);
    runHook(hooks.purgeAnimationCache);
    runHook(hooks.purgeSpriteFrameCache);
    CCActionManager::purgeSharedManager();
    CCScheduler::purgeSharedScheduler();
    // After the font, animation and sprite-frame caches, whose entries may still refer to
    // textures.
    runHook(hooks.purgeTextureCache);
    CCUserDefault::purgeSharedUserDefault();

    // Releasing the view ends the process.
    if (CCEGLView* pView = m_pobOpenGLView)
    {
        // Cleared first, since release() may not return. For the same reason any new teardown step
        // belongs above this block.
        m_pobOpenGLView = nullptr;
        pView->release();
    }
}

// ---- frames

void CCDirector::computeDeltaTime()
{
    ccTimeValue now;
    ccTimeOfDay(&now, nullptr);
    // The first frame has no earlier time to compare with, and a requested zero step keeps a long
    // load from counting as one huge frame.
    if (m_bNextDeltaTimeZero || !m_bLastUpdateSet)
    {
        m_fDeltaTime = 0;
        m_bNextDeltaTimeZero = false;
    }
    else
    {
        // Subtracted before the conversion to float, which could not hold large second counts
        // exactly. From 1 s 900000 us to 2 s 100000 us gives 1 - 0.8 = 0.2 s.
        m_fDeltaTime = static_cast<ccTime>(now.tv_sec - m_tLastUpdate.tv_sec) +
                       static_cast<ccTime>(now.tv_usec - m_tLastUpdate.tv_usec) / 1000000.0f;
        // A clock that went backwards must not make the scheduler run in reverse.
        if (m_fDeltaTime < 0)
            m_fDeltaTime = 0;
    }
    m_tLastUpdate = now;
    m_bLastUpdateSet = true;
}

void CCDirector::drawFrame(bool bApplyOrientation)
{
    // Set before the tick, because scripts run by the tick must already find init, drawScene and
    // mainLoop refused and cache purges postponed.
    m_bDrawingFrame = true;
    // Measured even while paused, so the time stamp stays fresh and the first tick after resume()
    // does not cover the whole pause.
    computeDeltaTime();
    if (!m_bPaused)
        CCScheduler::sharedScheduler()->tick(m_fDeltaTime);

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    FrameDraws::noteCleared();
    // After the tick, so a scene asked for during it shows in this very frame, and before the
    // visit, so no scene is swapped while its nodes are being drawn.
    if (m_pNextScene)
        switchToPendingScene();

    // Together with the pop below this limits the orientation's turn to one frame; otherwise the
    // turns would add up.
    glPushMatrix();
    if (bApplyOrientation)
        applyOrientation();
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_TEXTURE_2D);

    if (m_pRunningScene)
        m_pRunningScene->visit();
    // Visited after the scene, so that it is drawn later than the scene's nodes.
    if (m_pNotificationNode)
        m_pNotificationNode->visit();
    if (m_bDisplayFPS)
        updateFPSDisplay();
    callAfterDrawCallbacks();

    glDisable(GL_TEXTURE_2D);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glPopMatrix();
    // Has to be false before the postponed purge, or purgeCachedData() would only postpone itself
    // again.
    m_bDrawingFrame = false;
    if (m_bPurgeCachesAfterFrame)
    {
        m_bPurgeCachesAfterFrame = false;
        purgeCachedData();
    }
}

void CCDirector::drawScene()
{
    drawFrame(true);
    if (m_pobOpenGLView)
        m_pobOpenGLView->swapBuffers();
}

void CCDirector::updateFPSDisplay()
{
    ++m_nFrames;
    m_fAccumDt += m_fDeltaTime;
    if (m_fAccumDt > kFPSRefreshSeconds)
    {
        // The average over the whole window, not the last frame's rate: with frames of 0.03 s the
        // 17th brings the sum to 0.51 s, and 17 / 0.51 shows as 33.3.
        m_fFrameRate = m_nFrames / m_fAccumDt;
        m_nFrames = 0;
        m_fAccumDt = 0;
        snprintf(m_szFPS, sizeof(m_szFPS), "%.1f", m_fFrameRate);
        if (m_pFPSLabel && ccDirectorHooks().setFPSLabelString)
            ccDirectorHooks().setFPSLabelString(m_pFPSLabel, m_szFPS);
    }
    // Drawn, not visited: at the origin of the current model-view, the lower-left corner.
    if (m_pFPSLabel)
        m_pFPSLabel->draw();
}

// Replaces all callbacks with this one. A null function or argument removes them and adds none.
void CCDirector::setAfterDrawCallback(AfterDrawFunction pfnCallback, void* pArgument)
{
    for (AfterDrawCallback& callback : m_afterDrawCallbacks)
        callback.pfnCallback = nullptr;
    if (!m_bDrawingFrame)
        dropRemovedAfterDrawCallbacks();
    addAfterDrawCallback(pfnCallback, pArgument);
}

void CCDirector::addAfterDrawCallback(AfterDrawFunction pfnCallback, void* pArgument)
{
    // A null argument is refused as well, so a callback that needs no data must still pass some
    // pointer. A pair already in the list is not added twice.
    if (!pfnCallback || !pArgument)
        return;
    for (const AfterDrawCallback& callback : m_afterDrawCallbacks)
        if (callback.pfnCallback == pfnCallback && callback.pArgument == pArgument)
            return;
    m_afterDrawCallbacks.push_back({pfnCallback, pArgument});
}

void CCDirector::removeAfterDrawCallback(AfterDrawFunction pfnCallback, void* pArgument)
{
    for (AfterDrawCallback& callback : m_afterDrawCallbacks)
        if (callback.pfnCallback == pfnCallback && callback.pArgument == pArgument)
            callback.pfnCallback = nullptr;
    if (!m_bDrawingFrame)
        dropRemovedAfterDrawCallbacks();
}

// While a frame is drawn, removal only clears an entry, so that a callback may remove itself or another
// one while the list is walked; the cleared entries go once the walk is over. Callbacks added meanwhile run
// from the next frame.
void CCDirector::callAfterDrawCallbacks()
{
    const size_t count = m_afterDrawCallbacks.size();
    for (size_t i = 0; i < count; ++i)
    {
        // A copy, because the callback may add another and make the vector move its elements.
        const AfterDrawCallback callback = m_afterDrawCallbacks[i];
        if (callback.pfnCallback)
            callback.pfnCallback(callback.pArgument);
    }
    dropRemovedAfterDrawCallbacks();
}

void CCDirector::dropRemovedAfterDrawCallbacks()
{
    std::vector<AfterDrawCallback>& callbacks = m_afterDrawCallbacks;
    callbacks.erase(std::remove_if(callbacks.begin(), callbacks.end(),
                                   [](const AfterDrawCallback& callback) { return !callback.pfnCallback; }),
                    callbacks.end());
}

void CCDirector::pause()
{
    // A second pause would save the slow interval as the old one, and resume() could not bring
    // back the real rate.
    if (m_bPaused)
        return;
    m_dOldAnimationInterval = m_dAnimationInterval;
    setAnimationInterval(kPausedAnimationInterval);
    m_bPaused = true;
    // Called last, so the script finds the director already paused.
    callScriptFunction(m_strPauseHandler);
}

void CCDirector::resume()
{
    if (!m_bPaused)
        return;
    setAnimationInterval(m_dOldAnimationInterval);
    m_bPaused = false;
    m_fDeltaTime = 0;
    callScriptFunction(m_strResumeHandler);
}

void CCDirector::purgeCachedData()
{
    if (m_bDrawingFrame)
    {
        // Nodes still to be drawn in this frame may use the cached textures; drawFrame() repeats
        // the call at its end.
        m_bPurgeCachesAfterFrame = true;
        return;
    }
    runHook(ccDirectorHooks().purgeBitmapFontConfigurations);
    runHook(ccDirectorHooks().purgeTextureCache);
}

// ---- script hooks

void CCDirector::RegisterPauseHandler(const char* pszFuncName)
{
    storeHandlerName(m_strPauseHandler, pszFuncName);
}

void CCDirector::RegisterResumeHandler(const char* pszFuncName)
{
    storeHandlerName(m_strResumeHandler, pszFuncName);
}

void CCDirector::RegisterBackHandler(const char* pszFuncName)
{
    storeHandlerName(m_strBackHandler, pszFuncName);
}

// False if no name is stored, no script engine is set, or the engine reports false.
bool CCDirector::ExcuteBackHandler()
{
    return callScriptFunction(m_strBackHandler);
}

// In place of the keypad dispatcher's default, wherever the director is linked.
bool CCDirectorExcuteBackHandler()
{
    return CCDirector::sharedDirector()->ExcuteBackHandler();
}

} // namespace engine2d

// The Linux director: the shared director is the live one, driven by the platform's frame driver.
#include "CCDirector_linux.h"

#include "AlertHooks.h"
#include "CCApplication.h"
#include "CCAutoreleasePool.h"
#include "CCCamera.h"
#include "CCDirectorCaller.h"
#include "CCEGLView.h"
#include "CCEventDispatcher.h"
#include "CCScriptSupport.h"
#include "EAGLView.h"
#include "ccMacros.h"

namespace engine2d
{

// Supplies the one live director and turns timer firings into frames on the window. Each firing
// enters mainLoop, which purges or calls drawScene, and drawScene makes the context current, draws
// the frame and the alert, and flushes the buffer. Attaching a view connects its resize handler
// and the event dispatcher, and the first view also fixes the design size from which setProjection
// works out the letterbox. The offset stored there is what convertToLogicalPoint later uses to map
// window points back.
CCDirector* CCDirector::sharedDirector()
{
    static bool s_bFirstUseDirector = true;
    if (s_bFirstUseDirector)
    {
        // Made before the director, so that at exit they outlive what its destructor releases.
        CCPoolManager::getInstance();
        CCScriptEngineManager::sharedScriptEngineManager();
    }
    static CCDisplayLinkDirectorMac s_sharedDirector;
    if (s_bFirstUseDirector)
    {
        // Cleared before init runs, so a call to sharedDirector from inside init gets the object
        // back instead of initialising it again.
        s_bFirstUseDirector = false;
        s_sharedDirector.init();
    }
    return &s_sharedDirector;
}

// ---- the desktop director

CCDirectorMac::CCDirectorMac() : m_bIsFullScreen(false), m_nResizeMode(kCCDirectorResize_AutoScale) {}

bool CCDirectorMac::init()
{
    if (!CCDirector::init())
        return false;
    m_bIsFullScreen = false;
    m_nResizeMode = kCCDirectorResize_AutoScale;
    m_obWinOffset = CCPointZero;
    // A zero size means that no design size has been taken yet; setOpenGLView tests for it.
    m_obOriginalWinSize = CCSizeZero;
    pushDisplayMetrics();
    return true;
}

void CCDirectorMac::setOpenGLView(CCEGLView* pobOpenGLView)
{
    CCDirector::setOpenGLView(pobOpenGLView);
    // The first window's size is the design size that the picture keeps.
    if (pobOpenGLView && !m_bIsFullScreen && m_obOriginalWinSize.width == 0 &&
        m_obOriginalWinSize.height == 0)
        m_obOriginalWinSize = m_obWinSizeInPixels;
    pushDisplayMetrics();
}

// In auto-scale mode the viewport takes the full window width first and falls back to the full
// height if that is too tall. With a 960x640 design in a 1280x720 window the aspect is 1.5; 1280
// wide would need a height of 853, so the viewport becomes 1080x720 and the offset (100, 0). In
// the other mode, or before a design size is known, it covers the window with no offset.
void CCDirectorMac::setProjection(ccDirectorProjection kProjection)
{
    const CCSize window = m_obWinSizeInPixels;
    CCSize logical = window;
    CCSize viewport = window;
    m_obWinOffset = CCPointZero;
    bool bReferenceSet = m_obOriginalWinSize.width > 0 && m_obOriginalWinSize.height > 0;
    if (m_nResizeMode == kCCDirectorResize_AutoScale && bReferenceSet)
    {
        logical = m_obOriginalWinSize;
        float aspect = logical.width / logical.height;
        viewport = CCSize(window.width, window.width / aspect);
        if (viewport.height > window.height)
            viewport = CCSize(aspect * window.height, window.height);
        m_obWinOffset = CCPoint((window.width - viewport.width) / 2, (window.height - viewport.height) / 2);
    }

    if (m_pobOpenGLView && (kProjection == kCCDirectorProjection2D || kProjection == kCCDirectorProjection3D))
    {
        glViewport(static_cast<GLint>(m_obWinOffset.x), static_cast<GLint>(m_obWinOffset.y),
                   static_cast<GLsizei>(viewport.width), static_cast<GLsizei>(viewport.height));
        loadProjection();
        if (kProjection == kCCDirectorProjection2D)
            glOrtho(0, logical.width, 0, logical.height, -1024, 1024);
        else
            ccPerspective(60, viewport.width / viewport.height, 0.1f, 1500.0f);
        loadModelview();
        // The eye distance is scaled from window height to design height, by 640/720 in the
        // example above, because the scene is laid out in design units.
        if (kProjection == kCCDirectorProjection3D)
            ccLookAt(logical.width / 2, logical.height / 2, getZEye() * logical.height / window.height,
                     logical.width / 2, logical.height / 2, 0, 0, 1, 0);
    }
    else if (m_pobOpenGLView && kProjection == kCCDirectorProjectionCustom && m_pProjectionDelegate)
    {
        m_pProjectionDelegate->updateProjection();
    }
    // Recorded even when there is no view to apply it to, so that setResizeMode can apply the same
    // kind again.
    m_eProjection = kProjection;
}

CCSize CCDirectorMac::getWinSize()
{
    // In auto-scale mode this is zero until the first view has been attached.
    return m_nResizeMode == kCCDirectorResize_AutoScale ? m_obOriginalWinSize : m_obWinSizeInPixels;
}

CCSize CCDirectorMac::getWinSizeInPixels()
{
    return getWinSize();
}

void CCDirectorMac::setResizeMode(int nMode)
{
    if (nMode == m_nResizeMode)
        return;
    m_nResizeMode = nMode;
    pushDisplayMetrics();
    // The viewport and offset depend on the mode, so the current projection is applied again;
    // without this the old letterbox would remain.
    setProjection(m_eProjection);
    if (m_pobOpenGLView)
        m_pobOpenGLView->setNeedsDisplay(true);
}

// Uses the offset left by the last setProjection. With a 960x640 design in a 1280x720 window, rx
// is 960 / (1280 - 200), about 0.889, so window x 100 becomes 0 and x 1180 becomes 960. Points on
// the bars fall outside the design size.
CCPoint CCDirectorMac::convertToLogicalPoint(const CCPoint& obPoint)
{
    if (m_nResizeMode != kCCDirectorResize_AutoScale)
        return obPoint;
    const CCSize window = m_obWinSizeInPixels, reference = m_obOriginalWinSize;
    float rx = reference.width / (window.width - 2 * m_obWinOffset.x);
    float ry = reference.height / (window.height - 2 * m_obWinOffset.y);
    return CCPoint(obPoint.x * rx - (window.width * rx - reference.width) / 2,
                   obPoint.y * ry - (window.height * ry - reference.height) / 2);
}

// ---- the live director

void CCDisplayLinkDirectorMac::setOpenGLView(CCEGLView* pobOpenGLView)
{
    CCDirectorMac::setOpenGLView(pobOpenGLView);
    if (!pobOpenGLView)
        return;
    // A resize draws at once with the new projection instead of waiting for the next firing.
    pobOpenGLView->setResizeHandler(
        [this](const CCSize& size)
        {
            reshapeProjection(size);
            drawScene();
        });
    CCEventDispatcher* pDispatcher = CCEventDispatcher::sharedDispatcher();
    if (EAGLView* pView = EAGLView::sharedEGLView())
    {
        pView->setEventDelegate(pDispatcher);
        // The window was opened with its swap interval; the context is made current for what follows.
        pView->makeContextCurrent();
    }
    pDispatcher->setDispatchEvents(true);
}

void CCDisplayLinkDirectorMac::setAnimationInterval(double dValue)
{
    m_dAnimationInterval = dValue;
    // While stopped, the value is only stored; startAnimation passes it to the driver later.
    if (!m_bInvalid)
    {
        stopAnimation();
        startAnimation();
    }
}

void CCDisplayLinkDirectorMac::stopAnimation()
{
    m_bInvalid = true;
}

void CCDisplayLinkDirectorMac::startAnimation()
{
    m_bInvalid = false;
    // The first use makes the caller, which becomes the application's frame driver.
    CCDirectorCaller::sharedDirectorCaller();
    // Asked for anew, because the application's driver may be another one than the shared caller.
    if (CCFrameDriver* pDriver = CCApplication::getFrameDriver())
        pDriver->setAnimationInterval(m_dAnimationInterval);
}

void CCDisplayLinkDirectorMac::drawScene()
{
    // Without an attached view the frame is still run, but no context, alert or buffer is touched.
    EAGLView* pView = m_pobOpenGLView ? EAGLView::sharedEGLView() : nullptr;
    if (pView)
        pView->makeContextCurrent();
    drawFrame(false);
    if (pView)
    {
        // Drawn after the scene so that the alert lies on top, and before the flush so that it
        // belongs to the same frame.
        if (platform::alertHooks().draw)
            platform::alertHooks().draw();
        pView->flushBuffer();
    }
}

void CCDisplayLinkDirectorMac::mainLoop()
{
    // A purge is carried out even while the animation is stopped, and it takes the place of that
    // firing's frame.
    if (m_bPurgeDirectorInNextLoop)
    {
        purgeDirector();
        m_bPurgeDirectorInNextLoop = false;
    }
    else if (!m_bInvalid)
    {
        drawScene();
        CCPoolManager::getInstance()->pop();
    }
}

} // namespace engine2d

// The director's side of the view: attachment, GL defaults, projections, window sizes, orientation and
// content scale, with the letterboxing of the desktop director.
#include "CCDirector.h"

#include <cmath>

#include "CCCamera.h"
#include "CCDisplayMetrics.h"
#include "CCEGLView.h"
#include "CCNode.h"
#include "CCTouchDispatcher.h"
#include "ccMacros.h"

namespace engine2d
{

// ---- view and projection

void CCDirector::setOpenGLView(CCEGLView* pobOpenGLView)
{
    // Attaching the same view again changes nothing; null is refused.
    if (!CC_CHECK(pobOpenGLView) || m_pobOpenGLView == pobOpenGLView)
        return;
    // The facade is a static object: the one it replaces is only forgotten.
    m_pobOpenGLView = pobOpenGLView;
    // Before the GL defaults, as the projection set there is built from the window size in pixels.
    readViewSize();
    setGLDefaultValues();
    // A scale chosen before there was a view reaches it only now.
    if (m_fContentScaleFactor != 1.0f)
        applyContentScaleToView();
    CCTouchDispatcher* pTouchDispatcher = CCTouchDispatcher::sharedDispatcher();
    m_pobOpenGLView->setTouchDelegate(pTouchDispatcher);
    pTouchDispatcher->setDispatchEvents(true);
}

// Asks the shared view rather than m_pobOpenGLView, so the answer does not depend on detach().
bool CCDirector::isOpenGLAttached()
{
    return CCEGLView::sharedView()->isOpenGLReady();
}

bool CCDirector::detach()
{
    if (!CC_CHECK(isOpenGLAttached()))
        return false;
    m_pobOpenGLView = nullptr;
    return true;
}

void CCDirector::setDepthBufferFormat(tDepthBufferFormat kDepthBufferFormat)
{
    // The depth format can be chosen only before GL is ready; later calls leave it unchanged.
    if (CC_CHECK(!isOpenGLAttached()))
        m_eDepthBufferFormat = kDepthBufferFormat;
}

void CCDirector::readViewSize()
{
    if (!m_pobOpenGLView)
        return;
    m_obWinSizeInPoints = m_pobOpenGLView->getSize();
    // A view of 480 x 320 points at scale 2 has 960 x 640 pixels.
    m_obWinSizeInPixels = CCSize(m_obWinSizeInPoints.width * m_fContentScaleFactor,
                                 m_obWinSizeInPoints.height * m_fContentScaleFactor);
    pushDisplayMetrics();
}

// Must follow every change of size, scale or orientation, since the platform side keeps its own
// record. The size sent has its sides swapped in landscape.
void CCDirector::pushDisplayMetrics()
{
    platform::setContentScaleFactor(m_fContentScaleFactor);
    platform::setWinSize(getWinSize());
}

void CCDirector::setGLDefaultValues()
{
    if (!CC_CHECK(m_pobOpenGLView))
        return;
    setAlphaBlending(true);
    setDepthTest(true);
    // Applies the kind of projection that setProjection() may have stored before there was a view.
    setProjection(m_eProjection);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    if (!m_pFPSLabel && ccDirectorHooks().newFPSLabel)
        m_pFPSLabel = ccDirectorHooks().newFPSLabel();
}

void CCDirector::setAlphaBlending(bool bOn)
{
    if (bOn)
    {
        glEnable(GL_BLEND);
        // Expects colours already multiplied by their alpha: half-transparent white comes as (0.5,
        // 0.5, 0.5, 0.5) and gives 0.5 grey over black.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    else
    {
        glDisable(GL_BLEND);
    }
}

void CCDirector::setDepthTest(bool bOn)
{
    if (bOn)
    {
        glClearDepth(1.0f);
        glEnable(GL_DEPTH_TEST);
        // Equal depth passes, so of two nodes at the same z the later one covers the earlier. With
        // GL's default, GL_LESS, the later one would vanish.
        glDepthFunc(GL_LEQUAL);
        glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    }
    else
    {
        glDisable(GL_DEPTH_TEST);
    }
}

void ccPerspective(GLfloat fovy, GLfloat aspect, GLfloat zNear, GLfloat zFar)
{
    // Degrees times pi / 360 is half the angle in radians: 60 degrees and a near plane of 0.5 give
    // 0.5 * tan(30 degrees), about 0.289.
    GLfloat ymax = zNear * tanf(fovy * 3.1415927f / 360.0f);
    glFrustum(-ymax * aspect, ymax * aspect, -ymax, ymax, zNear, zFar);
}

// Leaves the projection matrix current, so loadModelview() has to follow, or the nodes' transforms
// would end up in the projection.
void CCDirector::loadProjection()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
}

void CCDirector::loadModelview()
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// Without a view there is no context to project into: only the kind is kept.
void CCDirector::setProjection(ccDirectorProjection kProjection)
{
    const CCSize size = m_obWinSizeInPixels;
    if (m_pobOpenGLView && kProjection == kCCDirectorProjection2D)
    {
        glViewport(0, 0, static_cast<GLsizei>(size.width), static_cast<GLsizei>(size.height));
        loadProjection();
        // One unit is one pixel, with the origin in the lower-left corner; the depth range grows
        // with the scale, as z values in pixels do.
        glOrtho(0, size.width, 0, size.height, -1024 * m_fContentScaleFactor, 1024 * m_fContentScaleFactor);
        loadModelview();
    }
    else if (m_pobOpenGLView && kProjection == kCCDirectorProjection3D)
    {
        glViewport(0, 0, static_cast<GLsizei>(size.width), static_cast<GLsizei>(size.height));
        loadProjection();
        ccPerspective(60, size.width / size.height, 0.5f, 1500.0f);
        loadModelview();
        // Looks straight at the middle of the window from getZEye(). At 640 pixels high the eye is
        // about 553.3 away, and a 60 degree view covers about 639 there, so the plane z = 0
        // appears at nearly its 2D size.
        ccLookAt(size.width / 2, size.height / 2, getZEye(), size.width / 2, size.height / 2, 0, 0, 1, 0);
    }
    else if (m_pobOpenGLView && kProjection == kCCDirectorProjectionCustom && m_pProjectionDelegate)
    {
        m_pProjectionDelegate->updateProjection();
    }
    m_eProjection = kProjection;
}

void CCDirector::reshapeProjection(const CCSize& newWindowSize)
{
    (void)newWindowSize;
    if (!m_pobOpenGLView)
        return;
    // The size is read from the view, not from the argument, and must be fresh before the
    // projection is rebuilt.
    readViewSize();
    setProjection(m_eProjection);
}

float CCDirector::getZEye()
{
    return m_obWinSizeInPixels.height / 1.1566f;
}

void CCDirector::setContentScaleFactor(float fScaleFactor)
{
    if (fScaleFactor == m_fContentScaleFactor)
        return;
    m_fContentScaleFactor = fScaleFactor;
    // The size in points stays as it is; only the pixels follow the scale, and the projection
    // built from them is set again below.
    m_obWinSizeInPixels =
        CCSize(m_obWinSizeInPoints.width * fScaleFactor, m_obWinSizeInPoints.height * fScaleFactor);
    pushDisplayMetrics();
    if (m_pobOpenGLView)
        applyContentScaleToView();
    setProjection(m_eProjection);
}

void CCDirector::applyContentScaleToView()
{
    // Without a view that accepts a scale, the director still keeps the factor for its own sizes.
    if (m_pobOpenGLView && m_pobOpenGLView->canSetContentScaleFactor())
    {
        m_pobOpenGLView->setContentScaleFactor(m_fContentScaleFactor);
        m_bIsContentScaleSupported = true;
    }
}

void CCDirector::replaceFPSLabel()
{
    if (!m_pFPSLabel)
        return;
    CC_SAFE_RELEASE_NULL(m_pFPSLabel);
    if (ccDirectorHooks().newFPSLabel)
        m_pFPSLabel = ccDirectorHooks().newFPSLabel();
}

bool CCDirector::enableRetinaDisplay(bool bEnabled)
{
    // A scale already in place is left alone, and the result then tells whether the display is on;
    // after an actual switch the result is true in both directions.
    if (bEnabled && m_fContentScaleFactor == 2.0f)
        return true;
    if (!bEnabled && m_fContentScaleFactor == 1.0f)
        return false;
    if (!m_pobOpenGLView || !m_pobOpenGLView->canSetContentScaleFactor())
        return false;
    setContentScaleFactor(bEnabled ? 2.0f : 1.0f);
    // Before the label is replaced, so the new label does not pick up textures cached for the old
    // scale.
    if (ccDirectorHooks().purgeTextureCache)
        ccDirectorHooks().purgeTextureCache();
    replaceFPSLabel();
    m_bRetinaDisplay = m_fContentScaleFactor == 2.0f;
    return true;
}

// The application keeps the orientation it is given on this platform.
void CCDirector::setDeviceOrientation(ccDeviceOrientation kDeviceOrientation)
{
    if (kDeviceOrientation != m_eDeviceOrientation)
    {
        m_eDeviceOrientation = kDeviceOrientation;
        // getWinSize() depends on the orientation, so the platform needs the size again.
        pushDisplayMetrics();
        return;
    }
    readViewSize();
    setProjection(m_eProjection);
}

void CCDirector::applyOrientation()
{
    // Half sizes: each case moves the window's centre to the origin, turns, and moves back.
    const float w = m_obWinSizeInPixels.width / 2, h = m_obWinSizeInPixels.height / 2;
    switch (m_eDeviceOrientation)
    {
    case kCCDeviceOrientationPortraitUpsideDown:
        glTranslatef(w, h, 0);
        glRotatef(180, 0, 0, 1);
        glTranslatef(-w, -h, 0);
        break;
    case kCCDeviceOrientationLandscapeLeft:
        glTranslatef(w, h, 0);
        glRotatef(-90, 0, 0, 1);
        // After a quarter turn the content is as wide as the window is high, hence h and w change
        // places. In a window of 320 x 480 pixels the content's origin goes to (-240, -160), turns
        // to (-160, 240) and lands on (0, 480), the upper-left corner.
        glTranslatef(-h, -w, 0);
        break;
    case kCCDeviceOrientationLandscapeRight:
        glTranslatef(w, h, 0);
        glRotatef(90, 0, 0, 1);
        glTranslatef(-h, -w, 0);
        break;
    default:
        break;
    }
}

CCSize CCDirector::getWinSize()
{
    bool bLandscape = m_eDeviceOrientation == kCCDeviceOrientationLandscapeLeft ||
                      m_eDeviceOrientation == kCCDeviceOrientationLandscapeRight;
    // The stored size is the unturned view's: 320 x 480 becomes 480 x 320 in landscape.
    CCSize size = m_obWinSizeInPoints;
    return bLandscape ? CCSize(size.height, size.width) : size;
}

CCSize CCDirector::getWinSizeInPixels()
{
    CCSize size = getWinSize();
    return CCSize(size.width * m_fContentScaleFactor, size.height * m_fContentScaleFactor);
}

// View points have their origin at the top left with y downwards. In portrait, 480 high, y = 100
// becomes 380. In landscape left, (10, 20) becomes (20, 10), the content point that
// applyOrientation() draws at that spot.
CCPoint CCDirector::convertToGL(const CCPoint& obPoint)
{
    const float w = m_obWinSizeInPoints.width, h = m_obWinSizeInPoints.height;
    switch (m_eDeviceOrientation)
    {
    case kCCDeviceOrientationPortrait:
        return CCPoint(obPoint.x, h - obPoint.y);
    case kCCDeviceOrientationPortraitUpsideDown:
        return CCPoint(w - obPoint.x, obPoint.y);
    case kCCDeviceOrientationLandscapeLeft:
        return CCPoint(obPoint.y, obPoint.x);
    case kCCDeviceOrientationLandscapeRight:
        return CCPoint(h - obPoint.y, w - obPoint.x);
    default:
        return CCPointZero;
    }
}

CCPoint CCDirector::convertToUI(const CCPoint& obPoint)
{
    const float w = m_obWinSizeInPoints.width, h = m_obWinSizeInPoints.height;
    CCPoint ui;
    switch (m_eDeviceOrientation)
    {
    case kCCDeviceOrientationPortrait:
        // The flip undoes itself: with a height of 480, y = 380 goes back to 100 before the
        // division at the end.
        ui = CCPoint(obPoint.x, h - obPoint.y);
        break;
    case kCCDeviceOrientationPortraitUpsideDown:
        ui = CCPoint(w - obPoint.x, obPoint.y);
        break;
    case kCCDeviceOrientationLandscapeLeft:
        ui = CCPoint(obPoint.y, obPoint.x);
        break;
    case kCCDeviceOrientationLandscapeRight:
        ui = CCPoint(w - obPoint.y, h - obPoint.x);
        break;
    default:
        return CCPointZero;
    }
    return CCPoint(ui.x / m_fContentScaleFactor, ui.y / m_fContentScaleFactor);
}

} // namespace engine2d

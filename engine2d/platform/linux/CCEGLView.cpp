// The facade over the shared OpenGL view.
#include "CCEGLView.h"

#include <GL/gl.h>

#include <cstdlib>

#include "CCDirectorCaller.h"
#include "CCTouchDispatcher.h"
#include "EAGLView.h"

namespace engine2d
{

// Gives the engine one facade object in front of the shared OpenGL view. Touches go on to the
// delegate, with a null event, and size changes to the handler that the director installs. The
// other view calls look up the shared EAGLView each time, so without one the size is zero and
// focus changes and swaps do nothing.
CCEGLView* CCEGLView::sharedView()
{
    static CCEGLView s_view;
    return &s_view;
}

void CCEGLView::touchesBegan(CCSet* pTouches)
{
    if (m_pDelegate)
        m_pDelegate->touchesBegan(pTouches, nullptr);
}

void CCEGLView::touchesMoved(CCSet* pTouches)
{
    if (m_pDelegate)
        m_pDelegate->touchesMoved(pTouches, nullptr);
}

void CCEGLView::touchesEnded(CCSet* pTouches)
{
    if (m_pDelegate)
        m_pDelegate->touchesEnded(pTouches, nullptr);
}

void CCEGLView::touchesCancelled(CCSet* pTouches)
{
    if (m_pDelegate)
        m_pDelegate->touchesCancelled(pTouches, nullptr);
}

void CCEGLView::windowResized(const CCSize& size)
{
    if (m_resizeHandler)
        m_resizeHandler(size);
}

CCSize CCEGLView::getSize()
{
    EAGLView* pView = EAGLView::sharedEGLView();
    if (!pView)
        return CCSizeZero;
    return CCSize(static_cast<float>(pView->getWidth()), static_cast<float>(pView->getHeight()));
}

bool CCEGLView::isOpenGLReady()
{
    // Tells only that the shared view exists; no OpenGL state is checked.
    return EAGLView::sharedEGLView() != nullptr;
}

void CCEGLView::setKeyboardFocus(bool bOpen)
{
    if (EAGLView* pView = EAGLView::sharedEGLView())
        bOpen ? pView->becomeFirstResponder() : pView->resignFirstResponder();
}

// Every period draws a whole frame, so nothing waits for a redisplay.
void CCEGLView::setNeedsDisplay(bool bNeedsDisplay)
{
    (void)bNeedsDisplay;
}

void CCEGLView::swapBuffers()
{
    if (EAGLView* pView = EAGLView::sharedEGLView())
        pView->swapBuffers();
}

void CCEGLView::setViewport(int x, int y, int width, int height)
{
    // As OpenGL defines it, x and y are the lower-left corner in window pixels; no design-size
    // scaling is applied here.
    glViewport(x, y, width, height);
}

void CCEGLView::setScissor(int x, int y, int width, int height)
{
    // Has an effect only while GL_SCISSOR_TEST is enabled, which is left to the caller.
    glScissor(x, y, width, height);
}

// Ends the whole process and does not return. The frame caller goes first, so its loop is stopped
// before the view leaves the window.
void CCEGLView::release()
{
    CCDirectorCaller::destroy();
    if (EAGLView* pView = EAGLView::sharedEGLView())
        pView->removeFromWindow();
    std::exit(0);
}

} // namespace engine2d

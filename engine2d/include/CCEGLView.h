// The engine's facade over the OpenGL view: touches in, size, viewport, scissor and shutdown.
#ifndef ENGINE2D_PLATFORM_CCEGLVIEW_H
#define ENGINE2D_PLATFORM_CCEGLVIEW_H

#include <functional>
#include <utility>

#include "CCGeometry.h"

namespace engine2d
{

class CCSet;
class EGLTouchDelegate;

// One static object; every call goes to the shared EAGLView.
class CCEGLView
{
  public:
    static CCEGLView* sharedView();

    // Receives the view's touches; null until set.
    void setTouchDelegate(EGLTouchDelegate* pDelegate) { m_pDelegate = pDelegate; }
    // Each hands the set to the touch delegate, when there is one, with a null event.
    void touchesBegan(CCSet* pTouches);
    void touchesMoved(CCSet* pTouches);
    void touchesEnded(CCSet* pTouches);
    void touchesCancelled(CCSet* pTouches);

    // Told the new size in points when the window changes its size; the director sets it when it takes
    // the view, and re-reads the size and draws a frame. Kept across views: unset, a resize does nothing.
    void setResizeHandler(std::function<void(const CCSize&)> handler)
    {
        m_resizeHandler = std::move(handler);
    }
    void windowResized(const CCSize& size);
    // The view's size in points; zero without a view.
    CCSize getSize();
    // True while the shared view exists.
    bool isOpenGLReady();
    // This view cannot take a content scale factor.
    bool canSetContentScaleFactor() { return false; }
    void setContentScaleFactor(float fScaleFactor) { (void)fScaleFactor; }
    // Only one touch (the mouse) exists on this platform.
    void setMultiTouchEnabled(bool bEnabled) { (void)bEnabled; }
    void setKeyboardFocus(bool bOpen);
    void setNeedsDisplay(bool bNeedsDisplay);
    void swapBuffers();
    void setViewport(int x, int y, int width, int height);
    void setScissor(int x, int y, int width, int height);
    // Stops the frame driver, closes the window and ends the process with exit status 0.
    [[noreturn]] void release();

    CCEGLView(const CCEGLView&) = delete;
    CCEGLView& operator=(const CCEGLView&) = delete;

  private:
    CCEGLView() : m_pDelegate(nullptr) {}

    EGLTouchDelegate* m_pDelegate;
    std::function<void(const CCSize&)> m_resizeHandler;
};

} // namespace engine2d

#endif

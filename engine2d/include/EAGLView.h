// The game's OpenGL view over the SDL window: the left mouse button as the single touch, other input to
// the event dispatcher, resizes to the director.
#ifndef ENGINE2D_PLATFORM_EAGLVIEW_H
#define ENGINE2D_PLATFORM_EAGLVIEW_H

#include <map>
#include <memory>

#include "WindowSettings.h"

namespace engine2d
{

class CCEventDispatcher;
class CCTouch;

namespace platform
{
struct InputEvent;
class SdlWindow;
} // namespace platform

class EAGLView
{
  public:
    // Touch slots, as many as a multi-touch screen would give; the mouse needs one.
    static constexpr int kMaxTouches = 11;
    // The dictionary key of the mouse's touch.
    static constexpr int kMouseKey = 11;

    // Opens the window with its context current; the view becomes the shared one. Null, with a log line,
    // when SDL gives no window.
    static std::unique_ptr<EAGLView> viewWithSettings(const platform::WindowSettings& settings);
    ~EAGLView();

    // The most recently made view that still exists.
    static EAGLView* sharedEGLView();

    // Sees every input record first; a filter that returns true has used the record, which then goes no
    // further. One filter at a time; null removes it.
    typedef bool (*InputFilter)(const platform::InputEvent& event, void* pArgument);
    void setInputFilter(InputFilter pfnFilter, void* pArgument);
    InputFilter inputFilter() const { return m_pfnInputFilter; }

    // Receives the input that is not the left button; not owned; null after construction.
    CCEventDispatcher* eventDelegate() { return m_pEventDelegate; }
    void setEventDelegate(CCEventDispatcher* pDelegate) { m_pEventDelegate = pDelegate; }
    unsigned int indexBitsUsed() const { return m_uIndexBitsUsed; }

    // The window's size in points.
    int getWidth();
    int getHeight();
    // Where AppKit would lock the view's context: each frame makes it current first.
    void makeContextCurrent();
    // Presents the frame.
    void flushBuffer();
    // Nothing: the director flushes the buffer itself.
    void swapBuffers() {}
    // The window changed its size: the view facade's resize handler (the director's) is told the new size.
    void reshape();
    // Keyboard input always reaches the window; as first responder it also takes typed text, which goes to
    // the IME dispatcher with the backspace and return keys.
    bool becomeFirstResponder();
    bool resignFirstResponder();

    // The lowest free touch slot, marked used; -1 when all are used.
    int getUnUsedIndex();
    void removeUsedIndexBit(int nIndex);

    // One record from the window's event source.
    void handleEvent(const platform::InputEvent& event);
    void mouseDown(const platform::InputEvent& event);
    void mouseDragged(const platform::InputEvent& event);
    void mouseUp(const platform::InputEvent& event);
    void textInput(const platform::InputEvent& event);
    void editingKey(const platform::InputEvent& event);

    // The window's X11 id, which child windows of other programs are placed in; 0 without a window or on
    // another window system.
    unsigned long x11Window() const;

    // Closes the window; the view draws nothing afterwards.
    void removeFromWindow();

    EAGLView(const EAGLView&) = delete;
    EAGLView& operator=(const EAGLView&) = delete;

  private:
    explicit EAGLView(std::unique_ptr<platform::SdlWindow> window);

    // The mouse's touch while the button is down, else null.
    CCTouch* mouseTouch();

    std::unique_ptr<platform::SdlWindow> m_window;
    CCEventDispatcher* m_pEventDelegate;
    InputFilter m_pfnInputFilter;
    void* m_pInputFilterArgument;
    // The mouse key to its touch slot while the button is down.
    std::map<int, int> m_touchesIntergerDict;
    unsigned int m_uIndexBitsUsed;
    // Each active slot's touch, one reference held.
    CCTouch* m_pTouches[kMaxTouches];
};

} // namespace engine2d

#endif

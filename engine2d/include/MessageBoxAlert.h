// The alerts of CCMessageBox, drawn by the engine over the game scene in the game window: one at a time, at
// the top of the window like a sheet, with the message, the title below it and one "OK" button. While one
// shows, the window's input is the alert's; a click on OK or the Return key dismisses it and the next
// waiting one shows. Its texts break at spaces, keeping words whole where a line has a space (labels break
// anywhere). A text too long for the window is cut, ended with an ellipsis, so that OK stays on it.
#ifndef ENGINE2D_MESSAGE_BOX_ALERT_H
#define ENGINE2D_MESSAGE_BOX_ALERT_H

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>

#include "CCGeometry.h"

namespace engine2d
{

class CCNode;

namespace platform
{
struct InputEvent;
}

class MessageBoxAlert
{
  public:
    // Alerts waiting behind the one that shows; more are logged and dropped.
    static constexpr std::size_t kMaxWaiting = 8;

    static MessageBoxAlert& shared();
    // Puts the shared alert behind the platform's message box, frame and input (AlertHooks.h). The program
    // calls it once at start-up: a static library leaves this file out of a program that names nothing in it.
    static void install();

    // Any thread; never waits for the alert. False, with a log line, when it cannot be shown: there is no
    // game window, or too many alerts wait already.
    bool post(const std::string& message, const std::string& title);
    // Main thread, after the frame's scene and before the buffers flip.
    void draw();
    // Main thread: true when the event belongs to the alert (every key and mouse event while one shows,
    // and the rest of a press that began on it).
    bool handleInput(const platform::InputEvent& event);
    // Main thread: takes the showing alert away.
    void dismiss();

    // Main thread. Told when an alert comes to show while none showed (true) and when the last one is
    // dismissed (false): windows of other programs over the game view step aside through it. One handler
    // at a time; null removes it.
    typedef void (*ShowingHandler)(bool bShowing, void* pArgument);
    void setShowingHandler(ShowingHandler pfnHandler, void* pArgument);
    // Between the two calls of the handler.
    bool isShowing() const { return m_bShowing; }

    // Alerts posted and not yet dismissed, the showing one included.
    std::size_t count() const;
    // The OK button of the alert drawn last, in GL points; empty before an alert is drawn.
    CCRect okButtonFrame() const { return m_okFrame; }

  private:
    struct Alert
    {
        std::string message;
        std::string title;
    };

    MessageBoxAlert() = default;
    CCNode* layout(const Alert& alert);
    void announce(bool bShowing);
    bool onOkButton(const platform::InputEvent& event) const;

    // Filled by any thread, emptied by the main thread.
    mutable std::mutex m_lock;
    std::deque<Alert> m_alerts;

    // Main thread only.
    CCNode* m_pShown = nullptr; // the front alert's nodes, retained once drawn
    CCRect m_okFrame;
    bool m_bPressTaken = false;
    bool m_bPressOnOk = false;
    bool m_bShowing = false;
    ShowingHandler m_pfnShowingHandler = nullptr;
    void* m_pShowingArgument = nullptr;
};

} // namespace engine2d

#endif

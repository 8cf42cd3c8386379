// The one way up from the platform to the engine-drawn message box (MessageBoxAlert, with the engine's
// nodes): CCMessageBox posts a box, the live director draws the showing one after each frame's scene, and
// the game view offers it every input record first. The alert installs them once at start-up
// (MessageBoxAlert::install, called by the application and by the tests that show boxes); until then a
// hook is null: CCMessageBox only logs, nothing is drawn and all input goes to the game.
#ifndef ENGINE2D_PLATFORM_ALERT_HOOKS_H
#define ENGINE2D_PLATFORM_ALERT_HOOKS_H

#include <string>

namespace engine2d
{
namespace platform
{

struct InputEvent;

struct AlertHooks
{
    // Any thread; never waits for the box. False, with a log line, when it is not shown.
    bool (*post)(const std::string& message, const std::string& title) = nullptr;
    // Main thread, after the frame's scene and before the buffers flip.
    void (*draw)() = nullptr;
    // Main thread: true when the record belongs to the box, which then goes no further.
    bool (*handleInput)(const InputEvent& event) = nullptr;
};

// Installed before other threads post boxes; read from any thread after that.
const AlertHooks& alertHooks();
void installAlertHooks(const AlertHooks& hooks);

} // namespace platform
} // namespace engine2d

#endif

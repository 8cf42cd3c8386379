// Opens a web address in the user's default browser through the desktop's URL handler, xdg-open.
#ifndef ENGINE2D_PLATFORM_BROWSER_LAUNCHER_H
#define ENGINE2D_PLATFORM_BROWSER_LAUNCHER_H

#include <chrono>
#include <string>

namespace engine2d
{
namespace platform
{

// A call for an address that a call queued less than this long ago asked for is dropped, whatever that
// launch is doing: a burst of calls to one page opens it once.
constexpr std::chrono::milliseconds kBrowserLaunchBurstWindow(1000);

// Hands the address to the launcher's own thread and returns at once: the caller never waits for xdg-open
// to start or end. That thread starts xdg-open with the address as its one argument (no shell is involved);
// a thread of its own waits for it to end. failureLine is logged when the launch fails: xdg-open cannot be
// started, or it ends with an error or by a signal.
void openUrlInBrowser(const std::string& url, const std::string& failureLine);
// Launches whose xdg-open has not ended yet, those still waiting to start included (their outcome is not
// known).
int browserLaunchesRunning();

} // namespace platform
} // namespace engine2d

#endif

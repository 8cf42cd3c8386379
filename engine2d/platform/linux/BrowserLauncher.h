// Opens a web address in the user's default browser through the desktop's URL handler, xdg-open.
#ifndef ENGINE2D_PLATFORM_BROWSER_LAUNCHER_H
#define ENGINE2D_PLATFORM_BROWSER_LAUNCHER_H

#include <string>

namespace engine2d
{
namespace platform
{

// Hands the address to the launcher's own thread and returns at once: the caller never waits for xdg-open
// to start or end. That thread starts xdg-open with the address as its one argument (no shell is involved)
// and reaps it without blocking. A call for an address whose launch is still waiting or running joins it: a
// burst of calls to one page opens it once. failureLine is logged when the launch fails: xdg-open cannot be
// started, or it ends with an error.
void openUrlInBrowser(const std::string& url, const std::string& failureLine);
// Launches whose xdg-open has not ended yet, those still waiting to start included (their outcome is not
// known).
int browserLaunchesRunning();

} // namespace platform
} // namespace engine2d

#endif

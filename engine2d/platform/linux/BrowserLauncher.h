// Opens a web address in the user's default browser through the desktop's URL handler, xdg-open.
#ifndef ENGINE2D_PLATFORM_BROWSER_LAUNCHER_H
#define ENGINE2D_PLATFORM_BROWSER_LAUNCHER_H

#include <string>

namespace engine2d
{
namespace platform
{

// Starts xdg-open with the address as its one argument (no shell is involved) and returns at once.
// failureLine is logged when the launch fails: at once when xdg-open cannot be started, else when it ends
// with an error, by a thread of the launch's own that waits for it.
void openUrlInBrowser(const std::string& url, const std::string& failureLine);
// Launches whose xdg-open has not ended yet (their outcome is not known).
int browserLaunchesRunning();

} // namespace platform
} // namespace engine2d

#endif

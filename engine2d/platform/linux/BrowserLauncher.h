// Opens a web address in the user's default browser.
#ifndef ENGINE2D_PLATFORM_BROWSER_LAUNCHER_H
#define ENGINE2D_PLATFORM_BROWSER_LAUNCHER_H

#include <string>

namespace engine2d
{
namespace platform
{

// Hands the address to the desktop's URL handler (no shell is involved); false when it refused.
bool openUrlInBrowser(const std::string& url);

} // namespace platform
} // namespace engine2d

#endif

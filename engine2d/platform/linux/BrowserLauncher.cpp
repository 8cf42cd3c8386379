#include "BrowserLauncher.h"

#include <SDL.h>

namespace engine2d
{
namespace platform
{

bool openUrlInBrowser(const std::string& url)
{
    return SDL_OpenURL(url.c_str()) == 0;
}

} // namespace platform
} // namespace engine2d

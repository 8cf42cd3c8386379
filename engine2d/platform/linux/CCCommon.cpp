// Log and message box on Linux: stdout lines, and an SDL box on a thread of its own.
#include "CCCommon.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <SDL.h>

namespace engine2d
{

void CCLogMessage(const char* pszFormat, ...)
{
    char szBuf[kCCMaxLogLength];
    szBuf[0] = '\0';
    if (pszFormat)
    {
        va_list ap;
        va_start(ap, pszFormat);
        vsnprintf(szBuf, sizeof(szBuf), pszFormat, ap);
        va_end(ap);
    }
    printf("Engine2d: %s\n", szBuf);
    fflush(stdout);
}

namespace
{

bool messageBoxesWanted()
{
    if (getenv("ENGINE_NO_MESSAGE_BOX"))
        return false;
    const char* driver = getenv("SDL_VIDEODRIVER");
    return !(driver && (strcmp(driver, "offscreen") == 0 || strcmp(driver, "dummy") == 0));
}

} // namespace

void CCMessageBox(const char* pszMsg, const char* pszTitle)
{
    std::string message = pszMsg ? pszMsg : "";
    std::string title = pszTitle ? pszTitle : "";
    CCLogMessage("%s: %s", title.c_str(), message.c_str());
    if (!messageBoxesWanted())
        return;
    // The box runs its own event loop; a detached thread keeps it from stopping the frames.
    std::thread(
        [message, title]()
        { SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, title.c_str(), message.c_str(), nullptr); })
        .detach();
}

} // namespace engine2d

// Log and message box on Linux: stdout lines, and alerts that the engine draws over the game.
#include "CCCommon.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "AlertSheet.h"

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

void CCMessageBox(const char* pszMsg, const char* pszTitle)
{
    const std::string message = pszMsg ? pszMsg : "";
    const std::string title = pszTitle ? pszTitle : "";
    CCLogMessage("%s: %s", title.c_str(), message.c_str());
    if (getenv("ENGINE_NO_MESSAGE_BOX"))
        return;
    platform::AlertSheet::shared().post(message, title);
}

} // namespace engine2d

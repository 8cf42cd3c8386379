// The engine log on Linux: lines on standard output.
#include "CCCommon.h"

#include <cstdarg>
#include <cstdio>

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

} // namespace engine2d

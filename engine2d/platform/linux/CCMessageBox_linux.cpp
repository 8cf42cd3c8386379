// The message box on Linux: an alert that the engine draws over the game. A file of its own, so that programs
// that only log do not take in the alert's drawing and the director behind it.
#include "CCCommon.h"

#include <cstdlib>
#include <string>

#include "AlertSheet.h"

namespace engine2d
{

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

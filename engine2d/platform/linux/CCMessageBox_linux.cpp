// The message box on Linux: logged, then posted to the alert that the engine draws over the game.
#include "CCCommon.h"

#include <cstdlib>
#include <string>

#include "AlertHooks.h"

namespace engine2d
{

void CCMessageBox(const char* pszMsg, const char* pszTitle)
{
    const std::string message = pszMsg ? pszMsg : "";
    const std::string title = pszTitle ? pszTitle : "";
    CCLogMessage("%s: %s", title.c_str(), message.c_str());
    if (getenv("ENGINE_NO_MESSAGE_BOX"))
        return;
    if (platform::alertHooks().post)
        platform::alertHooks().post(message, title);
}

} // namespace engine2d

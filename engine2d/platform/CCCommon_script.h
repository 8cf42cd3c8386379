// Hand-written rows of the log and message box: script text is never a format, and nil is an empty text.
#ifndef ENGINE2D_CCCOMMON_SCRIPT_H
#define ENGINE2D_CCCOMMON_SCRIPT_H

#include "CCCommon.h"

namespace engine2d_script
{

inline const char* textOrEmpty(const char* text)
{
    return text ? text : "";
}

inline void luaLog(const char* text)
{
    engine2d::CCLogMessage("%s", textOrEmpty(text));
}

inline void messageBox(const char* message, const char* title)
{
    engine2d::CCMessageBox(textOrEmpty(message), textOrEmpty(title));
}

} // namespace engine2d_script

#endif

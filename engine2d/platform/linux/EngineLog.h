// Stand-in for the engine's log line until CCLogMessage is in the tree: "Engine2d: " and at most 263 characters.
#ifndef ENGINE2D_PLATFORM_ENGINE_LOG_H
#define ENGINE2D_PLATFORM_ENGINE_LOG_H

#include <cstdarg>
#include <cstdio>

namespace engine2d {

inline void CCLogMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline void CCLogMessage(const char* format, ...)
{
    char buffer[264];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(buffer, sizeof(buffer), format, arguments);
    va_end(arguments);
    std::printf("Engine2d: %s\n", buffer);
}

} // namespace engine2d

#endif

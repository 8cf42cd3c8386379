// The description texts of the label classes: new[] buffers as long as their text, freed by the caller.
#ifndef ENGINE2D_LABEL_DESCRIPTION_H
#define ENGINE2D_LABEL_DESCRIPTION_H

#include <cstdarg>
#include <cstdio>

namespace engine2d
{

// Long font and image names are kept whole.
inline char* newDescription(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline char* newDescription(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list measure;
    va_copy(measure, args);
    const int length = vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    const size_t size = length > 0 ? static_cast<size_t>(length) + 1 : 1;
    char* text = new char[size];
    text[0] = '\0';
    vsnprintf(text, size, format, args);
    va_end(args);
    return text;
}

} // namespace engine2d

#endif

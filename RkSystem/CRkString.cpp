// Byte string with printf-style formatting.
#include "CRkString.h"

#include <cstdio>
#include <cstring>

namespace RkSystem
{

char* CRkString::GetBuf(int minLength)
{
    // Only lengthens: a minimum of zero or less, or one already met, leaves the string as it is.
    if (minLength > 0 && m_str.size() < static_cast<size_t>(minLength))
        m_str.resize(static_cast<size_t>(minLength), '\0');
    return &m_str[0];
}

void CRkString::RelBuf(int length)
{
    m_str.resize(length < 0 ? strlen(m_str.c_str()) : static_cast<size_t>(length), '\0');
}

void CRkString::FormatV(const char* format, va_list args)
{
    // The limit includes the terminator: "%d" gives 1025, so at most 1024 characters are kept.
    int limit = static_cast<int>(strlen(format)) + 1023;
    char* buffer = GetBuf(limit + 1);
    vsnprintf(buffer, static_cast<size_t>(limit), format, args);
    // Drops the unused tail behind the terminator that vsnprintf wrote.
    RelBuf(-1);
}

void CRkString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

} // namespace RkSystem

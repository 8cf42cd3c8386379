// Byte string with printf-style formatting.
#ifndef RKSYSTEM_CRKSTRING_H
#define RKSYSTEM_CRKSTRING_H

#include <cstdarg>
#include <string>

namespace RkSystem
{

class CRkString
{
  public:
    // Writable bytes; the string is first lengthened with zero bytes to minLength when shorter.
    char* GetBuf(int minLength);
    // Sets the length; a negative length means up to the first zero byte.
    void RelBuf(int length);
    // The result is cut after strlen(format) + 1022 characters.
    void FormatV(const char* format, va_list args);
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));

    const char* c_str() const { return m_str.c_str(); }
    int GetLength() const { return static_cast<int>(m_str.size()); }

  private:
    std::string m_str;
};

} // namespace RkSystem

#endif

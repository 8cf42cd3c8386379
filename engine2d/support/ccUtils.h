// Small helpers shared across the engine.
#ifndef ENGINE2D_SUPPORT_CCUTILS_H
#define ENGINE2D_SUPPORT_CCUTILS_H

#include <string>

namespace engine2d
{

// The smallest power of two not below x; 0 for 0 (the 32-bit arithmetic wraps).
unsigned int ccNextPOT(unsigned int x);
// False for 0.
inline bool ccIsPowerOfTwo(unsigned int x)
{
    return x != 0 && (x & (x - 1)) == 0;
}

// The text with ASCII letters in lower case (file names are routed by their lower-cased form).
std::string ccLowerCase(const char* text);
// Whether `part` occurs anywhere in `text`.
bool ccContains(const std::string& text, const char* part);
// Well-formed UTF-8 without overlong forms, surrogates or code points above U+10FFFF.
bool ccIsStrictUtf8(const std::string& text);

} // namespace engine2d

#endif

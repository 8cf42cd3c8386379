// Small helpers shared across the engine.
#include "support/ccUtils.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace engine2d
{

// Copies the highest set bit of x - 1 into every lower bit, then adds one: 5 becomes 4, then 7,
// then 8. The subtraction keeps a power of two as it is. 0 wraps around and answers 0, as does
// anything above 0x80000000.
unsigned int ccNextPOT(unsigned int x)
{
    x = x - 1;
    x = x | (x >> 1);
    x = x | (x >> 2);
    x = x | (x >> 4);
    x = x | (x >> 8);
    x = x | (x >> 16);
    return x + 1;
}

std::string ccLowerCase(const char* text)
{
    std::string lower = text ? text : "";
    // Taken as unsigned char because tolower is undefined for negative values other than EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return lower;
}

bool ccContains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

bool ccIsStrictUtf8(const std::string& text)
{
    static const uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000}; // by the count of continuation bytes
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    for (size_t i = 0; i < size;)
    {
        const unsigned char lead = bytes[i];
        if (lead < 0x80)
        {
            ++i;
            continue;
        }
        if (lead < 0xC0 || lead >= 0xF8)
            return false;
        const size_t extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
        // The text ends inside the sequence.
        if (size - i <= extra)
            return false;
        // Keeps the lead's payload bits: 5, 4 or 3 of them for 1, 2 or 3 continuation bytes.
        uint32_t code = lead & (0x3F >> extra);
        for (size_t k = 1; k <= extra; ++k)
        {
            if ((bytes[i + k] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (bytes[i + k] & 0x3F);
        }
        // Refuses overlong forms, surrogates and codes past Unicode's end: C0 80 decodes to 0,
        // below the 0x80 that two bytes need.
        if (code < kSmallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

} // namespace engine2d

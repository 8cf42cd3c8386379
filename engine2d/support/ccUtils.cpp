// Small helpers shared by textures, render textures and grid effects.
#include "support/ccUtils.h"

#include <algorithm>
#include <cctype>

namespace engine2d
{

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
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return lower;
}

bool ccContains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

} // namespace engine2d

// Texts that helpers of the client packages hand to their wrappers, which copy them into Lua at once.
#ifndef CLIENT_PACKAGES_SCRIPT_TEXT_H
#define CLIENT_PACKAGES_SCRIPT_TEXT_H

#include <cstdlib>
#include <string>
#include <utility>

// The text stays valid until the next call (main thread only, like every wrapper).
inline const char* heldScriptText(std::string text)
{
    static std::string held;
    held = std::move(text);
    return held.c_str();
}

// Takes over a text made with malloc; null stays null (nil in Lua).
inline const char* heldScriptText(char* mallocText)
{
    if (mallocText == nullptr)
        return nullptr;
    const char* held = heldScriptText(std::string(mallocText));
    free(mallocText);
    return held;
}

#endif

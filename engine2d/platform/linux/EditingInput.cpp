#include "EditingInput.h"

#include <SDL.h>

#include <algorithm>

#include "CCCommon.h"
#include "X11Clipboard.h"
#include "support/ccUtils.h"

namespace engine2d
{
namespace platform
{

namespace
{

const struct
{
    SDL_Keycode key;
    EditingKey editing;
} kEditingKeys[] = {
    {SDLK_BACKSPACE, EditingKey::Backspace},
    {SDLK_DELETE, EditingKey::Delete},
    {SDLK_LEFT, EditingKey::Left},
    {SDLK_RIGHT, EditingKey::Right},
    {SDLK_UP, EditingKey::Up},
    {SDLK_DOWN, EditingKey::Down},
    {SDLK_HOME, EditingKey::Home},
    {SDLK_END, EditingKey::End},
    {SDLK_RETURN, EditingKey::Return},
    {SDLK_KP_ENTER, EditingKey::Return},
};

// The line breaks that always end a line, in UTF-8.
const char* const kLineBreaks[] = {"\n", "\r", "\v", "\f", "\xC2\x85", "\xE2\x80\xA8", "\xE2\x80\xA9"};

} // namespace

EditingKey editingKeyOf(const InputEvent& event)
{
    if (event.kind != InputKind::KeyDown && event.kind != InputKind::KeyUp)
        return EditingKey::None;
    if (event.modifiers & ModifierControl)
    {
        if (event.keyCode == SDLK_c)
            return EditingKey::Copy;
        if (event.keyCode == SDLK_v)
            return EditingKey::Paste;
    }
    for (const auto& entry : kEditingKeys)
        if (entry.key == event.keyCode)
            return entry.editing;
    return EditingKey::None;
}

bool typesText(const InputEvent& event)
{
    if (event.kind != InputKind::KeyDown && event.kind != InputKind::KeyUp)
        return false;
    // Keys without a character have the scan-code bit set; the control characters below space type nothing.
    return (event.keyCode & SDLK_SCANCODE_MASK) == 0 && event.keyCode >= SDLK_SPACE &&
           event.keyCode != SDLK_DELETE;
}

void setClipboardText(const std::string& text)
{
    SDL_SetClipboardText(text.c_str());
}

namespace
{

// Each CR LF and each lone CR made a line feed.
std::string withLineFeeds(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '\r')
            result += text[i];
        else if (i + 1 == text.size() || text[i + 1] != '\n')
            result += '\n';
    }
    return result;
}

} // namespace

std::string clipboardText()
{
    std::string result;
    if (!readX11ClipboardText(result))
    {
        char* text = SDL_GetClipboardText();
        result = text ? text : "";
        SDL_free(text);
    }
    // Every paste comes through here: no field is given bytes that are not text.
    if (!ccIsStrictUtf8(result))
    {
        CCLogMessage(
            "clipboard: the clipboard holds no text (its %zu bytes are not UTF-8): nothing is pasted",
            result.size());
        return std::string();
    }
    return withLineFeeds(result);
}

std::string firstLineOf(const std::string& text)
{
    size_t end = text.size();
    for (const char* lineBreak : kLineBreaks)
        end = std::min(end, text.find(lineBreak));
    return text.substr(0, end);
}

std::string clipboardLine()
{
    return firstLineOf(clipboardText());
}

} // namespace platform
} // namespace engine2d

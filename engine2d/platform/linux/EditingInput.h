// What a text control needs of the platform's keyboard: the editing keys of a key press and the clipboard.
#ifndef ENGINE2D_PLATFORM_EDITING_INPUT_H
#define ENGINE2D_PLATFORM_EDITING_INPUT_H

#include <string>

#include "InputEvent.h"

namespace engine2d
{
namespace platform
{

enum class EditingKey
{
    None,
    Backspace,
    Delete,
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    Return,
    Copy,  // Control+C
    Paste, // Control+V
};

// The editing key of a KeyDown or KeyUp record; None for every other key.
EditingKey editingKeyOf(const InputEvent& event);
// A key that types a character (its text arrives as a TextInput record of its own).
bool typesText(const InputEvent& event);

void setClipboardText(const std::string& text);
// Empty when the clipboard holds no text, or bytes that are not UTF-8 (with a log line); its line breaks CR
// LF and CR are line feeds.
std::string clipboardText();
// The text before its first line break (line feed, carriage return, vertical tab, form feed, U+0085, U+2028
// or U+2029); all of it when it has none.
std::string firstLineOf(const std::string& text);
// What a one-line control takes of a paste: the clipboard's text before its first line break.
std::string clipboardLine();

} // namespace platform
} // namespace engine2d

#endif

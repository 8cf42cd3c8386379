// The clipboard's text read from the X server, also when its owner sends it in parts (INCR), as large texts
// come; SDL 2.26 reads only a text sent whole.
#ifndef ENGINE2D_PLATFORM_X11_CLIPBOARD_H
#define ENGINE2D_PLATFORM_X11_CLIPBOARD_H

#include <string>

namespace engine2d
{
namespace platform
{

// False when no X server is reachable (SDL runs on another video driver, or the display does not open): the
// caller asks SDL. Otherwise true, with `text` the clipboard's text as UTF-8 (a STRING reply is Latin-1),
// empty when there is none; a clipboard whose owner offers no text target or answers with a type that is not
// text gets a log line saying why. SDL's events are
// pumped while it waits, so that a clipboard the game holds itself is served.
bool readX11ClipboardText(std::string& text);

} // namespace platform
} // namespace engine2d

#endif

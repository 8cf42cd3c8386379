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
// caller asks SDL. Otherwise true, with `text` the clipboard's UTF-8 text, empty when there is none; a
// clipboard that holds something that does not arrive as text gets a log line saying why. SDL's events are
// pumped while it waits, so that a clipboard the game holds itself is served.
bool readX11ClipboardText(std::string& text);

} // namespace platform
} // namespace engine2d

#endif

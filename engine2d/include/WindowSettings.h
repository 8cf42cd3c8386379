// What the game's window is opened with.
#ifndef ENGINE2D_PLATFORM_WINDOW_SETTINGS_H
#define ENGINE2D_PLATFORM_WINDOW_SETTINGS_H

#include <string>

namespace engine2d
{
namespace platform
{

struct WindowSettings
{
    std::string title;
    int width = 960; // points
    int height = 640;
    bool visible = true; // tests draw into a hidden window
    bool resizable = false;
    bool vsync = true;   // swap interval 1; a driver that refuses it is no error
    bool centred = true; // else placed at (x, y) of the desktop
    int x = 0;
    int y = 0;
};

struct DisplaySize
{
    int width;
    int height;
};

// The size of a display's bounds; zero when there is no such display or no video.
DisplaySize displaySize(int display);

} // namespace platform
} // namespace engine2d

#endif

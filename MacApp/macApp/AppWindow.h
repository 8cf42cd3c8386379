// The game window: 960 x 640 points, placed on the first display as the launch places it.
#ifndef MACAPP_APPWINDOW_H
#define MACAPP_APPWINDOW_H

#include <memory>

namespace engine2d
{
class EAGLView;
}

struct WindowOrigin
{
    int x;
    int y;
};

// The content's width and height, and the title bar above it.
const int kGameWindowWidth = 960;
const int kGameWindowHeight = 640;
const int kTitleBarHeight = 22;

// x = int((screen width - 960) * 0.5), y = int((screen height - 640 - 22) * 0.5), each truncated toward zero.
WindowOrigin windowOrigin(int screenWidth, int screenHeight);

// Opens the window on display 0 at windowOrigin of its bounds; null, with a log line, when there is none.
std::unique_ptr<engine2d::EAGLView> openGameWindow();

#endif

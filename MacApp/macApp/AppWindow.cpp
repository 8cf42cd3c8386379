// The game window's placement on the first display.
#include "AppWindow.h"

#include "EAGLView.h"

// Centres the game window together with its title bar on display 0 and opens it there; the caller
// owns the returned view.
WindowOrigin windowOrigin(int screenWidth, int screenHeight)
{
    // A 1440 x 900 display gives x = 240 and y = 119; an 800-wide one gives x = -80.
    return WindowOrigin{static_cast<int>((screenWidth - kGameWindowWidth) * 0.5),
                        static_cast<int>((screenHeight - kGameWindowHeight - kTitleBarHeight) * 0.5)};
}

std::unique_ptr<engine2d::EAGLView> openGameWindow()
{
    const engine2d::platform::DisplaySize screen = engine2d::platform::displaySize(0);
    const WindowOrigin origin = windowOrigin(screen.width, screen.height);
    engine2d::platform::WindowSettings settings;
    settings.title = "GameClient";
    settings.width = kGameWindowWidth;
    settings.height = kGameWindowHeight;
    // Off, as x and y below already hold the place.
    settings.centred = false;
    settings.x = origin.x;
    settings.y = origin.y;
    return engine2d::EAGLView::viewWithSettings(settings);
}

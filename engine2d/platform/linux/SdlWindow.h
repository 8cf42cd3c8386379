// The game's window: an SDL window with a compatibility-profile OpenGL context for fixed-function drawing.
#ifndef ENGINE2D_PLATFORM_SDL_WINDOW_H
#define ENGINE2D_PLATFORM_SDL_WINDOW_H

#include <memory>
#include <string>

#include "WindowSettings.h"

struct SDL_Window;

namespace engine2d
{
namespace platform
{

class SdlWindow
{
  public:
    // Opens the window with its context current: double-buffered, 24-bit depth, never a core profile.
    // Null, with a log line, when SDL cannot make either.
    static std::unique_ptr<SdlWindow> open(const WindowSettings& settings = WindowSettings());
    ~SdlWindow();

    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // What the frame does where AppKit locks its context: every frame makes this context current first.
    void makeCurrent();
    void swapBuffers();

    // The size in points (as mouse coordinates are given) and of the drawable in pixels.
    int width() const;
    int height() const;
    int drawableWidth() const;
    int drawableHeight() const;

    // Whether the driver accepted the swap interval of 1.
    bool hasVsync() const { return m_vsync; }

    // The window's X11 id, for windows of other programs placed inside it; 0 on another window system.
    unsigned long x11Window() const;

  private:
    SdlWindow(SDL_Window* window, void* context, bool vsync);

    SDL_Window* m_window;
    void* m_context;
    bool m_vsync;
};

} // namespace platform
} // namespace engine2d

#endif

#include "SdlWindow.h"

#include "CCCommon.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

namespace engine2d
{
namespace platform
{

namespace
{

// The engine draws with the fixed-function pipeline, which a core profile lacks.
void requestContextAttributes(bool withPixelFormat)
{
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    if (!withPixelFormat)
        return;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
}

Uint32 windowFlags(const WindowSettings& settings)
{
    Uint32 flags = SDL_WINDOW_OPENGL;
    flags |= settings.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    if (settings.resizable)
        flags |= SDL_WINDOW_RESIZABLE;
    return flags;
}

// A window and its context, or neither.
bool createWindowAndContext(const WindowSettings& settings, SDL_Window*& window, SDL_GLContext& context)
{
    const int x = settings.centred ? int(SDL_WINDOWPOS_CENTERED) : settings.x;
    const int y = settings.centred ? int(SDL_WINDOWPOS_CENTERED) : settings.y;
    window = SDL_CreateWindow(settings.title.c_str(), x, y, settings.width, settings.height,
                              windowFlags(settings));
    context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (window && !context)
    {
        SDL_DestroyWindow(window);
        window = nullptr;
    }
    return context != nullptr;
}

// Video and the GL library start once and stay until the process ends: SDL would otherwise unload the GL
// driver with the last window, so a new window pays for loading it again and the leak checker of the tests
// takes the driver's memory, unreachable once its globals are gone, for leaks.
bool startVideo()
{
    static bool started = false;
    if (started)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        CCLogMessage("SDL video could not start: %s", SDL_GetError());
        return false;
    }
    if (SDL_GL_LoadLibrary(nullptr) != 0)
    {
        CCLogMessage("No OpenGL library: %s", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    started = true;
    return true;
}

// The GL driver takes and frees a block of a draw's size in every draw; with the C library's defaults that
// block is mapped or trimmed back to the kernel each time and faulted in again. Heap blocks up to 32 MB (the
// most glibc allows) and 128 MB of free heap top are kept for reuse instead.
void keepLargeBlocksForReuse()
{
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
}

// Fresh heap memory faults in page by page on its first touch, and a fault costs more than clearing its
// page: the GL driver's and the script host's first blocks fault in thousands of times at start-up. The
// heap grows in steps of 64 MB, the first step taken now and marked for transparent huge pages, so that
// its first touch faults once per 2 MB.
void growHeapInHugePages()
{
    mallopt(M_TOP_PAD, 64 * 1024 * 1024);
    char* const pBefore = static_cast<char*>(sbrk(0));
    // Larger than the free top of a young heap; volatile, or the compiler drops the pair.
    void* volatile pStep = std::malloc(1024 * 1024);
    std::free(pStep);
    char* const pEnd = static_cast<char*>(sbrk(0));
    if (pEnd > pBefore)
        madvise(pBefore, static_cast<size_t>(pEnd - pBefore), MADV_HUGEPAGE);
}

} // namespace

DisplaySize displaySize(int display)
{
    SDL_Rect bounds = {0, 0, 0, 0};
    if (!startVideo() || SDL_GetDisplayBounds(display, &bounds) != 0)
        return DisplaySize{0, 0};
    return DisplaySize{bounds.w, bounds.h};
}

std::unique_ptr<SdlWindow> SdlWindow::open(const WindowSettings& settings)
{
    keepLargeBlocksForReuse();
    growHeapInHugePages();
    if (!startVideo())
        return nullptr;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    requestContextAttributes(true);
    if (!createWindowAndContext(settings, window, context))
    {
        CCLogMessage("No OpenGL pixel format");
        requestContextAttributes(false);
        if (!createWindowAndContext(settings, window, context))
        {
            CCLogMessage("No OpenGL window: %s", SDL_GetError());
            return nullptr;
        }
    }
    bool vsync = SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0) == 0 && settings.vsync;
    return std::unique_ptr<SdlWindow>(new SdlWindow(window, context, vsync));
}

SdlWindow::SdlWindow(SDL_Window* window, void* context, bool vsync)
    : m_window(window), m_context(context), m_vsync(vsync)
{
}

SdlWindow::~SdlWindow()
{
    SDL_GL_DeleteContext(m_context);
    SDL_DestroyWindow(m_window);
}

void SdlWindow::makeCurrent()
{
    SDL_GL_MakeCurrent(m_window, m_context);
}

void SdlWindow::swapBuffers()
{
    SDL_GL_SwapWindow(m_window);
}

int SdlWindow::width() const
{
    int width = 0;
    SDL_GetWindowSize(m_window, &width, nullptr);
    return width;
}

int SdlWindow::height() const
{
    int height = 0;
    SDL_GetWindowSize(m_window, nullptr, &height);
    return height;
}

int SdlWindow::drawableWidth() const
{
    int width = 0;
    SDL_GL_GetDrawableSize(m_window, &width, nullptr);
    return width;
}

int SdlWindow::drawableHeight() const
{
    int height = 0;
    SDL_GL_GetDrawableSize(m_window, nullptr, &height);
    return height;
}

unsigned long SdlWindow::x11Window() const
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(m_window, &info) || info.subsystem != SDL_SYSWM_X11)
        return 0;
    return static_cast<unsigned long>(info.info.x11.window);
}

} // namespace platform
} // namespace engine2d

// The real director set up as a test needs it.
#include "EngineDoubles.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "CCDirector.h"
#include "CCDirector_linux.h"
#include "CCEGLView.h"
#include "EAGLView.h"

namespace engine2d
{
namespace testing
{

namespace
{

const CCSize kDesignSize(960, 640);

std::unique_ptr<EAGLView>& testView()
{
    static std::unique_ptr<EAGLView> s_view;
    return s_view;
}

CCDirectorMac* director()
{
    return static_cast<CCDirectorMac*>(CCDirector::sharedDirector());
}

// A new hidden window of that size in place of the old one.
void openView(const CCSize& size)
{
    std::unique_ptr<EAGLView>& view = testView();
    view.reset();
    platform::WindowSettings settings;
    settings.title = "director";
    settings.width = static_cast<int>(size.width);
    settings.height = static_cast<int>(size.height);
    settings.visible = false;
    settings.vsync = false;
    view = EAGLView::viewWithSettings(settings);
    if (!view)
        ADD_FAILURE() << "no window for the director: is there a display (xvfb-run)?";
}

// Runs the director's calls in its own context and makes current again what was current before.
template <class Calls> void withDirector(const CCSize* pNewWindowSize, Calls calls)
{
    SDL_Window* pWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext context = SDL_GL_GetCurrentContext();
    if (!testView())
        openView(kDesignSize);
    else if (pNewWindowSize && (testView()->getWidth() != pNewWindowSize->width ||
                                testView()->getHeight() != pNewWindowSize->height))
        openView(*pNewWindowSize);
    if (testView())
    {
        testView()->makeContextCurrent();
        // The first attachment records the design size; later ones take up the new window.
        director()->setOpenGLView(CCEGLView::sharedView());
        calls(director());
    }
    SDL_GL_MakeCurrent(pWindow, context);
}

} // namespace

DirectorState& DirectorState::current()
{
    static DirectorState s_state;
    return s_state;
}

void DirectorState::reset()
{
    withDirector(&kDesignSize,
                 [](CCDirectorMac* pDirector)
                 {
                     pDirector->setContentScaleFactor(1.0f);
                     pDirector->setResizeMode(kCCDirectorResize_AutoScale);
                     pDirector->reshapeProjection(kDesignSize);
                 });
}

DirectorState::ContentScaleFactor& DirectorState::ContentScaleFactor::operator=(float fScaleFactor)
{
    withDirector(nullptr, [fScaleFactor](CCDirectorMac* pDirector)
                 { pDirector->setContentScaleFactor(fScaleFactor); });
    return *this;
}

DirectorState::WindowSize& DirectorState::WindowSize::operator=(const CCSize& size)
{
    withDirector(&size,
                 [&size](CCDirectorMac* pDirector)
                 {
                     bool bDesign = size.width == kDesignSize.width && size.height == kDesignSize.height;
                     pDirector->setResizeMode(bDesign ? kCCDirectorResize_AutoScale
                                                      : kCCDirectorResize_NoScale);
                     pDirector->reshapeProjection(size);
                 });
    return *this;
}

} // namespace testing
} // namespace engine2d

// The hidden view, the real director and the frame driver for the view tests.
#include "ViewFixture.h"

#include <SDL.h>

#include "CCEGLView.h"
#include "DirectorTeardown.h"

namespace engine2d
{
namespace testing
{

namespace
{

std::unique_ptr<EAGLView> openHiddenView(int width, int height)
{
    platform::WindowSettings settings;
    settings.title = "view test";
    settings.width = width;
    settings.height = height;
    settings.visible = false;
    settings.vsync = false;
    return EAGLView::viewWithSettings(settings);
}

// Input left over from earlier tests or from the window system would reach the view in the middle of a test.
void dropQueuedInput()
{
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

} // namespace

LoggingScene::LoggingScene(std::string name, std::vector<std::string>* log, bool bTransition)
    : m_name(std::move(name)), m_log(log)
{
    init();
    if (bTransition)
        m_nSceneType = ccTransitionScene;
}

void LoggingScene::note(const char* event)
{
    m_log->push_back(m_name + " " + event);
}

void LoggingScene::onEnter()
{
    note("enter");
    CCScene::onEnter();
}

void LoggingScene::onEnterTransitionDidFinish()
{
    note("entered");
    CCScene::onEnterTransitionDidFinish();
}

void LoggingScene::onExit()
{
    note("exit");
    CCScene::onExit();
}

void LoggingScene::cleanup()
{
    note("cleanup");
    CCScene::cleanup();
}

void ViewTest::SetUp()
{
    view = openHiddenView(960, 640);
    ASSERT_NE(view, nullptr) << "no window: is there a display (xvfb-run)?";
    dropQueuedInput();
    director = CCDirector::sharedDirector();
    director->setOpenGLView(CCEGLView::sharedView());
    director->setProjection(kCCDirectorProjection2D);
    director->setAnimationInterval(1.0 / 60);
    // Running, as at start-up, also after an earlier test's purge stopped it.
    director->startAnimation();
}

void ViewTest::TearDown()
{
    if (!director)
        return;
    director->setAfterDrawCallback(nullptr, nullptr);
    director->setDisplayFPS(false);
    director->setContentScaleFactor(1.0f);
    director->setDeviceOrientation(kCCDeviceOrientationPortrait);
    static_cast<CCDirectorMac*>(director)->setResizeMode(kCCDirectorResize_AutoScale);
    purgeDirectorWithoutView();
    view.reset();
    dropQueuedInput();
}

void ViewTest::replaceView(int width, int height)
{
    view.reset();
    view = openHiddenView(width, height);
    ASSERT_NE(view, nullptr);
    dropQueuedInput();
}

void ViewTest::reopenView(int width, int height)
{
    replaceView(width, height);
    director->reshapeProjection(CCSize(static_cast<float>(width), static_cast<float>(height)));
}

} // namespace testing
} // namespace engine2d

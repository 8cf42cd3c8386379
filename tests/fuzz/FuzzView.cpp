// The hidden view of the drawing targets.
#include "FuzzView.h"

#include <cstdlib>
#include <memory>

#include "CCDirector.h"
#include "CCDirectorCaller.h"
#include "CCEGLView.h"
#include "CCScene.h"
#include "CCScheduler.h"
#include "EAGLView.h"
#include "ManualFrameClock.h"

namespace fuzz
{

namespace
{

// Opens one hidden view per process and moves it on frame by frame. The first call of
// openHiddenView or runFrame builds it through openView, and later calls reuse that heap object,
// which stays until the process ends. A failed opening is remembered as a null view and not tried
// again; runFrame then ticks the scheduler by 1/60 s instead of running the director.
struct View
{
    engine2d::testing::ManualFrameClock clock{1000000};
    std::unique_ptr<engine2d::EAGLView> view;
};

View* openView()
{
    // Must come before the view is made; the last argument 0 keeps a driver already chosen in the
    // environment.
    if (!std::getenv("DISPLAY"))
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto* opened = new View();
    engine2d::platform::WindowSettings settings;
    settings.title = "fuzz";
    // Small, so that a frame costs little.
    settings.width = 64;
    settings.height = 64;
    settings.visible = false;
    settings.vsync = false;
    opened->view = engine2d::EAGLView::viewWithSettings(settings);
    if (!opened->view)
        return opened;
    engine2d::CCDirector* director = engine2d::CCDirector::sharedDirector();
    director->setOpenGLView(engine2d::CCEGLView::sharedView());
    director->setProjection(engine2d::kCCDirectorProjection2D);
    director->startAnimation();
    director->runWithScene(engine2d::CCScene::node());
    return opened;
}

} // namespace

bool openHiddenView()
{
    static View* s_view = openView();
    return s_view->view != nullptr;
}

void runFrame()
{
    if (openHiddenView())
        engine2d::CCDirectorCaller::sharedDirectorCaller()->runOnce();
    else
        engine2d::CCScheduler::sharedScheduler()->tick(1.0f / 60);
}

} // namespace fuzz

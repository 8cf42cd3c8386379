// The application object's message-box result: whatever it is, the program ends with status 0.
#include <gtest/gtest.h>

#include "AppDelegate.h"
#include "CCDirector.h"
#include "CCEGLView.h"
#include "EAGLView.h"

namespace
{

// In a child process: a hidden view under the director, the result, then the director's next frame.
void endWithResult(int result)
{
    engine2d::platform::WindowSettings settings;
    settings.visible = false;
    std::unique_ptr<engine2d::EAGLView> view = engine2d::EAGLView::viewWithSettings(settings);
    if (!view)
        std::exit(3);
    engine2d::CCDirector* director = engine2d::CCDirector::sharedDirector();
    director->setOpenGLView(engine2d::CCEGLView::sharedView());
    AppDelegate app;
    int data = 0;
    app.callback(result, &data);
    director->mainLoop();
    std::exit(4); // not reached: the purge ends the process
}

TEST(AppDelegateDeathTest, AnyMessageBoxResultEndsTheProgramWithStatusZero)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    for (int result : {0, 1, -7})
        EXPECT_EXIT(endWithResult(result), ::testing::ExitedWithCode(0), "") << result;
}

} // namespace

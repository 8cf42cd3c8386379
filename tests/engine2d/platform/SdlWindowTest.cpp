// Windows of other sizes, opened one after another in one process, each with a working context.
#include "Pixels.h"
#include "SdlWindow.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace engine2d
{
namespace platform
{
namespace
{

using namespace engine2d::testing;

TEST(SdlWindow, OpensAgainAfterCloseAtTheRequestedSize)
{
    const struct
    {
        int width;
        int height;
    } sizes[] = {{1000, 640}, {320, 200}};
    // The window is owned by the loop body, so each is destroyed before the next one opens. The
    // smaller size comes second, which would show a size kept from the first.
    for (const auto& size : sizes)
    {
        WindowSettings settings;
        settings.width = size.width;
        settings.height = size.height;
        settings.visible = false;
        settings.resizable = true;
        settings.vsync = false;
        std::unique_ptr<SdlWindow> window = SdlWindow::open(settings);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->width(), size.width);
        EXPECT_EQ(window->height(), size.height);
        // The drawable is expected to match the window pixel for pixel, without high-DPI scaling.
        EXPECT_EQ(window->drawableWidth(), size.width);
        EXPECT_EQ(window->drawableHeight(), size.height);
        EXPECT_FALSE(window->hasVsync());

        window->makeCurrent();
        glClearColor(0, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // The corner farthest from the origin is read: it is green only if the context works and
        // its surface covers the full requested size.
        EXPECT_TRUE(pixelNear(size.width - 1, size.height - 1, Rgb{0, 255, 0}));
        window->swapBuffers();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

} // namespace
} // namespace platform
} // namespace engine2d

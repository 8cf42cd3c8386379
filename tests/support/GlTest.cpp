/*
 * Keeps one hidden window and its GL context for a whole test suite and brings that shared context
 * back to a known state before each test. The suite's set-up opens the window, and each test's
 * set-up makes the context current, drains old errors and resets the state. The tear-down then
 * reports an error the test itself left behind.
 */
#include "GlTest.h"

#include <GL/gl.h>

namespace engine2d
{
namespace testing
{

std::unique_ptr<platform::SdlWindow> GlTest::s_window;

namespace
{

void resetState(int width, int height)
{
    const GLenum capabilities[] = {GL_DEPTH_TEST,   GL_BLEND,     GL_TEXTURE_2D, GL_ALPHA_TEST,
                                   GL_SCISSOR_TEST, GL_CULL_FACE, GL_LIGHTING};
    for (GLenum capability : capabilities)
        glDisable(capability);
    const GLenum arrays[] = {GL_VERTEX_ARRAY, GL_COLOR_ARRAY, GL_TEXTURE_COORD_ARRAY};
    for (GLenum array : arrays)
        glDisableClientState(array);

    glViewport(0, 0, width, height);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width, 0, height, -1024, 1024);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    glColor4f(1, 1, 1, 1);
    glClearColor(0, 0, 0, 1);
    glClearDepth(1);
    // glClear is clipped by the scissor rectangle, so the scissor test must already be off here.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

} // namespace

void GlTest::SetUpTestSuite()
{
    platform::WindowSettings settings;
    settings.title = "engine2d tests";
    settings.width = kWidth;
    settings.height = kHeight;
    settings.visible = false;
    settings.vsync = false; // swaps must not wait for a display
    s_window = platform::SdlWindow::open(settings);
}

void GlTest::TearDownTestSuite()
{
    s_window.reset();
}

void GlTest::SetUp()
{
    ASSERT_NE(s_window, nullptr)
        << "no GL window: is there a display (xvfb-run) or SDL_VIDEODRIVER=offscreen?";
    s_window->makeCurrent();
    // One glGetError call may return only one of several recorded errors; a leftover would be
    // blamed on this test in TearDown.
    while (glGetError() != GL_NO_ERROR)
    {
    }
    resetState(s_window->drawableWidth(), s_window->drawableHeight());
}

void GlTest::TearDown()
{
    // GoogleTest runs TearDown even after the assertion in SetUp has failed.
    if (!s_window)
        return;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "the test left a GL error";
}

} // namespace testing
} // namespace engine2d

// Test fixture for drawing with the real GL: a hidden 960x640 window with a compatibility-profile context.
#ifndef ENGINE2D_TESTS_GL_TEST_H
#define ENGINE2D_TESTS_GL_TEST_H

#include "SdlWindow.h"

#include <gtest/gtest.h>

namespace engine2d
{
namespace testing
{

// The window opens once per test suite. Each test starts with the context current, the buffers cleared to
// black, the viewport over the whole window, an orthographic projection in window pixels (origin at the lower
// left), identity model-view and texture matrices, depth test, blending, texturing and the client arrays off.
// A test must end without a pending GL error.
// Read pixels before swapping buffers: GL leaves the back buffer undefined after a swap (llvmpipe happens
// to keep it), and the front buffer of a hidden window reads black.
class GlTest : public ::testing::Test
{
  public:
    static constexpr int kWidth = 960;
    static constexpr int kHeight = 640;

    static platform::SdlWindow& window() { return *s_window; }

  protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

  private:
    static std::unique_ptr<platform::SdlWindow> s_window;
};

} // namespace testing
} // namespace engine2d

#endif

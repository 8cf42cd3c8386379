// The director's side of the view, read back from GL: letterboxing, the 2-D and 3-D projections, the
// content scale, orientations and the conversions between view and GL coordinates.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <array>
#include <cmath>

#include "CCDisplayMetrics.h"
#include "SdlInput.h"
#include "ViewFixture.h"

namespace engine2d
{
namespace testing
{
namespace
{

using Matrix = std::array<GLfloat, 16>;
using Viewport = std::array<GLint, 4>;

// Reads one current matrix as 16 floats in GL's column order.
Matrix matrix(GLenum which)
{
    Matrix m;
    glGetFloatv(which, m.data());
    return m;
}

Viewport viewport()
{
    Viewport v;
    glGetIntegerv(GL_VIEWPORT, v.data());
    return v;
}

// The matrix GLU makes with the same calls.
template <class Build> Matrix gluMatrix(GLenum mode, GLenum which, Build build)
{
    // Works on a pushed copy of the stack, so the director's own matrix is back afterwards. The
    // mode and the queried name must mean the same stack, and the model-view stack is left
    // current.
    glMatrixMode(mode);
    glPushMatrix();
    glLoadIdentity();
    build();
    Matrix m = matrix(which);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    return m;
}

::testing::AssertionResult matrixNear(const Matrix& actual, const Matrix& expected, float tolerance)
{
    for (size_t i = 0; i < 16; ++i)
    {
        // The tolerance is absolute up to a size of 1 and relative above it: for an expected 500
        // and 1e-5 it is 0.005. The negated comparison also makes a NaN fail.
        if (!(std::fabs(actual[i] - expected[i]) <= tolerance * std::fmax(1.0f, std::fabs(expected[i]))))
            return ::testing::AssertionFailure()
                   << "element " << i << " is " << actual[i] << ", expected " << expected[i];
    }
    return ::testing::AssertionSuccess();
}

using ViewProjectionTest = ViewTest;

TEST_F(ViewProjectionTest, TheDesignSizeKeepsItsShapeInsideTheWindow)
{
    // The smaller of the width and height ratios scales the 960x640 design, and the rest is split
    // evenly. A width of 1000 leaves (1000 - 960) / 2 = 20 on each side, a height of 800 leaves
    // (800 - 640) / 2 = 80, and 1920x1280 doubles both with no bars.
    const struct
    {
        int width, height;
        Viewport expected;
    } cases[] = {
        {960, 640, {0, 0, 960, 640}},
        {1000, 640, {20, 0, 960, 640}},
        {960, 800, {0, 80, 960, 640}},
        {1920, 1280, {0, 0, 1920, 1280}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.width);
        reopenView(c.width, c.height);
        EXPECT_EQ(viewport(), c.expected);
        EXPECT_EQ(director->getWinSize(), CCSize(960, 640)) << "logical coordinates stay";
        EXPECT_EQ(director->getDisplaySizeInPixels(), CCSize(c.width, c.height));
        // The same matrix is expected for each window, because the viewport alone takes up the
        // change in size.
        Matrix ortho =
            gluMatrix(GL_PROJECTION, GL_PROJECTION_MATRIX, [] { glOrtho(0, 960, 0, 640, -1024, 1024); });
        EXPECT_TRUE(matrixNear(matrix(GL_PROJECTION_MATRIX), ortho, 1e-6f));
    }
}

TEST_F(ViewProjectionTest, WithoutScalingTheWholeWindowIsTheLogicalSize)
{
    reopenView(1000, 640);
    // The mode takes effect at once: the viewport loses its bars with no further resize.
    static_cast<CCDirectorMac*>(director)->setResizeMode(kCCDirectorResize_NoScale);
    EXPECT_EQ(viewport(), (Viewport{0, 0, 1000, 640}));
    EXPECT_EQ(director->getWinSize(), CCSize(1000, 640));
}

// The path resolution and the image loader read these instead of the director.
TEST_F(ViewProjectionTest, ThePlatformLayerIsToldTheContentScaleAndTheWindowSize)
{
    EXPECT_EQ(platform::winSize(), CCSize(960, 640));
    EXPECT_EQ(platform::contentScaleFactor(), 1.0f);

    // The logical size in pixels depends on both the mode and the factor. Auto-scale keeps
    // 960x640, without scaling the 1000x640 window times 2 gives 2000x1280, and going back to a
    // factor of 1 gives 1000x640.
    director->setContentScaleFactor(2.0f);
    EXPECT_EQ(platform::contentScaleFactor(), 2.0f);
    reopenView(1000, 640);
    EXPECT_EQ(platform::winSize(), CCSize(960, 640)) << "auto-scale keeps the design size";
    static_cast<CCDirectorMac*>(director)->setResizeMode(kCCDirectorResize_NoScale);
    EXPECT_EQ(platform::winSize(), CCSize(2000, 1280)) << "the window in pixels";

    director->setContentScaleFactor(1.0f);
    EXPECT_EQ(platform::contentScaleFactor(), 1.0f);
    EXPECT_EQ(platform::winSize(), CCSize(1000, 640));
}

TEST_F(ViewProjectionTest, TheThreeDProjectionLooksAtTheMiddleFromTheEyeDistance)
{
    // The wider window must give the same matrices, since the aspect ratio is that of the design,
    // 960 / 640 = 1.5, and not that of the window.
    for (int width : {960, 1000})
    {
        SCOPED_TRACE(width);
        reopenView(width, 640);
        director->setProjection(kCCDirectorProjection3D);
        EXPECT_EQ(director->getProjection(), kCCDirectorProjection3D);
        // About 553, the eye's distance from the z = 0 plane; it follows from the design height
        // alone.
        float zEye = 640 / 1.1566f;
        EXPECT_FLOAT_EQ(director->getZEye(), zEye);
        Matrix perspective =
            gluMatrix(GL_PROJECTION, GL_PROJECTION_MATRIX, [] { gluPerspective(60, 1.5, 0.1, 1500); });
        Matrix lookAt = gluMatrix(GL_MODELVIEW, GL_MODELVIEW_MATRIX,
                                  [zEye] { gluLookAt(480, 320, zEye, 480, 320, 0, 0, 1, 0); });
        EXPECT_TRUE(matrixNear(matrix(GL_PROJECTION_MATRIX), perspective, 1e-5f));
        EXPECT_TRUE(matrixNear(matrix(GL_MODELVIEW_MATRIX), lookAt, 1e-5f));
    }
}

TEST_F(ViewProjectionTest, ADoubledContentScaleDoublesThePixelsOfAViewThatTakesNoFactor)
{
    // The view refuses a content scale of its own, and the refusal leaves the factor at 1.
    EXPECT_FALSE(director->enableRetinaDisplay(true));
    EXPECT_EQ(director->getContentScaleFactor(), 1.0f);
    EXPECT_FALSE(director->isRetinaDisplay());

    // Set directly, the factor is still applied: 960x640 becomes 1920x1280 pixels while the
    // logical size stays.
    director->setContentScaleFactor(2.0f);
    EXPECT_EQ(director->getDisplaySizeInPixels(), CCSize(1920, 1280));
    EXPECT_EQ(viewport(), (Viewport{0, 0, 1920, 1280})) << "the projection was applied again";
    EXPECT_EQ(director->getWinSize(), CCSize(960, 640));
}

TEST_F(ViewProjectionTest, TheSameOrientationReReadsTheViewAnotherIsOnlyStored)
{
    // Swaps the window without telling the director, so its stored size tells whether it has read
    // the view again.
    replaceView(1000, 640);
    director->setDeviceOrientation(kCCDeviceOrientationLandscapeLeft);
    EXPECT_EQ(director->getDeviceOrientation(), kCCDeviceOrientationLandscapeLeft);
    EXPECT_EQ(director->getDisplaySizeInPixels(), CCSize(960, 640));

    // Setting the orientation it already has makes the director read the view, and the 1000 wide
    // window and its bars of 20 appear.
    director->setDeviceOrientation(kCCDeviceOrientationLandscapeLeft);
    EXPECT_EQ(director->getDisplaySizeInPixels(), CCSize(1000, 640));
    EXPECT_EQ(viewport(), (Viewport{20, 0, 960, 640}));
}

TEST_F(ViewProjectionTest, AResizedWindowIsReadAgainAndDrawnAtOnce)
{
    int frames = 0;
    director->setAfterDrawCallback([](void* pFrames) { ++*static_cast<int*>(pFrames); }, &frames);
    director->runWithScene(CCScene::node());
    replaceView(1000, 640);
    // Unlike reopenView, this sends the change through SDL's queue, so the view itself has to tell
    // the director.
    pushWindowResized(1000, 640);
    step();
    EXPECT_EQ(director->getDisplaySizeInPixels(), CCSize(1000, 640));
    EXPECT_EQ(viewport(), (Viewport{20, 0, 960, 640}));
    // One step counts two frames: one drawn while the resize is handled, then the step's regular
    // one.
    EXPECT_EQ(frames, 2) << "the resize draws a frame of its own";
}

TEST_F(ViewProjectionTest, ViewPointsBecomeGLPointsForEveryOrientationAndBack)
{
    const CCPoint touch(100, 40);
    // For the touch (100, 40), portrait flips y to 640 - 40 = 600 and upside down flips x to 960 -
    // 100 = 860. Landscape left swaps the two to (40, 100), and landscape right swaps and flips
    // both to (640 - 40, 960 - 100) = (600, 860). The value 7 is no orientation and gives the
    // origin.
    const struct
    {
        ccDeviceOrientation orientation;
        CCPoint gl;
    } cases[] = {
        {kCCDeviceOrientationPortrait, {100, 600}},     {kCCDeviceOrientationPortraitUpsideDown, {860, 40}},
        {kCCDeviceOrientationLandscapeLeft, {40, 100}}, {kCCDeviceOrientationLandscapeRight, {600, 860}},
        {static_cast<ccDeviceOrientation>(7), {0, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.orientation);
        director->setDeviceOrientation(c.orientation);
        CCPoint gl = director->convertToGL(touch);
        EXPECT_EQ(gl, c.gl);
        // The four real orientations must lead back to the touch; the unknown one gives the origin
        // in this direction too.
        if (c.orientation <= kCCDeviceOrientationLandscapeRight)
            EXPECT_EQ(director->convertToUI(gl), touch);
        else
            EXPECT_EQ(director->convertToUI(gl), CCPointZero);
    }
}

TEST_F(ViewProjectionTest, UIPointsAreInPointsUnderAContentScale)
{
    director->setContentScaleFactor(2.0f);
    // The height is flipped first and both values are then divided by the factor: 100 / 2 = 50 and
    // (640 - 600) / 2 = 20.
    EXPECT_EQ(director->convertToUI(CCPoint(100, 600)), CCPoint(50, 20));
}

} // namespace
} // namespace testing
} // namespace engine2d

// The shared fixture itself: real fixed-function drawing in the hidden window, read back; temporary folders.
#include "GlTest.h"
#include "Pixels.h"
#include "TempDir.h"

#include <GL/gl.h>

#include <cstring>
#include <fstream>
#include <sys/stat.h>

namespace engine2d
{
namespace testing
{
namespace
{

using GlFixture = GlTest;

const Rgb kRed{255, 0, 0};
const Rgb kBlue{0, 0, 255};
const Rgb kGreen{0, 255, 0};

// A quad drawn the engine's way: client vertex and colour arrays, one triangle strip.
void drawQuad(float left, float bottom, float right, float top, float z, Rgb color)
{
    const GLfloat vertices[] = {left, bottom, z, right, bottom, z, left, top, z, right, top, z};
    GLubyte colors[16];
    for (int corner = 0; corner < 4; ++corner)
    {
        GLubyte rgba[] = {color.r, color.g, color.b, 255};
        std::memcpy(colors + corner * 4, rgba, 4);
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, vertices);
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, colors);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

TEST_F(GlFixture, ColouredQuadReadsBackWithExactEdges)
{
    EXPECT_EQ(window().drawableWidth(), kWidth);
    EXPECT_EQ(window().drawableHeight(), kHeight);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    drawQuad(100, 100, 300, 200, 0, kRed);
    drawQuad(kWidth - 10, kHeight - 10, kWidth, kHeight, 0, kGreen);

    EXPECT_TRUE(regionNear(100, 100, 200, 100, kRed));
    EXPECT_TRUE(pixelNear(99, 150, kBlue));
    EXPECT_TRUE(pixelNear(300, 150, kBlue));
    EXPECT_TRUE(pixelNear(200, 99, kBlue));
    EXPECT_TRUE(pixelNear(200, 200, kBlue));
    EXPECT_TRUE(pixelNear(0, 0, kBlue));
    EXPECT_TRUE(regionNear(kWidth - 10, kHeight - 10, 10, 10, kGreen)) << "the window is not 960x640 pixels";
}

TEST_F(GlFixture, RegionComparisonFindsOneWrongPixel)
{
    drawQuad(20, 30, 21, 31, 0, kRed);
    ::testing::AssertionResult result = regionNear(0, 0, 64, 64, Rgb{0, 0, 0});
    ASSERT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find("1 of 4096 pixels"), std::string::npos) << result.message();
    EXPECT_NE(std::string(result.message()).find("(20, 30)"), std::string::npos) << result.message();
    EXPECT_TRUE(pixelNear(20, 30, Rgb{254, 1, 2}));
    EXPECT_FALSE(pixelNear(20, 30, Rgb{252, 0, 0}));
}

// Fixed-function drawing (above) needs a compatibility profile; the engine also needs a real depth buffer.
TEST_F(GlFixture, DepthBufferHasAtLeast24BitsAndHidesFartherQuads)
{
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    EXPECT_GE(depthBits, 24);

    // The farther quad, drawn second, must stay hidden behind the nearer one.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    drawQuad(10, 10, 50, 50, 0.5f, kRed); // eye space looks down -z: +0.5 is nearer
    drawQuad(10, 10, 50, 50, -0.5f, kGreen);
    glDisable(GL_DEPTH_TEST);
    EXPECT_TRUE(regionNear(10, 10, 40, 40, kRed));
}

TEST(TempDir, WritesNestedFilesAndRemovesThemAfterwards)
{
    std::string folder;
    {
        TempDir temp;
        folder = temp.path();
        std::string written = temp.writeFile("a/b/data.bin", std::string("x\0y", 3));
        EXPECT_EQ(written, temp.pathOf("a/b/data.bin"));
        std::ifstream in(written, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes, std::string("x\0y", 3));
        TempDir other;
        EXPECT_NE(other.path(), folder);
    }
    struct stat info;
    EXPECT_NE(stat(folder.c_str(), &info), 0) << folder << " is still there";
}

} // namespace
} // namespace testing
} // namespace engine2d

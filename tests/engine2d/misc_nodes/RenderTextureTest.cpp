// The render texture: sizes, drawing into it and showing it, clears, nested passes, and the refused saves.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <sys/stat.h>

#include "CCConfiguration.h"
#include "CCDirector.h"
#include "CCLayer.h"
#include "CCRenderTexture.h"
#include "CCSprite.h"
#include "SpriteFixtures.h"
#include "TempDir.h"

namespace engine2d
{
namespace
{

using testing::kBlack;
using testing::kBlue;
using testing::kGreen;
using testing::kRed;
using testing::pixelNear;
using testing::Rgb;
using testing::SpriteGlTest;

// Draws into a CCRenderTexture between begin and endToLua and checks by single pixels that the
// result lands in its texture and not in the window. drawSquare supplies the content; pixelNear
// then reads the framebuffer bound at the time, and targetPixelNear the one behind the texture.
// The bound framebuffer, the viewport, the clear colour and the director's scale factor are global
// state, so the tests also check that passes give back what they changed.
const Rgb kClear = {0, 0, 0};

::testing::AssertionResult targetPixelNear(CCRenderTexture* target, int x, int y, Rgb expected)
{
    // The read works on whichever framebuffer is bound, so the target's is bound just for the
    // read. Without the restore, a later pixelNear meant for the window would read the texture.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, target->getFramebuffer());
    ::testing::AssertionResult result = pixelNear(x, y, expected);
    glBindFramebuffer(GL_FRAMEBUFFER, previous);
    return result;
}

GLint framebufferBinding()
{
    // Starts at -1, which names no framebuffer, so a query that wrote nothing cannot pass for 0,
    // the window's binding.
    GLint binding = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &binding);
    return binding;
}

::testing::AssertionResult viewportIs(int x, int y, int width, int height)
{
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    if (viewport[0] == x && viewport[1] == y && viewport[2] == width && viewport[3] == height)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "viewport (" << viewport[0] << ", " << viewport[1] << ", "
                                         << viewport[2] << ", " << viewport[3] << ")";
}

// Visits the layer by hand, with no scene or parent, so it is drawn at once into the framebuffer
// bound at the call. The square is 20 pixels a side with its lower left corner at (x, y): at (10,
// 10) it covers 10 to 30 both ways.
void drawSquare(ccColor4B color, float x, float y)
{
    CCLayerColor* square = CCLayerColor::layerWithColorWidthHeight(color, 20, 20);
    square->setPosition(CCPoint(x, y));
    square->visit();
}

using RenderTextureTest = SpriteGlTest;

TEST_F(RenderTextureTest, TextureIsThePowerOfTwoAboveTheScaledSize)
{
    // The content size follows the whole part of the scale: 1.5 still gives 100 x 60, while 2
    // gives 200 x 120. Each side then rounds up to a power of two, so 100 becomes 128 and 120
    // becomes 128, but 200 becomes 256.
    const struct
    {
        float scale;
        unsigned int pixelsWide, pixelsHigh;
        float contentWide, contentHigh;
    } cases[] = {{1, 128, 64, 100, 60}, {1.5f, 128, 64, 100, 60}, {2, 256, 128, 200, 120}};
    for (const auto& c : cases)
    {
        CCDirector::sharedDirector()->setContentScaleFactor(c.scale);
        CCRenderTexture* target = CCRenderTexture::renderTextureWithWidthAndHeight(100, 60);
        ASSERT_NE(target, nullptr) << c.scale;
        CCTexture2D* texture = target->getTexture();
        EXPECT_EQ(texture->getPixelsWide(), c.pixelsWide) << c.scale;
        EXPECT_EQ(texture->getPixelsHigh(), c.pixelsHigh) << c.scale;
        EXPECT_TRUE(CCSize::CCSizeEqualToSize(texture->getContentSizeInPixels(),
                                              CCSize(c.contentWide, c.contentHigh)))
            << c.scale;
        EXPECT_EQ(texture->getPixelFormat(), kCCTexture2DPixelFormat_RGBA8888);
        // The sprite is flipped because GL keeps the bottom row of a texture first; the visit in
        // the window test relies on this to come out upright.
        EXPECT_EQ(target->getSprite()->getScaleY(), -1);
        EXPECT_EQ(target->getSprite()->getParent(), target);
        EXPECT_TRUE(CCSize::CCSizeEqualToSize(target->getContentSize(), CCSizeZero));
    }
    // The director is shared by the whole process, so a scale left at 2 would change the sizes in
    // later tests.
    CCDirector::sharedDirector()->setContentScaleFactor(1);
}

TEST_F(RenderTextureTest, SizesThatNoTextureHoldsMakeNoTarget)
{
    const int tooLarge = CCConfiguration::sharedConfiguration()->getMaxTextureSize() + 1;
    const struct
    {
        // The smallest int is spelled as a subtraction because 2147483648 does not fit an int
        // literal. Together the rows cover zero, negative, one past the GL limit, and a height of
        // 1073741824 that would overflow if multiplied by four bytes per pixel.
        int w, h;
    } cases[] = {{0, 10}, {10, -1}, {-2147483647 - 1, 4}, {tooLarge, 1}, {1, 1 << 30}};
    for (const auto& c : cases)
        EXPECT_EQ(CCRenderTexture::renderTextureWithWidthAndHeight(c.w, c.h), nullptr) << c.w << " x " << c.h;
    EXPECT_EQ(CCRenderTexture::renderTextureWithWidthAndHeight(8, 8, static_cast<CCTexture2DPixelFormat>(99)),
              nullptr);
    // Refused targets must not leave a framebuffer of their own bound.
    EXPECT_EQ(framebufferBinding(), 0);
    CCRenderTexture* target = CCRenderTexture::renderTextureWithWidthAndHeight(8, 8);
    EXPECT_FALSE(target->initWithWidthAndHeight(8, 8, kCCTexture2DPixelFormat_RGBA8888)) << "made once";
}

TEST_F(RenderTextureTest, NodesDrawnInAPassLandInTheTextureAndNotInTheWindow)
{
    // A blue window differs from both the red square and the empty texture, so a draw into the
    // wrong framebuffer shows up.
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    CCRenderTexture* target = CCRenderTexture::renderTextureWithWidthAndHeight(100, 60);
    target->begin();
    drawSquare(ccc4(255, 0, 0, 255), 10, 10);
    target->endToLua();
    testing::expectEngineGlDefaults();
    EXPECT_EQ(framebufferBinding(), 0);
    EXPECT_TRUE(viewportIs(0, 0, 960, 640));

    EXPECT_TRUE(targetPixelNear(target, 15, 15, kRed));
    // (50, 50) lies outside the square's 10 to 30. No clear was asked for, so a new target has to
    // start out empty.
    EXPECT_TRUE(targetPixelNear(target, 50, 50, kClear));
    EXPECT_TRUE(pixelNear(15, 15, kBlue)) << "the window is untouched";

    // Shown through its sprite, centred on the node, rows the right way up.
    target->setPosition(CCPoint(300, 300));
    target->visit();
    // The 100 x 60 picture centred on (300, 300) spans 250 to 350 and 270 to 330, so texture pixel
    // (15, 15) shows at (265, 285). Upside down, the square would cover rows 300 to 320 and leave
    // this pixel blue.
    EXPECT_TRUE(pixelNear(265, 285, kRed));
    EXPECT_TRUE(pixelNear(265, 320, kBlue));
    EXPECT_TRUE(pixelNear(340, 285, kBlue));
}

TEST_F(RenderTextureTest, ClearsFillTheTextureAndKeepTheClearColour)
{
    // These components differ from the 0 and 1 used by the clears below, so a clear colour that
    // was not put back is noticed.
    glClearColor(0.25f, 0.5f, 0.75f, 1);
    CCRenderTexture* target = CCRenderTexture::renderTextureWithWidthAndHeight(32, 32);
    // Called with no pass open, clear has to reach the texture by itself; beginWithClear below
    // leaves its pass open and needs the matching endToLua.
    target->clear(0, 1, 0, 1);
    EXPECT_TRUE(targetPixelNear(target, 5, 5, kGreen));
    target->beginWithClear(1, 0, 0, 1);
    drawSquare(ccc4(0, 0, 255, 255), 0, 0);
    target->endToLua();
    EXPECT_TRUE(targetPixelNear(target, 5, 5, kBlue));
    // The square ends at 20, so (25, 25) still shows the red of the clear.
    EXPECT_TRUE(targetPixelNear(target, 25, 25, kRed));
    GLfloat clearColour[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
    EXPECT_FLOAT_EQ(clearColour[0], 0.25f);
    EXPECT_FLOAT_EQ(clearColour[1], 0.5f);
    EXPECT_FLOAT_EQ(clearColour[2], 0.75f);
    testing::expectEngineGlDefaults();
}

TEST_F(RenderTextureTest, NestedPassesGiveBackWhatTheirBeginFound)
{
    CCRenderTexture* outer = CCRenderTexture::renderTextureWithWidthAndHeight(64, 64);
    CCRenderTexture* inner = CCRenderTexture::renderTextureWithWidthAndHeight(32, 16);
    outer->endToLua();
    EXPECT_EQ(framebufferBinding(), 0) << "an end without a pass does nothing";

    outer->begin();
    outer->clear(1, 0, 0, 1);
    // A clear in an open pass must leave that pass bound, or the draws after it would go to the
    // window.
    EXPECT_EQ(framebufferBinding(), static_cast<GLint>(outer->getFramebuffer())) << "clear inside a pass";
    inner->begin();
    EXPECT_TRUE(viewportIs(0, 0, 32, 16));
    drawSquare(ccc4(0, 255, 0, 255), 0, 0);
    inner->endToLua();
    EXPECT_EQ(framebufferBinding(), static_cast<GLint>(outer->getFramebuffer()));
    EXPECT_TRUE(viewportIs(0, 0, 64, 64));
    // Drawn after the inner pass has ended: it reaches (45, 45) of the outer texture only if the
    // outer framebuffer, viewport and projection are all back.
    drawSquare(ccc4(0, 0, 255, 255), 40, 40);
    outer->endToLua();
    EXPECT_EQ(framebufferBinding(), 0);
    EXPECT_TRUE(viewportIs(0, 0, 960, 640));
    // The stray endToLua at the start must not have counted below zero, and the begin and end
    // calls since then balance.
    EXPECT_EQ(outer->getOpenPasses(), 0);

    EXPECT_TRUE(targetPixelNear(outer, 5, 5, kRed));
    EXPECT_TRUE(targetPixelNear(outer, 45, 45, kBlue));
    EXPECT_TRUE(targetPixelNear(inner, 5, 5, kGreen));
    // The 20 pixel square ends before x = 25, so a square stretched to twice its width would turn
    // this pixel green.
    EXPECT_TRUE(targetPixelNear(inner, 25, 5, kClear)) << "window pixels map one to one in a nested pass";
    EXPECT_TRUE(pixelNear(45, 45, kBlack));
}

TEST_F(RenderTextureTest, SavingReportsFailureAndWritesNothing)
{
    testing::TempDir dir;
    CCRenderTexture* target = CCRenderTexture::renderTextureWithWidthAndHeight(16, 16);
    const std::string name = dir.pathOf("shot.png");
    EXPECT_FALSE(target->saveBuffer(name.c_str()));
    EXPECT_FALSE(target->saveBuffer(name.c_str(), kCCImageFormatPNG));
    EXPECT_FALSE(target->saveBuffer(nullptr, kCCImageFormatRawData));
    struct stat info;
    // A stat that fails shows that no file was left under the name, not even an empty one.
    EXPECT_NE(stat(name.c_str(), &info), 0);
    EXPECT_EQ(target->getUIImageAsDataFromBuffer(kCCImageFormatJPG), nullptr);
}

} // namespace
} // namespace engine2d

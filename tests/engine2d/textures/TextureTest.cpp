// CCTexture2D against the real GL: uploads in every format read back, padding, limits and direct drawing.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "CCConfiguration.h"
#include "CCImage.h"
#include "CCTexture2D.h"
#include "EngineDoubles.h"
#include "EngineGlState.h"
#include "GlTest.h"
#include "Pixels.h"
#include "TextureFixtures.h"

namespace engine2d
{
namespace
{

using testing::DirectorState;
using testing::GlTest;
using testing::Rgb;
using testing::Rgba;
using testing::TempDir;

// Textures are reference counted, so the smart pointer gives up its reference through release
// instead of deleting the object.
struct TextureDeleter
{
    void operator()(CCTexture2D* texture) const { texture->release(); }
};
using TexturePtr = std::unique_ptr<CCTexture2D, TextureDeleter>;

class TextureTest : public GlTest
{
  protected:
    // The default alpha format and the director state are shared by the whole process, so they are
    // put back for the tests that follow.
    void TearDown() override
    {
        CCTexture2D::setDefaultAlphaPixelFormat(kCCTexture2DPixelFormat_Default);
        DirectorState::reset();
        GlTest::TearDown();
    }
    TempDir m_dir;
};

// One upload and the two texels expected back, with top being the first row in memory.
struct UploadCase
{
    CCTexture2DPixelFormat format;
    std::vector<std::uint8_t> bytes; // one column of two pixels: rows of one pixel test the unpack alignment
    Rgba top, bottom;
};

// Each format's bytes as GL reads them back in RGBA; the 16-bit formats are native-endian shorts.
std::vector<std::uint8_t> shorts(std::uint16_t first, std::uint16_t second)
{
    // Copying the shorts keeps the byte order of the host, which is how GL reads packed 16-bit
    // pixels.
    std::vector<std::uint8_t> bytes(4);
    std::memcpy(bytes.data(), &first, 2);
    std::memcpy(bytes.data() + 2, &second, 2);
    return bytes;
}

TEST_F(TextureTest, EveryUploadableFormatReadsBackItsTexels)
{
    // The packed values decode by bit fields. 0x0F80 in RGBA4444 is red 0, green F, blue 8 and
    // alpha 0, and the 4-bit 8 widens to 0x88. 0x07C1 in RGB5A1 has all five green bits and the
    // alpha bit set, while 0x003E has only the blue bits.
    const UploadCase cases[] = {
        {kCCTexture2DPixelFormat_RGBA8888,
         {10, 20, 30, 40, 50, 60, 70, 80},
         {10, 20, 30, 40},
         {50, 60, 70, 80}},
        {kCCTexture2DPixelFormat_RGB888, {10, 20, 30, 40, 50, 60}, {10, 20, 30, 255}, {40, 50, 60, 255}},
        {kCCTexture2DPixelFormat_RGB565, shorts(0xF800, 0x001F), {255, 0, 0, 255}, {0, 0, 255, 255}},
        {kCCTexture2DPixelFormat_A8, {77, 200}, {0, 0, 0, 77}, {0, 0, 0, 200}},
        // GL reads luminance back into red alone.
        {kCCTexture2DPixelFormat_AI88, {100, 50, 7, 9}, {100, 0, 0, 50}, {7, 0, 0, 9}},
        {kCCTexture2DPixelFormat_RGBA4444, shorts(0xF00F, 0x0F80), {255, 0, 0, 255}, {0, 255, 0x88, 0}},
        {kCCTexture2DPixelFormat_RGB5A1, shorts(0x07C1, 0x003E), {0, 255, 0, 255}, {0, 0, 255, 0}},
    };
    for (const UploadCase& c : cases)
    {
        SCOPED_TRACE(c.format);
        TexturePtr texture(new CCTexture2D());
        // With one pixel per row, an RGB888 row is 3 bytes long. Under GL's default alignment of 4
        // the second row would be read from byte 4 instead of byte 3, and the bottom texel would
        // come out wrong.
        ASSERT_TRUE(texture->initWithData(c.bytes.data(), c.format, 1, 2, CCSize(1, 2)));
        EXPECT_NE(texture->getName(), 0u);
        EXPECT_EQ(texture->getPixelFormat(), c.format);
        const std::vector<std::uint8_t> texels = testing::readTexels(texture->getName());
        EXPECT_EQ(testing::texelAt(texels, 1, 0, 0), c.top);
        EXPECT_EQ(testing::texelAt(texels, 1, 0, 1), c.bottom);
    }
}

TEST_F(TextureTest, FormatTableGivesBitsPerPixelAndRefusesTheOthers)
{
    // The array is indexed by the format number. Entry 0 only fills the place, since the loop
    // starts at 1.
    const unsigned bits[] = {0, 32, 24, 16, 8, 8, 16, 16, 16, 4, 2};
    for (int format = 1; format <= 10; ++format)
        EXPECT_EQ(ccPixelFormatInfo(format)->bitsPerPixel, bits[format]) << format;
    EXPECT_EQ(ccPixelFormatInfo(11), nullptr);
    EXPECT_EQ(ccPixelFormatInfo(-1), nullptr);

    const std::uint8_t pixels[64] = {};
    // Formats 5, 9 and 10 have a bit count in the table above but are still refused as raw data,
    // just like numbers outside the table. The 64 bytes are more than 2 x 2 pixels need, so size
    // is not the reason.
    for (int format : {0, 5, 9, 10, 11, -3})
    {
        TexturePtr texture(new CCTexture2D());
        EXPECT_FALSE(
            texture->initWithData(pixels, static_cast<CCTexture2DPixelFormat>(format), 2, 2, CCSize(2, 2)))
            << format;
        EXPECT_EQ(texture->getName(), 0u);
    }
    // One pixel over the limit must be refused before GL sees it, which the missing GL error
    // confirms.
    const unsigned tooLarge = CCConfiguration::sharedConfiguration()->getMaxTextureSize() + 1u;
    TexturePtr texture(new CCTexture2D());
    EXPECT_FALSE(texture->initWithData(nullptr, kCCTexture2DPixelFormat_A8, tooLarge, 1, CCSize(1, 1)));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureTest, SizesAndCoordinatesOfRawData)
{
    TexturePtr texture(new CCTexture2D());
    // Null data reserves the storage without filling it. The coordinates are the used part of the
    // texture: 200 / 256 and 100 / 128 are both 0.78125.
    ASSERT_TRUE(texture->initWithData(nullptr, kCCTexture2DPixelFormat_RGB565, 256, 128, CCSize(200, 100)));
    EXPECT_FLOAT_EQ(texture->getMaxS(), 0.78125f);
    EXPECT_FLOAT_EQ(texture->getMaxT(), 0.78125f);
    EXPECT_EQ(texture->bitsPerPixelForFormat(), 16u);
    EXPECT_FALSE(texture->getHasPremultipliedAlpha());
    // The scale is raised after the texture was made and still takes effect, so the size in points
    // is worked out when asked for: 200 x 100 pixels become 100 x 50. The pixel size does not
    // change.
    DirectorState::current().contentScaleFactor = 2.0f;
    EXPECT_EQ(texture->getContentSize(), CCSize(100, 50));
    EXPECT_EQ(texture->getContentSizeInPixels(), CCSize(200, 100));
}

TEST_F(TextureTest, EmptyTextureDescribesItselfAndDrawsNothing)
{
    TexturePtr texture(new CCTexture2D());
    char* text = texture->description();
    EXPECT_STREQ(text, "<CCTexture2D | Name = 0 | Dimensions = 0 x 0 | Coordinates = (0.00, 0.00)>");
    delete[] text;
    // Before any init, the name and sizes are 0 and the format reads as automatic.
    EXPECT_EQ(texture->getPixelFormat(), kCCTexture2DPixelFormat_Automatic);
    EXPECT_FALSE(texture->initWithImage(nullptr));
}

TEST_F(TextureTest, ImageIsPaddedToPowersOfTwoAndDrawnAtItsPixelSize)
{
    // Red on the left half, blue on the right, a green top row.
    CCImage image;
    ASSERT_TRUE(image.initWithImageFile(
        testing::writePng(
            m_dir, "pad.png", 100, 50,
            [](unsigned x, unsigned y) {
                // The green test comes first, so row 0 is green across both halves. Here y counts
                // from the top of the image, while the drawing checks below count from the bottom
                // of the screen.
                return y == 0 ? Rgba{0, 255, 0, 255} : x < 50 ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255};
            })
            .c_str()));
    TexturePtr texture(new CCTexture2D());
    ASSERT_TRUE(texture->initWithImage(&image));
    // Each side is rounded up by itself, 100 to 128 and 50 to 64, and the content size stays that
    // of the image.
    EXPECT_EQ(texture->getPixelsWide(), 128u);
    EXPECT_EQ(texture->getPixelsHigh(), 64u);
    EXPECT_EQ(texture->getContentSizeInPixels(), CCSize(100, 50));
    EXPECT_FLOAT_EQ(texture->getMaxS(), 0.78125f);
    EXPECT_FLOAT_EQ(texture->getMaxT(), 0.78125f);
    EXPECT_EQ(texture->getPixelFormat(), kCCTexture2DPixelFormat_RGBA8888);
    EXPECT_TRUE(texture->getHasPremultipliedAlpha());
    // The padding is transparent.
    EXPECT_EQ(testing::texelAt(testing::readTexels(texture->getName()), 128, 110, 10), (Rgba{0, 0, 0, 0}));

    testing::useEngineGlDefaults();
    // Nearest sampling keeps colours from blending at the borders between red, blue and green, so
    // the regions can be checked right up to their edges.
    texture->setAliasTexParameters();
    texture->drawAtPoint(CCPoint(10, 20));
    // The image fills x 10 to 109 and y 20 to 69. The red and blue parts are 49 pixels high
    // because the green row takes the topmost one, y = 69.
    EXPECT_TRUE(testing::regionNear(10, 20, 50, 49, Rgb{255, 0, 0}));
    EXPECT_TRUE(testing::regionNear(60, 20, 50, 49, Rgb{0, 0, 255}));
    EXPECT_TRUE(testing::regionNear(10, 69, 100, 1, Rgb{0, 255, 0}));
    // The areas to the right and above must stay black, which shows that the padding is not drawn
    // as part of the picture.
    EXPECT_TRUE(testing::regionNear(110, 20, 20, 60, Rgb{0, 0, 0}));
    EXPECT_TRUE(testing::regionNear(10, 70, 120, 20, Rgb{0, 0, 0}));
    testing::expectEngineGlDefaults();

    // The left half covers x 200 to 209 and the right half 210 to 219. The samples at 204 and 215
    // lie well inside them.
    texture->drawInRect(CCRect(200, 20, 20, 10)); // stretched: halves 10 pixels wide
    EXPECT_TRUE(testing::pixelNear(204, 22, Rgb{255, 0, 0}));
    EXPECT_TRUE(testing::pixelNear(215, 22, Rgb{0, 0, 255}));
}

TEST_F(TextureTest, DefaultAlphaFormatAppliesToLaterImagesOnly)
{
    const std::string path = testing::writeSolidPng(m_dir, "solid.png", 4, 4, Rgba{255, 0, 0, 255});
    // The image dies when the lambda returns, so the texture must not depend on it afterwards.
    // Each call reads the default format in force at that moment.
    auto textureOf = [&path]()
    {
        CCImage image;
        EXPECT_TRUE(image.initWithImageFile(path.c_str()));
        TexturePtr texture(new CCTexture2D());
        EXPECT_TRUE(texture->initWithImage(&image));
        return texture;
    };
    TexturePtr before = textureOf();
    CCTexture2D::setDefaultAlphaPixelFormat(kCCTexture2DPixelFormat_RGBA4444);
    // A refused value leaves the previous setting in place, so RGBA4444 still holds after both
    // calls.
    CCTexture2D::setDefaultAlphaPixelFormat(static_cast<CCTexture2DPixelFormat>(5)); // refused
    CCTexture2D::setDefaultAlphaPixelFormat(kCCTexture2DPixelFormat_Automatic);      // refused
    EXPECT_EQ(CCTexture2D::defaultAlphaPixelFormat(), kCCTexture2DPixelFormat_RGBA4444);
    TexturePtr after = textureOf();
    EXPECT_EQ(before->getPixelFormat(), kCCTexture2DPixelFormat_RGBA8888);
    EXPECT_EQ(after->getPixelFormat(), kCCTexture2DPixelFormat_RGBA4444);
    EXPECT_EQ(after->bitsPerPixelForFormat(), 16u);
    // Full and zero channels survive the trip through 4 bits unchanged: 255 becomes F and widens
    // back to 255. That is why an exact comparison works here.
    EXPECT_EQ(testing::texelAt(testing::readTexels(after->getName()), 4, 1, 1), (Rgba{255, 0, 0, 255}));
}

TEST_F(TextureTest, ImageLargerThanTheDriverTakesIsRefusedBeforeItBecomesATexture)
{
    const unsigned maxSize = CCConfiguration::sharedConfiguration()->getMaxTextureSize();
    // The file needs a width of maxSize + 1, and a driver with a limit this high leaves no image
    // size that could go over it.
    if (maxSize >= 32767)
        GTEST_SKIP() << "the driver takes textures as large as images can be";
    CCImage image;
    // The image itself refuses the file, so the texture below is given an image without pixels and
    // has to fail as well, leaving its name and width at 0.
    EXPECT_FALSE(image.initWithImageFile(
        testing::writeSolidPng(m_dir, "wide.png", maxSize + 1, 1, Rgba{1, 2, 3, 255}).c_str()));
    TexturePtr texture(new CCTexture2D());
    EXPECT_FALSE(texture->initWithImage(&image));
    EXPECT_EQ(texture->getName(), 0u);
    EXPECT_EQ(texture->getPixelsWide(), 0u);
}

TEST_F(TextureTest, TextureParametersKeepTheirRules)
{
    TexturePtr npot(new CCTexture2D());
    // A width of 3 is not a power of two, which is what makes the repeat request below
    // unacceptable.
    ASSERT_TRUE(npot->initWithData(nullptr, kCCTexture2DPixelFormat_RGBA8888, 3, 4, CCSize(3, 4)));
    const ccTexParams repeat = {GL_NEAREST, GL_NEAREST, GL_REPEAT, GL_REPEAT};
    npot->setTexParameters(&repeat);
    npot->setTexParameters(nullptr);
    // Mipmaps are asked for on the same texture, and the filter read back afterwards must still be
    // plain linear.
    npot->generateMipmap();
    GLint wrap = 0, filter = 0;
    glBindTexture(GL_TEXTURE_2D, npot->getName());
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    // The request named nearest filters along with the repeat wrap. Since the filter is still
    // linear, the whole set was turned down and not just the wrap mode.
    EXPECT_EQ(wrap, GL_CLAMP_TO_EDGE);
    EXPECT_EQ(filter, GL_LINEAR);

    TexturePtr pot(new CCTexture2D());
    ASSERT_TRUE(pot->initWithData(nullptr, kCCTexture2DPixelFormat_RGBA8888, 4, 4, CCSize(4, 4)));
    // The same parameters are accepted here because both sides are powers of two.
    pot->setTexParameters(&repeat);
    pot->generateMipmap();
    glBindTexture(GL_TEXTURE_2D, pot->getName());
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
    GLint levelTwo = 0;
    // The chain for 4 x 4 has widths 4, 2 and 1, so level 2 is one texel wide. Without mipmaps the
    // level would not exist and its width would read 0.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 2, GL_TEXTURE_WIDTH, &levelTwo);
    EXPECT_EQ(wrap, GL_REPEAT);
    EXPECT_EQ(levelTwo, 1);
}

TEST_F(TextureTest, TextTextureHoldsTheRenderedWords)
{
    TexturePtr texture(new CCTexture2D());
    ASSERT_TRUE(texture->initWithString("Hello", "Arial", 24));
    const CCSize size = texture->getContentSizeInPixels();
    // The bounds are loose because the exact size depends on the font the system provides.
    EXPECT_GT(size.width, 20);
    EXPECT_GT(size.height, 10);
    EXPECT_TRUE(texture->getHasPremultipliedAlpha());
    unsigned lit = 0;
    const std::vector<std::uint8_t> texels = testing::readTexels(texture->getName());
    // Starting at 3 with steps of 4 visits only the alpha bytes, so lit counts the texels that the
    // text covers at least partly.
    for (size_t i = 3; i < texels.size(); i += 4)
        lit += texels[i] != 0;
    EXPECT_GT(lit, 20u);

    TexturePtr empty(new CCTexture2D());
    EXPECT_FALSE(empty->initWithString("", "Arial", 24));
    EXPECT_EQ(empty->getName(), 0u);
}

// Alignment 2 and any value other than 0 and 1 put a short line at the right of a wide box.
TEST_F(TextureTest, TextAlignmentOtherThanLeftAndCentreIsRight)
{
    // Renders a short letter into a 64 x 32 box and finds where it begins, measured as the first
    // column with a texel that is not fully transparent.
    auto firstLitColumn = [](int alignment)
    {
        TexturePtr texture(new CCTexture2D());
        EXPECT_TRUE(texture->initWithString("i", CCSize(64, 32), static_cast<CCTextAlignment>(alignment),
                                            "Arial", 20));
        const std::vector<std::uint8_t> texels = testing::readTexels(texture->getName());
        // Columns form the outer loop, so the first hit is the leftmost one at any height. The
        // result is 64, one past the last column, when nothing is lit.
        for (unsigned x = 0; x < 64; ++x)
            for (unsigned y = 0; y < 32; ++y)
                if (testing::texelAt(texels, 64, x, y)[3] != 0)
                    return x;
        return 64u;
    };
    // The three ranges do not overlap: left starts before column 10, centre between 21 and 43, and
    // right after 50. Value 5 must give the same column as 2.
    EXPECT_LT(firstLitColumn(0), 10u);
    EXPECT_GT(firstLitColumn(1), 20u);
    EXPECT_LT(firstLitColumn(1), 44u);
    EXPECT_GT(firstLitColumn(2), 50u);
    EXPECT_EQ(firstLitColumn(5), firstLitColumn(2));
}

} // namespace
} // namespace engine2d

// The grey and outline textures: small RGBA files on disk, the textures read back from GL, and the texture
// cache's keys.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <string>
#include <vector>

#include "CCTexture2D.h"
#include "CCTextureCache.h"
#include "CImageHelper.h"
#include "ImageFixtures.h"
#include "TempDir.h"
#include "WidgetFixture.h"

using namespace engine2d;

namespace RkCxControl
{
namespace testing
{
namespace
{

typedef std::vector<unsigned char> Pixels;

// The texture's pixels as RGBA rows, the image's own part only (without the padding to a power of two).
Pixels texturePixels(CCTexture2D* texture, unsigned width, unsigned height)
{
    Pixels all(static_cast<size_t>(texture->getPixelsWide()) * texture->getPixelsHigh() * 4);
    glBindTexture(GL_TEXTURE_2D, texture->getName());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, all.data());
    Pixels image;
    for (unsigned y = 0; y < height; ++y)
        image.insert(image.end(), all.begin() + (y * texture->getPixelsWide()) * 4,
                     all.begin() + (y * texture->getPixelsWide() + width) * 4);
    return image;
}

// Alphas of a transparent width x height field with the given alphas at pixel indexes (row by row).
Pixels field(unsigned width, unsigned height, std::vector<std::pair<unsigned, unsigned char>> alphas)
{
    Pixels rgba(static_cast<size_t>(width) * height * 4, 0);
    for (const auto& [index, alpha] : alphas)
    {
        rgba[index * 4] = rgba[index * 4 + 1] = rgba[index * 4 + 2] = 255;
        rgba[index * 4 + 3] = alpha;
    }
    return rgba;
}

// The white pixels' indexes of an outline.
std::vector<unsigned> whitePixels(const Pixels& rgba)
{
    std::vector<unsigned> white;
    for (unsigned i = 0; i * 4 < rgba.size(); ++i)
    {
        const bool isWhite =
            rgba[i * 4] == 255 && rgba[i * 4 + 1] == 255 && rgba[i * 4 + 2] == 255 && rgba[i * 4 + 3] == 255;
        const bool isClear =
            rgba[i * 4] == 0 && rgba[i * 4 + 1] == 0 && rgba[i * 4 + 2] == 0 && rgba[i * 4 + 3] == 0;
        EXPECT_TRUE(isWhite || isClear) << "pixel " << i << " is neither white nor transparent";
        if (isWhite)
            white.push_back(i);
    }
    return white;
}

class ImageHelperTest : public WidgetTest
{
  protected:
    std::string writeImage(const std::string& name, unsigned width, unsigned height, const Pixels& rgba)
    {
        const imagefixture::Bytes file = imagefixture::rgbaPng(width, height, rgba);
        return files.writeFile(name, std::string(file.begin(), file.end()));
    }

    engine2d::testing::TempDir files;
};

TEST_F(ImageHelperTest, GreyAveragesTheThreeColoursAndKeepsAlpha)
{
    const std::string path = writeImage("two.png", 2, 1, {30, 60, 90, 255, 255, 255, 255, 255});
    CCTexture2D* grey = CImageHelper::getImageGray(path.c_str());
    ASSERT_NE(nullptr, grey);
    EXPECT_EQ((Pixels{60, 60, 60, 255, 255, 255, 255, 255}), texturePixels(grey, 2, 1));
    EXPECT_EQ(grey, CCTextureCache::sharedTextureCache()->textureForKey((path + "_gray_key").c_str()));
    EXPECT_EQ(grey, CImageHelper::getImageGray(path.c_str())) << "cached";
}

struct OutlineCase
{
    const char* name;
    unsigned width, height;
    std::vector<std::pair<unsigned, unsigned char>> alphas;
    int thickness;
    std::vector<unsigned> white;
};

class OutlineTest : public ImageHelperTest, public ::testing::WithParamInterface<OutlineCase>
{
};

TEST_P(OutlineTest, WhitensTheTransparentPixelsThatTouchTheShape)
{
    const OutlineCase& c = GetParam();
    const std::string path =
        writeImage(std::string(c.name) + ".png", c.width, c.height, field(c.width, c.height, c.alphas));
    CCTexture2D* outline = CImageHelper::getImageTracingEx(path.c_str(), c.thickness);
    ASSERT_NE(nullptr, outline);
    EXPECT_EQ(c.white, whitePixels(texturePixels(outline, c.width, c.height)));
}

// A 5 x 5 field has its middle at 12; two pixels of alpha 100 at 12 and 13 are the shape for threshold 10 and
// outside it for threshold 200 (each then touches the other).
INSTANTIATE_TEST_SUITE_P(
    Outline, OutlineTest,
    ::testing::Values(
        OutlineCase{"one_opaque_pixel", 5, 5, {{12, 255}}, 1, {7, 11, 13, 17}},
        OutlineCase{"thickness_0_is_1", 5, 5, {{12, 100}, {13, 100}}, 0, {7, 8, 11, 14, 17, 18}},
        OutlineCase{"thickness_21_is_1", 5, 5, {{12, 100}, {13, 100}}, 21, {7, 8, 11, 14, 17, 18}},
        OutlineCase{"thickness_20_is_200", 5, 5, {{12, 100}, {13, 100}}, 20, {7, 8, 11, 12, 13, 14, 17, 18}},
        // Next and previous run in buffer order: the end of row 0 touches the start of row 1.
        OutlineCase{"row_wrap", 3, 2, {{3, 255}}, 1, {0, 2, 4}}),
    [](const ::testing::TestParamInfo<OutlineCase>& info) { return std::string(info.param.name); });

TEST_F(ImageHelperTest, OutlineIsCachedWithoutItsThickness)
{
    const std::string path = writeImage("cached.png", 5, 5, field(5, 5, {{12, 255}}));
    CCTexture2D* thick = CImageHelper::getImageTracingEx(path.c_str(), 5);
    ASSERT_NE(nullptr, thick);
    EXPECT_EQ(thick, CImageHelper::getImageTracing(path.c_str()));
    EXPECT_EQ(thick, CCTextureCache::sharedTextureCache()->textureForKey((path + "_tracing_key").c_str()));
}

TEST_F(ImageHelperTest, UnreadableFilesCacheNothingAndAreTriedAgain)
{
    const std::string path = files / "later.png";
    for (const char* broken : {"", "not a png"})
    {
        if (*broken)
            files.writeFile("later.png", broken);
        EXPECT_EQ(nullptr, CImageHelper::getImageGray(path.c_str()));
        EXPECT_EQ(nullptr, CImageHelper::getImageTracing(path.c_str()));
        EXPECT_EQ(nullptr, CCTextureCache::sharedTextureCache()->textureForKey((path + "_gray_key").c_str()));
    }
    EXPECT_EQ(nullptr, CImageHelper::getImageGray(nullptr));
    writeImage("later.png", 2, 1, {30, 60, 90, 255, 255, 255, 255, 255});
    EXPECT_NE(nullptr, CImageHelper::getImageGray(path.c_str()));
    EXPECT_NE(nullptr, CImageHelper::getImageTracing(path.c_str()));
}

} // namespace
} // namespace testing
} // namespace RkCxControl

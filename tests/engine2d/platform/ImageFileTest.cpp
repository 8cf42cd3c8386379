// Image files: the "@2x" fallback and the scale factors it takes from the window size.
#include "CCImage.h"

#include "CCAutoreleasePool.h"
#include "CCFileUtils.h"
#include "CCPlatformPaths.h"
#include "CCDisplayMetrics.h"
#include "ImageFixtures.h"
#include "ReaderTestFiles.h"

#include <algorithm>

using namespace engine2d;

namespace
{

// What the director pushes down for its 960x640 design size at a content scale factor of 1.
void resetDisplayMetrics()
{
    platform::setContentScaleFactor(1.0f);
    platform::setWinSize(CCSize(960, 640));
}

// Each test starts from a folder of its own with the scale flag on. Display metrics, flag and
// popup setting are shared by the whole process, so SetUp sets them all again and no test depends
// on what an earlier one left.
class ImageFileTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Bare names such as "a.png" are looked up under this folder.
        platform::setResourceRoot(m_root.path());
        resetDisplayMetrics();
        CCImage::setIsScaleEnabled(true);
        CCFileUtils::setPopupNotify(false);
        // There is no plain a.png, so asking for it has to go through the fallback. The pixel data
        // is width * height * 4 bytes: 4 * 2 * 4 = 32 here, and 3 * 3 * 4 = 36 for b.png, which
        // exists only without a variant.
        readertest::writeFile(m_root / "a@2x.png",
                              imagefixture::rgbaPng(4, 2, imagefixture::Bytes(32, 0xff)));
        readertest::writeFile(m_root / "b.png", imagefixture::rgbaPng(3, 3, imagefixture::Bytes(36, 0xff)));
    }
    void TearDown() override
    {
        CCPoolManager::getInstance()->pop();
        resetDisplayMetrics();
        CCFileUtils::setPopupNotify(true);
    }

    readertest::TempDir m_root;
};

// Factors are measured against 960x640, or against 640x960 when the window is taller than wide. A
// 768x1024 window gives 768 / 640 = 1.2 and 1024 / 960 = 1.067, so the 4x2 variant becomes 4.8 x
// 2.13 and is cut down to 4x2.
TEST_F(ImageFileTest, TheVariantIsScaledFromTheWindowSize)
{
    const struct
    {
        float width, height;
        // The portrait row divides floats and then widens the result, so the exact comparison
        // below holds only while the image computes its factors in float as well.
        double scaleX, scaleY;
        int pixelsWide, pixelsHigh;
    } cases[] = {
        {960, 640, 1.0, 1.0, 4, 2},
        {1920, 1280, 2.0, 2.0, 8, 4},
        {640, 960, 1.0, 1.0, 4, 2},
        {768, 1024, 768.0f / 640.0f, 1024.0f / 960.0f, 4, 2},
    };
    for (const auto& c : cases)
    {
        platform::setWinSize(CCSize(c.width, c.height));
        CCImage image;
        ASSERT_TRUE(image.initWithImageFile("a.png")) << c.width;
        EXPECT_EQ(c.scaleX, image.getScaleX()) << c.width;
        EXPECT_EQ(c.scaleY, image.getScaleY()) << c.width;
        EXPECT_EQ(c.pixelsWide, image.getWidth()) << c.width;
        EXPECT_EQ(c.pixelsHigh, image.getHeight()) << c.width;
    }
}

TEST_F(ImageFileTest, AnExistingFilePutsTheFactorsBack)
{
    // At this size the variant leaves factors of 2 in the image. Loading b.png into the same
    // object must set them back to 1, otherwise its width would be read as 6 instead of 3.
    platform::setWinSize(CCSize(1920, 1280));
    CCImage image;
    ASSERT_TRUE(image.initWithImageFile("a.png"));
    ASSERT_TRUE(image.initWithImageFile("b.png"));
    EXPECT_EQ(1.0, image.getScaleX());
    EXPECT_EQ(3, image.getWidth());
}

TEST_F(ImageFileTest, WithoutTheScaleFlagAMissingFileFails)
{
    CCImage::setIsScaleEnabled(false);
    CCImage image;
    EXPECT_FALSE(image.initWithImageFile("a.png"));
    EXPECT_TRUE(image.initWithImageFile("b.png"));
    CCImage::setIsScaleEnabled(true);
    EXPECT_FALSE(image.initWithImageFile("c.png"));
    // c.png has neither a plain file nor a variant. The failed load leaves the image as b.png had
    // set it, hence the width of 3.
    EXPECT_EQ(3, image.getWidth());
}

TEST_F(ImageFileTest, AFileThatDoesNotDecodeSaysWhy)
{
    const struct
    {
        const char* name;
        imagefixture::Bytes bytes;
    } cases[] = {
        {"empty.png", {}},
        {"text.png", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}},
    };
    for (const auto& c : cases)
    {
        readertest::writeFile(m_root / c.name, c.bytes);
        readertest::LogCapture log;
        CCImage image;
        EXPECT_FALSE(image.initWithImageFile(c.name)) << c.name;
        const std::string text = log.text();
        // A match at position 0 means the log starts with this prefix; the newline count below
        // then makes sure that the failure is reported in one line and not repeated further up.
        EXPECT_EQ(text.rfind("Engine2d: decodeImage: ", 0), 0u) << c.name << ": " << text;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << c.name << ": " << text;
    }
}

// Beside the read's message box, which names the "@2x" file tried, the log names the image asked for and the
// innermost asker; the file's name first, so that a line the log cuts on long paths still holds it.
TEST_F(ImageFileTest, AnImageThatCannotBeReadNamesWhoAskedForIt)
{
    const std::string missing = m_root / "c.png";
    readertest::LogCapture log;
    {
        // Scopes nest: the first load runs inside both and names the font, the second runs after
        // the inner one has ended and names the map again, the third has no asker at all.
        CCFileUtils::RequesterScope map("the tile map", "maps/a.tmx");
        {
            CCFileUtils::RequesterScope font("the bitmap font", "fonts/a.fnt");
            EXPECT_FALSE(CCImage().initWithImageFile(missing.c_str()));
        }
        EXPECT_FALSE(CCImage().initWithImageFile(missing.c_str()));
    }
    EXPECT_FALSE(CCImage().initWithImageFile(missing.c_str()));
    CCImage::setIsScaleEnabled(false);
    EXPECT_FALSE(CCImage().initWithImageFile(missing.c_str()));

    // With the scale flag on, a line ends with the path asked for and the variant tried. The
    // fourth load runs with the flag off, so its line ends after the path.
    const std::string paths = ": " + missing + " (looked for " + (m_root / "c@2x.png") + ")\n";
    const std::string line = "Engine2d: CCImage: cannot read the image c.png";
    EXPECT_EQ(log.text(), line + ", asked for by the bitmap font fonts/a.fnt" + paths + line +
                              ", asked for by the tile map maps/a.tmx" + paths + line + paths + line + ": " +
                              missing + "\n");
    EXPECT_EQ(CCFileUtils::RequesterScope::current(), nullptr);

    // A folder name of 240 letters and an asker of 204 make the line too long for the log. Only
    // its start is compared: the file's name and the first letters of the asker have to survive
    // the cut.
    const std::string deep = m_root / (std::string(240, 'd') + "/far.png");
    readertest::LogCapture cut;
    CCFileUtils::RequesterScope map("the tile map", (std::string(200, 'm') + ".tmx").c_str());
    EXPECT_FALSE(CCImage().initWithImageFile(deep.c_str()));
    EXPECT_EQ(cut.text().rfind(
                  "Engine2d: CCImage: cannot read the image far.png, asked for by the tile map mmm", 0),
              0u)
        << cut.text();
}

} // namespace

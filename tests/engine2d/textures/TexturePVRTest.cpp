// PVR files of our own making: level tables, uploads read back, and a table of damaged files.
#include <gtest/gtest.h>

#include "CCAutoreleasePool.h"
#include "CCConfiguration.h"
#include "CCTexture2D.h"
#include "CCTexturePVR.h"
#include "GlTest.h"
#include "TextureFixtures.h"

namespace engine2d
{
namespace
{

using testing::Bytes;
using testing::GlTest;
using testing::Rgba;
using testing::TempDir;

// Gives the byte length of each level in order, or an empty list when the file is refused. Only
// the parsing runs here, with no upload, so the tests using it need no GL fixture.
std::vector<unsigned> levelLengths(const Bytes& file)
{
    CCTexturePVR pvr;
    std::vector<unsigned> lengths;
    if (!pvr.unpackPVRData(file.data(), static_cast<unsigned>(file.size())))
        return lengths;
    for (unsigned i = 0; i < pvr.getNumberOfMipmaps(); ++i)
    {
        const CCPVRMipmap& level = pvr.getMipmaps()[i];
        // Level addresses point into the caller's bytes, so the file must outlive the levels. Each
        // level has to start after the 52-byte header and end within the file.
        EXPECT_GE(level.address, file.data() + 52);
        EXPECT_LE(level.address + level.len, file.data() + file.size());
        lengths.push_back(level.len);
    }
    return lengths;
}

TEST(PVRLevels, LevelSizesFollowTheHeader)
{
    struct Case
    {
        Bytes file;
        std::vector<unsigned> lengths;
    };
    // In the first case the levels from 64 x 64 down to 2 x 2 take 21840 bytes, leaving 8 for the
    // 1 x 1 level. That level is kept because one pixel needs just 4 bytes. In the fourth case the
    // 2 x 2 level needs 16 bytes, has 15, and is dropped.
    const Case cases[] = {
        // The 2x2 and 1x1 levels count as 2x2; the last is clipped to what is left.
        {testing::pvrFile(64, 64, 0x12, 21848), {16384, 4096, 1024, 256, 64, 16, 8}},
        {testing::pvrFile(16, 16, 0x10, 512), {512}},
        {testing::pvrFile(32, 16, 0x1B, 512 + 128 + 32), {512, 128, 32}},
        // A level whose bytes are not all there is not uploaded.
        {testing::pvrFile(4, 4, 0x12, 64 + 15), {64}},
        // Bytes after the counted data are ignored.
        {testing::pvrFile(2, 2, 0x16, 4, 0, 100), {4}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(levelLengths(c.file), c.lengths);
}

// The file is taken by value, so the caller's good copy stays intact. The offsets used below are 4
// for height, 8 for width, 16 for the pixel type and 20 for the data length.
Bytes withField(Bytes file, size_t at, std::uint32_t value)
{
    testing::putLE32(file, at, value);
    return file;
}

// Every one of these fails cleanly (no level recorded, nothing read outside the file).
TEST(PVRLevels, DamagedFilesAreRefused)
{
    // This file is valid, with 8 * 8 * 4 = 256 bytes of data, so each case derived from it fails
    // for its one change.
    const Bytes good = testing::pvrFile(8, 8, 0x12, 256);
    Bytes badTag = good;
    badTag[47] = '?';
    // The wrapping length shows why sums need care: 0xFFFFFFF0 + 52 is 36 in 32 bits, which would
    // seem to fit the file. In the last case 2^31 * 2^31 * 4 is 2^64, which becomes 0 even in 64
    // bits.
    const Bytes cases[] = {
        Bytes(),
        Bytes(good.begin(), good.begin() + 51), // shorter than the header
        Bytes(good.begin(), good.end() - 1),    // data length beyond the file
        badTag,
        withField(good, 20, 0),                               // no level data
        withField(good, 20, 0xFFFFFFF0u),                     // a length that wraps in 32 bits
        withField(good, 8, 0),                                // zero width
        withField(good, 4, 0),                                // zero height
        withField(good, 8, 30),                               // not a power of two
        withField(good, 16, 0x19),                            // PVRTC
        withField(good, 16, 0x18),                            // PVRTC 2 bits
        withField(good, 16, 0x07),                            // not in the table
        testing::pvrFile(8, 8, 0x12, 255),                    // level 0 incomplete
        testing::pvrFile(1, 1, 0x12, 16 * 16),                // sixteen levels
        testing::pvrFile(0x80000000u, 0x80000000u, 0x12, 64), // level 0 of 2^64 bytes
    };
    int index = 0;
    for (const Bytes& file : cases)
    {
        CCTexturePVR pvr;
        // The empty case passes a null pointer with length 0, so both must be refused before the
        // header is read.
        EXPECT_FALSE(
            pvr.unpackPVRData(file.empty() ? nullptr : file.data(), static_cast<unsigned>(file.size())))
            << "case " << index;
        EXPECT_EQ(pvr.getNumberOfMipmaps(), 0u) << "case " << index;
        ++index;
    }
    // A 1 x 1 level counts as 2 x 2, 16 bytes, so 240 bytes make 15 levels, while the 256 bytes in
    // the table above make one too many.
    EXPECT_EQ(levelLengths(testing::pvrFile(1, 1, 0x12, 15 * 16)).size(), 15u); // the most levels accepted
}

class TexturePVRTest : public GlTest
{
  protected:
    void SetUp() override
    {
        GlTest::SetUp();
        CCPoolManager::getInstance()->push();
    }
    // Autoreleased PVR objects go with the pool, which is popped while GL can still delete their
    // textures.
    void TearDown() override
    {
        CCPoolManager::getInstance()->pop();
        GlTest::TearDown();
    }
    TempDir m_dir;
};

TEST_F(TexturePVRTest, EveryLevelIsUploadedAndTakenOverByTheTexture)
{
    // Level 0 of 4x4 red, level 1 of 2x2 green, level 2 of 1x1 (counted as 2x2) blue; RGBA8888.
    Bytes file = testing::pvrFile(4, 4, 0x12, 64 + 16 + 16);
    // Bytes 0 to 63 are level 0, 64 to 79 level 1 and 80 to 95 level 2. The copy adds 52 to step
    // over the header.
    for (size_t i = 0; i < 96; i += 4)
    {
        const Rgba colour = i < 64   ? Rgba{255, 0, 0, 255}
                            : i < 80 ? Rgba{0, 255, 0, 255}
                                     : Rgba{0, 0, 255, 255};
        std::copy(colour.begin(), colour.end(), file.begin() + 52 + i);
    }
    // The same content is loaded plain, gzipped and as CCZ, and must give the same texture each
    // time.
    for (const char* name : {"mip.pvr", "mip.pvr.gz", "mip.pvr.ccz"})
    {
        SCOPED_TRACE(name);
        const std::string text(name);
        const Bytes stored = text.find(".gz") != std::string::npos    ? testing::gzipOf(file)
                             : text.find(".ccz") != std::string::npos ? testing::cczOf(file)
                                                                      : file;
        const std::string path = testing::writeBytes(m_dir, name, stored);
        CCTexture2D* texture = new CCTexture2D();
        ASSERT_TRUE(texture->initWithPVRImageFile(path.c_str()));
        EXPECT_EQ(texture->getPixelFormat(), kCCTexture2DPixelFormat_RGBA8888);
        EXPECT_EQ(texture->getPixelsWide(), 4u);
        EXPECT_EQ(texture->getContentSizeInPixels(), CCSize(4, 4));
        EXPECT_FLOAT_EQ(texture->getMaxT(), 1.0f);
        EXPECT_FALSE(texture->getHasPremultipliedAlpha());
        // The far corner of levels 0 and 1 is read, so a level that was cut short or given the
        // wrong size would show.
        EXPECT_EQ(testing::texelAt(testing::readTexels(texture->getName(), 0), 4, 3, 3),
                  (Rgba{255, 0, 0, 255}));
        EXPECT_EQ(testing::texelAt(testing::readTexels(texture->getName(), 1), 2, 1, 1),
                  (Rgba{0, 255, 0, 255}));
        EXPECT_EQ(testing::texelAt(testing::readTexels(texture->getName(), 2), 1, 0, 0),
                  (Rgba{0, 0, 255, 255}));
        // The name is saved first because the texture object is gone after release. GL no longer
        // knowing the name shows that the texture owned it and deleted it.
        const GLuint glName = texture->getName();
        texture->release();
        EXPECT_FALSE(glIsTexture(glName));
    }
}

TEST_F(TexturePVRTest, FormatsOfTheTableUploadInTheirPixelFormat)
{
    struct Case
    {
        std::uint32_t pixelType;
        CCTexture2DPixelFormat format;
        unsigned bytesPerPixel;
    };
    const Case cases[] = {
        {0x10, kCCTexture2DPixelFormat_RGBA4444, 2}, {0x11, kCCTexture2DPixelFormat_RGB5A1, 2},
        {0x12, kCCTexture2DPixelFormat_RGBA8888, 4}, {0x13, kCCTexture2DPixelFormat_RGB565, 2},
        {0x1B, kCCTexture2DPixelFormat_A8, 1},       {0x16, kCCTexture2DPixelFormat_I8, 1},
        {0x17, kCCTexture2DPixelFormat_AI88, 2}};
    for (const Case& c : cases)
    {
        // The data is exactly one level, such as 32 * 16 * 4 = 2048 bytes for RGBA8888. Each round
        // overwrites the same file, so it must be loaded before the next round starts.
        const std::string path = testing::writeBytes(
            m_dir, "format.pvr", testing::pvrFile(32, 16, c.pixelType, 32 * 16 * c.bytesPerPixel));
        CCTexturePVR* pvr = CCTexturePVR::pvrWithFile(path.c_str());
        ASSERT_NE(pvr, nullptr) << c.pixelType;
        EXPECT_EQ(pvr->getPixelFormat(), c.format);
        EXPECT_EQ(pvr->getWidth(), 32u);
        EXPECT_EQ(pvr->getHeight(), 16u);
        // This holds even for RGB565, so the answer comes from the header and not from the pixel
        // format: pvrFile writes 0xff at offset 40 of every file.
        EXPECT_TRUE(pvr->hasAlpha());
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST_F(TexturePVRTest, FilesThatCannotBeLoadedGiveNoTexture)
{
    const unsigned maxSize = CCConfiguration::sharedConfiguration()->getMaxTextureSize();
    // One byte per pixel and a height of 1 make the data length match the width, so the file
    // itself is well formed and only the driver's limit rules it out.
    const std::string tooWide =
        testing::writeBytes(m_dir, "wide.pvr", testing::pvrFile(maxSize * 2, 1, 0x1B, maxSize * 2));
    const std::string broken = testing::writeBytes(m_dir, "broken.pvr.gz", Bytes{1, 2, 3});
    for (const std::string& path : {tooWide, broken, m_dir.pathOf("missing.pvr")})
    {
        EXPECT_EQ(CCTexturePVR::pvrWithFile(path.c_str()), nullptr) << path;
        // Both ways in are checked: the factory returns null, while a texture made beforehand
        // reports false and keeps the name 0.
        CCTexture2D* texture = new CCTexture2D();
        EXPECT_FALSE(texture->initWithPVRImageFile(path.c_str())) << path;
        EXPECT_EQ(texture->getName(), 0u);
        texture->release();
    }
    // The oversized file must be turned down before GL is asked for it, or an error would be
    // pending here.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
} // namespace engine2d

// Image decoding into the output formats, texture padding and damaged image data.
#include "CCImage.h"

#include "CCImagePlatform.h"
#include "ImageFixtures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

using namespace engine2d;
using imagefixture::Bytes;

namespace
{

bool decode(CCImage& image, Bytes bytes, CCImage::EImageFormat format = CCImage::kFmtPng)
{
    return image.initWithImageData(bytes.data(), static_cast<int>(bytes.size()), format);
}

// Copies from the start of the pixel buffer; count is in bytes and must not exceed what the buffer
// holds.
Bytes pixelBytes(CCImage& image, size_t count)
{
    return Bytes(image.getData(), image.getData() + count);
}

// The index counts 2-byte pixels. memcpy reads the value in the machine's byte order without
// needing an aligned address.
uint16_t value16(CCImage& image, size_t index)
{
    uint16_t value;
    std::memcpy(&value, image.getData() + index * 2, 2);
    return value;
}

struct PngCase
{
    const char* name;
    imagefixture::PngSpec spec;
    int bitsPerComponent;
    int bytesPerPixel;
    Bytes firstPixels; // the bytes of the first two output pixels
};

// Colour is scaled by alpha: 200, 100, 50 at alpha 128 become 100, 50, 25, and a pixel of alpha 0
// becomes four zeros whatever its colour. In the palette case entry 0 is red with alpha 0 and
// entry 1 is green with alpha 255, so only the green shows.
const PngCase kPngCases[] = {
    {"RGBA, colour premultiplied",
     {PNG_COLOR_TYPE_RGBA, 8, 2, 1, {200, 100, 50, 128, 9, 9, 9, 0}, {}, {}},
     8,
     4,
     {100, 50, 25, 128, 0, 0, 0, 0}},
    {"RGB, opaque fourth byte",
     {PNG_COLOR_TYPE_RGB, 8, 2, 1, {10, 20, 30, 40, 50, 60}, {}, {}},
     8,
     4,
     {10, 20, 30, 255, 40, 50, 60, 255}},
    {"grey with alpha",
     {PNG_COLOR_TYPE_GRAY_ALPHA, 8, 2, 1, {100, 255, 100, 0}, {}, {}},
     8,
     4,
     {100, 100, 100, 255, 0, 0, 0, 0}},
    {"palette with transparency",
     {PNG_COLOR_TYPE_PALETTE, 8, 2, 1, {0, 1}, {255, 0, 0, 0, 255, 0}, {0, 255}},
     8,
     4,
     {0, 0, 0, 0, 0, 255, 0, 255}},
    {"16-bit RGB",
     {PNG_COLOR_TYPE_RGB, 16, 2, 1, {255, 255, 0, 0, 0, 0, 0, 0, 0, 0, 255, 255}, {}, {}},
     16,
     4,
     {255, 0, 0, 255, 0, 0, 255, 255}},
};

TEST(CCImageTest, DecodesEachPngKindIntoItsOutputFormat)
{
    for (const PngCase& c : kPngCases)
    {
        CCImage image;
        ASSERT_TRUE(decode(image, imagefixture::png(c.spec))) << c.name;
        EXPECT_EQ(2, image.getWidth()) << c.name;
        EXPECT_EQ(1, image.getHeight()) << c.name;
        // This is the depth of the file, not of the output: the 16-bit case reports 16 although
        // its pixels are stored as four single bytes.
        EXPECT_EQ(c.bitsPerComponent, image.getBitsPerComponent()) << c.name;
        EXPECT_EQ(c.bytesPerPixel, image.getBytesPerPixel()) << c.name;
        // Holds for the opaque kinds too, because their output also has a fourth byte.
        EXPECT_TRUE(image.hasAlpha()) << c.name;
        EXPECT_TRUE(image.isPremultipliedAlpha()) << c.name;
        EXPECT_EQ(c.firstPixels, pixelBytes(image, c.firstPixels.size())) << c.name;
    }
}

TEST(CCImageTest, GreyBelowEightBitsBecomesRgb565)
{
    // Two 4-bit grey pixels, 0xf and 0x8, in one byte.
    CCImage image;
    ASSERT_TRUE(decode(image, imagefixture::png({PNG_COLOR_TYPE_GRAY, 4, 2, 1, {0xf8}, {}, {}})));
    EXPECT_EQ(4, image.getBitsPerComponent());
    EXPECT_EQ(2, image.getBytesPerPixel());
    EXPECT_EQ(0xffff, value16(image, 0));
    // 0x88 is 136: red and blue keep five bits, 136 >> 3 = 17, and green keeps six, 136 >> 2 = 34.
    EXPECT_EQ((17 << 11) | (34 << 5) | 17, value16(image, 1)); // grey 0x88
}

TEST(CCImageTest, AJpegWithoutItsEndMarkerKeepsItsRows)
{
    Bytes file = imagefixture::jpeg(8, 8, Bytes(8 * 8 * 3, 120));
    // A JPEG ends in the two-byte marker FF D9. Only that is removed, so the coded rows are
    // complete, unlike in the cut scan that DamagedDataLeavesTheImageAsItWas expects to be
    // refused.
    file.resize(file.size() - 2);
    CCImage image;
    EXPECT_TRUE(decode(image, file, CCImage::kFmtJpg));
}

TEST(CCImageTest, JpegFormatOnlyClearsThePremultipliedFlag)
{
    const Bytes red(8 * 8 * 3, 0);
    Bytes rgb = red;
    for (size_t i = 0; i < rgb.size(); i += 3)
        rgb[i] = 200, rgb[i + 1] = 50, rgb[i + 2] = 50;
    const Bytes file = imagefixture::jpeg(8, 8, rgb);

    CCImage jpeg;
    ASSERT_TRUE(decode(jpeg, file, CCImage::kFmtJpg));
    EXPECT_TRUE(jpeg.hasAlpha());
    EXPECT_FALSE(jpeg.isPremultipliedAlpha());
    EXPECT_EQ(8, jpeg.getBitsPerComponent());
    Bytes pixel = pixelBytes(jpeg, 4);
    // JPEG is lossy, so the colours are compared with a tolerance; the alpha byte is filled in by
    // the decoder and must be exact.
    EXPECT_NEAR(200, pixel[0], 6);
    EXPECT_NEAR(50, pixel[1], 6);
    EXPECT_NEAR(50, pixel[2], 6);
    EXPECT_EQ(255, pixel[3]);

    CCImage asPng;
    // The same JPEG bytes decode under the PNG format as well: the content picks the decoder, and
    // the format passed in decides the premultiplied flag.
    ASSERT_TRUE(decode(asPng, file, CCImage::kFmtPng));
    EXPECT_TRUE(asPng.isPremultipliedAlpha());
}

TEST(CCImageTest, DamagedDataLeavesTheImageAsItWas)
{
    const Bytes good = imagefixture::rgbaPng(2, 2, Bytes(16, 0x80));
    // Varied bytes give the file a long data part, so that a cut at three quarters of its length
    // falls inside the pixel data and not in the headers.
    Bytes noisyRgba(32 * 32 * 4);
    for (size_t i = 0; i < noisyRgba.size(); ++i)
        noisyRgba[i] = static_cast<unsigned char>((i * 7919) % 251);
    const Bytes noisyPng = imagefixture::rgbaPng(32, 32, noisyRgba);
    Bytes badCrc = good;
    // A PNG starts with 8 signature bytes, then the header chunk's length (4), type (4) and data
    // (13). Its checksum is therefore bytes 29 to 32, and byte 30 lies in it.
    badCrc[30] ^= 0xff;
    Bytes noise(64 * 64 * 3);
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<unsigned char>((i * 7919) % 253);
    Bytes jpegFile = imagefixture::jpeg(64, 64, noise);
    Bytes jpegCut(jpegFile.begin(), jpegFile.begin() + static_cast<long>(jpegFile.size() * 3 / 4));
    Bytes jpegHeaderOnly(jpegFile.begin(), jpegFile.begin() + 4);

    // The sides of 30000 pass the 32767 limit one by one, but together they need 30000 * 30000 * 4
    // = 3.6e9 bytes, more than an int can count.
    const struct
    {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"PNG cut short", Bytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2))},
        {"PNG cut in its data",
         Bytes(noisyPng.begin(), noisyPng.begin() + static_cast<long>(noisyPng.size() * 3 / 4))},
        {"PNG header checksum wrong", badCrc},
        {"PNG wider than 32767", imagefixture::withSides(good, 40000, 1)},
        {"PNG with no width", imagefixture::withSides(good, 0, 2)},
        {"PNG of huge sides", imagefixture::withSides(good, 30000, 30000)},
        {"JPEG cut in its scan", jpegCut},
        {"JPEG marker only", jpegHeaderOnly},
        {"neither format", Bytes(100, 0x42)},
        {"one byte", Bytes(1, 0x89)},
    };

    // One image goes through all the cases. A failed decode must neither free nor replace its
    // buffer, which the unchanged pointer shows, nor touch its width.
    CCImage image;
    ASSERT_TRUE(decode(image, imagefixture::rgbaPng(3, 1, Bytes(12, 0xff))));
    unsigned char* before = image.getData();
    for (const auto& c : cases)
    {
        EXPECT_FALSE(decode(image, c.bytes)) << c.name;
        EXPECT_EQ(before, image.getData()) << c.name;
        EXPECT_EQ(3, image.getWidth()) << c.name;
    }
    EXPECT_FALSE(image.initWithImageData(nullptr, 10));
    unsigned char byte = 0x89;
    EXPECT_FALSE(image.initWithImageData(&byte, 0));
    EXPECT_FALSE(image.initWithImageData(&byte, -5));
}

// Rewrites the sides in a JPEG's frame header.
Bytes withJpegSides(Bytes file, unsigned width, unsigned height)
{
    // Starts after the two-byte start marker and looks for FF C0, the baseline frame header. Two
    // length bytes and one precision byte follow the marker, then the height and the width, high
    // byte first: 8192 is written as 0x20, 0x00. A file without that marker comes back unchanged.
    for (size_t i = 2; i + 9 < file.size(); ++i)
    {
        if (file[i] == 0xff && file[i + 1] == 0xc0)
        {
            file[i + 5] = static_cast<unsigned char>(height >> 8);
            file[i + 6] = static_cast<unsigned char>(height);
            file[i + 7] = static_cast<unsigned char>(width >> 8);
            file[i + 8] = static_cast<unsigned char>(width);
            break;
        }
    }
    return file;
}

// A file of a few hundred bytes that declares 8192x8192 is refused before anything is allocated for it,
// and so is an image larger than the GL driver's textures.
TEST(CCImageTest, DeclaredSizesTheFileCannotHoldOrGlCannotTakeAreRefusedFirst)
{
    const Bytes smallPng = imagefixture::rgbaPng(2, 2, Bytes(16, 0x80));
    const Bytes smallJpeg = imagefixture::jpeg(16, 16, Bytes(16 * 16 * 3, 0x40));
    for (const Bytes& file :
         {imagefixture::withSides(smallPng, 8192, 8192), withJpegSides(smallJpeg, 8192, 8192)})
    {
        CCImage image;
        ::testing::internal::CaptureStdout();
        EXPECT_FALSE(decode(image, file, file[0] == 0xff ? CCImage::kFmtJpg : CCImage::kFmtPng));
        const std::string log = ::testing::internal::GetCapturedStdout();
        // The message proves that the size check refused the file; a decoder that ran out of data
        // would also return false.
        EXPECT_NE(std::string::npos, log.find("cannot hold the declared 8192x8192 image")) << log;
    }
    // A plain image compresses well and still passes.
    CCImage plain;
    EXPECT_TRUE(decode(plain, imagefixture::rgbaPng(1024, 1024, Bytes(1024 * 1024 * 4, 0x20))));
    EXPECT_TRUE(
        decode(plain, imagefixture::jpeg(1024, 1024, Bytes(1024 * 1024 * 3, 0x20)), CCImage::kFmtJpg));

    // The limit includes its own value: a side of 64 passes and 65 does not. It is process-wide,
    // so it is set back to 0 at the end for the tests that follow.
    platform::setMaxTextureSide(64);
    CCImage wide;
    EXPECT_FALSE(decode(wide, imagefixture::rgbaPng(65, 1, Bytes(65 * 4, 0x20))));
    EXPECT_TRUE(decode(wide, imagefixture::rgbaPng(64, 64, Bytes(64 * 64 * 4, 0x20))));
    platform::setMaxTextureSide(0);
}

TEST(CCImageTest, PadsIntoTheTopLeftCornerOfThePowerOfTwoBuffer)
{
    Bytes rgba(50 * 30 * 4, 0xff);
    CCImage image;
    ASSERT_TRUE(decode(image, imagefixture::rgbaPng(50, 30, rgba)));
    // The length counts pixels, 50 * 30 = 1500, not the 6000 bytes they take.
    EXPECT_EQ(1500, image.getDataLen());
    ASSERT_TRUE(image.potImageData(64, 64, 1));
    EXPECT_EQ(50, image.getWidth());
    const unsigned char* data = image.getData();
    // After padding a row is 64 pixels long although getWidth() still says 50. Pixel (49, 29), the
    // last of the image, starts at byte (29 * 64 + 49) * 4 = 7620.
    auto pixelAt = [&](int x, int y) { return Bytes(data + (y * 64 + x) * 4, data + (y * 64 + x) * 4 + 4); };
    EXPECT_EQ(Bytes(4, 0xff), pixelAt(0, 0));
    EXPECT_EQ(Bytes(4, 0xff), pixelAt(49, 29));
    // The first pixel right of the image, the first below it and the last of the buffer: all
    // padding, so all zero.
    EXPECT_EQ(Bytes(4, 0), pixelAt(50, 0));
    EXPECT_EQ(Bytes(4, 0), pixelAt(0, 30));
    EXPECT_EQ(Bytes(4, 0), pixelAt(63, 63));
}

TEST(CCImageTest, ConvertsToEachTexturePixelFormat)
{
    // Channels are narrowed by dropping low bits: for format 3, 240 >> 3 = 30, 120 >> 2 = 30 and
    // 60 >> 3 = 7. The source is opaque, so premultiplying leaves its colours alone.
    const struct
    {
        int format;
        Bytes firstPixel;
    } cases[] = {
        {1, {240, 120, 60, 255}},
        {2, {240, 120, 60}},
        {3, {0xc7, 0xf3}}, // 30 << 11 | 30 << 5 | 7, little-endian
        {4, {255}},
        {7, {0x3f, 0xf7}}, // 15 << 12 | 7 << 8 | 3 << 4 | 15
        {8, {0xcf, 0xf3}}, // 30 << 11 | 15 << 6 | 7 << 1 | 1
    };
    for (const auto& c : cases)
    {
        CCImage image;
        ASSERT_TRUE(decode(image, imagefixture::rgbaPng(1, 1, {240, 120, 60, 255})));
        // Padding 1x1 to 2x1 leaves exactly one pixel of padding, which must be zero at the pixel
        // size of the new format.
        ASSERT_TRUE(image.potImageData(2, 1, c.format)) << c.format;
        EXPECT_EQ(static_cast<int>(c.firstPixel.size()), image.getBytesPerPixel());
        EXPECT_EQ(c.firstPixel, pixelBytes(image, c.firstPixel.size())) << c.format;
        EXPECT_EQ(Bytes(c.firstPixel.size(), 0),
                  Bytes(image.getData() + c.firstPixel.size(), image.getData() + 2 * c.firstPixel.size()));
    }
}

TEST(CCImageTest, PaddingReadsRgb565PixelsInTheirOwnLayout)
{
    CCImage image;
    ASSERT_TRUE(decode(image, imagefixture::png({PNG_COLOR_TYPE_GRAY, 4, 2, 1, {0xf0}, {}, {}})));
    ASSERT_TRUE(image.potImageData(4, 4, 1));
    // The source has 2 bytes a pixel and the result 4. The black pixel gets alpha 255, which sets
    // it apart from the padding after it, where alpha is 0.
    EXPECT_EQ(Bytes({255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 0}), pixelBytes(image, 12));
}

TEST(CCImageTest, PaddingRefusesWhatItCannotDo)
{
    CCImage empty;
    EXPECT_EQ(0, empty.getWidth());
    EXPECT_EQ(0, empty.getDataLen());
    EXPECT_EQ(nullptr, empty.getData());
    EXPECT_FALSE(empty.potImageData(1, 1, 1));

    CCImage image;
    ASSERT_TRUE(decode(image, imagefixture::rgbaPng(3, 3, Bytes(36, 7))));
    EXPECT_FALSE(image.potImageData(4, 4, 5)); // no such texture format
    EXPECT_FALSE(image.potImageData(2, 4, 1)); // narrower than the image
    // Succeeds because the two refusals above left the image unpadded and intact.
    ASSERT_TRUE(image.potImageData(4, 4, 1));
    EXPECT_FALSE(image.potImageData(4, 4, 1)); // already padded
    EXPECT_FALSE(image.saveToFile("/tmp/never-written.png"));
}

} // namespace

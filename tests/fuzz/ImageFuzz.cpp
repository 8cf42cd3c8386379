// Fuzz target: PNG and JPEG bytes decoded into an image and padded for a texture.
#include "FuzzSupport.h"

#include "CCImage.h"
#include "ImageFixtures.h"
#include "support/ccUtils.h"

#include <cstdio>

using namespace engine2d;

namespace
{

// A PNG of pattern pixels.
fuzz::Bytes pngOf(unsigned int width, unsigned int height, int colourType, int channels, int bitDepth = 8)
{
    // Multiplied before the division, so 16-bit samples count double: 2 grey pixels make 2 * 1 *
    // 16 / 8 = 4 bytes a row.
    const unsigned int rowBytes = width * channels * bitDepth / 8;
    return imagefixture::png(
        {colourType, bitDepth, width, height, fuzz::patternBytes(rowBytes * height), {}, {}});
}

// A JPEG of pattern pixels.
fuzz::Bytes jpegOf(unsigned int width, unsigned int height, J_COLOR_SPACE space, int components,
                   bool progressive)
{
    return imagefixture::jpeg(width, height, fuzz::patternBytes(width * height * components), 60, components,
                              space, progressive);
}

} // namespace

void fuzz::writeSeeds(SeedWriter& seeds)
{
    seeds.add("rgba.png", pngOf(5, 3, PNG_COLOR_TYPE_RGBA, 4));
    seeds.add("rgb.png", pngOf(4, 4, PNG_COLOR_TYPE_RGB, 3));
    seeds.add("grey-alpha.png", pngOf(3, 2, PNG_COLOR_TYPE_GRAY_ALPHA, 2));
    seeds.add("grey16.png", pngOf(2, 2, PNG_COLOR_TYPE_GRAY, 1, 16));
    seeds.add("rgb.jpg", jpegOf(9, 7, JCS_RGB, 3, false));
    seeds.add("grey.jpg", jpegOf(8, 8, JCS_GRAYSCALE, 1, false));
    seeds.add("progressive.jpg", jpegOf(17, 5, JCS_RGB, 3, true));
    seeds.add("cmyk.jpg", jpegOf(4, 4, JCS_CMYK, 4, false));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The texture formats an image may be padded into (RGBA8888, RGB888, RGB565, A8, RGBA4444, RGB5A1).
    static const int kTextureFormats[] = {1, 2, 3, 4, 7, 8};
    CCImage image;
    // A copy of our own, as libFuzzer forbids changing its input.
    fuzz::Bytes bytes(data, data + size);
    // The size's parity picks the decoder: odd sizes go in as JPEG, even ones as PNG. A refused
    // input is a normal outcome; the checks below hold only for images that were accepted.
    if (!image.initWithImageData(bytes.data(), static_cast<int>(size),
                                 size % 2 ? CCImage::kFmtJpg : CCImage::kFmtPng))
        return 0;
    const unsigned int width = image.getWidth(), height = image.getHeight();
    // Alpha is expected of every decoded image, also of those whose source has no alpha channel.
    if (image.getWidth() <= 0 || image.getHeight() <= 0 || !image.hasAlpha())
        fuzz::fail("a decoded image without size or alpha");
    // The cast comes first so that the product is formed in size_t and cannot wrap at 32 bits.
    fuzz::requireReadable(image.getData(), static_cast<size_t>(width) * height * image.getBytesPerPixel(),
                          "decoded pixels");

    // Both sides are rounded up to a power of two: 5 x 3 is padded to 8 x 4.
    const unsigned int potWide = ccNextPOT(width), potHigh = ccNextPOT(height);
    // The size picks the format too: 20 bytes give index 2, format 3. As 6 is even, PNG inputs
    // reach indexes 0, 2 and 4, JPEG inputs 1, 3 and 5.
    if (!image.potImageData(potWide, potHigh, kTextureFormats[size % 6]))
        fuzz::fail("a decoded image could not be padded");
    // Data and bytes per pixel are asked for again, since padding may replace the buffer and
    // change the pixel format.
    fuzz::requireReadable(image.getData(), static_cast<size_t>(potWide) * potHigh * image.getBytesPerPixel(),
                          "padded pixels");
    return 0;
}

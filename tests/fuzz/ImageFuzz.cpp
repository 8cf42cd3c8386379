// Fuzz target: PNG and JPEG bytes decoded into an image and padded for a texture.
#include "FuzzSupport.h"

#include "CCImage.h"
#include "support/ccUtils.h"

#include <png.h>

#include <cstdio>

#include <jpeglib.h>

using namespace engine2d;

namespace {

fuzz::Bytes writePng(unsigned int width, unsigned int height, png_uint_32 format)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = format;
    fuzz::Bytes source = fuzz::patternBytes(width * height * PNG_IMAGE_PIXEL_SIZE(format));
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, source.data(), 0, nullptr))
        fuzz::fail("png size");
    fuzz::Bytes encoded(size);
    if (!png_image_write_to_memory(&image, encoded.data(), &size, 0, source.data(), 0, nullptr))
        fuzz::fail("png write", image.message);
    encoded.resize(size);
    return encoded;
}

fuzz::Bytes writeJpeg(unsigned int width, unsigned int height, J_COLOR_SPACE space, int components,
                      bool progressive)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* encoded = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &encoded, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = components;
    info.in_color_space = space;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 60, TRUE);
    if (progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    fuzz::Bytes source = fuzz::patternBytes(width * height * components);
    while (info.next_scanline < info.image_height)
    {
        JSAMPROW row = source.data() + info.next_scanline * width * components;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    fuzz::Bytes bytes(encoded, encoded + size);
    free(encoded);
    return bytes;
}

} // namespace

void fuzz::writeSeeds(SeedWriter& seeds)
{
    seeds.add("rgba.png", writePng(5, 3, PNG_FORMAT_RGBA));
    seeds.add("rgb.png", writePng(4, 4, PNG_FORMAT_RGB));
    seeds.add("grey-alpha.png", writePng(3, 2, PNG_FORMAT_GA));
    seeds.add("grey16.png", writePng(2, 2, PNG_FORMAT_LINEAR_Y));
    seeds.add("rgb.jpg", writeJpeg(9, 7, JCS_RGB, 3, false));
    seeds.add("grey.jpg", writeJpeg(8, 8, JCS_GRAYSCALE, 1, false));
    seeds.add("progressive.jpg", writeJpeg(17, 5, JCS_RGB, 3, true));
    seeds.add("cmyk.jpg", writeJpeg(4, 4, JCS_CMYK, 4, false));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The texture formats an image may be padded into (RGBA8888, RGB888, RGB565, A8, RGBA4444, RGB5A1).
    static const int kTextureFormats[] = {1, 2, 3, 4, 7, 8};
    CCImage image;
    fuzz::Bytes bytes(data, data + size);
    if (!image.initWithImageData(bytes.data(), static_cast<int>(size), size % 2 ? CCImage::kFmtJpg
                                                                                 : CCImage::kFmtPng))
        return 0;
    const unsigned int width = image.getWidth(), height = image.getHeight();
    if (image.getWidth() <= 0 || image.getHeight() <= 0 || !image.hasAlpha())
        fuzz::fail("a decoded image without size or alpha");
    fuzz::requireReadable(image.getData(), static_cast<size_t>(width) * height * image.getBytesPerPixel(),
                          "decoded pixels");

    const unsigned int potWide = ccNextPOT(width), potHigh = ccNextPOT(height);
    if (!image.potImageData(potWide, potHigh, kTextureFormats[size % 6]))
        fuzz::fail("a decoded image could not be padded");
    fuzz::requireReadable(image.getData(), static_cast<size_t>(potWide) * potHigh * image.getBytesPerPixel(),
                          "padded pixels");
    return 0;
}

// PNG (libpng) and JPEG (libjpeg-turbo) decoding into straight-alpha RGBA rows.
#include "CCImagePlatform.h"

#include "CCCommon.h"

#include <png.h>

#include <cstdio>
#include <csetjmp>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

namespace engine2d
{
namespace platform
{

namespace
{

const unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
const size_t kPngBitDepthOffset = 24;
const size_t kPngColourTypeOffset = 25;
const unsigned char kPngPaletteType = 3;

bool isPng(const unsigned char* bytes, size_t length)
{
    return length > kPngColourTypeOffset && std::memcmp(bytes, kPngSignature, sizeof(kPngSignature)) == 0;
}

bool isJpeg(const unsigned char* bytes, size_t length)
{
    return length >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff;
}

// Deflate never packs more than 1032 bytes into one, so a PNG's rows (one filter byte each) need at least
// 1/1032 of their size in the file.
const size_t kDeflateMaxRatio = 1032;
// Huffman-coded JPEG data spends at least one bit on each 8x8 block of the component with the most
// blocks, which covers at least half the image's blocks.
const size_t kJpegBlocksPerByte = 16;
const int kPngChannels[] = {1, 0, 3, 1, 2, 0, 4}; // by colour type; 0: no such type

bool refuseSize(unsigned int width, unsigned int height)
{
    if (isSupportedImageSize(width, height))
        return false;
    CCLogMessage("decodeImage: unsupported image size %ux%u", width, height);
    return true;
}

bool refuseDeclaredSize(unsigned int width, unsigned int height, size_t leastFileBytes, size_t length)
{
    if (refuseSize(width, height))
        return true;
    if (leastFileBytes <= length)
        return false;
    CCLogMessage("decodeImage: %u bytes cannot hold the declared %ux%u image", static_cast<unsigned>(length),
                 width, height);
    return true;
}

size_t leastPngBytes(const unsigned char* bytes, unsigned int width, unsigned int height)
{
    const unsigned type = bytes[kPngColourTypeOffset];
    const size_t channels = type < sizeof(kPngChannels) / sizeof(kPngChannels[0]) ? kPngChannels[type] : 1;
    const size_t rowBytes = 1 + (static_cast<size_t>(width) * channels * bytes[kPngBitDepthOffset] + 7) / 8;
    return rowBytes * height / kDeflateMaxRatio;
}

bool decodePng(const unsigned char* bytes, size_t length, DecodedImage& out)
{
    png_image png;
    std::memset(&png, 0, sizeof(png));
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes, length))
    {
        CCLogMessage("decodeImage: PNG header rejected: %s", png.message);
        return false;
    }
    if (refuseDeclaredSize(png.width, png.height, leastPngBytes(bytes, png.width, png.height), length))
    {
        png_image_free(&png);
        return false;
    }

    // The header's bit depth counts per component, except for palettes, whose entries are 8-bit colours.
    int bitDepth = bytes[kPngColourTypeOffset] == kPngPaletteType ? 8 : bytes[kPngBitDepthOffset];
    bool hasAlpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;

    png.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> rgba(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr))
    {
        CCLogMessage("decodeImage: PNG data rejected: %s", png.message);
        png_image_free(&png);
        return false;
    }
    out.width = png.width;
    out.height = png.height;
    out.bitsPerComponent = bitDepth;
    out.hasAlpha = hasAlpha;
    out.rgba.swap(rgba);
    png_image_free(&png);
    return true;
}

struct JpegErrors
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    bool truncated;
};

void onJpegError(j_common_ptr info)
{
    char text[JMSG_LENGTH_MAX];
    info->err->format_message(info, text);
    CCLogMessage("decodeImage: JPEG data rejected: %s", text);
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

void onJpegMessage(j_common_ptr info, int level)
{
    // Scan data that ends early decodes as grey filler: it counts as a failure here. A stream that lacks
    // only its end marker has every row and passes.
    if (level < 0 && info->err->msg_code == JWRN_HIT_MARKER)
        reinterpret_cast<JpegErrors*>(info->err)->truncated = true;
}

void cmykToRgba(const unsigned char* cmyk, unsigned char* rgba, unsigned int count, bool inverted)
{
    for (unsigned int i = 0; i < count; ++i, cmyk += 4, rgba += 4)
    {
        unsigned k = inverted ? cmyk[3] : 255u - cmyk[3];
        for (int c = 0; c < 3; ++c)
        {
            unsigned ink = inverted ? cmyk[c] : 255u - cmyk[c];
            rgba[c] = static_cast<unsigned char>(ink * k / 255u);
        }
        rgba[3] = 255;
    }
}

// Reads the rows into out.rgba; runs under the error manager's jump target set by decodeJpeg.
void readJpegRows(jpeg_decompress_struct& info, DecodedImage& out)
{
    bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_start_decompress(&info);

    const size_t rowBytes = static_cast<size_t>(info.output_width) * 4;
    out.rgba.resize(rowBytes * info.output_height);
    // From libjpeg's own pool: an error jumps out of this frame, past any destructor, and the pool is
    // freed with the decompressor.
    JSAMPROW cmykRow = cmyk ? (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                                        static_cast<JDIMENSION>(rowBytes), 1)[0]
                            : nullptr;
    while (info.output_scanline < info.output_height)
    {
        unsigned char* row = out.rgba.data() + rowBytes * info.output_scanline;
        JSAMPROW target = cmyk ? cmykRow : row;
        if (jpeg_read_scanlines(&info, &target, 1) != 1)
            break;
        if (cmyk)
            cmykToRgba(cmykRow, row, info.output_width, info.saw_Adobe_marker);
    }
    jpeg_finish_decompress(&info);
}

bool decodeJpeg(const unsigned char* bytes, size_t length, DecodedImage& out)
{
    jpeg_decompress_struct info;
    JpegErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = onJpegError;
    errors.manager.emit_message = onJpegMessage;
    errors.truncated = false;
    jpeg_create_decompress(&info);

    volatile bool decoded = false;
    if (setjmp(errors.jump) == 0)
    {
        jpeg_mem_src(&info, bytes, static_cast<unsigned long>(length));
        jpeg_read_header(&info, TRUE);
        const size_t blocks = (static_cast<size_t>(info.image_width) / 8) * (info.image_height / 8);
        const size_t leastBytes = info.arith_code ? 0 : blocks / kJpegBlocksPerByte;
        if (!refuseDeclaredSize(info.image_width, info.image_height, leastBytes, length))
        {
            readJpegRows(info, out);
            out.width = info.output_width;
            out.height = info.output_height;
            out.bitsPerComponent = info.data_precision;
            out.hasAlpha = false;
            decoded = !errors.truncated;
            if (!decoded)
                CCLogMessage("decodeImage: JPEG data is truncated");
        }
    }
    jpeg_destroy_decompress(&info);
    if (!decoded)
        out.rgba.clear();
    return decoded;
}

} // namespace

namespace
{

unsigned int s_maxTextureSide = 0;

} // namespace

void setMaxTextureSide(unsigned int side)
{
    s_maxTextureSide = side;
}

unsigned int maxImageSide()
{
    return s_maxTextureSide > 0 && s_maxTextureSide < kMaxImageSide ? s_maxTextureSide : kMaxImageSide;
}

bool decodeImage(const unsigned char* bytes, size_t length, DecodedImage& image)
{
    if (length == 0)
    {
        CCLogMessage("decodeImage: the data is empty");
        return false;
    }
    if (isPng(bytes, length))
        return decodePng(bytes, length, image);
    if (isJpeg(bytes, length))
        return decodeJpeg(bytes, length, image);
    CCLogMessage("decodeImage: the data is neither PNG nor JPEG");
    return false;
}

} // namespace platform
} // namespace engine2d

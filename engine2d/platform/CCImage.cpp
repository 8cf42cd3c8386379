// A decoded bitmap: decoding and text rendering into the output formats, scaling and texture padding.
#include "CCImage.h"

#include "CCCommon.h"
#include "CCImagePlatform.h"
#include "ccMacros.h"

#include <cstdint>
#include <cstring>
#include <new>

namespace engine2d
{

namespace
{

// The bytes lie in memory as R, G, B, A, the layout of the 4-byte buffers, so pixels are copied in
// and out whole with memcpy; the member order must stay.
struct Rgba
{
    unsigned char r, g, b, a;
};

// Keeps the top 5, 6 and 5 bits and drops alpha: (255, 128, 0) gives 31, 32 and 0, packed as
// 0xFC00.
uint16_t packRgb565(Rgba p)
{
    return static_cast<uint16_t>(((p.r >> 3) << 11) | ((p.g >> 2) << 5) | (p.b >> 3));
}

Rgba unpackRgb565(uint16_t v)
{
    // Repeats the top bits in the freed low ones, so that full intensity stays full: 5-bit 31
    // becomes 248 | 7 = 255, where a plain shift would stop at 248.
    auto widen = [](unsigned value, unsigned bits)
    { return static_cast<unsigned char>((value << (8 - bits)) | (value >> (2 * bits - 8))); };
    return Rgba{widen(v >> 11, 5), widen((v >> 5) & 0x3f, 6), widen(v & 0x1f, 5), 255};
}

void store16(unsigned char* out, uint16_t value)
{
    // A byte copy in the host's byte order, since nothing promises that an unsigned char pointer
    // is aligned for a 16-bit write.
    std::memcpy(out, &value, sizeof(value));
}

// Texture pixel formats that potImageData writes, by their engine numbers.
struct PixelFormat
{
    int number;
    int bytesPerPixel;
    void (*write)(Rgba pixel, unsigned char* out);
};

const PixelFormat kPixelFormats[] = {
    {1, 4, [](Rgba p, unsigned char* o) { std::memcpy(o, &p, 4); }},
    {2, 3, [](Rgba p, unsigned char* o) { o[0] = p.r, o[1] = p.g, o[2] = p.b; }},
    {3, 2, [](Rgba p, unsigned char* o) { store16(o, packRgb565(p)); }},
    {4, 1, [](Rgba p, unsigned char* o) { o[0] = p.a; }},
    {7, 2,
     [](Rgba p, unsigned char* o)
     {
         store16(o, static_cast<uint16_t>(((p.r >> 4) << 12) | ((p.g >> 4) << 8) | ((p.b >> 4) << 4) |
                                          (p.a >> 4)));
     }},
    {8, 2,
     [](Rgba p, unsigned char* o)
     {
         // One bit of alpha is left: 128 and above count as opaque, 127 and below as transparent.
         store16(o, static_cast<uint16_t>(((p.r >> 3) << 11) | ((p.g >> 3) << 6) | ((p.b >> 3) << 1) |
                                          (p.a >> 7)));
     }},
};

// Null for a number outside the table, such as 5; potImageData then refuses before it allocates
// anything.
const PixelFormat* pixelFormatNumbered(int number)
{
    for (const PixelFormat& format : kPixelFormats)
        if (format.number == number)
            return &format;
    return nullptr;
}

const int kFormatRGB888 = 2;
const int kFormatRGB565 = 3;

// Scales each colour by its pixel's alpha and leaves alpha alone; 127 is added to round to the
// nearest value: 200 at alpha 128 gives 25727 / 255 = 100.
void premultiply(std::vector<unsigned char>& rgba)
{
    for (size_t i = 0; i < rgba.size(); i += 4)
        for (size_t c = 0; c < 3; ++c)
            rgba[i + c] = static_cast<unsigned char>((rgba[i + c] * rgba[i + 3] + 127) / 255);
}

// Draws the source over the whole output rectangle with bilinear filtering (a plain copy at equal size).
void drawScaled(const std::vector<unsigned char>& source, unsigned sw, unsigned sh, unsigned char* out,
                unsigned dw, unsigned dh)
{
    if (sw == dw && sh == dh)
    {
        // Copies as many bytes as the source holds, so the source must be exactly sw * sh * 4
        // bytes long.
        std::memcpy(out, source.data(), source.size());
        return;
    }
    auto sample = [&](unsigned x, unsigned y, unsigned c)
    { return source[(static_cast<size_t>(y) * sw + x) * 4 + c]; };
    for (unsigned y = 0; y < dh; ++y)
    {
        // Maps pixel centres, not corners: going from 4 rows to 2, output row 0 lands at 0.5 and
        // blends source rows 0 and 1 equally.
        double v = (y + 0.5) * sh / dh - 0.5;
        // When enlarging, the first centres fall before row 0 (2 rows to 4 gives -0.25); a
        // negative weight would push values outside the range of a byte.
        v = v < 0 ? 0 : v;
        // The last row is its own lower neighbour, which keeps the reads inside the source.
        unsigned y0 = static_cast<unsigned>(v), y1 = y0 + 1 < sh ? y0 + 1 : y0;
        double fy = v - y0;
        for (unsigned x = 0; x < dw; ++x)
        {
            double u = (x + 0.5) * sw / dw - 0.5;
            u = u < 0 ? 0 : u;
            unsigned x0 = static_cast<unsigned>(u), x1 = x0 + 1 < sw ? x0 + 1 : x0;
            double fx = u - x0;
            for (unsigned c = 0; c < 4; ++c)
            {
                double top = sample(x0, y0, c) * (1 - fx) + sample(x1, y0, c) * fx;
                double bottom = sample(x0, y1, c) * (1 - fx) + sample(x1, y1, c) * fx;
                out[(static_cast<size_t>(y) * dw + x) * 4 + c] =
                    static_cast<unsigned char>(top * (1 - fy) + bottom * fy + 0.5);
            }
        }
    }
}

// Any size but 2 is read as 4-byte RGBA and 2 as RGB565, so this suits only pixels that
// potImageData has not converted yet.
Rgba readPixel(const unsigned char* data, int bytesPerPixel, size_t index)
{
    if (bytesPerPixel == 2)
    {
        uint16_t value;
        std::memcpy(&value, data + index * 2, sizeof(value));
        return unpackRgb565(value);
    }
    Rgba pixel;
    std::memcpy(&pixel, data + index * 4, 4);
    return pixel;
}

} // namespace

bool CCImage::s_bIsScaleEnabled = true;

CCImage::CCImage()
    : m_nWidth(0), m_nHeight(0), m_nBitsPerComponent(0), m_pData(nullptr), m_bHasAlpha(false),
      m_bPreMulti(false), m_dScaleX(1.0), m_dScaleY(1.0), m_nBytesPerPixel(0), m_bPadded(false)
{
}

CCImage::~CCImage()
{
    delete[] m_pData;
}

// Takes ownership of data, which must come from new[]. Clearing m_bPadded lets potImageData run on
// the new picture.
void CCImage::takePixels(unsigned char* data, unsigned int width, unsigned int height, int bytesPerPixel)
{
    delete[] m_pData;
    m_pData = data;
    m_nWidth = static_cast<short>(width);
    m_nHeight = static_cast<short>(height);
    m_nBytesPerPixel = bytesPerPixel;
    m_bPadded = false;
}

// The current picture is replaced only in takePixels, after every step that can fail, so a failed
// load leaves it as it was.
bool CCImage::initWithImageData(void* data, int length, EImageFormat format)
{
    if (!data || length < 0)
        return false;
    platform::DecodedImage source;
    if (!platform::decodeImage(static_cast<const unsigned char*>(data), static_cast<size_t>(length), source))
        return false;

    double width = source.width, height = source.height;
    if (s_bIsScaleEnabled)
    {
        width *= m_dScaleX;
        height *= m_dScaleY;
    }
    // Checked as doubles before the conversion to whole pixels: a side scaled below 1, or to 0 by
    // a window size not yet set, is refused.
    if (!(width >= 1 && height >= 1 &&
          platform::isSupportedImageSize(static_cast<size_t>(width), static_cast<size_t>(height))))
    {
        CCLogMessage("CCImage: a scaled size of %.0fx%.0f is not supported", width, height);
        return false;
    }
    const unsigned outWidth = static_cast<unsigned>(width), outHeight = static_cast<unsigned>(height);
    const size_t pixelCount = static_cast<size_t>(outWidth) * outHeight;

    // Done before scaling, so that the hidden colour of transparent pixels does not bleed into
    // blended edges.
    if (source.hasAlpha)
        premultiply(source.rgba);
    unsigned char* pixels = new (std::nothrow) unsigned char[pixelCount * 4];
    if (!pixels)
        return false;
    drawScaled(source.rgba, source.width, source.height, pixels, outWidth, outHeight);

    int bytesPerPixel = 4;
    if (!source.hasAlpha && source.bitsPerComponent < 8)
    {
        // Packed in place: each 16-bit value lands at or before the 4-byte pixel it comes from.
        for (size_t i = 0; i < pixelCount; ++i)
            store16(pixels + i * 2, packRgb565(readPixel(pixels, 4, i)));
        bytesPerPixel = 2;
    }
    takePixels(pixels, outWidth, outHeight, bytesPerPixel);
    m_nBitsPerComponent = source.bitsPerComponent;
    // Set for opaque sources too, so potImageData follows the caller's alphaPixelFormat for them.
    m_bHasAlpha = true;
    m_bPreMulti = format != kFmtJpg;
    return true;
}

bool CCImage::initWithString(const char* pText, unsigned int width, unsigned int height, ETextAlign align,
                             const char* fontName, int fontSize, const ccColor3B* color)
{
    if (!CC_CHECK(pText))
        return false;
    platform::TextColor ink =
        color ? platform::TextColor{color->r, color->g, color->b} : platform::TextColor{255, 255, 255};
    platform::TextBitmap bitmap;
    if (!platform::renderText(pText, width, height, align, fontName, fontSize, ink, bitmap))
        return false;

    unsigned char* pixels = new (std::nothrow) unsigned char[bitmap.rgba.size() + 1];
    if (!pixels)
        return false;
    // An empty vector may return a null data pointer, which memcpy must not be given.
    if (!bitmap.rgba.empty())
        std::memcpy(pixels, bitmap.rgba.data(), bitmap.rgba.size());
    takePixels(pixels, bitmap.width, bitmap.height, 4);
    m_nBitsPerComponent = 8;
    m_bHasAlpha = true;
    m_bPreMulti = true;
    return true;
}

// Converts the picture to the chosen format at the top left of a zero-filled potWide by potHigh
// buffer. m_nWidth and m_nHeight keep the picture's own size.
bool CCImage::potImageData(unsigned int potWide, unsigned int potHigh, int alphaPixelFormat)
{
    // Runs once per loaded picture: afterwards the rows are potWide long and the format may be one
    // that readPixel cannot read.
    if (!CC_CHECK(m_pData && !m_bPadded))
        return false;
    int number = m_bHasAlpha ? alphaPixelFormat : (m_nBitsPerComponent >= 8 ? kFormatRGB888 : kFormatRGB565);
    const PixelFormat* format = pixelFormatNumbered(number);
    if (!CC_CHECK(format))
        return false;
    const unsigned width = static_cast<unsigned short>(m_nWidth),
                   height = static_cast<unsigned short>(m_nHeight);
    if (!CC_CHECK(potWide >= width && potHigh >= height && potWide <= 2 * platform::kMaxImageSide + 2 &&
                  potHigh <= 2 * platform::kMaxImageSide + 2))
        return false;

    // Rows are spaced by the padded width: a picture 100 wide in 128 at 2 bytes per pixel starts
    // row 1 at byte 256, leaving 28 zero pixels after row 0.
    const size_t rowBytes = static_cast<size_t>(potWide) * format->bytesPerPixel;
    unsigned char* padded = new (std::nothrow) unsigned char[rowBytes * potHigh + 1];
    if (!padded)
        return false;
    std::memset(padded, 0, rowBytes * potHigh);
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x)
            format->write(readPixel(m_pData, m_nBytesPerPixel, static_cast<size_t>(y) * width + x),
                          padded + y * rowBytes + static_cast<size_t>(x) * format->bytesPerPixel);

    // Freed only now, because the loop above reads from it.
    delete[] m_pData;
    m_pData = padded;
    m_nBytesPerPixel = format->bytesPerPixel;
    m_bPadded = true;
    return true;
}

bool CCImage::saveToFile(const char* /*path*/)
{
    return false;
}

// Shared by all images and read at load time: it governs both the "@2x" fallback and the scaling
// of decoded data, while pictures already loaded keep their size.
void CCImage::setIsScaleEnabled(bool enabled)
{
    s_bIsScaleEnabled = enabled;
}

bool CCImage::getIsScaleEnabled()
{
    return s_bIsScaleEnabled;
}

} // namespace engine2d

// Glyph images from FreeType (one-bit, grey or colour), scaled from a bitmap strike to the size drawn.
#include "GlyphImage.h"

#include <algorithm>
#include <cmath>

namespace engine2d
{
namespace platform
{

namespace
{

// Samples per side averaged into one pixel when scaling down; more would add little.
const int kMaxSamples = 8;

void setPixel(GlyphImage& image, int x, int y, const unsigned char rgba[4])
{
    std::copy(rgba, rgba + 4, image.rgba.begin() + (static_cast<size_t>(y) * image.width + x) * 4);
}

void copyBitmap(const FT_Bitmap& bitmap, GlyphImage& image)
{
    image.width = static_cast<int>(bitmap.width);
    image.height = static_cast<int>(bitmap.rows);
    image.colour = bitmap.pixel_mode == FT_PIXEL_MODE_BGRA;
    image.rgba.assign(static_cast<size_t>(image.width) * image.height * 4, 0);
    const int pitch = bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch;
    for (int y = 0; y < image.height; ++y)
    {
        const unsigned char* row = bitmap.buffer + static_cast<size_t>(y) * pitch;
        for (int x = 0; x < image.width; ++x)
        {
            unsigned char coverage = 0;
            switch (bitmap.pixel_mode)
            {
            case FT_PIXEL_MODE_MONO:
                coverage = (row[x / 8] & (0x80 >> (x % 8))) ? 255 : 0;
                break;
            case FT_PIXEL_MODE_GRAY:
                coverage = row[x];
                break;
            case FT_PIXEL_MODE_BGRA:
            {
                const unsigned char* bgra = row + x * 4;
                const unsigned char rgba[4] = {bgra[2], bgra[1], bgra[0], bgra[3]};
                setPixel(image, x, y, rgba);
                continue;
            }
            default:
                break;
            }
            const unsigned char rgba[4] = {coverage, coverage, coverage, coverage};
            setPixel(image, x, y, rgba);
        }
    }
}

// One axis of a strike image drawn scaled: the source's pixels [start, start + length), counted from an
// origin at `origin` (1/64 pixel), cover the drawn pixels [first, last). Both edges and every sample are
// placed from the origin, as the pen places the glyph's neighbours, so that a gap in the strike stays a gap.
struct ScaledAxis
{
    ScaledAxis(int origin, int start, int length, double factor)
        : origin(origin), start(start), length(length), factor(factor), first(edge(start)),
          last(std::max(first + 1, edge(start + length)))
    {
    }

    int edge(int at) const { return pixelsOf(origin + static_cast<int>(std::lround(at * factor * 64))); }
    // The source pixel under the point `at` drawn pixels past the first; a point on the line between two
    // pixels belongs to the one before it, as an edge rounded half up takes it.
    int sourceAt(double at) const
    {
        const double strike = ((first + at) * 64 - origin) / (factor * 64);
        return std::min(length - 1, std::max(0, static_cast<int>(std::ceil(strike)) - 1 - start));
    }

    int origin, start, length;
    double factor;
    int first, last;
};

// Each pixel of the scaled image takes samples of the source spread over its area: colour pixels their
// average, coverage the most of them, so that a stroke narrower than a pixel of the scaled image stays.
// Columns are placed from the pen at `penX`, rows from the baseline (down from it: the rows' order).
GlyphImage scaledImage(const GlyphImage& source, double factor, int penX)
{
    const ScaledAxis columns(penX, source.left, source.width, factor);
    const ScaledAxis rows(0, -source.top, source.height, factor);
    GlyphImage image;
    image.colour = source.colour;
    image.left = columns.first;
    image.top = -rows.first;
    image.width = columns.last - columns.first;
    image.height = rows.last - rows.first;
    image.rgba.assign(static_cast<size_t>(image.width) * image.height * 4, 0);
    const int samples = std::min(kMaxSamples, std::max(1, static_cast<int>(std::ceil(1 / factor))));
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            unsigned int sum[4] = {0, 0, 0, 0};
            unsigned char most[4] = {0, 0, 0, 0};
            for (int sy = 0; sy < samples; ++sy)
                for (int sx = 0; sx < samples; ++sx)
                {
                    const int fromX = columns.sourceAt(x + (sx + 0.5) / samples);
                    const int fromY = rows.sourceAt(y + (sy + 0.5) / samples);
                    const unsigned char* p =
                        &source.rgba[(static_cast<size_t>(fromY) * source.width + fromX) * 4];
                    for (int c = 0; c < 4; ++c)
                    {
                        sum[c] += p[c];
                        most[c] = std::max(most[c], p[c]);
                    }
                }
            unsigned char pixel[4];
            for (int c = 0; c < 4; ++c)
                pixel[c] = source.colour ? static_cast<unsigned char>(sum[c] / (samples * samples)) : most[c];
            setPixel(image, x, y, pixel);
        }
    return image;
}

} // namespace

bool renderGlyph(FontFace& face, unsigned int glyph, int pixelSize, int penX, GlyphImage& image)
{
    const double factor = face.useSize(pixelSize);
    // Hinted up and down only: full (mono) hinting moves stems sideways, off the shaped positions.
    const FT_Int32 flags = FT_LOAD_TARGET_LIGHT | (face.isColour() ? FT_LOAD_COLOR : 0);
    if (factor <= 0 || FT_Load_Glyph(face.freetype(), glyph, flags) != 0)
        return false;
    const FT_GlyphSlot slot = face.freetype()->glyph;
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0)
        return false;
    // A glyph image is never larger than a text bitmap may be.
    const double rows = slot->bitmap.rows * factor, columns = slot->bitmap.width * factor;
    if (rows * columns > static_cast<double>(kMaxImagePixels))
        return false;
    image = GlyphImage();
    copyBitmap(slot->bitmap, image);
    image.left = slot->bitmap_left;
    image.top = slot->bitmap_top;
    if (factor != 1 && image.width > 0 && image.height > 0)
        image = scaledImage(image, factor, penX);
    else
        image.left += pixelsOf(penX);
    return true;
}

void plotGlyph(const GlyphImage& image, int left, int top, TextColor color, TextBitmap& bitmap)
{
    const int firstRow = std::max(0, -top),
              lastRow = std::min(image.height, static_cast<int>(bitmap.height) - top);
    const int firstColumn = std::max(0, -left);
    const int lastColumn = std::min(image.width, static_cast<int>(bitmap.width) - left);
    const unsigned char ink[4] = {color.r, color.g, color.b, 255};
    for (int y = firstRow; y < lastRow; ++y)
        for (int x = firstColumn; x < lastColumn; ++x)
        {
            const unsigned char* source = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
            const bool drawn = image.colour ? source[3] > 0 : source[3] >= 128;
            if (!drawn)
                continue;
            unsigned char* pixel =
                bitmap.rgba.data() + (static_cast<size_t>(top + y) * bitmap.width + (left + x)) * 4;
            std::copy(image.colour ? source : ink, (image.colour ? source : ink) + 4, pixel);
        }
}

} // namespace platform
} // namespace engine2d

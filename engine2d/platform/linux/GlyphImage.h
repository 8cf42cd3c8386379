// The image of one glyph as the text renderer draws it, at the label's size, and its plotting into a bitmap.
#ifndef ENGINE2D_GLYPH_IMAGE_H
#define ENGINE2D_GLYPH_IMAGE_H

#include "CCImagePlatform.h"
#include "FontFace.h"

#include <vector>

namespace engine2d
{
namespace platform
{

struct GlyphImage
{
    int left = 0; // the image's left column, in the line's pixels
    int top = 0;  // from the baseline up to the image's top row
    int width = 0;
    int height = 0;
    bool colour = false;             // colour pixels; otherwise coverage (in every channel)
    std::vector<unsigned char> rgba; // rows top first, premultiplied
};

// The glyph of the face at the pixel size drawn at the pen position `penX` (1/64 pixel), a bitmap strike's
// image scaled to that size; false when it cannot be loaded.
bool renderGlyph(FontFace& face, unsigned int glyph, int pixelSize, int penX, GlyphImage& image);

// Draws the image with its top-left pixel at (left, top), clipped to the bitmap: coverage of half or more as
// the text colour, opaque (no anti-aliasing); colour pixels as they are.
void plotGlyph(const GlyphImage& image, int left, int top, TextColor color, TextBitmap& bitmap);

} // namespace platform
} // namespace engine2d

#endif

// The renderer's layout of a line of text, for comparing with other shaping tools.
#ifndef ENGINE2D_TEXT_LAYOUT_H
#define ENGINE2D_TEXT_LAYOUT_H

#include <string>
#include <vector>

namespace engine2d
{
namespace platform
{

// A glyph as the renderer lays it out, for comparing with other shaping tools: the font file it comes from,
// its id and its advance and offsets in 1/64 pixel.
struct LaidOutGlyph
{
    std::string fontFile;
    unsigned int glyph;
    int xAdvance;
    int xOffset;
    int yOffset;
};

// The glyphs of one line of UTF-8 text in the font at the pixel size, left to right; empty when no font is
// found.
std::vector<LaidOutGlyph> layOutLine(const char* text, const char* fontName, int pixelSize);

} // namespace platform
} // namespace engine2d

#endif

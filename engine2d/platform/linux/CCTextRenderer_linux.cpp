// Text bitmaps: fonts by family through fontconfig, a face for each character, lines shaped and ordered
// (TextShaper) and wrapped, placed and drawn as the image class lays text out.
#include "CCImagePlatform.h"

#include "FontLibrary.h"
#include "GlyphImage.h"
#include "TextShaper.h"

#include <algorithm>
#include <string>
#include <vector>

namespace engine2d
{
namespace platform
{

namespace
{

const int kDefaultFontSize = 12;

int pixelSizeFor(int fontSize)
{
    return fontSize > 0 ? std::min<int>(fontSize, kMaxImageSide) : kDefaultFontSize;
}

std::vector<std::u32string> splitLines(const std::u32string& text)
{
    std::vector<std::u32string> lines(1);
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == U'\r' || text[i] == U'\n')
        {
            if (text[i] == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n')
                ++i;
            lines.emplace_back();
        }
        else
        {
            lines.back().push_back(text[i]);
        }
    }
    return lines;
}

struct ShapedParagraph
{
    Paragraph paragraph;
    ShapedLine whole;
};

// Where the lines of a paragraph end: before the character whose cluster (a letter with its marks, a
// ligature) takes the line past the width; a cluster wider than the width on its own keeps a line of its own.
std::vector<size_t> wrapEnds(const ShapedParagraph& shaped, int width)
{
    const size_t length = shaped.paragraph.text.size();
    std::vector<int> clusterAdvance(length, 0);
    std::vector<bool> startsCluster(length, false);
    for (const ShapedGlyph& glyph : shaped.whole.glyphs)
    {
        clusterAdvance[glyph.cluster] += glyph.xAdvance;
        startsCluster[glyph.cluster] = true;
    }
    std::vector<size_t> ends;
    int lineAdvance = 0;
    size_t lineStart = 0;
    for (size_t i = 0; i < length; ++i)
    {
        if (startsCluster[i] && i > lineStart && pixelsOf(lineAdvance + clusterAdvance[i]) > width)
        {
            ends.push_back(i);
            lineStart = i;
            lineAdvance = 0;
        }
        lineAdvance += clusterAdvance[i];
    }
    ends.push_back(length);
    return ends;
}

int widestLine(const std::vector<ShapedLine>& lines)
{
    int widest = 0;
    for (const ShapedLine& line : lines)
        widest = std::max(widest, pixelsOf(line.advance));
    return widest;
}

// The lines of the text as drawn, wrapped at the width when it is given and the text is wider.
std::vector<ShapedLine> layOut(TextShaper& shaper, const std::u32string& text, unsigned int width)
{
    std::vector<ShapedParagraph> paragraphs;
    std::vector<ShapedLine> lines;
    for (const std::u32string& line : splitLines(text))
    {
        ShapedParagraph shaped{shaper.analyse(line), ShapedLine()};
        shaped.whole = shaper.shape(shaped.paragraph, 0, line.size());
        lines.push_back(shaped.whole);
        paragraphs.push_back(std::move(shaped));
    }
    if (width == 0 || widestLine(lines) <= static_cast<int>(width))
        return lines;
    lines.clear();
    for (const ShapedParagraph& shaped : paragraphs)
    {
        size_t begin = 0;
        for (size_t end : wrapEnds(shaped, static_cast<int>(width)))
        {
            lines.push_back(shaper.shape(shaped.paragraph, begin, end));
            begin = end;
        }
    }
    return lines;
}

// Offset of a span of `inner` pixels inside `outer` for the horizontal code (2 right, 3 centre, else left).
int horizontalOffset(int alignment, int outer, int inner)
{
    switch (alignment & 0x0f)
    {
    case 2:
        return outer - inner;
    case 3:
        return (outer - inner) / 2;
    default:
        return 0;
    }
}

// Top row of the text in image rows (top first): vertical code 1 puts it against the bottom of the
// reference height, code 2 against its top, any other code in the middle (the offsets are measured from the
// bottom-left, and scripts were written against this placement). A text taller than that height keeps its
// bottom in place and loses its top lines.
int textTop(int alignment, int referenceHeight, int textHeight)
{
    int spare = referenceHeight - textHeight;
    if (spare <= 0)
        return spare;
    switch ((alignment >> 4) & 0x0f)
    {
    case 1:
        return spare;
    case 2:
        return 0;
    default:
        return spare / 2;
    }
}

void drawLine(const ShapedLine& line, int left, int baseline, int pixelSize, TextColor color,
              TextBitmap& bitmap)
{
    int pen = left * 64;
    for (const ShapedGlyph& glyph : line.glyphs)
    {
        GlyphImage image;
        if (renderGlyph(*glyph.face, glyph.glyph, pixelSize, pen + glyph.xOffset, image))
            plotGlyph(image, image.left, baseline - pixelsOf(glyph.yOffset) - image.top, color, bitmap);
        pen += glyph.xAdvance;
    }
}

int byteSpanWidth(TextShaper& shaper, const std::string& text, size_t begin, size_t end)
{
    return pixelsOf(shaper.advanceOf(decodeUtf8(text.substr(begin, end - begin).c_str())));
}

// Breaks one line of the text, text[begin, end), at its spaces; see breakAtSpaces.
void breakLineAtSpaces(TextShaper& shaper, std::string& text, size_t begin, size_t end, int width)
{
    size_t lineStart = begin;
    size_t lastSpace = std::string::npos; // the last space after the line's start: where it can end
    for (size_t space = text.find(' ', begin);; space = text.find(' ', space + 1))
    {
        const size_t wordEnd = std::min(space, end);
        if (lastSpace != std::string::npos && byteSpanWidth(shaper, text, lineStart, wordEnd) > width)
        {
            text[lastSpace] = '\n';
            lineStart = lastSpace + 1;
            lastSpace = std::string::npos;
        }
        if (wordEnd == end)
            return;
        if (space > lineStart)
            lastSpace = space;
    }
}

} // namespace

std::string breakAtSpaces(const std::string& text, unsigned int width, const char* fontName, int fontSize)
{
    const int pixelSize = pixelSizeFor(fontSize);
    FontFace* face = FontLibrary::shared().faceForFamily(fontName, pixelSize);
    if (!face || width == 0 || width > kMaxImageSide)
        return text;
    TextShaper shaper(*face, pixelSize);
    std::string broken = text;
    for (size_t begin = 0; begin <= broken.size();)
    {
        const size_t end = std::min(broken.find_first_of("\r\n", begin), broken.size());
        breakLineAtSpaces(shaper, broken, begin, end, static_cast<int>(width));
        begin = end + 1;
    }
    return broken;
}

bool renderText(const char* text, unsigned int width, unsigned int height, int alignment,
                const char* fontName, int fontSize, TextColor color, TextBitmap& bitmap)
{
    const int pixelSize = pixelSizeFor(fontSize);
    FontFace* face = FontLibrary::shared().faceForFamily(fontName, pixelSize);
    if (!face || width > kMaxImageSide || height > kMaxImageSide)
        return false;
    TextShaper shaper(*face, pixelSize);
    const std::vector<ShapedLine> lines = layOut(shaper, decodeUtf8(text), width);
    const LineMetrics metrics = face->lineMetrics();
    const int realWidth = widestLine(lines);
    const long realHeight = static_cast<long>(lines.size()) * metrics.lineHeight;
    if (realWidth <= 0 || realHeight <= 0 || realHeight > static_cast<long>(kMaxImageSide))
        return false;

    unsigned int boxWidth = (width == 0 && height == 0) ? static_cast<unsigned>(realWidth) : width;
    unsigned int boxHeight = std::max<unsigned>(height, static_cast<unsigned>(realHeight));
    int referenceHeight = height > 0 ? static_cast<int>(height) : static_cast<int>(realHeight);
    if (boxWidth > kMaxImageSide || static_cast<size_t>(boxWidth) * boxHeight > kMaxImagePixels)
        return false;

    bitmap.width = boxWidth;
    bitmap.height = boxHeight;
    bitmap.rgba.assign(static_cast<size_t>(boxWidth) * boxHeight * 4, 0);
    const int left = horizontalOffset(alignment, static_cast<int>(boxWidth), realWidth);
    int baseline = textTop(alignment, referenceHeight, static_cast<int>(realHeight)) + metrics.ascender;
    for (const ShapedLine& line : lines)
    {
        const int lineLeft = left + horizontalOffset(alignment, realWidth, pixelsOf(line.advance));
        drawLine(line, lineLeft, baseline, pixelSize, color, bitmap);
        baseline += metrics.lineHeight;
    }
    return true;
}

} // namespace platform
} // namespace engine2d

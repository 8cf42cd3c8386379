// Character places of a shaped line: each glyph's advance, in display order, given to the cluster it draws.
#include "TextPlaces.h"

#include "CCImagePlatform.h"
#include "FontLibrary.h"
#include "TextShaper.h"

#include <algorithm>

namespace engine2d
{
namespace platform
{

namespace
{

std::vector<size_t> characterOffsets(const std::string& line)
{
    std::vector<size_t> offsets;
    const unsigned char* text = reinterpret_cast<const unsigned char*>(line.c_str());
    for (size_t at = 0; text[at] != 0; at += utf8SequenceLength(text + at))
        offsets.push_back(at);
    return offsets;
}

} // namespace

bool placeCharacters(const std::string& line, const char* fontName, int pixelSize, LinePlaces& places)
{
    places = LinePlaces();
    pixelSize = std::min<int>(pixelSize, static_cast<int>(kMaxImageSide));
    FontFace* face = pixelSize > 0 ? FontLibrary::shared().faceForFamily(fontName, pixelSize) : nullptr;
    if (!face)
        return false;
    TextShaper shaper(*face, pixelSize);
    const Paragraph paragraph = shaper.analyse(decodeUtf8(line.c_str()));
    const ShapedLine shaped = shaper.shape(paragraph, 0, paragraph.text.size());
    const std::vector<size_t> offsets = characterOffsets(line);
    const size_t count = std::min(offsets.size(), paragraph.text.size());

    std::vector<int> left(count, shaped.advance), right(count, 0);
    std::vector<bool> starts(count, false);
    int pen = 0;
    for (const ShapedGlyph& glyph : shaped.glyphs)
    {
        if (glyph.cluster < count)
        {
            left[glyph.cluster] = std::min(left[glyph.cluster], pen);
            right[glyph.cluster] = std::max(right[glyph.cluster], pen + glyph.xAdvance);
            starts[glyph.cluster] = true;
        }
        pen += glyph.xAdvance;
    }
    size_t cluster = 0;
    for (size_t i = 0; i < count; ++i)
    {
        if (starts[i] || i == 0)
            cluster = i;
        places.characters.push_back(
            CharacterPlace{offsets[i], pixelsOf(std::min(left[cluster], right[cluster])),
                           pixelsOf(right[cluster]), paragraph.levels[i], cluster == i});
        places.hasRightToLeft = places.hasRightToLeft || places.characters.back().rightToLeft();
    }
    places.width = pixelsOf(shaped.advance);
    return true;
}

} // namespace platform
} // namespace engine2d

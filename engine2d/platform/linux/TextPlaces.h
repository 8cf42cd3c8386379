// Where each character of one line of text lies as the text renderer draws the whole line, so that a part of
// a line too long for one bitmap can be drawn in its place.
#ifndef ENGINE2D_TEXT_PLACES_H
#define ENGINE2D_TEXT_PLACES_H

#include <cstddef>
#include <string>
#include <vector>

namespace engine2d
{
namespace platform
{

// Pixels from the left edge of the whole line; the characters of one cluster (a letter with its marks, a
// ligature) share its extent.
struct CharacterPlace
{
    size_t byte; // where the character starts in the UTF-8 text
    int left;
    int right;
    int level; // its embedding level: odd when it is read right to left
    bool startsCluster;

    bool rightToLeft() const { return level % 2 == 1; }
};

struct LinePlaces
{
    std::vector<CharacterPlace> characters; // in text order
    int width = 0;
    bool hasRightToLeft = false;
};

// The places of the UTF-8 line (no line breaks) in the font at the pixel size, as renderText lays it out
// (sizes above the largest image side are that side); false (places empty) for a size of 0 or below or when
// no font is found.
bool placeCharacters(const std::string& line, const char* fontName, int pixelSize, LinePlaces& places);

} // namespace platform
} // namespace engine2d

#endif

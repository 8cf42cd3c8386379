// What the image class needs of the platform: a PNG/JPEG decoder and a text renderer.
#ifndef ENGINE2D_CCIMAGE_PLATFORM_H
#define ENGINE2D_CCIMAGE_PLATFORM_H

#include <cstddef>
#include <string>
#include <vector>

namespace engine2d
{
namespace platform
{

// Sides of a bitmap must fit a signed 16-bit value; the pixel count keeps one bitmap below 256 MiB.
const unsigned int kMaxImageSide = 32767;
const size_t kMaxImagePixels = 64u * 1024u * 1024u;

// The largest texture side the GL driver takes, told by the configuration once it has read it; 0 (never
// told) leaves kMaxImageSide.
void setMaxTextureSide(unsigned int side);
unsigned int maxImageSide();

inline bool isSupportedImageSize(size_t width, size_t height)
{
    return width > 0 && height > 0 && width <= maxImageSide() && height <= maxImageSide() &&
           width * height <= kMaxImagePixels;
}

struct DecodedImage
{
    unsigned int width = 0;
    unsigned int height = 0;
    int bitsPerComponent = 0;
    bool hasAlpha = false;
    std::vector<unsigned char> rgba; // rows top first, R G B A, alpha not premultiplied
};

// Decodes PNG or JPEG bytes; false with a log line for anything else, a corrupt or truncated file, or a
// size outside the limits above.
bool decodeImage(const unsigned char* bytes, size_t length, DecodedImage& image);

struct TextColor
{
    unsigned char r, g, b;
};

struct TextBitmap
{
    unsigned int width = 0;
    unsigned int height = 0;
    std::vector<unsigned char> rgba; // rows top first, premultiplied
};

// Renders UTF-8 text without anti-aliasing as the image class lays it out (wrapping at `width`, placement by
// the alignment code); false when no font is found, the text has no extent or the bitmap is too large.
bool renderText(const char* text, unsigned int width, unsigned int height, int alignment,
                const char* fontName, int fontSize, TextColor color, TextBitmap& bitmap);

// The text with line breaks put in place of spaces, so that renderText at that width keeps its words whole:
// each line ends at the last space before the word that would take it past the width. A line without such a
// space (a word longer than the width, text without spaces) is left for renderText to break anywhere. The
// text unchanged when no font is found.
std::string breakAtSpaces(const std::string& text, unsigned int width, const char* fontName, int fontSize);

} // namespace platform
} // namespace engine2d

#endif

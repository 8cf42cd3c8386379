// Text to positioned glyphs: a face for each character (the named one, else an installed face that has it;
// a colour face for an emoji), runs shaped with HarfBuzz and put in display order with FriBidi.
#ifndef ENGINE2D_TEXT_SHAPER_H
#define ENGINE2D_TEXT_SHAPER_H

#include "FontFace.h"

#include <fribidi.h>

#include <string>
#include <vector>

namespace engine2d
{
namespace platform
{

// Decodes UTF-8; an invalid byte becomes U+FFFD.
std::u32string decodeUtf8(const char* text);

// The bytes decodeUtf8 takes for the character at p (not at the terminating 0): the lead byte and the
// continuation bytes it announces that follow it; a byte that leads nothing stands alone.
size_t utf8SequenceLength(const unsigned char* p);

// One line of text (no line breaks) with what shaping needs of each character, found once.
struct Paragraph
{
    std::u32string text;
    std::vector<FontFace*> faces;
    std::vector<hb_script_t> scripts;
    std::vector<FriBidiLevel> levels;
};

// Positions in 1/64 pixel; `cluster` is the index of the glyph's first character in the paragraph.
struct ShapedGlyph
{
    FontFace* face;
    unsigned int glyph;
    int xAdvance;
    int xOffset;
    int yOffset;
    size_t cluster;
};

struct ShapedLine
{
    std::vector<ShapedGlyph> glyphs; // left to right as drawn
    int advance = 0;
};

// Shapes text of one primary face at one pixel size; faces it falls back on are set to that size.
class TextShaper
{
  public:
    TextShaper(FontFace& primary, int pixelSize);
    ~TextShaper();
    TextShaper(const TextShaper&) = delete;
    TextShaper& operator=(const TextShaper&) = delete;

    FontFace& primary() const { return m_primary; }
    int pixelSize() const { return m_pixelSize; }

    Paragraph analyse(const std::u32string& text);
    // The glyphs of paragraph.text[begin, end), shaped as a line of its own.
    ShapedLine shape(const Paragraph& paragraph, size_t begin, size_t end);
    // The width of a text of one line, in 1/64 pixel.
    int advanceOf(const std::u32string& text);

  private:
    FontFace* faceFor(const std::u32string& text, size_t at, FontFace* previous);
    FontFace* fallback(char32_t code, bool inColour);
    void shapeRun(const Paragraph& paragraph, size_t begin, size_t end, size_t runBegin, size_t runEnd,
                  ShapedLine& line);

    FontFace& m_primary;
    int m_pixelSize;
    hb_buffer_t* m_buffer;
};

} // namespace platform
} // namespace engine2d

#endif

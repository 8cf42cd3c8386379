// One opened font file: its FreeType face for glyph images and its HarfBuzz font for shaping.
#ifndef ENGINE2D_FONT_FACE_H
#define ENGINE2D_FONT_FACE_H

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <string>

namespace engine2d
{
namespace platform
{

// Line metrics of a face at a pixel size, in whole pixels.
struct LineMetrics
{
    int ascender = 0;
    int lineHeight = 1;
};

// The whole pixels nearest a position in 1/64 pixel.
inline int pixelsOf(int units)
{
    return (units + 32) >> 6;
}

class FontFace
{
  public:
    // Takes the FreeType face; `index` is fontconfig's (its high 16 bits a named instance of a variable
    // font).
    FontFace(FT_Face face, const std::string& path, int index);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // Makes the face ready to shape and draw at `pixelSize`: an outline face at that size, a bitmap-only face
    // (bitmap fonts, the colour emoji font) at its largest strike at or below the size, else its smallest.
    // Answers the factor that takes glyph images to the size (1 for outlines), 0 when the face cannot be
    // drawn at any size.
    double useSize(int pixelSize);

    // Outlines, or bitmaps at one size at least.
    bool isDrawable() const { return FT_IS_SCALABLE(m_face) || m_face->num_fixed_sizes > 0; }
    bool hasCharacter(char32_t code) const { return FT_Get_Char_Index(m_face, code) != 0; }
    // Has OpenType tables, or else a Unicode character map that FreeType reads (a PCF or BDF font in another
    // encoding has none).
    bool canShape() const
    {
        return FT_IS_SFNT(m_face) || (m_face->charmap && m_face->charmap->encoding == FT_ENCODING_UNICODE);
    }
    // Glyph images in colour (BGRA) rather than coverage.
    bool isColour() const { return FT_HAS_COLOR(m_face); }
    // At the size last given to useSize.
    LineMetrics lineMetrics() const;

    FT_Face freetype() const { return m_face; }
    hb_font_t* harfbuzz() const { return m_font; }
    const std::string& path() const { return m_path; }
    const char* familyName() const { return m_face->family_name ? m_face->family_name : ""; }

  private:
    bool selectNearestStrike(int pixelSize);
    void followFreetypeSize();

    FT_Face m_face;
    hb_font_t* m_font = nullptr;
    // A face without OpenType tables: the font that reads FreeType's character map and advances at the
    // FreeType size, which m_font (its sub-font) scales to the size drawn. Null for OpenType faces.
    hb_font_t* m_freetypeFont = nullptr;
    std::string m_path;
    int m_size = 0;
    double m_scale = 0;
};

} // namespace platform
} // namespace engine2d

#endif

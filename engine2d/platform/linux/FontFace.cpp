// One opened font file: FreeType draws its glyphs; HarfBuzz shapes with the file's OpenType tables, or with
// FreeType's character map and advances when it has none.
#include "FontFace.h"

#include <hb-ft.h>

#include <algorithm>
#include <cmath>

namespace engine2d
{
namespace platform
{

namespace
{

hb_font_t* openTypeFont(const std::string& path, int index)
{
    hb_blob_t* blob = hb_blob_create_from_file(path.c_str());
    hb_face_t* face = hb_face_create(blob, static_cast<unsigned>(index) & 0xffff);
    hb_blob_destroy(blob);
    hb_font_t* font = hb_font_create(face);
    hb_face_destroy(face);
    const unsigned instance = static_cast<unsigned>(index) >> 16;
    if (instance > 0)
        hb_font_set_var_named_instance(font, instance - 1);
    return font;
}

int roundedPixels(FT_Pos value, double scale)
{
    return static_cast<int>(std::lround(static_cast<double>(value) * scale / 64.0));
}

} // namespace

FontFace::FontFace(FT_Face face, const std::string& path, int index) : m_face(face), m_path(path)
{
    if (FT_IS_SFNT(face))
    {
        m_font = openTypeFont(path, index);
        return;
    }
    // HarfBuzz's own functions find no character map in a PCF, BDF or Type 1 file.
    m_freetypeFont = hb_ft_font_create_referenced(face);
    m_font = hb_font_create_sub_font(m_freetypeFont);
}

FontFace::~FontFace()
{
    hb_font_destroy(m_font);
    hb_font_destroy(m_freetypeFont);
    FT_Done_Face(m_face);
}

double FontFace::useSize(int pixelSize)
{
    if (pixelSize == m_size)
        return m_scale;
    m_size = pixelSize;
    m_scale = 0;
    if (FT_IS_SCALABLE(m_face))
    {
        if (FT_Set_Pixel_Sizes(m_face, 0, static_cast<FT_UInt>(pixelSize)) == 0)
            m_scale = 1;
    }
    else if (selectNearestStrike(pixelSize))
    {
        m_scale = static_cast<double>(pixelSize) / m_face->size->metrics.y_ppem;
    }
    // Positions in 1/64 pixel, as FreeType's.
    hb_font_set_scale(m_font, pixelSize * 64, pixelSize * 64);
    if (m_freetypeFont && m_scale > 0)
        followFreetypeSize();
    return m_scale;
}

// hb-ft answers advances in 1/64 pixel at the FreeType size (a strike's, for bitmaps): that size is its
// scale, from which the sub-font scales them to the size drawn, as the glyph images are.
void FontFace::followFreetypeSize()
{
    hb_ft_font_changed(m_freetypeFont); // forgets advances of the size before
    const int strike = m_face->size->metrics.y_ppem * 64;
    hb_font_set_scale(m_freetypeFont, strike, strike);
}

// The largest strike at or below the size, drawn scaled up: scaling a strike down loses its one-pixel
// strokes. Below the smallest strike, the smallest (scaled down, as the colour emoji font's one strike is).
bool FontFace::selectNearestStrike(int pixelSize)
{
    const FT_Pos wanted = static_cast<FT_Pos>(pixelSize) * 64;
    int best = -1;
    for (int i = 0; i < m_face->num_fixed_sizes; ++i)
    {
        const FT_Pos ppem = m_face->available_sizes[i].y_ppem;
        if (ppem <= 0)
            continue;
        const FT_Pos bestPpem = best < 0 ? 0 : m_face->available_sizes[best].y_ppem;
        const bool fits = ppem <= wanted, bestFits = best >= 0 && bestPpem <= wanted;
        // A strike that fits beats one that does not; of two that fit the larger, of two that do not the
        // smaller.
        if (best < 0 || (fits && (!bestFits || ppem > bestPpem)) || (!fits && !bestFits && ppem < bestPpem))
            best = i;
    }
    return best >= 0 && FT_Select_Size(m_face, best) == 0 && m_face->size->metrics.y_ppem > 0;
}

LineMetrics FontFace::lineMetrics() const
{
    LineMetrics metrics;
    const FT_Size_Metrics& size = m_face->size->metrics;
    metrics.ascender = roundedPixels(size.ascender, m_scale);
    metrics.lineHeight = std::max(1, roundedPixels(size.height, m_scale));
    return metrics;
}

} // namespace platform
} // namespace engine2d

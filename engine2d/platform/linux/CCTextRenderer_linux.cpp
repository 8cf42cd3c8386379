// Text bitmaps with FreeType; fonts found by family through fontconfig, with a CJK fallback face.
#include "CCImagePlatform.h"

#include "CCCommon.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <strings.h>
#include <utility>

namespace engine2d
{
namespace platform
{

namespace
{

const char* const kFallbackFamily = "Arial";
const char* const kCjkFamily = "WenQuanYi Micro Hei";
const int kDefaultFontSize = 12;

// Families the game names that this platform does not ship, and the installed family that stands in (the
// last is the widgets' font, named by its GB2312 bytes).
const std::pair<const char*, const char*> kFamilyStandIns[] = {
    {"Arial", "DejaVu Sans"},         {"Helvetica", "DejaVu Sans"}, {"Marker Felt", "DejaVu Sans"},
    {"STHeiti", kCjkFamily},          {"Heiti SC", kCjkFamily},     {"PingFang SC", kCjkFamily},
    {"\xCB\xCE\xCC\xE5", kCjkFamily},
};

const char* installedFamilyFor(const char* family)
{
    for (const auto& standIn : kFamilyStandIns)
        if (strcasecmp(standIn.first, family) == 0)
            return standIn.second;
    return family;
}

struct FontFile
{
    std::string path;
    int index = 0;
};

// The font file of exactly that family (plain, regular weight); false when fontconfig has no such family.
bool findFamily(const char* family, FontFile& file)
{
    if (!FcInit())
        return false;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return false;

    bool found = false;
    FcChar8* name = nullptr;
    for (int i = 0; !found && FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        found = strcasecmp(reinterpret_cast<const char*>(name), family) == 0;
    FcChar8* path = nullptr;
    found = found && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch;
    if (found)
    {
        file.path = reinterpret_cast<const char*>(path);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &file.index) != FcResultMatch)
            file.index = 0;
    }
    FcPatternDestroy(match);
    return found;
}

// FreeType and the faces opened so far, kept for the life of the process.
class FontLibrary
{
  public:
    ~FontLibrary()
    {
        for (auto& entry : m_faces)
            FT_Done_Face(entry.second);
        if (m_library)
            FT_Done_FreeType(m_library);
    }

    static FontLibrary& shared()
    {
        static FontLibrary library;
        return library;
    }

    FT_Face faceForFamily(const char* family)
    {
        FontFile file;
        if (!family || !findFamily(installedFamilyFor(family), file))
            return nullptr;
        return openFace(file);
    }

  private:
    FT_Face openFace(const FontFile& file)
    {
        if (!m_library && FT_Init_FreeType(&m_library) != 0)
        {
            m_library = nullptr;
            return nullptr;
        }
        auto key = std::make_pair(file.path, file.index);
        auto known = m_faces.find(key);
        if (known != m_faces.end())
            return known->second;
        FT_Face face = nullptr;
        if (FT_New_Face(m_library, file.path.c_str(), file.index, &face) != 0)
        {
            CCLogMessage("renderText: cannot open font %s", file.path.c_str());
            return nullptr;
        }
        m_faces[key] = face;
        return face;
    }

    FT_Library m_library = nullptr;
    std::map<std::pair<std::string, int>, FT_Face> m_faces;
};

// Decodes UTF-8; an invalid byte becomes U+FFFD.
std::u32string decodeUtf8(const char* text)
{
    std::u32string out;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p)
    {
        unsigned char lead = *p++;
        int extra = lead < 0x80         ? 0
                    : (lead >> 5) == 6  ? 1
                    : (lead >> 4) == 14 ? 2
                    : (lead >> 3) == 30 ? 3
                                        : -1;
        char32_t code = extra == 0 ? lead : extra == 1 ? lead & 0x1f : extra == 2 ? lead & 0x0f : lead & 0x07;
        for (int i = 0; i < extra && extra > 0; ++i, ++p)
        {
            if ((*p & 0xc0) != 0x80)
            {
                extra = -1;
                break;
            }
            code = (code << 6) | (*p & 0x3f);
        }
        out.push_back(extra < 0 ? U'\uFFFD' : code);
    }
    return out;
}

// A primary face at the requested size and the CJK face for characters the primary one lacks.
class GlyphSource
{
  public:
    GlyphSource(FT_Face primary, FT_Face fallback, int pixelSize) : m_primary(primary), m_fallback(fallback)
    {
        FT_Set_Pixel_Sizes(m_primary, 0, static_cast<FT_UInt>(pixelSize));
        if (m_fallback && m_fallback != m_primary)
            FT_Set_Pixel_Sizes(m_fallback, 0, static_cast<FT_UInt>(pixelSize));
        const FT_Size_Metrics& metrics = m_primary->size->metrics;
        m_ascender = static_cast<int>((metrics.ascender + 32) >> 6);
        m_lineHeight = std::max(1, static_cast<int>((metrics.height + 32) >> 6));
    }

    int lineHeight() const { return m_lineHeight; }
    int ascender() const { return m_ascender; }

    // Loads the glyph of a character (rendered when asked) and answers its face, null when it cannot load.
    FT_Face load(char32_t code, bool render)
    {
        FT_Face face = m_primary;
        FT_UInt index = FT_Get_Char_Index(face, code);
        if (index == 0 && m_fallback)
        {
            FT_UInt fallbackIndex = FT_Get_Char_Index(m_fallback, code);
            if (fallbackIndex != 0)
            {
                face = m_fallback;
                index = fallbackIndex;
            }
        }
        FT_Int32 flags = FT_LOAD_TARGET_MONO | (render ? FT_LOAD_RENDER : 0);
        return FT_Load_Glyph(face, index, flags) == 0 ? face : nullptr;
    }

    int advance(char32_t code)
    {
        auto known = m_advances.find(code);
        if (known != m_advances.end())
            return known->second;
        FT_Face face = load(code, false);
        int width = face ? static_cast<int>((face->glyph->advance.x + 32) >> 6) : 0;
        m_advances[code] = width;
        return width;
    }

  private:
    FT_Face m_primary;
    FT_Face m_fallback;
    int m_ascender = 0;
    int m_lineHeight = 1;
    std::map<char32_t, int> m_advances;
};

typedef std::vector<std::u32string> Lines;

Lines splitLines(const std::u32string& text)
{
    Lines lines(1);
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

int lineWidth(GlyphSource& glyphs, const std::u32string& line)
{
    int width = 0;
    for (char32_t code : line)
        width += glyphs.advance(code);
    return width;
}

int widestLine(GlyphSource& glyphs, const Lines& lines)
{
    int widest = 0;
    for (const auto& line : lines)
        widest = std::max(widest, lineWidth(glyphs, line));
    return widest;
}

// Breaks each line before the character that takes it past the width; a character that is wider than the
// width on its own keeps a line of its own.
Lines wrapLines(GlyphSource& glyphs, const Lines& lines, int width)
{
    Lines wrapped;
    for (const auto& line : lines)
    {
        std::u32string current;
        int currentWidth = 0;
        for (char32_t code : line)
        {
            int advance = glyphs.advance(code);
            if (!current.empty() && currentWidth + advance > width)
            {
                wrapped.push_back(current);
                current.clear();
                currentWidth = 0;
            }
            current.push_back(code);
            currentWidth += advance;
        }
        wrapped.push_back(current);
    }
    return wrapped;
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

void plotGlyph(const FT_Bitmap& glyph, int left, int top, TextColor color, TextBitmap& bitmap)
{
    const int pitch = glyph.pitch < 0 ? -glyph.pitch : glyph.pitch;
    for (unsigned int row = 0; row < glyph.rows; ++row)
    {
        int y = top + static_cast<int>(row);
        if (y < 0 || y >= static_cast<int>(bitmap.height))
            continue;
        const unsigned char* source = glyph.buffer + static_cast<size_t>(row) * pitch;
        for (unsigned int column = 0; column < glyph.width; ++column)
        {
            int x = left + static_cast<int>(column);
            if (x < 0 || x >= static_cast<int>(bitmap.width))
                continue;
            bool ink = glyph.pixel_mode == FT_PIXEL_MODE_MONO
                           ? (source[column / 8] & (0x80 >> (column % 8))) != 0
                           : source[column] >= 128;
            if (!ink)
                continue;
            unsigned char* pixel = bitmap.rgba.data() + (static_cast<size_t>(y) * bitmap.width + x) * 4;
            pixel[0] = color.r;
            pixel[1] = color.g;
            pixel[2] = color.b;
            pixel[3] = 255;
        }
    }
}

void drawLines(GlyphSource& glyphs, const Lines& lines, int alignment, int left, int top, int textWidth,
               TextColor color, TextBitmap& bitmap)
{
    int baseline = top + glyphs.ascender();
    for (const auto& line : lines)
    {
        int pen = left + horizontalOffset(alignment, textWidth, lineWidth(glyphs, line));
        for (char32_t code : line)
        {
            FT_Face face = glyphs.load(code, true);
            if (face)
            {
                FT_GlyphSlot slot = face->glyph;
                plotGlyph(slot->bitmap, pen + slot->bitmap_left, baseline - slot->bitmap_top, color, bitmap);
            }
            pen += glyphs.advance(code);
        }
        baseline += glyphs.lineHeight();
    }
}

// The glyphs of the font at the size, the fallback family standing in for a missing font; none (logged) when
// neither is installed.
std::optional<GlyphSource> glyphsFor(const char* fontName, int fontSize)
{
    FontLibrary& fonts = FontLibrary::shared();
    FT_Face face = fonts.faceForFamily(fontName);
    if (!face)
        face = fonts.faceForFamily(kFallbackFamily);
    if (!face)
    {
        CCLogMessage("renderText: neither the font %s nor %s is installed", fontName ? fontName : "(none)",
                     kFallbackFamily);
        return std::nullopt;
    }
    int pixelSize = fontSize > 0 ? std::min<int>(fontSize, kMaxImageSide) : kDefaultFontSize;
    return GlyphSource(face, fonts.faceForFamily(kCjkFamily), pixelSize);
}

int byteSpanWidth(GlyphSource& glyphs, const std::string& text, size_t begin, size_t end)
{
    return lineWidth(glyphs, decodeUtf8(text.substr(begin, end - begin).c_str()));
}

// Breaks one line of the text, text[begin, end), at its spaces; see breakAtSpaces.
void breakLineAtSpaces(GlyphSource& glyphs, std::string& text, size_t begin, size_t end, int width)
{
    size_t lineStart = begin;
    size_t lastSpace = std::string::npos; // the last space after the line's start: where it can end
    for (size_t space = text.find(' ', begin);; space = text.find(' ', space + 1))
    {
        const size_t wordEnd = std::min(space, end);
        if (lastSpace != std::string::npos && byteSpanWidth(glyphs, text, lineStart, wordEnd) > width)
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
    std::optional<GlyphSource> glyphs = glyphsFor(fontName, fontSize);
    if (!glyphs || width == 0 || width > kMaxImageSide)
        return text;
    std::string broken = text;
    for (size_t begin = 0; begin <= broken.size();)
    {
        const size_t end = std::min(broken.find_first_of("\r\n", begin), broken.size());
        breakLineAtSpaces(*glyphs, broken, begin, end, static_cast<int>(width));
        begin = end + 1;
    }
    return broken;
}

bool renderText(const char* text, unsigned int width, unsigned int height, int alignment,
                const char* fontName, int fontSize, TextColor color, TextBitmap& bitmap)
{
    std::optional<GlyphSource> found = glyphsFor(fontName, fontSize);
    if (!found)
        return false;
    if (width > kMaxImageSide || height > kMaxImageSide)
        return false;
    GlyphSource& glyphs = *found;

    Lines lines = splitLines(decodeUtf8(text));
    int realWidth = widestLine(glyphs, lines);
    if (width > 0 && realWidth > static_cast<int>(width))
    {
        lines = wrapLines(glyphs, lines, static_cast<int>(width));
        realWidth = widestLine(glyphs, lines);
    }
    long realHeight = static_cast<long>(lines.size()) * glyphs.lineHeight();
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
    int left = horizontalOffset(alignment, static_cast<int>(boxWidth), realWidth);
    int top = textTop(alignment, referenceHeight, static_cast<int>(realHeight));
    drawLines(glyphs, lines, alignment, left, top, realWidth, color, bitmap);
    return true;
}

} // namespace platform
} // namespace engine2d

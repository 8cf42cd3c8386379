// Faces per character, script and direction runs, HarfBuzz shaping and FriBidi levels for one line.
#include "TextShaper.h"

#include "FontLibrary.h"
#include "TextLayout.h"

#include <algorithm>
#include <iterator>

namespace engine2d
{
namespace platform
{

namespace
{

const char32_t kZeroWidthJoiner = 0x200D;
const char32_t kTextPresentation = 0xFE0E;  // variation selector 15
const char32_t kEmojiPresentation = 0xFE0F; // variation selector 16

struct CodeRange
{
    char32_t first, last;
};

// The characters whose emoji form is their default (Unicode 15.0, Emoji_Presentation=Yes).
const CodeRange kEmojiByDefault[] = {
    {0x231A, 0x231B},   {0x23E9, 0x23EC},   {0x23F0, 0x23F0},   {0x23F3, 0x23F3},   {0x25FD, 0x25FE},
    {0x2614, 0x2615},   {0x2648, 0x2653},   {0x267F, 0x267F},   {0x2693, 0x2693},   {0x26A1, 0x26A1},
    {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},   {0x26CE, 0x26CE},   {0x26D4, 0x26D4},
    {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},   {0x26FA, 0x26FA},   {0x26FD, 0x26FD},
    {0x2705, 0x2705},   {0x270A, 0x270B},   {0x2728, 0x2728},   {0x274C, 0x274C},   {0x274E, 0x274E},
    {0x2753, 0x2755},   {0x2757, 0x2757},   {0x2795, 0x2797},   {0x27B0, 0x27B0},   {0x27BF, 0x27BF},
    {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},   {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF},
    {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A}, {0x1F1E6, 0x1F1FF}, {0x1F201, 0x1F201}, {0x1F21A, 0x1F21A},
    {0x1F22F, 0x1F22F}, {0x1F232, 0x1F236}, {0x1F238, 0x1F23A}, {0x1F250, 0x1F251}, {0x1F300, 0x1F320},
    {0x1F32D, 0x1F335}, {0x1F337, 0x1F37C}, {0x1F37E, 0x1F393}, {0x1F3A0, 0x1F3CA}, {0x1F3CF, 0x1F3D3},
    {0x1F3E0, 0x1F3F0}, {0x1F3F4, 0x1F3F4}, {0x1F3F8, 0x1F43E}, {0x1F440, 0x1F440}, {0x1F442, 0x1F4FC},
    {0x1F4FF, 0x1F53D}, {0x1F54B, 0x1F54E}, {0x1F550, 0x1F567}, {0x1F57A, 0x1F57A}, {0x1F595, 0x1F596},
    {0x1F5A4, 0x1F5A4}, {0x1F5FB, 0x1F64F}, {0x1F680, 0x1F6C5}, {0x1F6CC, 0x1F6CC}, {0x1F6D0, 0x1F6D2},
    {0x1F6D5, 0x1F6D7}, {0x1F6DC, 0x1F6DF}, {0x1F6EB, 0x1F6EC}, {0x1F6F4, 0x1F6FC}, {0x1F7E0, 0x1F7EB},
    {0x1F7F0, 0x1F7F0}, {0x1F90C, 0x1F93A}, {0x1F93C, 0x1F945}, {0x1F947, 0x1F9FF}, {0x1FA70, 0x1FA7C},
    {0x1FA80, 0x1FA88}, {0x1FA90, 0x1FABD}, {0x1FABF, 0x1FAC5}, {0x1FACE, 0x1FADB}, {0x1FAE0, 0x1FAE8},
    {0x1FAF0, 0x1FAF8},
};

// Drawn as an emoji: by default unless a text selector follows, or with an emoji selector after it.
bool hasEmojiPresentation(const std::u32string& text, size_t at)
{
    const char32_t next = at + 1 < text.size() ? text[at + 1] : 0;
    if (next == kEmojiPresentation || next == kTextPresentation)
        return next == kEmojiPresentation;
    const char32_t code = text[at];
    const CodeRange* range = std::upper_bound(std::begin(kEmojiByDefault), std::end(kEmojiByDefault), code,
                                              [](char32_t c, const CodeRange& r) { return c < r.first; });
    return range != std::begin(kEmojiByDefault) && code <= (range - 1)->last;
}

bool isEmojiModifier(char32_t code)
{
    return code >= 0x1F3FB && code <= 0x1F3FF;
}

bool isVariationSelector(char32_t code)
{
    return (code >= 0xFE00 && code <= 0xFE0F) || (code >= 0xE0100 && code <= 0xE01EF);
}

// Characters that belong to the character before them and are drawn from its face when it has them: marks,
// joiners and selectors, skin tones, and what a zero-width joiner joins on.
bool continuesCluster(const std::u32string& text, size_t at)
{
    if (at == 0)
        return false;
    switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), text[at]))
    {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_FORMAT:
        return true;
    default:
        return isEmojiModifier(text[at]) || text[at - 1] == kZeroWidthJoiner;
    }
}

bool isRealScript(hb_script_t script)
{
    return script != HB_SCRIPT_COMMON && script != HB_SCRIPT_INHERITED && script != HB_SCRIPT_UNKNOWN;
}

// Spaces, digits and marks take the script of the text around them: the one before, else the first after.
std::vector<hb_script_t> scriptsOf(const std::u32string& text)
{
    std::vector<hb_script_t> scripts(text.size(), HB_SCRIPT_COMMON);
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    hb_script_t current = HB_SCRIPT_COMMON;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const hb_script_t own = hb_unicode_script(unicode, text[i]);
        if (isRealScript(own))
        {
            if (!isRealScript(current))
                std::fill(scripts.begin(), scripts.begin() + static_cast<long>(i), own);
            current = own;
        }
        scripts[i] = current;
    }
    return scripts;
}

// Embedding levels of the paragraph, its direction taken from its first strong character.
std::vector<FriBidiLevel> levelsOf(const std::u32string& text)
{
    const FriBidiStrIndex length = static_cast<FriBidiStrIndex>(text.size());
    const FriBidiChar* characters = reinterpret_cast<const FriBidiChar*>(text.data());
    std::vector<FriBidiCharType> types(text.size());
    std::vector<FriBidiBracketType> brackets(text.size());
    std::vector<FriBidiLevel> levels(text.size(), 0);
    fribidi_get_bidi_types(characters, length, types.data());
    fribidi_get_bracket_types(characters, length, types.data(), brackets.data());
    FriBidiParType direction = FRIBIDI_PAR_ON;
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &direction,
                                            levels.data()) == 0)
        std::fill(levels.begin(), levels.end(), 0);
    return levels;
}

struct Run
{
    size_t begin, end;
    FriBidiLevel level;
};

// Runs of one face, script and level in text order, then put in display order: from the highest level down
// to the lowest odd one, each sequence of runs at that level or above is reversed.
std::vector<Run> displayRuns(const Paragraph& paragraph, size_t begin, size_t end)
{
    std::vector<Run> runs;
    for (size_t i = begin; i < end; ++i)
    {
        const bool same = !runs.empty() && paragraph.faces[i] == paragraph.faces[i - 1] &&
                          paragraph.scripts[i] == paragraph.scripts[i - 1] &&
                          paragraph.levels[i] == paragraph.levels[i - 1];
        if (same)
            runs.back().end = i + 1;
        else
            runs.push_back(Run{i, i + 1, paragraph.levels[i]});
    }
    FriBidiLevel highest = 0, lowestOdd = 127;
    for (const Run& run : runs)
    {
        highest = std::max(highest, run.level);
        if (run.level % 2 == 1)
            lowestOdd = std::min(lowestOdd, run.level);
    }
    for (FriBidiLevel level = highest; level >= lowestOdd && level > 0; --level)
        for (auto first = runs.begin(); first != runs.end();)
        {
            first = std::find_if(first, runs.end(), [level](const Run& run) { return run.level >= level; });
            auto last =
                std::find_if(first, runs.end(), [level](const Run& run) { return run.level < level; });
            std::reverse(first, last);
            first = last;
        }
    return runs;
}

// The continuation bytes a lead byte announces; -1 for a byte that leads nothing.
int continuationsOf(unsigned char lead)
{
    return lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : -1;
}

} // namespace

size_t utf8SequenceLength(const unsigned char* p)
{
    int extra = continuationsOf(p[0]);
    size_t length = 1;
    while (extra-- > 0 && (p[length] & 0xc0) == 0x80)
        ++length;
    return length;
}

std::u32string decodeUtf8(const char* text)
{
    std::u32string out;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p)
    {
        const int extra = continuationsOf(*p);
        const size_t length = utf8SequenceLength(p);
        if (extra < 0 || length != static_cast<size_t>(extra) + 1)
            out.push_back(U'\uFFFD');
        else
        {
            char32_t code = extra == 0   ? p[0]
                            : extra == 1 ? p[0] & 0x1f
                            : extra == 2 ? p[0] & 0x0f
                                         : p[0] & 0x07;
            for (size_t i = 1; i < length; ++i)
                code = (code << 6) | (p[i] & 0x3f);
            out.push_back(code);
        }
        p += length;
    }
    return out;
}

TextShaper::TextShaper(FontFace& primary, int pixelSize)
    : m_primary(primary), m_pixelSize(pixelSize), m_buffer(hb_buffer_create())
{
    m_primary.useSize(pixelSize);
}

TextShaper::~TextShaper()
{
    hb_buffer_destroy(m_buffer);
}

FontFace* TextShaper::faceFor(const std::u32string& text, size_t at, FontFace* previous)
{
    const char32_t code = text[at];
    // A selector is shaped with its character (HarfBuzz picks the variant), whether the face maps it or not.
    if (previous && continuesCluster(text, at) && (previous->hasCharacter(code) || isVariationSelector(code)))
        return previous;
    FontFace* colour = hasEmojiPresentation(text, at) ? fallback(code, true) : nullptr;
    if (colour)
        return colour;
    if (m_primary.hasCharacter(code))
        return &m_primary;
    FontFace* face = fallback(code, false);
    return face ? face : &m_primary; // in no installed font: the named face's missing-glyph sign
}

FontFace* TextShaper::fallback(char32_t code, bool inColour)
{
    FontFace* face = FontLibrary::shared().fallbackFor(&m_primary, code, inColour);
    if (face)
        face->useSize(m_pixelSize);
    return face;
}

Paragraph TextShaper::analyse(const std::u32string& text)
{
    Paragraph paragraph;
    paragraph.text = text;
    paragraph.faces.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
        paragraph.faces.push_back(faceFor(text, i, i > 0 ? paragraph.faces.back() : nullptr));
    paragraph.scripts = scriptsOf(text);
    paragraph.levels = levelsOf(text);
    return paragraph;
}

ShapedLine TextShaper::shape(const Paragraph& paragraph, size_t begin, size_t end)
{
    ShapedLine line;
    for (const Run& run : displayRuns(paragraph, begin, end))
        shapeRun(paragraph, begin, end, run.begin, run.end, line);
    return line;
}

// The run is shaped with the rest of its line as context, so that letters join across a change of face.
void TextShaper::shapeRun(const Paragraph& paragraph, size_t begin, size_t end, size_t runBegin,
                          size_t runEnd, ShapedLine& line)
{
    hb_buffer_clear_contents(m_buffer);
    hb_buffer_add_utf32(m_buffer, reinterpret_cast<const uint32_t*>(paragraph.text.data() + begin),
                        static_cast<int>(end - begin), static_cast<unsigned>(runBegin - begin),
                        static_cast<int>(runEnd - runBegin));
    hb_buffer_set_direction(m_buffer, paragraph.levels[runBegin] % 2 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(m_buffer, paragraph.scripts[runBegin]);
    hb_buffer_set_language(m_buffer, hb_language_get_default());
    FontFace* face = paragraph.faces[runBegin];
    hb_shape(face->harfbuzz(), m_buffer, nullptr, 0);

    unsigned int count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(m_buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(m_buffer, &count);
    for (unsigned int i = 0; i < count; ++i)
    {
        line.glyphs.push_back(ShapedGlyph{face, infos[i].codepoint, positions[i].x_advance,
                                          positions[i].x_offset, positions[i].y_offset,
                                          begin + infos[i].cluster});
        line.advance += positions[i].x_advance;
    }
}

int TextShaper::advanceOf(const std::u32string& text)
{
    return shape(analyse(text), 0, text.size()).advance;
}

std::vector<LaidOutGlyph> layOutLine(const char* text, const char* fontName, int pixelSize)
{
    std::vector<LaidOutGlyph> glyphs;
    FontFace* face = FontLibrary::shared().faceForFamily(fontName, pixelSize);
    if (!face)
        return glyphs;
    TextShaper shaper(*face, pixelSize);
    const std::u32string line = decodeUtf8(text);
    for (const ShapedGlyph& glyph : shaper.shape(shaper.analyse(line), 0, line.size()).glyphs)
        glyphs.push_back(
            LaidOutGlyph{glyph.face->path(), glyph.glyph, glyph.xAdvance, glyph.xOffset, glyph.yOffset});
    return glyphs;
}

} // namespace platform
} // namespace engine2d

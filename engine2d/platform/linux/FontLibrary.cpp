// Faces by family and per-character fallbacks through fontconfig, each query made once and cached.
#include "FontLibrary.h"

#include "CCCommon.h"

#include <fontconfig/fontconfig.h>

#include <strings.h>

namespace engine2d
{
namespace platform
{

namespace
{

const char* const kFallbackFamily = "Arial";
const char* const kCjkFamily = "WenQuanYi Micro Hei";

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

// A plain (upright, regular weight) face of the family, of a character when `code` is not 0, and in colour
// when `inColour`.
FcPattern* plainPattern(const char* family, char32_t code, bool inColour = false)
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
    if (code != 0)
    {
        FcCharSet* characters = FcCharSetCreate();
        FcCharSetAddChar(characters, code);
        FcPatternAddCharSet(pattern, FC_CHARSET, characters);
        FcCharSetDestroy(characters);
    }
    if (inColour)
        FcPatternAddBool(pattern, FC_COLOR, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    return pattern;
}

bool hasFamily(FcPattern* match, const char* family)
{
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        if (strcasecmp(reinterpret_cast<const char*>(name), family) == 0)
            return true;
    return false;
}

bool hasCharacter(FcPattern* match, char32_t code)
{
    FcCharSet* characters = nullptr;
    return FcPatternGetCharSet(match, FC_CHARSET, 0, &characters) == FcResultMatch &&
           FcCharSetHasChar(characters, code);
}

bool isColour(FcPattern* match)
{
    FcBool colour = FcFalse;
    return FcPatternGetBool(match, FC_COLOR, 0, &colour) == FcResultMatch && colour;
}

// fontconfig's best match for the pattern (which it takes), when `accept` takes it.
template <typename Accept> bool bestMatch(FcPattern* pattern, FontFile& file, Accept accept)
{
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return false;
    FcChar8* path = nullptr;
    const bool found = accept(match) && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch;
    if (found)
    {
        file.path = reinterpret_cast<const char*>(path);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &file.index) != FcResultMatch)
            file.index = 0;
    }
    FcPatternDestroy(match);
    return found;
}

// The font file of exactly that family; false when fontconfig has no such family.
bool findFamily(const char* family, FontFile& file)
{
    return FcInit() && bestMatch(plainPattern(family, 0), file,
                                 [family](FcPattern* match) { return hasFamily(match, family); });
}

// The font file nearest the family that has the character (a colour one when `inColour`: fontconfig
// ranks colour above the characters); false when no installed font of that kind has it.
bool findCharacter(const char* family, char32_t code, bool inColour, FontFile& file)
{
    return FcInit() && bestMatch(plainPattern(family, code, inColour), file,
                                 [code, inColour](FcPattern* match)
                                 { return hasCharacter(match, code) && (!inColour || isColour(match)); });
}

} // namespace

FontLibrary& FontLibrary::shared()
{
    static FontLibrary library;
    return library;
}

FontLibrary::~FontLibrary()
{
    m_faces.clear();
    if (m_library)
        FT_Done_FreeType(m_library);
}

FontFace* FontLibrary::faceForFamily(const char* family, int pixelSize)
{
    const bool named = family && *family;
    FontFace* face = named ? installedFamily(installedFamilyFor(family)) : nullptr;
    const bool shapes = face && face->canShape();
    if (shapes && face->useSize(pixelSize) > 0)
        return face;
    FontFace* standIn = installedFamily(installedFamilyFor(kFallbackFamily));
    if (!standIn || standIn->useSize(pixelSize) <= 0)
    {
        CCLogMessage("renderText: neither the font %s nor %s can be drawn at %d px",
                     named ? family : "(none)", kFallbackFamily, pixelSize);
        return nullptr;
    }
    // The face first: a long family name must not cut it off the log line.
    if (face && !shapes)
    {
        if (m_missingLogged.insert(family).second)
            CCLogMessage(
                "renderText: %s stands in for the font \"%s\" (%s), which has no Unicode character map",
                standIn->familyName(), family, face->path().c_str());
    }
    else if (face)
        CCLogMessage("renderText: %s stands in for the font \"%s\", which cannot be drawn at %d px",
                     standIn->familyName(), family, pixelSize);
    else if (named && m_missingLogged.insert(family).second)
        CCLogMessage("renderText: %s stands in for the font \"%s\", which is not installed",
                     standIn->familyName(), family);
    return standIn;
}

FontFace* FontLibrary::installedFamily(const std::string& family)
{
    auto known = m_families.find(family);
    if (known != m_families.end())
        return known->second;
    FontFile file;
    FontFace* face = findFamily(family.c_str(), file) ? openFace(file.path, file.index) : nullptr;
    if (face && !face->isDrawable())
        face = nullptr;
    m_families[family] = face;
    return face;
}

FontFace* FontLibrary::fallbackFor(FontFace* primary, char32_t code, bool inColour)
{
    const auto key = std::make_tuple(primary, code, inColour);
    auto known = m_fallbacks.find(key);
    if (known != m_fallbacks.end())
        return known->second;
    // The face fontconfig gave for a letter is its choice for the other letters of that script the face
    // has; a character of no one script (punctuation, symbols, emoji) is looked up on its own.
    const hb_script_t script = hb_unicode_script(hb_unicode_funcs_get_default(), code);
    const bool ofOneScript =
        script != HB_SCRIPT_COMMON && script != HB_SCRIPT_INHERITED && script != HB_SCRIPT_UNKNOWN;
    std::vector<FontFace*>* found =
        ofOneScript && !inColour ? &m_scriptFallbacks[std::make_pair(primary, script)] : nullptr;
    if (found)
        for (FontFace* face : *found)
            if (face->hasCharacter(code))
                return m_fallbacks[key] = face;
    FontFile file;
    FontFace* face = findCharacter(primary->familyName(), code, inColour, file)
                         ? openFace(file.path, file.index)
                         : nullptr;
    if (face && (!face->hasCharacter(code) || !face->isDrawable() || (inColour && !face->isColour())))
        face = nullptr;
    if (face && found)
        found->push_back(face); // a new one: none found before has the character
    m_fallbacks[key] = face;
    return face;
}

FontFace* FontLibrary::openFace(const std::string& path, int index)
{
    if (!m_library && FT_Init_FreeType(&m_library) != 0)
    {
        m_library = nullptr;
        return nullptr;
    }
    const auto key = std::make_pair(path, index);
    auto known = m_faces.find(key);
    if (known != m_faces.end())
        return known->second.get();
    FT_Face face = nullptr;
    if (FT_New_Face(m_library, path.c_str(), index, &face) != 0)
    {
        CCLogMessage("renderText: cannot open font %s", path.c_str());
        return nullptr;
    }
    FontFace* opened = new FontFace(face, path, index);
    m_faces[key].reset(opened);
    return opened;
}

} // namespace platform
} // namespace engine2d

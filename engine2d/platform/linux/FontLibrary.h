// The faces the text renderer draws with: found by family through fontconfig, opened once, and the face
// that stands in for a character the named one lacks.
#ifndef ENGINE2D_FONT_LIBRARY_H
#define ENGINE2D_FONT_LIBRARY_H

#include "FontFace.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace engine2d
{
namespace platform
{

// Main thread only, as text drawing is. Faces live for the process.
class FontLibrary
{
  public:
    static FontLibrary& shared();
    ~FontLibrary();

    // The face of the family, or of "Arial"'s stand-in when that family is not installed or cannot be shaped
    // (each logged once per family named) or cannot be drawn at the size; null (logged) when neither can.
    FontFace* faceForFamily(const char* family, int pixelSize);

    // The installed face that has the character, for text in `primary` that lacks it (`inColour`: a colour
    // face, for an emoji, whether or not `primary` has it); null when no installed font (no colour font) has
    // it. Each character is looked up once per primary face, a letter only when no face found for its
    // script in that primary's text has it.
    FontFace* fallbackFor(FontFace* primary, char32_t code, bool inColour = false);

  private:
    FontLibrary() = default;
    FontFace* installedFamily(const std::string& family);
    FontFace* openFace(const std::string& path, int index);

    FT_Library m_library = nullptr;
    std::map<std::pair<std::string, int>, std::unique_ptr<FontFace>> m_faces;
    std::map<std::string, FontFace*> m_families;                            // null: not installed
    std::map<std::tuple<FontFace*, char32_t, bool>, FontFace*> m_fallbacks; // null: in no such font
    // The faces found for letters of each script, in the order found.
    std::map<std::pair<FontFace*, hb_script_t>, std::vector<FontFace*>> m_scriptFallbacks;
    std::set<std::string> m_missingLogged; // families whose stand-in was logged
};

} // namespace platform
} // namespace engine2d

#endif

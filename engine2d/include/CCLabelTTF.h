// A sprite whose texture is its text, rendered with a system font.
#ifndef ENGINE2D_CCLABELTTF_H
#define ENGINE2D_CCLABELTTF_H

#include <string>

#include "CCSprite.h"

namespace engine2d
{

class CCLabelTTF : public CCSprite, public CCLabelProtocol
{
  public:
    CCLabelTTF();
    ~CCLabelTTF() override = default;

    // Autoreleased labels, or null when the text is null. A null stroke colour draws no stroke; the font
    // size and dimensions are in points.
    static CCLabelTTF* labelWithString(const char* label, const char* fontName, float fontSize,
                                       const ccColor3B* strokeColor = nullptr);
    static CCLabelTTF* labelWithString(const char* label, const CCSize& dimensions, CCTextAlignment alignment,
                                       const char* fontName, float fontSize,
                                       const ccColor3B* strokeColor = nullptr);
    bool initWithString(const char* label, const char* fontName, float fontSize,
                        const ccColor3B* strokeColor = nullptr);
    bool initWithString(const char* label, const CCSize& dimensions, CCTextAlignment alignment,
                        const char* fontName, float fontSize, const ccColor3B* strokeColor = nullptr);

    CCLabelProtocol* convertToLabelProtocol() override { return this; }
    // Renders the whole text into a new texture; a text that cannot be rendered leaves an empty texture of
    // zero size. A null text is ignored.
    void setString(const char* label) override;
    const char* getString() override { return m_sString.c_str(); }

    // Takes effect at the next setString.
    void SetStrokeColor(ccColor3B color);
    ccColor3B GetStrokeColor() const { return m_tStrokeColor; }
    // A new[] text, as long as it needs, that the caller frees.
    char* description();

    const CCSize& getDimensions() const { return m_tDimensions; }
    CCTextAlignment getAlignment() const { return m_eAlignment; }
    const std::string& getFontName() const { return m_sFontName; }
    float getFontSize() const { return m_fFontSize; }

  private:
    bool initWithFont(const char* label, const char* fontName, float fontSize, const ccColor3B* strokeColor);

    CCSize m_tDimensions;
    CCTextAlignment m_eAlignment;
    std::string m_sFontName;
    float m_fFontSize;
    std::string m_sString;
    ccColor3B m_tStrokeColor;
    bool m_bHasStroke;
};

// Makes the director's frame-rate display a label of this kind ("00.0" in "Arial" at 24). The program calls
// it before the director gets its view: no static object of this file does it, since a static library
// leaves the file out of a program that names nothing in it.
void ccInstallFPSLabel();

} // namespace engine2d

#endif

// A bitmap-font label: one sprite per text byte, all drawn by one batch from the font's image.
#ifndef ENGINE2D_CCLABELBMFONT_H
#define ENGINE2D_CCLABELBMFONT_H

#include <string>

#include "CCBMFontConfiguration.h"
#include "CCSpriteBatchNode.h"

namespace engine2d
{

class CCLabelBMFont : public CCSpriteBatchNode, public CCLabelProtocol, public CCRGBAProtocol
{
  public:
    CCLabelBMFont();
    ~CCLabelBMFont() override;

    // Empties the cache of font descriptions.
    static void purgeCachedData();
    // Autoreleased labels, or null when the text is null or the font or its image cannot be loaded.
    static CCLabelBMFont* labelWithString(const char* str, const char* fntFile);
    static CCLabelBMFont* bitmapFontAtlasWithString(const char* str, const char* fntFile)
    {
        return labelWithString(str, fntFile);
    }
    bool initWithString(const char* theString, const char* fntFile);

    // Lays the text out: glyph i is the child tagged i, placed by the font's offsets, advances and kerning.
    void createFontChars();

    void setAnchorPoint(const CCPoint& point) override;
    CCRGBAProtocol* convertToRGBAProtocol() override { return this; }
    CCLabelProtocol* convertToLabelProtocol() override { return this; }

    GLubyte getOpacity() override { return m_cOpacity; }
    void setOpacity(GLubyte opacity) override;
    ccColor3B getColor() override { return m_tColor; }
    void setColor(ccColor3B color) override;
    bool getIsOpacityModifyRGB() override { return m_bIsOpacityModifyRGB; }
    void setIsOpacityModifyRGB(bool isOpacityModifyRGB) override;
    // A null text, or a label without font, is ignored.
    void setString(const char* label) override;
    const char* getString() override { return m_sString.c_str(); }
    void setCString(const char* label) { setString(label); }

    CCBMFontConfiguration* getConfiguration() const { return m_pConfiguration; }

  private:
    // The batch on the configuration's page image, loaded in the font's name.
    bool initWithPage(const char* fntFile, unsigned int capacity);
    CCSprite* glyphAt(int index, const CCRect& rect);

    GLubyte m_cOpacity;
    ccColor3B m_tColor;
    bool m_bIsOpacityModifyRGB;
    std::string m_sString;
    CCBMFontConfiguration* m_pConfiguration;
};

// The label's older name.
class CCBitmapFontAtlas : public CCLabelBMFont
{
};

} // namespace engine2d

#endif

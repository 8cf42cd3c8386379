// The glyph table, line height, image and kerning pairs of a bitmap font, read from its text description
// file; and the cache of these configurations by file name.
#ifndef ENGINE2D_CCBMFONTCONFIGURATION_H
#define ENGINE2D_CCBMFONTCONFIGURATION_H

#include <string>

#include "CCGeometry.h"
#include "CCObject.h"

namespace engine2d
{

enum
{
    kCCBMFontMaxChars = 2048,
};

struct ccBMFontDef
{
    unsigned int charID;
    CCRect rect;
    int xOffset;
    int yOffset;
    int xAdvance;
};

struct ccBMFontPadding
{
    int left;
    int top;
    int right;
    int bottom;
};

struct _KerningHashElement;

class CCBMFontConfiguration : public CCObject
{
  public:
    CCBMFontConfiguration();
    ~CCBMFontConfiguration() override;

    // Null when the file cannot be read or is not a usable description.
    static CCBMFontConfiguration* configurationWithFNTFile(const char* fntFile);
    bool initWithFNTfile(const char* fntFile);
    // Reads a description held in memory (not NUL-terminated); image names are taken relative to fntPath.
    // Lines that break the format are skipped with a log line; false when the common or page line cannot
    // be used, or when there is no page line.
    bool parseConfigData(const char* data, size_t size, const char* fntPath, int maxTextureSize);

    // The definition of a character code; codes beyond the table give an all-zero definition.
    const ccBMFontDef& definitionOf(unsigned int code) const;
    // The amount for the pair, 0 when the file lists none.
    int kerningAmountForFirst(unsigned int first, unsigned int second) const;
    unsigned int kerningCount() const;
    unsigned int getCommonHeight() const { return m_uCommonHeight; }
    const ccBMFontPadding& getPadding() const { return m_tPadding; }
    const std::string& getAtlasName() const { return m_sAtlasName; }

    // A new[] text, as long as it needs, that the caller frees.
    char* description();

  private:
    bool parseConfigFile(const char* fntFile);
    void parseInfoLine(const std::string& line);
    bool parseCommonLine(const std::string& line, const char* fntPath, int maxTextureSize);
    bool parsePageLine(const std::string& line, const char* fntPath);
    void parseCharacterLine(const std::string& line);
    void parseKerningLine(const std::string& line);
    void purgeKerningDictionary();

    ccBMFontDef m_pBitmapFontArray[kCCBMFontMaxChars];
    unsigned int m_uCommonHeight;
    ccBMFontPadding m_tPadding;
    std::string m_sAtlasName;
    _KerningHashElement* m_pKerningDictionary;
};

// The configuration cached under the name exactly as given, read on first use; null (nothing cached) when
// it cannot be made.
CCBMFontConfiguration* FNTConfigLoadFile(const char* fntFile);
// Releases every cached configuration; labels keep the ones they hold.
void FNTConfigRemoveCache();

} // namespace engine2d

#endif

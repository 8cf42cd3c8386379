// A fixed-width label: each byte of its text picks one cell of a character-map image.
#ifndef ENGINE2D_CCLABELATLAS_H
#define ENGINE2D_CCLABELATLAS_H

#include <string>

#include "CCAtlasNode.h"

namespace engine2d
{

class CCLabelAtlas : public CCAtlasNode, public CCLabelProtocol
{
  public:
    CCLabelAtlas() : m_cMapStartChar(0) {}
    ~CCLabelAtlas() override = default;

    // Null when the text is null or the character map cannot be used.
    static CCLabelAtlas* labelWithString(const char* label, const char* charMapFile, unsigned int itemWidth,
                                         unsigned int itemHeight, unsigned char startCharMap);
    static CCLabelAtlas* labelAtlasWithString(const char* label, const char* charMapFile,
                                              unsigned int itemWidth, unsigned int itemHeight,
                                              unsigned char startCharMap)
    {
        return labelWithString(label, charMapFile, itemWidth, itemHeight, startCharMap);
    }
    bool initWithString(const char* label, const char* charMapFile, unsigned int itemWidth,
                        unsigned int itemHeight, unsigned char startCharMap);

    void updateAtlasValues() override;
    void draw() override;
    CCLabelProtocol* convertToLabelProtocol() override { return this; }

    // A null text or a label without atlas is ignored.
    void setString(const char* label) override;
    const char* getString() override { return m_sString.c_str(); }

  private:
    std::string m_sString;
    unsigned char m_cMapStartChar;
};

} // namespace engine2d

#endif

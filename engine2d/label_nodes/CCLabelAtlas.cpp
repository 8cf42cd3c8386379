// The character-map label: one atlas quad per text byte, drawn with one call.
#include "CCLabelAtlas.h"

#include <cstring>

#include "CCTexture2D.h"
#include "CCTextureAtlas.h"
#include "ccCreation.h"
#include "ccMacros.h"

namespace engine2d
{

// Draws text from an image laid out as a grid of equal cells, one cell for each byte of the
// string. Initialising loads the grid, sets the byte that the first cell stands for, then calls
// setString, which grows the atlas if needed and has updateAtlasValues write one quad per byte.
// The draw call passes on the current length, so quads left from a longer earlier text stay
// unused.
CCLabelAtlas* CCLabelAtlas::labelWithString(const char* label, const char* charMapFile,
                                            unsigned int itemWidth, unsigned int itemHeight,
                                            unsigned char startCharMap)
{
    CCLabelAtlas* atlas = new CCLabelAtlas();
    return ccAutoreleasedOrNull(
        atlas, atlas->initWithString(label, charMapFile, itemWidth, itemHeight, startCharMap));
}

bool CCLabelAtlas::initWithString(const char* label, const char* charMapFile, unsigned int itemWidth,
                                  unsigned int itemHeight, unsigned char startCharMap)
{
    if (!CC_CHECK(label != nullptr))
        return false;
    if (!initWithTileFile(charMapFile, static_cast<int>(itemWidth), static_cast<int>(itemHeight),
                          static_cast<int>(strlen(label))))
        return false;
    // Must be set before setString, whose quads are computed from it.
    m_cMapStartChar = startCharMap;
    setString(label);
    return true;
}

void CCLabelAtlas::updateAtlasValues()
{
    CCTexture2D* texture = getTexture();
    // Zero items per row would make the remainder and division below divide by zero.
    if (!m_pTextureAtlas || !texture || m_uItemsPerRow == 0)
        return;
    const float w = static_cast<float>(m_uItemWidth);
    const float h = static_cast<float>(m_uItemHeight);
    const float textureWide = static_cast<float>(texture->getPixelsWide());
    const float textureHigh = static_cast<float>(texture->getPixelsHigh());
    const int itemWidth = static_cast<int>(m_uItemWidth);
    const int itemsPerRow = static_cast<int>(m_uItemsPerRow);
    for (size_t i = 0; i < m_sString.size(); ++i)
    {
        // With start byte 48 and 16 cells per row, byte 65 gives cell 17: column 1, row 1. A byte
        // below the start wraps, so 32 gives 240 and the cell is never negative.
        const int cell =
            static_cast<unsigned char>(static_cast<unsigned char>(m_sString[i]) - m_cMapStartChar);
        const float left = (cell % itemsPerRow) * w / textureWide;
        const float right = left + w / textureWide;
        const float top = (cell / itemsPerRow) * h / textureHigh;
        const float bottom = top + h / textureHigh;
        // Quads stand edge to edge in pixels: with items 16 wide, the byte at index 2 spans 32 to
        // 48.
        const float x0 = static_cast<float>(static_cast<int>(i) * itemWidth);
        const float x1 = static_cast<float>((static_cast<int>(i) + 1) * itemWidth);
        ccV3F_C4B_T2F_Quad quad = {};
        quad.tl.texCoords = {left, top};
        quad.bl.texCoords = {left, bottom};
        quad.tr.texCoords = {right, top};
        quad.br.texCoords = {right, bottom};
        quad.tl.vertices = {x0, h, 0};
        quad.bl.vertices = {x0, 0, 0};
        quad.tr.vertices = {x1, h, 0};
        quad.br.vertices = {x1, 0, 0};
        m_pTextureAtlas->updateQuad(&quad, static_cast<unsigned int>(i));
    }
}

void CCLabelAtlas::setString(const char* label)
{
    if (!label || !m_pTextureAtlas)
        return;
    const size_t length = strlen(label);
    // The atlas grows here but is not shrunk. The limit is tested before the resize, and if either
    // fails the old text stays.
    if (length > m_pTextureAtlas->getTotalQuads() &&
        !CC_CHECK(length <= CCTextureAtlas::kMaxCapacity &&
                  m_pTextureAtlas->resizeCapacity(static_cast<unsigned int>(length))))
        return;
    m_sString.assign(label, length);
    updateAtlasValues();
    setContentSizeInPixels(
        CCSize(static_cast<float>(m_uItemWidth * m_sString.size()), static_cast<float>(m_uItemHeight)));
}

void CCLabelAtlas::draw()
{
    drawQuadCount(static_cast<unsigned int>(m_sString.size()));
}

} // namespace engine2d

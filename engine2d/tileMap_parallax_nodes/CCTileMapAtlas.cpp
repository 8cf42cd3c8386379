// Tile-map atlases: one quad per non-empty TGA cell, numbered column by column.
#include "CCTileMapAtlas.h"

#include "CCTMXSupport.h"
#include "CCCommon.h"
#include "CCFileUtils.h"
#include "CCTexture2D.h"
#include "CCTextureAtlas.h"
#include "support/image_support/TGAlib.h"

#include <cstdio>

namespace engine2d
{

namespace
{

// The longest key of two 32-bit ints, each up to eleven characters with its sign, takes 24 bytes
// with comma and terminator, so the buffer never cuts a key short. Cell (3, 12) becomes "3,12".
std::string cellKey(int x, int y)
{
    char key[32];
    snprintf(key, sizeof(key), "%d,%d", x, y);
    return key;
}

} // namespace

CCTileMapAtlas::CCTileMapAtlas() : m_pTGAInfo(nullptr), m_pPosToAtlasIndex(nullptr), m_nItemsToRender(0) {}

CCTileMapAtlas::~CCTileMapAtlas()
{
    releaseMap();
}

CCTileMapAtlas* CCTileMapAtlas::tileMapAtlasWithTileFile(const char* tile, const char* mapFile, int tileWidth,
                                                         int tileHeight)
{
    CCTileMapAtlas* atlas = new CCTileMapAtlas();
    return ccAutoreleasedOrNull(atlas, atlas->initWithTileFile(tile, mapFile, tileWidth, tileHeight));
}

// Loads the map image first and the tile texture second, because the base class needs the number
// of quads, which only the image can give. A failure after the image is stored goes through
// releaseMap, so no half-made map stays behind.
bool CCTileMapAtlas::initWithTileFile(const char* tile, const char* mapFile, int tileWidth, int tileHeight)
{
    if (!mapFile)
        return false;
    // A second call must drop the image and index of the earlier one before their pointers are
    // overwritten.
    releaseMap();
    sImageTGA* image = readTGAFile(CCFileUtils::resolveBundlePath(mapFile));
    // cellAt steps three bytes per cell, so any other pixel depth would be read out of step.
    if (!image || image->status != TGA_OK || image->pixelDepth != 24)
    {
        CCLogMessage("CCTileMapAtlas: %s is not a readable 24-bit TGA map", mapFile);
        // The image is not stored in the member yet, so releaseMap would not free it here.
        freeTGAImage(image);
        return false;
    }
    m_pTGAInfo = image;
    m_nItemsToRender = 0;
    for (int x = 0; x < image->width; ++x)
        for (int y = 0; y < image->height; ++y)
            m_nItemsToRender += cellAt(x, y)[0] != 0 ? 1 : 0;
    if (!CCAtlasNode::initWithTileFile(tile, tileWidth, tileHeight, m_nItemsToRender))
    {
        releaseMap();
        return false;
    }
    // The index must exist before updateAtlasValues runs, which returns without making quads
    // otherwise.
    m_pPosToAtlasIndex = new std::map<std::string, int>();
    updateAtlasValues();
    setContentSize(CCSize(static_cast<float>(image->width * m_uItemWidth),
                          static_cast<float>(image->height * m_uItemHeight)));
    return true;
}

// Both pointers are cleared after freeing, so a repeated call, such as a failed init followed by
// the destructor, frees nothing twice.
void CCTileMapAtlas::releaseMap()
{
    freeTGAImage(m_pTGAInfo);
    m_pTGAInfo = nullptr;
    delete m_pPosToAtlasIndex;
    m_pPosToAtlasIndex = nullptr;
}

bool CCTileMapAtlas::inside(const ccGridSize& position) const
{
    return m_pTGAInfo && position.x >= 0 && position.y >= 0 && position.x < m_pTGAInfo->width &&
           position.y < m_pTGAInfo->height;
}

// Cells lie row by row, three bytes each: with a width of 10, cell (2, 1) starts at byte 3 * (2 +
// 1 * 10) = 36. There is no range check, so callers test inside() first or loop within the image
// size.
unsigned char* CCTileMapAtlas::cellAt(int x, int y) const
{
    return m_pTGAInfo->pixels + 3 * (x + y * m_pTGAInfo->width);
}

// A position outside the map, or an atlas without one, reads as black, the same as an empty cell
// whose three bytes are zero.
ccColor3B CCTileMapAtlas::tileAt(const ccGridSize& position)
{
    if (!inside(position))
        return ccColor3B{0, 0, 0};
    const unsigned char* cell = cellAt(position.x, position.y);
    return ccColor3B{cell[0], cell[1], cell[2]};
}

void CCTileMapAtlas::setTile(const ccColor3B& tile, const ccGridSize& position)
{
    // Red 0 marks an empty cell, which has no quad. As the number of quads is fixed at init, a
    // tile can replace another one but can neither clear a cell nor fill an empty one.
    if (!inside(position) || tile.r == 0 || !m_pPosToAtlasIndex)
        return;
    unsigned char* cell = cellAt(position.x, position.y);
    if (cell[0] == 0)
        return;
    auto entry = m_pPosToAtlasIndex->find(cellKey(position.x, position.y));
    if (entry == m_pPosToAtlasIndex->end())
        return;
    // The image is changed along with the quad, so that tileAt reports the new tile.
    cell[0] = tile.r;
    cell[1] = tile.g;
    cell[2] = tile.b;
    updateAtlasValueAt(position, tile, static_cast<unsigned int>(entry->second));
}

void CCTileMapAtlas::updateAtlasValueAt(const ccGridSize& pos, const ccColor3B& value, unsigned int index)
{
    CCTexture2D* texture = m_pTextureAtlas->getTexture();
    const float textureWide = static_cast<float>(texture->getPixelsWide());
    const float textureHigh = static_cast<float>(texture->getPixelsHigh());
    // The red byte is the tile number, counted along the rows of the texture. With 8 tiles per
    // row, red 10 gives column 2, row 1; for 16-pixel tiles in a 128 by 128 texture that is left
    // 0.25, right 0.375, top 0.125 and bottom 0.25.
    const unsigned int column = value.r % m_uItemsPerRow;
    const unsigned int row = value.r / m_uItemsPerRow;
    const float left = column * m_uItemWidth / textureWide;
    const float right = left + m_uItemWidth / textureWide;
    const float top = row * m_uItemHeight / textureHigh;
    const float bottom = top + m_uItemHeight / textureHigh;
    const float x0 = static_cast<float>(pos.x * static_cast<int>(m_uItemWidth));
    const float x1 = static_cast<float>((pos.x + 1) * static_cast<int>(m_uItemWidth));
    const float y0 = static_cast<float>(pos.y * static_cast<int>(m_uItemHeight));
    const float y1 = static_cast<float>((pos.y + 1) * static_cast<int>(m_uItemHeight));
    ccV3F_C4B_T2F_Quad quad = {};
    // The upper corners take y1 with the smaller texture coordinate, since positions grow upwards
    // while tile rows are counted downwards.
    quad.tl.vertices = vertex3(x0, y1, 0);
    quad.tl.texCoords = tex2(left, top);
    quad.bl.vertices = vertex3(x0, y0, 0);
    quad.bl.texCoords = tex2(left, bottom);
    quad.tr.vertices = vertex3(x1, y1, 0);
    quad.tr.texCoords = tex2(right, top);
    quad.br.vertices = vertex3(x1, y0, 0);
    quad.br.texCoords = tex2(right, bottom);
    m_pTextureAtlas->updateQuad(&quad, index);
}

void CCTileMapAtlas::updateAtlasValues()
{
    if (!m_pTGAInfo || !m_pPosToAtlasIndex)
        return;
    int total = 0;
    for (int x = 0; x < m_pTGAInfo->width; ++x)
    {
        // The bound on total keeps the indices below the number of quads counted at init.
        for (int y = 0; y < m_pTGAInfo->height && total < m_nItemsToRender; ++y)
        {
            const unsigned char* cell = cellAt(x, y);
            if (cell[0] == 0)
                continue;
            updateAtlasValueAt(ccg(x, y), ccColor3B{cell[0], cell[1], cell[2]},
                               static_cast<unsigned int>(total));
            // Records which quad shows the cell, for setTile to find later. In a 2 by 2 map where
            // only (0, 1) is empty, (0, 0) gets 0, (1, 0) gets 1 and (1, 1) gets 2.
            m_pPosToAtlasIndex->insert(std::make_pair(cellKey(x, y), total));
            ++total;
        }
    }
}

} // namespace engine2d

// Tile layers of TMX maps: quads of one tileset built from the GIDs, cell edits kept in atlas order.
#include "CCTMXLayer.h"

#include "CCTMXSupport.h"
#include "CCArray.h"
#include "CCCommon.h"
#include "CCFileUtils.h"
#include "CCSprite.h"
#include "CCTexture2D.h"
#include "CCTextureAtlas.h"
#include "CCTextureCache.h"
#include "ccMacros.h"
#include "sprite_nodes/SpriteCast.h"
#include "support/data_support/ccCArray.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace engine2d
{

namespace
{

// Draws one map layer as a batch of quads from one tileset and lets cells be edited. Cell (x, y)
// has the number z = x + width * y: m_pTiles holds the GID of each z, and m_pAtlasIndexArray
// holds, in ascending order, the z behind each atlas quad, so entry i describes quad i. After
// initWithTilesetInfo and setupTiles, edits must keep GIDs, entries, quads and the atlas indices
// of child sprites in step. tileAt makes a sprite for a cell, while other quads are written
// through one reused sprite.
unsigned int entryAt(const ccCArray* array, unsigned int index)
{
    return static_cast<unsigned int>(reinterpret_cast<uintptr_t>(array->items[index]));
}

// The number itself sits in the pointer slot, not an address: z 7 is stored as pointer value 7,
// and entryAt turns it back.
void* entryOf(unsigned int z)
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(z));
}

} // namespace

CCTMXLayer::CCTMXLayer()
    : m_tLayerSize(CCSizeZero), m_tMapTileSize(CCSizeZero), m_pTiles(nullptr), m_uTileCount(0),
      m_pTileSet(nullptr), m_nLayerOrientation(CCTMXOrientationOrtho), m_pProperties(nullptr),
      m_cOpacity(255), m_uMinGID(0), m_uMaxGID(0), m_nVertexZvalue(0), m_bUseAutomaticVertexZ(false),
      m_fAlphaFuncValue(0.0f), m_pReusedTile(nullptr), m_pAtlasIndexArray(nullptr)
{
}

CCTMXLayer::~CCTMXLayer()
{
    CC_SAFE_RELEASE(m_pTileSet);
    CC_SAFE_RELEASE(m_pReusedTile);
    CC_SAFE_RELEASE(m_pProperties);
    releaseMap();
}

CCTMXLayer* CCTMXLayer::layerWithTilesetInfo(CCTMXTilesetInfo* tilesetInfo, CCTMXLayerInfo* layerInfo,
                                             CCTMXMapInfo* mapInfo)
{
    CCTMXLayer* layer = new CCTMXLayer();
    return ccAutoreleasedOrNull(layer, layer->initWithTilesetInfo(tilesetInfo, layerInfo, mapInfo));
}

bool CCTMXLayer::initWithTilesetInfo(CCTMXTilesetInfo* tilesetInfo, CCTMXLayerInfo* layerInfo,
                                     CCTMXMapInfo* mapInfo)
{
    if (!layerInfo || !mapInfo)
        return false;
    const CCSize size = layerInfo->m_tLayerSize;
    CCFileUtils::RequesterScope requester("the tile map", mapInfo->getTMXFileName().c_str());
    // A tileset the reader found no image for (a collection of images) has no texture.
    CCTexture2D* texture =
        tilesetInfo && !tilesetInfo->m_sSourceImage.empty()
            ? CCTextureCache::sharedTextureCache()->addImage(tilesetInfo->m_sSourceImage.c_str())
            : nullptr;
    // A 20 x 10 layer starts with room for 71 quads, 35% of its cells plus one; a fuller layer has
    // to grow the atlas while setupTiles adds quads.
    const unsigned int capacity = static_cast<unsigned int>(size.width * size.height * 0.35f + 1);
    if (!initWithTexture(texture, capacity))
        return false;
    m_sLayerName = layerInfo->m_sName;
    m_tLayerSize = size;
    // The GID array is taken over, not copied: releaseMap frees it with delete[], so the layer
    // info must not free it too.
    m_pTiles = layerInfo->m_pTiles;
    m_uTileCount = m_pTiles ? static_cast<unsigned int>(size.width * size.height) : 0;
    m_uMinGID = layerInfo->m_uMinGID;
    m_uMaxGID = layerInfo->m_uMaxGID;
    m_cOpacity = layerInfo->m_cOpacity;
    CC_SAFE_RELEASE(m_pProperties);
    m_pProperties = CCStringToStringDictionary::dictionaryWithDictionary(layerInfo->getProperties());
    setTileSet(tilesetInfo);
    // Tile size and orientation must be set before calculateLayerOffset below, which reads both.
    m_tMapTileSize = mapInfo->getTileSize();
    m_nLayerOrientation = mapInfo->getOrientation();
    // Tiled's pixel offset runs down; the engine's y runs up.
    const CCPoint tiles = calculateLayerOffset(layerInfo->m_tOffset);
    const CCPoint& pixels = layerInfo->m_tOffsetInPixels;
    setPositionInPixels(CCPoint(tiles.x + pixels.x, tiles.y - pixels.y));
    const unsigned int cells = static_cast<unsigned int>(size.width * size.height);
    m_pAtlasIndexArray = ccCArrayCreate(cells ? cells : 1);
    setContentSizeInPixels(CCSize(size.width * m_tMapTileSize.width, size.height * m_tMapTileSize.height));
    m_nVertexZvalue = 0;
    m_bUseAutomaticVertexZ = false;
    m_fAlphaFuncValue = 0.0f;
    return true;
}

// Frees the cell data only: the quads stay and are still drawn, but cellOf now refuses every
// position, so tiles can no longer be read or edited.
void CCTMXLayer::releaseMap()
{
    CC_SAFE_DELETE_ARRAY(m_pTiles);
    m_uTileCount = 0;
    if (m_pAtlasIndexArray)
    {
        ccCArrayDestroy(m_pAtlasIndexArray);
        m_pAtlasIndexArray = nullptr;
    }
}

// The layer takes ownership, so the array must come from new[] and hold a GID for each cell.
// Handing back the current array must not delete it; the quads are not rebuilt.
void CCTMXLayer::setTiles(unsigned int* pTiles)
{
    if (pTiles != m_pTiles)
        delete[] m_pTiles;
    m_pTiles = pTiles;
    m_uTileCount = pTiles ? static_cast<unsigned int>(m_tLayerSize.width * m_tLayerSize.height) : 0;
}

void CCTMXLayer::setTileSet(CCTMXTilesetInfo* pTileSet)
{
    setRetained(m_pTileSet, pTileSet);
}

void CCTMXLayer::setProperties(CCStringToStringDictionary* pProperties)
{
    setRetained(m_pProperties, pProperties);
}

void CCTMXLayer::parseVertexZProperties()
{
    if (CCString* vertexZ = propertyNamed("cc_vertexz"))
    {
        if (vertexZ->m_sString == "automatic")
            m_bUseAutomaticVertexZ = true;
        else
            m_nVertexZvalue = vertexZ->toInt();
    }
    if (CCString* alpha = propertyNamed("cc_alpha_func"))
        m_fAlphaFuncValue = alpha->toFloat();
}

void CCTMXLayer::setupTiles()
{
    if (!m_pTileSet || !m_pTiles || !m_pobTextureAtlas)
        return;
    m_pTileSet->m_tImageSize = m_pobTextureAtlas->getTexture()->getContentSizeInPixels();
    m_pobTextureAtlas->getTexture()->setAliasTexParameters();
    // Read before the first tile, because prepareTile asks vertexZForPos for each tile's depth.
    parseVertexZProperties();
    const unsigned int width = static_cast<unsigned int>(m_tLayerSize.width);
    const unsigned int height = static_cast<unsigned int>(m_tLayerSize.height);
    unsigned int emptied = 0;
    unsigned int firstEmptied = 0;
    // Row by row means z only grows, so appendTile can add at the end and the entries stay sorted
    // for the binary searches.
    for (unsigned int y = 0; y < height; ++y)
    {
        for (unsigned int x = 0; x < width; ++x)
        {
            const unsigned int z = x + width * y;
            const unsigned int gid = z < m_uTileCount ? m_pTiles[z] : 0;
            if (gid == 0)
                continue;
            m_uMinGID = gid < m_uMinGID ? gid : m_uMinGID;
            m_uMaxGID = gid > m_uMaxGID ? gid : m_uMaxGID;
            // A cell whose GID names no tile keeps its GID but gets no quad.
            if (!m_pTileSet->holdsGID(gid))
            {
                if (emptied++ == 0)
                    firstEmptied = z;
                continue;
            }
            appendTile(gid, CCPoint(static_cast<float>(x), static_cast<float>(y)));
        }
    }
    if (emptied > 0)
        CCLogMessage(
            "CCTMXLayer: layer %s draws nothing in %u of its cells: their GIDs name no tile of tileset "
            "%s (flipped or rotated tiles are not read); the first is (%u, %u)",
            m_sLayerName.c_str(), emptied, m_pTileSet->m_sName.c_str(), firstEmptied % width,
            firstEmptied / width);
}

// Cells outside the layer, and every cell once the GIDs are gone, are refused.
bool CCTMXLayer::cellOf(const CCPoint& pos, unsigned int* z) const
{
    if (!m_pTiles || !m_pAtlasIndexArray)
        return false;
    // Written as a negated test so that NaN coordinates, for which every comparison here is false,
    // are refused as well.
    if (!(pos.x >= 0 && pos.x < m_tLayerSize.width && pos.y >= 0 && pos.y < m_tLayerSize.height))
        return false;
    // Coordinates should be whole: in a layer 10 wide, (5, 1) gives 15, but so would (0, 1.5).
    const float cell = pos.x + m_tLayerSize.width * pos.y;
    *z = static_cast<unsigned int>(cell);
    return *z < m_uTileCount;
}

// Turns an offset in tiles into pixels with y upwards: for 64 x 32 isometric tiles, (2, 1) gives
// (32, -48). Hexagonal maps fall to the default and get no offset.
CCPoint CCTMXLayer::calculateLayerOffset(const CCPoint& offset) const
{
    const float tw = m_tMapTileSize.width;
    const float th = m_tMapTileSize.height;
    switch (m_nLayerOrientation)
    {
    case CCTMXOrientationOrtho:
        return CCPoint(offset.x * tw, -offset.y * th);
    case CCTMXOrientationIso:
        return CCPoint(tw / 2 * (offset.x - offset.y), th / 2 * (-offset.x - offset.y));
    default:
        return CCPointZero;
    }
}

CCPoint CCTMXLayer::positionAt(const CCPoint& pos)
{
    const float tw = m_tMapTileSize.width;
    const float th = m_tMapTileSize.height;
    const float lw = m_tLayerSize.width;
    const float lh = m_tLayerSize.height;
    switch (m_nLayerOrientation)
    {
    case CCTMXOrientationOrtho:
        // Row 0 is the top one: with 10 rows of height 32 it lies at y 288, and row 9 at 0.
        return CCPoint(pos.x * tw, (lh - pos.y - 1) * th);
    case CCTMXOrientationHex:
    {
        // Columns stand three quarters of a tile apart and odd ones sit half a tile lower: with
        // tiles 40 wide, column 3 starts at x 90.
        const bool oddColumn = std::fmod(std::trunc(pos.x), 2.0f) == 1.0f;
        return CCPoint(pos.x * tw * 3 * 0.25f, (lh - pos.y - 1) * th + (oddColumn ? -0.5f * th : 0.0f));
    }
    case CCTMXOrientationIso:
        // In a 10 x 10 layer of 64 x 32 tiles, cell (0, 0) lands at (288, 288), the top of the
        // diamond, and (9, 9) at (288, 0), the bottom.
        return CCPoint(0.5f * tw * (pos.x + lw - pos.y - 1), 0.5f * th * (2 * lh - pos.x - pos.y - 2));
    default:
        return CCPointZero;
    }
}

// Tiled's tile offset runs down; the engine's y runs up.
CCPoint CCTMXLayer::tilePositionAt(const CCPoint& pos)
{
    const CCPoint cell = positionAt(pos);
    const CCPoint& offset = m_pTileSet ? m_pTileSet->m_tTileOffset : CCPointZero;
    return CCPoint(cell.x + offset.x, cell.y - offset.y);
}

// With automatic depth, cells further down the map get larger values and so lie nearer the viewer:
// with 10 rows, orthogonal row 0 gets -10 and row 9 gets -1; in a 10 x 10 isometric layer (0, 0)
// gets -20 and (9, 9) gets -2. Hexagonal layers keep the fixed value.
int CCTMXLayer::vertexZForPos(const CCPoint& pos) const
{
    if (!m_bUseAutomaticVertexZ)
        return m_nVertexZvalue;
    switch (m_nLayerOrientation)
    {
    case CCTMXOrientationOrtho:
        return static_cast<int>(-(m_tLayerSize.height - pos.y));
    case CCTMXOrientationIso:
    {
        const int sum = static_cast<int>(m_tLayerSize.width + m_tLayerSize.height);
        return static_cast<int>(-(sum - (pos.x + pos.y)));
    }
    default:
        return m_nVertexZvalue;
    }
}

// Needs a tileset, which the callers check. The zero anchor fits positionAt, whose result is the
// lower left corner of the tile.
CCSprite* CCTMXLayer::prepareTile(CCSprite* tile, unsigned int gid, const CCPoint& pos)
{
    tile->initWithSpriteSheet(this, m_pTileSet->rectForGID(gid));
    tile->setVertexZ(static_cast<float>(vertexZForPos(pos)));
    tile->setAnchorPoint(CCPointZero);
    tile->setOpacity(m_cOpacity);
    return tile;
}

// The next call overwrites this one sprite, so its quad must be written at once and the sprite
// never kept or added as a child.
CCSprite* CCTMXLayer::reusedTileWithGID(unsigned int gid, const CCPoint& pos)
{
    if (!m_pReusedTile)
        m_pReusedTile = new CCSprite();
    prepareTile(m_pReusedTile, gid, pos);
    m_pReusedTile->setPositionInPixels(tilePositionAt(pos));
    return m_pReusedTile;
}

void CCTMXLayer::appendTile(unsigned int gid, const CCPoint& pos)
{
    CCSprite* tile = reusedTileWithGID(gid, pos);
    tile->setPosition(tilePositionAt(pos));
    const unsigned int index = m_pAtlasIndexArray->num;
    addQuadFromSprite(tile, index);
    ccCArrayInsertValueAtIndex(m_pAtlasIndexArray,
                               entryOf(static_cast<unsigned int>(pos.x + m_tLayerSize.width * pos.y)), index);
}

// Binary search that relies on sorted entries. False means the cell has no quad, and index is then
// left untouched.
bool CCTMXLayer::atlasIndexForExistantZ(unsigned int z, unsigned int* index) const
{
    unsigned int low = 0;
    unsigned int high = m_pAtlasIndexArray->num;
    while (low < high)
    {
        const unsigned int middle = low + (high - low) / 2;
        const unsigned int entry = entryAt(m_pAtlasIndexArray, middle);
        if (entry == z)
        {
            *index = middle;
            return true;
        }
        if (entry < z)
            low = middle + 1;
        else
            high = middle;
    }
    return false;
}

// The number of entries not greater than z.
unsigned int CCTMXLayer::atlasIndexForNewZ(unsigned int z) const
{
    // With entries 2, 5 and 9, z 6 gives 2: 5 is not greater, 9 is, so the new quad goes in before
    // that of 9.
    unsigned int low = 0;
    unsigned int high = m_pAtlasIndexArray->num;
    while (low < high)
    {
        const unsigned int middle = low + (high - low) / 2;
        if (entryAt(m_pAtlasIndexArray, middle) <= z)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

CCSprite* CCTMXLayer::childTagged(unsigned int z)
{
    return asSprite(getChildByTag(static_cast<int>(z)));
}

// A sprite writes its quad by its own atlas index. After a quad is put in or taken out, sprites at
// or beyond it must follow, or they would overwrite a neighbour's quad.
void CCTMXLayer::shiftChildIndices(unsigned int from, int by)
{
    if (!m_pChildren)
        return;
    for (unsigned int i = 0; i < m_pChildren->count(); ++i)
    {
        CCSprite* sprite = asSprite(m_pChildren->objectAtIndex(i));
        if (sprite && sprite->getAtlasIndex() >= from)
            sprite->setAtlasIndex(static_cast<unsigned int>(static_cast<int>(sprite->getAtlasIndex()) + by));
    }
}

unsigned int CCTMXLayer::tileGIDAt(const CCPoint& tileCoordinate)
{
    unsigned int z = 0;
    return cellOf(tileCoordinate, &z) ? m_pTiles[z] : 0;
}

CCSprite* CCTMXLayer::tileAt(const CCPoint& pos)
{
    unsigned int z = 0;
    unsigned int index = 0;
    if (!cellOf(pos, &z) || m_pTiles[z] == 0)
        return nullptr;
    if (CCSprite* existing = childTagged(z))
        return existing;
    if (!m_pTileSet || !atlasIndexForExistantZ(z, &index))
        return nullptr;
    CCSprite* tile = prepareTile(new CCSprite(), m_pTiles[z], pos);
    tile->setPositionInPixels(tilePositionAt(pos));
    // The cell's quad is already in the atlas, so the sprite takes over that index instead of
    // adding one. The batch node's reference keeps it alive after the release, so the caller gets
    // a borrowed pointer.
    addSpriteWithoutQuad(tile, index, static_cast<int>(z));
    tile->release();
    return tile;
}

// With entries 2, 5 and 9, z 6 goes in at index 2, and a sprite on cell 9 moves from index 2 to 3.
void CCTMXLayer::insertTile(unsigned int gid, const CCPoint& pos, unsigned int z)
{
    CCSprite* tile = reusedTileWithGID(gid, pos);
    const unsigned int index = atlasIndexForNewZ(z);
    addQuadFromSprite(tile, index);
    ccCArrayInsertValueAtIndex(m_pAtlasIndexArray, entryOf(z), index);
    shiftChildIndices(index, 1);
    m_pTiles[z] = gid;
}

// The quad keeps its place, so entries and indices do not change. A cell with a sprite must be
// changed through it, since it owns the quad; otherwise the reused sprite is aimed at the index
// and writes the quad at once.
void CCTMXLayer::updateTile(unsigned int gid, const CCPoint& pos, unsigned int z, unsigned int index)
{
    if (CCSprite* sprite = childTagged(z))
    {
        const CCRect rect = m_pTileSet->rectForGID(gid);
        sprite->setTextureRectInPixels(rect, false, rect.size);
    }
    else
    {
        CCSprite* tile = reusedTileWithGID(gid, pos);
        tile->setAtlasIndex(index);
        tile->setDirty(true);
        tile->updateTransform();
    }
    m_pTiles[z] = gid;
}

// A cell that draws nothing (empty, or holding a GID of no tile) gets a new quad.
void CCTMXLayer::setTileGID(unsigned int gid, const CCPoint& pos)
{
    unsigned int z = 0;
    if (!cellOf(pos, &z) || !m_pTileSet || (gid != 0 && gid < m_pTileSet->m_uFirstGid))
        return;
    const unsigned int current = m_pTiles[z];
    if (gid == current)
        return;
    if (gid == 0)
    {
        removeTileAt(pos);
        return;
    }
    if (!m_pTileSet->holdsGID(gid))
    {
        CCLogMessage("CCTMXLayer::setTileGID: GID %u names no tile of tileset %s", gid,
                     m_pTileSet->m_sName.c_str());
        return;
    }
    unsigned int index = 0;
    if (current != 0 && atlasIndexForExistantZ(z, &index))
        updateTile(gid, pos, z, index);
    else
        insertTile(gid, pos, z);
}

// A cell without a quad (its GID names no tile) only loses its GID.
void CCTMXLayer::removeTileAt(const CCPoint& pos)
{
    unsigned int z = 0;
    unsigned int index = 0;
    if (!cellOf(pos, &z) || m_pTiles[z] == 0)
        return;
    m_pTiles[z] = 0;
    if (!atlasIndexForExistantZ(z, &index))
        return;
    ccCArrayRemoveAt(m_pAtlasIndexArray, index);
    if (CCSprite* sprite = childTagged(z))
    {
        // The base version is called because this class's removeChild would read the entry at the
        // sprite's index, and that now belongs to the next cell, whose GID would be cleared.
        CCSpriteBatchNode::removeChild(sprite, true);
        return;
    }
    m_pobTextureAtlas->removeQuadAtIndex(index);
    shiftChildIndices(index, -1);
}

void CCTMXLayer::addChild(CCNode* /*pChild*/, int /*zOrder*/, int /*tag*/)
{
    CCLogMessage("CCTMXLayer::addChild: tiles change through setTileGID, removeTileAt and tileAt");
}

// The atlas index array holds one entry per cell: a child's quad would put it out of step with the quads.
bool CCTMXLayer::acceptsChildrenOf(CCSprite* /*pSprite*/)
{
    CCLogMessage("CCTMXLayer: layer %s refuses a child of a tile sprite: tiles take no children",
                 m_sLayerName.c_str());
    return false;
}

// After releaseMap only the sprite and its quad go: there are no cells left to empty.
void CCTMXLayer::removeChild(CCNode* pChild, bool bCleanup)
{
    CCSprite* sprite = asSprite(pChild);
    if (!sprite || !m_pChildren || !m_pChildren->containsObject(sprite))
        return;
    // Read before the base call, since the index is what leads from the sprite back to its cell.
    const unsigned int index = sprite->getAtlasIndex();
    if (m_pTiles && m_pAtlasIndexArray && index < m_pAtlasIndexArray->num)
    {
        const unsigned int z = entryAt(m_pAtlasIndexArray, index);
        if (z < m_uTileCount)
            m_pTiles[z] = 0;
        ccCArrayRemoveAt(m_pAtlasIndexArray, index);
    }
    CCSpriteBatchNode::removeChild(sprite, bCleanup);
}

void CCTMXLayer::removeAllChildrenWithCleanup(bool bCleanup)
{
    CCSpriteBatchNode::removeAllChildrenWithCleanup(bCleanup);
    if (m_pTiles)
        std::fill(m_pTiles, m_pTiles + m_uTileCount, 0u);
    // Only the count is reset; the storage stays, so setTileGID can fill the layer again.
    if (m_pAtlasIndexArray)
        m_pAtlasIndexArray->num = 0;
}

void CCTMXLayer::draw()
{
    // With depth per tile, see-through pixels would still write depth and hide tiles behind them,
    // so those with alpha not above the threshold are dropped; the default of 0 drops only fully
    // transparent ones.
    if (m_bUseAutomaticVertexZ)
    {
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, m_fAlphaFuncValue);
    }
    CCSpriteBatchNode::draw();
    if (m_bUseAutomaticVertexZ)
        glDisable(GL_ALPHA_TEST);
}

CCString* CCTMXLayer::propertyNamed(const char* propertyName)
{
    if (!m_pProperties || !propertyName)
        return nullptr;
    return m_pProperties->objectForKey(propertyName);
}

} // namespace engine2d

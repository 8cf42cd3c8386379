// TMX map nodes: the reader's description turned into tile layers, with lookups by name and GID.
#include "CCTMXTiledMap.h"

#include "CCTMXSupport.h"
#include "CCCommon.h"
#include "ccMacros.h"

#include <algorithm>

namespace engine2d
{

namespace
{

// Turns a parsed map description into a node with a child layer for each visible layer that can be
// drawn, and answers lookups by name and GID. initWithTMXFile has the file read, takes over the
// map's sizes and collections, then hands each layer description to buildLayer. The helpers here
// settle which single tileset a layer draws from, judging by the GIDs in its cells. A layer that
// fails a check is skipped and the others still load.
unsigned int cellCount(const CCTMXLayerInfo* layerInfo)
{
    return static_cast<unsigned int>(layerInfo->m_tLayerSize.width * layerInfo->m_tLayerSize.height);
}

bool flagged(unsigned int gid)
{
    return (gid & kTMXFlippedBits) != 0;
}

// Whether some cell holds a tile without Tiled's flip and rotation flags.
bool hasPlainCell(const CCTMXLayerInfo* layerInfo)
{
    // The tile array is read without a null check here and in the helpers below, so buildLayer
    // tests m_pTiles before it calls them.
    const unsigned int cells = cellCount(layerInfo);
    for (unsigned int i = 0; i < cells; ++i)
    {
        if (layerInfo->m_pTiles[i] != 0 && !flagged(layerInfo->m_pTiles[i]))
            return true;
    }
    return false;
}

// The GID a cell chooses the layer's tileset with. A flipped or turned cell draws empty, so it counts (by its
// tile, flags aside) only in a layer that has no plain cell; elsewhere it reads as empty.
unsigned int choosingGID(unsigned int gid, bool layerHasPlainCell)
{
    if (!flagged(gid))
        return gid;
    // With a plain cell elsewhere in the layer, a flipped tile 5 counts as 0. In a layer of
    // flipped cells alone it counts as 5, so a tileset can still be chosen.
    return layerHasPlainCell ? 0 : gid & ~kTMXFlippedBits;
}

// The smallest non-empty choosing GID; 0 when there is none.
unsigned int smallestGID(const CCTMXLayerInfo* layerInfo, bool layerHasPlainCell)
{
    const unsigned int cells = cellCount(layerInfo);
    unsigned int smallest = 0;
    for (unsigned int i = 0; i < cells; ++i)
    {
        const unsigned int gid = choosingGID(layerInfo->m_pTiles[i], layerHasPlainCell);
        // Since 0 marks an empty cell, it can also stand for "nothing found yet".
        if (gid != 0 && (smallest == 0 || gid < smallest))
            smallest = gid;
    }
    return smallest;
}

// The last tileset, counting backwards, that covers some non-empty choosing GID.
CCTMXTilesetInfo* tilesetFor(const CCTMXLayerInfo* layerInfo, bool layerHasPlainCell,
                             CCMutableArray<CCTMXTilesetInfo*>* tilesets)
{
    const unsigned int cells = cellCount(layerInfo);
    // This relies on the tilesets standing in ascending order of first GID. With first GIDs 1 and
    // 101 and cells 5 and 120, the second tileset is tried first and 120 selects it.
    for (auto it = tilesets->rbegin(); it != tilesets->rend(); ++it)
    {
        for (unsigned int i = 0; i < cells; ++i)
        {
            const unsigned int gid = choosingGID(layerInfo->m_pTiles[i], layerHasPlainCell);
            // No upper limit is tested: a GID past the tileset's last tile still selects it.
            if (gid != 0 && gid >= (*it)->m_uFirstGid)
                return *it;
        }
    }
    return nullptr;
}

} // namespace

CCTMXTiledMap::CCTMXTiledMap()
    : m_tMapSize(CCSizeZero), m_tTileSize(CCSizeZero), m_nMapOrientation(CCTMXOrientationOrtho),
      m_pObjectGroups(nullptr), m_pProperties(nullptr), m_pTileProperties(nullptr), m_pTMXLayers(nullptr)
{
}

CCTMXTiledMap::~CCTMXTiledMap()
{
    CC_SAFE_RELEASE(m_pProperties);
    CC_SAFE_RELEASE(m_pObjectGroups);
    CC_SAFE_RELEASE(m_pTileProperties);
    CC_SAFE_RELEASE(m_pTMXLayers);
}

CCTMXTiledMap* CCTMXTiledMap::tiledMapWithTMXFile(const char* tmxFile)
{
    CCTMXTiledMap* map = new CCTMXTiledMap();
    return ccAutoreleasedOrNull(map, map->initWithTMXFile(tmxFile));
}

bool CCTMXTiledMap::initWithTMXFile(const char* tmxFile)
{
    // The size starts at zero because the loop below only ever enlarges it.
    setContentSize(CCSizeZero);
    CCTMXMapInfo* mapInfo = tmxFile && *tmxFile ? CCTMXMapInfo::formatWithTMXFile(tmxFile) : nullptr;
    if (!mapInfo)
        return false;
    if (!mapInfo->getTilesets() || mapInfo->getTilesets()->count() == 0)
    {
        CCLogMessage("CCTMXTiledMap: %s has no tileset", tmxFile);
        return false;
    }
    m_tMapSize = mapInfo->getMapSize();
    m_tTileSize = mapInfo->getTileSize();
    m_nMapOrientation = mapInfo->getOrientation();
    // The collections are shared with the map info, not copied. The reference taken here keeps
    // them alive after the info is gone.
    setObjectGroups(mapInfo->getObjectGroups());
    setProperties(mapInfo->getProperties());
    setRetained(m_pTileProperties, mapInfo->getTileProperties());

    // Counts the layers added, not those read, so order and tag have no gaps: if the second of
    // three layers is hidden, the others get 0 and 1.
    int built = 0;
    for (CCTMXLayerInfo* layerInfo : *mapInfo->getLayers())
    {
        if (!layerInfo || !layerInfo->m_bVisible)
            continue;
        CCTMXLayer* layer = buildLayer(layerInfo, mapInfo);
        if (!layer)
            continue;
        addChild(layer, built, built);
        // Made with the first layer that is built, so it stays null for a map without any, and
        // layerNamed has to test for that.
        if (!m_pTMXLayers)
            m_pTMXLayers = new CCMutableDictionary<std::string, CCTMXLayer*>();
        m_pTMXLayers->setObject(layer, layer->getLayerName());
        const CCSize own = getContentSize();
        const CCSize size = layer->getContentSize();
        // Each side grows on its own: layers of 320 x 480 and 640 x 160 give 640 x 480.
        setContentSize(CCSize(std::max(own.width, size.width), std::max(own.height, size.height)));
        ++built;
    }
    // A map whose layers were all skipped still counts as loaded.
    return true;
}

// A layer that would draw from more than one tileset, or has no tiles, gets no node.
CCTMXLayer* CCTMXTiledMap::buildLayer(CCTMXLayerInfo* layerInfo, CCTMXMapInfo* mapInfo)
{
    if (!layerInfo->m_pTiles)
    {
        CCLogMessage("CCTMXTiledMap: layer %s has no tiles", layerInfo->m_sName.c_str());
        return nullptr;
    }
    // Worked out once and passed to both helpers, so they judge the same set of cells.
    const bool plain = hasPlainCell(layerInfo);
    CCTMXTilesetInfo* tileset = tilesetFor(layerInfo, plain, mapInfo->getTilesets());
    if (!tileset)
    {
        CCLogMessage("CCTMXTiledMap: layer %s has only empty cells", layerInfo->m_sName.c_str());
        return nullptr;
    }
    // tilesetFor needs just one matching cell. If the smallest GID lies below that tileset's
    // first, as 5 does below 101, the layer also uses an earlier tileset and is refused.
    if (smallestGID(layerInfo, plain) < tileset->m_uFirstGid)
    {
        CCLogMessage("CCTMXTiledMap: layer %s does not draw from one tileset", layerInfo->m_sName.c_str());
        return nullptr;
    }
    // The reader has named the tileset it found no image for.
    if (tileset->m_sSourceImage.empty())
        return nullptr;
    CCTMXLayer* layer = CCTMXLayer::layerWithTilesetInfo(tileset, layerInfo, mapInfo);
    if (!layer)
    {
        CCLogMessage("CCTMXTiledMap: layer %s cannot load its tileset image", layerInfo->m_sName.c_str());
        return nullptr;
    }
    // From here the layer info's destructor leaves the tile array alone. This comes after the null
    // check because a failed creation must leave the array with the info, which then frees it.
    layerInfo->m_bOwnTiles = false;
    layer->setupTiles();
    return layer;
}

CCTMXLayer* CCTMXTiledMap::layerNamed(const char* layerName)
{
    if (!m_pTMXLayers || !layerName)
        return nullptr;
    return m_pTMXLayers->objectForKey(layerName);
}

CCTMXObjectGroup* CCTMXTiledMap::objectGroupNamed(const char* groupName)
{
    if (!m_pObjectGroups || !groupName)
        return nullptr;
    for (CCTMXObjectGroup* group : *m_pObjectGroups)
    {
        if (group && group->getGroupName() == groupName)
            return group;
    }
    return nullptr;
}

CCString* CCTMXTiledMap::propertyNamed(const char* propertyName)
{
    if (!m_pProperties || !propertyName)
        return nullptr;
    return m_pProperties->objectForKey(propertyName);
}

CCStringToStringDictionary* CCTMXTiledMap::propertiesForGID(int GID)
{
    // The reader's keys are a tileset's first GID plus the tile's id, so a GID is looked up
    // without flip or rotation flags.
    return m_pTileProperties ? m_pTileProperties->objectForKey(GID) : nullptr;
}

void CCTMXTiledMap::setObjectGroups(CCMutableArray<CCTMXObjectGroup*>* pObjectGroups)
{
    setRetained(m_pObjectGroups, pObjectGroups);
}

void CCTMXTiledMap::setProperties(CCStringToStringDictionary* pProperties)
{
    setRetained(m_pProperties, pProperties);
}

} // namespace engine2d

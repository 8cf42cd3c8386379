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

// A cell's GID without Tiled's flip and rotation flags.
unsigned int unflipped(unsigned int gid)
{
    return gid & ~kTMXFlippedBits;
}

// The smallest non-empty GID of the layer, flags aside; 0 when every cell is empty.
unsigned int smallestGID(const CCTMXLayerInfo* layerInfo)
{
    const unsigned int cells =
        static_cast<unsigned int>(layerInfo->m_tLayerSize.width * layerInfo->m_tLayerSize.height);
    unsigned int smallest = 0;
    for (unsigned int i = 0; i < cells; ++i)
    {
        const unsigned int gid = unflipped(layerInfo->m_pTiles[i]);
        if (gid != 0 && (smallest == 0 || gid < smallest))
            smallest = gid;
    }
    return smallest;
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
    setObjectGroups(mapInfo->getObjectGroups());
    setProperties(mapInfo->getProperties());
    setRetained(m_pTileProperties, mapInfo->getTileProperties());

    int built = 0;
    for (CCTMXLayerInfo* layerInfo : *mapInfo->getLayers())
    {
        if (!layerInfo || !layerInfo->m_bVisible)
            continue;
        CCTMXLayer* layer = buildLayer(layerInfo, mapInfo);
        if (!layer)
            continue;
        addChild(layer, built, built);
        if (!m_pTMXLayers)
            m_pTMXLayers = new CCMutableDictionary<std::string, CCTMXLayer*>();
        m_pTMXLayers->setObject(layer, layer->getLayerName());
        const CCSize own = getContentSize();
        const CCSize size = layer->getContentSize();
        setContentSize(CCSize(std::max(own.width, size.width), std::max(own.height, size.height)));
        ++built;
    }
    return true;
}

// The last tileset, counting backwards, that covers some non-empty GID of the layer, flags aside: a layer of
// flipped tiles only is built too, its cells drawn empty.
CCTMXTilesetInfo* CCTMXTiledMap::tilesetForLayer(CCTMXLayerInfo* layerInfo, CCTMXMapInfo* mapInfo)
{
    const unsigned int cells =
        static_cast<unsigned int>(layerInfo->m_tLayerSize.width * layerInfo->m_tLayerSize.height);
    CCMutableArray<CCTMXTilesetInfo*>* tilesets = mapInfo->getTilesets();
    for (auto it = tilesets->rbegin(); it != tilesets->rend(); ++it)
    {
        for (unsigned int i = 0; i < cells; ++i)
        {
            const unsigned int gid = unflipped(layerInfo->m_pTiles[i]);
            if (gid != 0 && gid >= (*it)->m_uFirstGid)
                return *it;
        }
    }
    return nullptr;
}

// A layer that would draw from more than one tileset, or has no tiles, gets no node.
CCTMXLayer* CCTMXTiledMap::buildLayer(CCTMXLayerInfo* layerInfo, CCTMXMapInfo* mapInfo)
{
    if (!layerInfo->m_pTiles)
    {
        CCLogMessage("CCTMXTiledMap: layer %s has no tiles", layerInfo->m_sName.c_str());
        return nullptr;
    }
    CCTMXTilesetInfo* tileset = tilesetForLayer(layerInfo, mapInfo);
    if (!tileset)
    {
        CCLogMessage("CCTMXTiledMap: layer %s has only empty cells", layerInfo->m_sName.c_str());
        return nullptr;
    }
    if (smallestGID(layerInfo) < tileset->m_uFirstGid)
    {
        CCLogMessage("CCTMXTiledMap: layer %s does not draw from one tileset", layerInfo->m_sName.c_str());
        return nullptr;
    }
    CCTMXLayer* layer = CCTMXLayer::layerWithTilesetInfo(tileset, layerInfo, mapInfo);
    if (!layer)
    {
        CCLogMessage("CCTMXTiledMap: layer %s cannot load its tileset image", layerInfo->m_sName.c_str());
        return nullptr;
    }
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

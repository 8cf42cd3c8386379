// The node that shows a TMX map: one tile-layer child per visible layer, object groups and properties.
#ifndef ENGINE2D_CCTMXTILEDMAP_H
#define ENGINE2D_CCTMXTILEDMAP_H

#include "CCNode.h"
#include "CCTMXLayer.h"
#include "CCTMXObjectGroup.h"
#include "CCTMXXMLParser.h"

namespace engine2d
{

// Keeps what outlives the parsing of a map: its sizes, orientation, properties and object groups,
// plus its tile layers by name. A layer info and its map info go through buildLayer to become a
// tile layer, and the named lookups serve callers afterwards. Setters for size and orientation
// only store their value, so layers already built keep their own sizes and quads.
class CCTMXTiledMap : public CCNode
{
  public:
    CCTMXTiledMap();
    ~CCTMXTiledMap() override;

    // Autoreleased, or null when the file cannot be read as a map or names no tileset.
    static CCTMXTiledMap* tiledMapWithTMXFile(const char* tmxFile);
    bool initWithTMXFile(const char* tmxFile);

    CCTMXLayer* layerNamed(const char* layerName);
    CCTMXObjectGroup* objectGroupNamed(const char* groupName);
    CCTMXObjectGroup* groupNamed(const char* groupName) { return objectGroupNamed(groupName); }
    CCString* propertyNamed(const char* propertyName);
    // Layers report GIDs as unsigned, so one with its top bit set, such as 0x80000001, arrives
    // here negative and differs from key 1.
    CCStringToStringDictionary* propertiesForGID(int GID);

    virtual CCMutableArray<CCTMXObjectGroup*>* getObjectGroups() { return m_pObjectGroups; }
    virtual void setObjectGroups(CCMutableArray<CCTMXObjectGroup*>* pObjectGroups);
    virtual CCStringToStringDictionary* getProperties() { return m_pProperties; }
    virtual void setProperties(CCStringToStringDictionary* pProperties);

    const CCSize& getMapSize() const { return m_tMapSize; }
    void setMapSize(const CCSize& size) { m_tMapSize = size; }
    const CCSize& getTileSize() const { return m_tTileSize; }
    void setTileSize(const CCSize& size) { m_tTileSize = size; }
    int getMapOrientation() const { return m_nMapOrientation; }
    void setMapOrientation(int orientation) { m_nMapOrientation = orientation; }

  private:
    // The layer info carries GIDs but no tileset, so the tileset must come from the map info's
    // list.
    CCTMXLayer* buildLayer(CCTMXLayerInfo* layerInfo, CCTMXMapInfo* mapInfo);

    CCSize m_tMapSize;
    CCSize m_tTileSize;
    int m_nMapOrientation;
    CCMutableArray<CCTMXObjectGroup*>* m_pObjectGroups;
    CCStringToStringDictionary* m_pProperties;
    CCTMXTileProperties* m_pTileProperties;
    // One entry per name: layers sharing a name cannot both be found here.
    CCMutableDictionary<std::string, CCTMXLayer*>* m_pTMXLayers;
};

} // namespace engine2d

#endif

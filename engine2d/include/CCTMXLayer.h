// One tile layer of a TMX map: a sprite batch node with one quad per cell that names a tile of one tileset.
#ifndef ENGINE2D_CCTMXLAYER_H
#define ENGINE2D_CCTMXLAYER_H

#include "CCSpriteBatchNode.h"
#include "CCTMXXMLParser.h"

#include <string>

namespace engine2d
{

struct _ccCArray;

// Tile coordinates are whole (x, y) with (0, 0) the top-left cell; cell z = x + width * y is the GID's index,
// the tag of its sprite, and the entry of its quad in the sorted atlas index array.
class CCTMXLayer : public CCSpriteBatchNode
{
  public:
    CCTMXLayer();
    ~CCTMXLayer() override;

    static CCTMXLayer* layerWithTilesetInfo(CCTMXTilesetInfo* tilesetInfo, CCTMXLayerInfo* layerInfo,
                                            CCTMXMapInfo* mapInfo);
    // Takes the layer info's tiles; the caller clears its owns-tiles flag.
    bool initWithTilesetInfo(CCTMXTilesetInfo* tilesetInfo, CCTMXLayerInfo* layerInfo, CCTMXMapInfo* mapInfo);
    // Builds one quad per cell whose GID names a tile of the tileset; once, right after creation. Cells
    // whose GIDs name none (flip flags set, past the last tile) keep their GIDs, draw nothing and are
    // counted in one log line.
    void setupTiles();
    void releaseMap();

    // Outside the layer or its GID array, or after releaseMap: 0, null, or nothing done.
    unsigned int tileGIDAt(const CCPoint& tileCoordinate);
    CCSprite* tileAt(const CCPoint& tileCoordinate);
    // Only 0 or a GID that names a tile of this layer's tileset is taken.
    void setTileGID(unsigned int gid, const CCPoint& tileCoordinate);
    void removeTileAt(const CCPoint& tileCoordinate);
    CCPoint positionAt(const CCPoint& tileCoordinate);
    CCString* propertyNamed(const char* propertyName);

    // Tiles change only through the cell operations: children are refused.
    void addChild(CCNode* pChild, int zOrder, int tag) override;
    using CCSpriteBatchNode::addChild;
    void removeChild(CCNode* pChild, bool bCleanup) override;
    // The batch node's clear takes every quad: every cell is emptied with it.
    void removeAllChildrenWithCleanup(bool bCleanup) override;
    // A tile sprite's quad stands for its cell alone: its children are refused.
    bool acceptsChildrenOf(CCSprite* pSprite) override;
    void draw() override;

    virtual CCTMXTilesetInfo* getTileSet() { return m_pTileSet; }
    virtual void setTileSet(CCTMXTilesetInfo* pTileSet);
    virtual CCStringToStringDictionary* getProperties() { return m_pProperties; }
    virtual void setProperties(CCStringToStringDictionary* pProperties);

    const CCSize& getLayerSize() const { return m_tLayerSize; }
    void setLayerSize(const CCSize& size) { m_tLayerSize = size; }
    const CCSize& getMapTileSize() const { return m_tMapTileSize; }
    void setMapTileSize(const CCSize& size) { m_tMapTileSize = size; }
    unsigned int* getTiles() const { return m_pTiles; }
    // The layer takes the array over (new[], width x height GIDs); the quads are not rebuilt.
    void setTiles(unsigned int* pTiles);
    int getLayerOrientation() const { return m_nLayerOrientation; }
    void setLayerOrientation(int orientation) { m_nLayerOrientation = orientation; }
    const std::string& getLayerName() const { return m_sLayerName; }
    void setLayerName(const char* name) { m_sLayerName = name ? name : ""; }
    _ccCArray* getAtlasIndexArray() const { return m_pAtlasIndexArray; }

  private:
    bool cellOf(const CCPoint& tileCoordinate, unsigned int* z) const;
    CCPoint calculateLayerOffset(const CCPoint& offset) const;
    // Where a cell's tile is drawn: its cell's position moved by its tileset's tile offset.
    CCPoint tilePositionAt(const CCPoint& pos);
    int vertexZForPos(const CCPoint& pos) const;
    CCSprite* prepareTile(CCSprite* tile, unsigned int gid, const CCPoint& pos);
    CCSprite* reusedTileWithGID(unsigned int gid, const CCPoint& pos);
    void appendTile(unsigned int gid, const CCPoint& pos);
    void insertTile(unsigned int gid, const CCPoint& pos, unsigned int z);
    void updateTile(unsigned int gid, const CCPoint& pos, unsigned int z, unsigned int index);
    bool atlasIndexForExistantZ(unsigned int z, unsigned int* index) const;
    unsigned int atlasIndexForNewZ(unsigned int z) const;
    CCSprite* childTagged(unsigned int z);
    void shiftChildIndices(unsigned int from, int by);
    void parseVertexZProperties();

    CCSize m_tLayerSize;
    CCSize m_tMapTileSize;
    unsigned int* m_pTiles;
    unsigned int m_uTileCount; // cells of m_pTiles; the layer size may be set to another
    CCTMXTilesetInfo* m_pTileSet;
    int m_nLayerOrientation;
    CCStringToStringDictionary* m_pProperties;
    std::string m_sLayerName;
    unsigned char m_cOpacity;
    unsigned int m_uMinGID;
    unsigned int m_uMaxGID;
    int m_nVertexZvalue;
    bool m_bUseAutomaticVertexZ;
    float m_fAlphaFuncValue;
    CCSprite* m_pReusedTile;
    _ccCArray* m_pAtlasIndexArray;
};

} // namespace engine2d

#endif

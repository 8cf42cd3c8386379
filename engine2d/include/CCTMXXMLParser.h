// The TMX map reader and the descriptions it fills: map, tilesets, tile layers, object groups, properties.
#ifndef ENGINE2D_CCTMXXMLPARSER_H
#define ENGINE2D_CCTMXXMLPARSER_H

#include "CCGeometry.h"
#include "CCMutableArray.h"
#include "CCMutableDictionary.h"
#include "CCSAXParser.h"
#include "CCTMXObjectGroup.h"

#include <map>
#include <string>
#include <vector>

namespace engine2d
{

enum CCTMXOrientation
{
    CCTMXOrientationOrtho = 0,
    CCTMXOrientationHex = 1,
    CCTMXOrientationIso = 2,
};

// Bits of the layer attributes: how the current "data" element is encoded.
enum
{
    TMXLayerAttribNone = 1 << 0,
    TMXLayerAttribBase64 = 1 << 1,
    TMXLayerAttribGzip = 1 << 2,
};

// Which object a "property" element belongs to.
enum
{
    TMXPropertyNone,
    TMXPropertyMap,
    TMXPropertyLayer,
    TMXPropertyObjectGroup,
    TMXPropertyObject,
    TMXPropertyTile,
};

// Map and layer sides are whole numbers up to this many tiles, and a layer has at most kTMXMaxCells cells
// (its GIDs fit the inflate cap).
const float kTMXMaxSide = 65536.0f;
const unsigned long long kTMXMaxCells = 16u * 1024u * 1024u;

typedef CCMutableDictionary<int, CCStringToStringDictionary*> CCTMXTileProperties;

// The editor's flip and rotation flags in a GID's top three bits. GIDs are kept whole; the flags are not
// read, so a GID that carries them names no tile.
const unsigned int kTMXFlippedBits = 0xE0000000u;

class CCTMXTilesetInfo : public CCObject
{
  public:
    CCTMXTilesetInfo();

    // The pixel rectangle of a GID's tile in the tileset image; (0, 0, 0, 0), logged, when not one tile fits
    // across the image.
    CCRect rectForGID(unsigned int gid);

    // The number of whole tiles in the image (0 until a tile layer has set the image size), and whether a
    // GID names one of them.
    unsigned int tileCount() const;
    bool holdsGID(unsigned int gid) const;

    std::string m_sName;
    unsigned int m_uFirstGid;
    CCSize m_tTileSize;
    unsigned int m_uSpacing;
    unsigned int m_uMargin;
    std::string m_sSourceImage; // full path
    CCSize m_tImageSize;        // pixels; set by the tile layer from its texture
    CCPoint m_tTileOffset; // Tiled's "tileoffset": pixels right and down its tiles are drawn from their cells
};

class CCTMXLayerInfo : public CCObject
{
  public:
    CCTMXLayerInfo();
    ~CCTMXLayerInfo() override;

    virtual CCStringToStringDictionary* getProperties() { return m_pProperties; }
    virtual void setProperties(CCStringToStringDictionary* pProperties);

    std::string m_sName;
    CCSize m_tLayerSize;
    unsigned int* m_pTiles; // width x height GIDs, row 0 first; new[]
    bool m_bVisible;
    unsigned char m_cOpacity;
    bool m_bOwnTiles;
    unsigned int m_uMinGID;
    unsigned int m_uMaxGID;
    CCPoint m_tOffset;         // tiles
    CCPoint m_tOffsetInPixels; // Tiled's "offsetx"/"offsety", its groups' included: right and down

  protected:
    CCStringToStringDictionary* m_pProperties;
};

class CCTMXMapInfo : public CCObject, public CCSAXDelegator
{
  public:
    CCTMXMapInfo();
    ~CCTMXMapInfo() override;

    // Autoreleased, or null when the file cannot be read as a map.
    static CCTMXMapInfo* formatWithTMXFile(const char* tmxFile);
    bool initWithTMXFile(const char* tmxFile);
    // Also reads external tileset files into this same description.
    bool parseXMLFile(const char* xmlFilename);

    virtual CCMutableArray<CCTMXLayerInfo*>* getLayers() { return m_pLayers; }
    virtual void setLayers(CCMutableArray<CCTMXLayerInfo*>* pLayers);
    virtual CCMutableArray<CCTMXTilesetInfo*>* getTilesets() { return m_pTilesets; }
    virtual void setTilesets(CCMutableArray<CCTMXTilesetInfo*>* pTilesets);
    virtual CCMutableArray<CCTMXObjectGroup*>* getObjectGroups() { return m_pObjectGroups; }
    virtual void setObjectGroups(CCMutableArray<CCTMXObjectGroup*>* pObjectGroups);
    virtual CCStringToStringDictionary* getProperties() { return m_pProperties; }
    virtual void setProperties(CCStringToStringDictionary* pProperties);

    void startElement(void* ctx, const char* name, const char** atts) override;
    void endElement(void* ctx, const char* name) override;
    void textHandler(void* ctx, const char* s, int len) override;

    CCTMXTileProperties* getTileProperties() { return m_pTileProperties; }
    void setTileProperties(CCTMXTileProperties* pTileProperties);

    int getOrientation() const { return m_nOrientation; }
    void setOrientation(int orientation) { m_nOrientation = orientation; }
    const CCSize& getMapSize() const { return m_tMapSize; }
    void setMapSize(const CCSize& size) { m_tMapSize = size; }
    const CCSize& getTileSize() const { return m_tTileSize; }
    void setTileSize(const CCSize& size) { m_tTileSize = size; }
    int getParentElement() const { return m_nParentElement; }
    void setParentElement(int element) { m_nParentElement = element; }
    unsigned int getParentGID() const { return m_uParentGID; }
    void setParentGID(unsigned int gid) { m_uParentGID = gid; }
    int getLayerAttribs() const { return m_nLayerAttribs; }
    void setLayerAttribs(int attribs) { m_nLayerAttribs = attribs; }
    bool getStoringCharacters() const { return m_bStoringCharacters; }
    void setStoringCharacters(bool storing) { m_bStoringCharacters = storing; }
    const std::string& getTMXFileName() const { return m_sTMXFileName; }
    void setTMXFileName(const char* fileName) { m_sTMXFileName = fileName ? fileName : ""; }
    const std::string& getCurrentString() const { return m_sCurrentString; }
    void setCurrentString(const char* text) { m_sCurrentString = text ? text : ""; }

  private:
    typedef std::map<std::string, std::string> Attributes;
    typedef void (CCTMXMapInfo::*ElementStart)(const Attributes&);
    // What the group layers around an element give the layers inside, composed.
    struct Group
    {
        bool visible;
        double opacity;
        CCPoint offset; // pixels right and down
    };

    void startMap(const Attributes& attributes);
    void startTileset(const Attributes& attributes);
    void startTile(const Attributes& attributes);
    void startLayer(const Attributes& attributes);
    void startObjectGroup(const Attributes& attributes);
    void startImage(const Attributes& attributes);
    void startImageLayer(const Attributes& attributes);
    void startTileOffset(const Attributes& attributes);
    void startGroup(const Attributes& attributes);
    const Group& enclosingGroup() const;
    std::string tilesetImagePath(const std::string& source) const;
    void startData(const Attributes& attributes);
    void startObject(const Attributes& attributes);
    void startProperty(const Attributes& attributes);
    void endPropertyText();
    void logUnreadMapAttributes(const Attributes& attributes);
    void endData();
    void endTileset();
    CCStringToStringDictionary* propertyTarget();
    bool readSides(const Attributes& attributes, CCSize& size);

    int m_nOrientation;
    CCSize m_tMapSize;
    CCSize m_tTileSize;
    CCMutableArray<CCTMXLayerInfo*>* m_pLayers;
    CCMutableArray<CCTMXTilesetInfo*>* m_pTilesets;
    CCMutableArray<CCTMXObjectGroup*>* m_pObjectGroups;
    int m_nParentElement;
    unsigned int m_uParentGID;
    int m_nLayerAttribs;
    bool m_bStoringCharacters;
    CCStringToStringDictionary* m_pProperties;
    std::string m_sTMXFileName;
    std::string m_sCurrentString;
    CCTMXTileProperties* m_pTileProperties;
    std::string m_sTilesetFileName; // full path of the external tileset file being read, else empty
    std::string m_sTilesetFirstGid; // the map's "firstgid" for that file, which the file itself lacks
    bool m_bMalformed;              // a map or layer size that is not whole or out of bounds
    bool m_bInfinite;               // the map keeps its layers in chunks, which are not read
    bool m_bInTileset;              // inside a "tileset" element, whose "image" is its own
    bool m_bInTile;                 // inside one of its "tile" elements, whose "image" is the tile's
    bool m_bPropertyText;           // the current "property" takes its value from its text
    std::string m_sPropertyName;    // ... under this name
    std::vector<Group> m_groups;    // the open group layers, innermost last
};

} // namespace engine2d

#endif

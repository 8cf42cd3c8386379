// Hand-written rows of the tile-map script bindings: texts are read no further than they reach, no GID
// array or TGA image gets a second owner, and no address a script gives is kept.
#ifndef ENGINE2D_CCTILEMAPS_SCRIPT_H
#define ENGINE2D_CCTILEMAPS_SCRIPT_H

#include <algorithm>

#include "CCCommon.h"
#include "CCTMXLayer.h"
#include "CCTMXObjectGroup.h"
#include "CCTMXTiledMap.h"
#include "CCTMXXMLParser.h"
#include "CCTileMapAtlas.h"
#include "CCTextureAtlas.h"
#include "ScriptApiSupport.h"
#include "ccCreation.h"
#include "cocoa/CCMutableArray_script.h"

// The names the script API writes without the namespace.
using engine2d::CCSAXDelegator;
using engine2d::sImageTGA;

// Dictionary types that scripts can hold and hand back but not open (type names only).
template <class K, class V> class CCDictionary;

namespace engine2d_script
{

typedef CCDictionary<int, CCStringToStringDictionary*> ScriptTileProperties;
typedef CCDictionary<std::string, engine2d::CCString*> ScriptTilePropertiesOfGID;

// A single text cannot carry name and value pairs: every element starts without attributes, and the
// argument comes back unchanged.
inline const char* mapInfoStartElement(engine2d::CCTMXMapInfo* self, void* ctx, const char* name,
                                       const char* atts)
{
    const char* none[] = {nullptr};
    self->startElement(ctx, name, none);
    return atts;
}

inline void mapInfoTextHandler(engine2d::CCTMXMapInfo* self, void* ctx, const char* text, int len)
{
    self->textHandler(ctx, text, textLengthWithin(text, len));
}

inline ScriptTileProperties* mapInfoGetTileProperties(engine2d::CCTMXMapInfo* self)
{
    return reinterpret_cast<ScriptTileProperties*>(self->getTileProperties());
}

// Only values that getTileProperties gave reach here (no script can make one).
inline void mapInfoSetTileProperties(engine2d::CCTMXMapInfo* self, ScriptTileProperties* pTileProperties)
{
    self->setTileProperties(reinterpret_cast<engine2d::CCTMXTileProperties*>(pTileProperties));
}

inline ScriptTilePropertiesOfGID* mapPropertiesForGID(engine2d::CCTMXTiledMap* self, int GID)
{
    return reinterpret_cast<ScriptTilePropertiesOfGID*>(self->propertiesForGID(GID));
}

// The layer keeps a copy of the description's GIDs, so each has its own array (a second layer made from
// the same description, or the description outliving the layer, frees nothing twice). A layer that was
// already made is not made again over its tiles.
inline bool layerInitWithTilesetInfo(engine2d::CCTMXLayer* self, engine2d::CCTMXTilesetInfo* tileset,
                                     engine2d::CCTMXLayerInfo* layerInfo, engine2d::CCTMXMapInfo* mapInfo)
{
    if (self->getTextureAtlas() || !layerInfo)
        return false;
    unsigned int* const own = layerInfo->m_pTiles;
    unsigned int* copy = nullptr;
    if (own)
    {
        const size_t cells = static_cast<size_t>(layerInfo->m_tLayerSize.width) *
                             static_cast<size_t>(layerInfo->m_tLayerSize.height);
        copy = new unsigned int[cells ? cells : 1]();
        std::copy(own, own + cells, copy);
    }
    layerInfo->m_pTiles = copy;
    const bool bInitialised = self->initWithTilesetInfo(tileset, layerInfo, mapInfo);
    layerInfo->m_pTiles = own;
    if (!bInitialised)
        delete[] copy;
    return bInitialised;
}

inline engine2d::CCTMXLayer* layerWithTilesetInfo(engine2d::CCTMXTilesetInfo* tileset,
                                                  engine2d::CCTMXLayerInfo* layerInfo,
                                                  engine2d::CCTMXMapInfo* mapInfo)
{
    engine2d::CCTMXLayer* pLayer = new engine2d::CCTMXLayer();
    return engine2d::ccAutoreleasedOrNull(pLayer,
                                          layerInitWithTilesetInfo(pLayer, tileset, layerInfo, mapInfo));
}

// The quads are made once: a layer that already holds some keeps them.
inline void layerSetupTiles(engine2d::CCTMXLayer* self)
{
    engine2d::CCTextureAtlas* pAtlas = self->getTextureAtlas();
    if (pAtlas && pAtlas->getTotalQuads() == 0)
        self->setupTiles();
}

inline void* layerGetTiles(engine2d::CCTMXLayer* self)
{
    return self->getTiles();
}

// A number is no GID array of the layer's size: the layer keeps its own.
inline unsigned int layerSetTiles(engine2d::CCTMXLayer*, unsigned int tiles)
{
    return tiles;
}

// The atlas owns one image: only the one it holds is taken (which changes nothing).
inline void tileMapAtlasSetTGAInfo(engine2d::CCTileMapAtlas* self, sImageTGA* pTGAInfo)
{
    if (pTGAInfo != self->getTGAInfo())
        engine2d::CCLogMessage("CCTileMapAtlas::setTGAInfo: only the atlas's own image is taken");
}

} // namespace engine2d_script

#endif

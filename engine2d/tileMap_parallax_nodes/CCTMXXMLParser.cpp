// The TMX map reader: SAX events of a map file (and of its external tilesets) into description objects.
#include "CCTMXXMLParser.h"

#include "CCTMXSupport.h"
#include "CCCommon.h"
#include "CCFileUtils.h"
#include "CCPointExtension.h"
#include "ccMacros.h"
#include "support/base64.h"
#include "ZipUtils.h"

#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine2d
{

namespace
{

// Reads a TMX map into description objects for its layers, tilesets, object groups and properties.
// initWithTMXFile creates the collections and runs a SAX parser, whose events arrive at
// startElement, textHandler and endElement. Nested elements fill in the last object of the
// matching collection, so document order matters, and m_nParentElement tells where a property
// belongs. Layer data gathers in m_sCurrentString and is decoded at its end tag. An external
// tileset is parsed by a nested run on this same object, sharing all its state.
const std::string& attribute(const std::map<std::string, std::string>& attributes, const char* name)
{
    // Static, so the returned reference stays valid after the call. A reference to a found value
    // lives as long as the attribute map does.
    static const std::string absent;
    auto it = attributes.find(name);
    return it == attributes.end() ? absent : it->second;
}

bool hasAttribute(const std::map<std::string, std::string>& attributes, const char* name)
{
    // Needed where an absent attribute must be told from an empty one, since attribute() returns
    // an empty string for both.
    return attributes.find(name) != attributes.end();
}

// atoi without its undefined overflow: out-of-range values are clamped.
int readInt(const std::string& text)
{
    // strtoll itself stops at the long long limits, so even a very long number reaches the clamp
    // intact: "3000000000" gives 2147483647. Text without leading digits gives 0.
    long long value = strtoll(text.c_str(), nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    return value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

float readFloat(const std::string& text)
{
    return static_cast<float>(atof(text.c_str()));
}

// Truncation toward zero, clamped to the int range (NaN gives 0).
long long truncated(double value)
{
    // NaN is the one value that differs from itself. It must be caught first, because it would
    // fail both comparisons below and reach the cast, which is undefined for it.
    if (!(value == value))
        return 0;
    if (value >= INT_MAX)
        return INT_MAX;
    return value <= INT_MIN ? INT_MIN : static_cast<long long>(value);
}

std::string decimal(long long value)
{
    char text[32];
    snprintf(text, sizeof(text), "%lld", value);
    return text;
}

// Tiles across one side of a tileset image (a fraction when the last one does not fit).
float tilesAlong(float imageSide, float tileSide, unsigned int margin, unsigned int spacing)
{
    const float step = tileSide + static_cast<float>(spacing);
    // A row of n tiles has n - 1 gaps, so one spacing is added back. A 136 pixel side with tiles
    // of 32, margin 1 and spacing 2 gives (136 - 2 + 2) / 34 = 4.
    return step > 0.0f ? (imageSide - 2.0f * margin + spacing) / step : 0.0f;
}

// Tiled writes a layer's or group's offset in pixels as "offsetx"/"offsety"; older files give "x"/"y" in
// tiles.
bool hasPixelOffset(const std::map<std::string, std::string>& attributes)
{
    return hasAttribute(attributes, "offsetx") || hasAttribute(attributes, "offsety");
}

CCPoint pixelOffset(const std::map<std::string, std::string>& attributes)
{
    // If just one of the two is present, the other reads as 0.
    return CCPoint(readFloat(attribute(attributes, "offsetx")), readFloat(attribute(attributes, "offsety")));
}

CCPoint tileOffset(const std::map<std::string, std::string>& attributes)
{
    return CCPoint(readFloat(attribute(attributes, "x")), readFloat(attribute(attributes, "y")));
}

// A layer's or group's "opacity", 1 when absent.
double opacityOf(const std::map<std::string, std::string>& attributes)
{
    const std::string& opacity = attribute(attributes, "opacity");
    // Empty text is tested first because atof would turn it into 0 and make the layer fully
    // transparent.
    return opacity.empty() ? 1.0 : atof(opacity.c_str());
}

void storeString(CCStringToStringDictionary* dictionary, const std::string& key, const std::string& value)
{
    CCString* text = new CCString(value.c_str());
    dictionary->setObject(text, key);
    // The dictionary keeps its own reference, so the one from new is given up here.
    text->release();
}

} // namespace

CCTMXTilesetInfo::CCTMXTilesetInfo()
    : m_uFirstGid(0), m_tTileSize(CCSizeZero), m_uSpacing(0), m_uMargin(0), m_tImageSize(CCSizeZero),
      m_tTileOffset(CCPointZero)
{
}

// Tiles are counted from the first GID, left to right and then down. The GID must be at least
// m_uFirstGid and carry no flags, or the unsigned subtraction gives a meaningless index.
CCRect CCTMXTilesetInfo::rectForGID(unsigned int gid)
{
    const float step = m_tTileSize.width + static_cast<float>(m_uSpacing);
    const float across = tilesAlong(m_tImageSize.width, m_tTileSize.width, m_uMargin, m_uSpacing);
    // Written as a negation so that NaN is refused too. Below 1 the column count would be 0, and
    // the division and remainder further down would divide by zero.
    if (!(across >= 1.0f))
    {
        CCLogMessage("CCTMXTilesetInfo::rectForGID: no tile fits across the image of tileset %s",
                     m_sName.c_str());
        return CCRectZero;
    }
    // The limit is tested before the cast, which is undefined for a float that does not fit.
    const unsigned int columns = across >= 4294967295.0f ? 0xffffffffu : static_cast<unsigned int>(across);
    // With first GID 1 and 4 columns, GID 7 has index 6: column 2, row 1. Tiles of 32 with margin
    // 1 and spacing 2 then put it at x = 2 * 34 + 1 = 69, y = 1 * 34 + 1 = 35.
    const unsigned int index = gid - m_uFirstGid;
    CCRect rect;
    rect.size = m_tTileSize;
    rect.origin.x = static_cast<float>(index % columns) * step + m_uMargin;
    rect.origin.y =
        static_cast<float>(index / columns) * (m_tTileSize.height + static_cast<float>(m_uSpacing)) +
        m_uMargin;
    return rect;
}

unsigned int CCTMXTilesetInfo::tileCount() const
{
    const float across = tilesAlong(m_tImageSize.width, m_tTileSize.width, m_uMargin, m_uSpacing);
    const float down = tilesAlong(m_tImageSize.height, m_tTileSize.height, m_uMargin, m_uSpacing);
    if (!(across >= 1.0f && down >= 1.0f))
        return 0;
    // Each side is rounded down before multiplying, as a cut-off tile does not count: a 100 x 70
    // image with tiles of 32 holds 3 * 2 = 6. In double the product cannot wrap as an integer
    // would.
    const double count = std::floor(static_cast<double>(across)) * std::floor(static_cast<double>(down));
    return count >= 4294967295.0 ? 0xffffffffu : static_cast<unsigned int>(count);
}

bool CCTMXTilesetInfo::holdsGID(unsigned int gid) const
{
    // The order matters: gid >= m_uFirstGid keeps the subtraction after it from wrapping. With
    // first GID 101 and 6 tiles, GIDs 101 to 106 pass.
    return (gid & kTMXFlippedBits) == 0 && gid >= m_uFirstGid && gid - m_uFirstGid < tileCount();
}

CCTMXLayerInfo::CCTMXLayerInfo()
    : m_tLayerSize(CCSizeZero), m_pTiles(nullptr), m_bVisible(true), m_cOpacity(255), m_bOwnTiles(true),
      m_uMinGID(100000), m_uMaxGID(0), m_tOffset(CCPointZero), m_tOffsetInPixels(CCPointZero),
      m_pProperties(new CCStringToStringDictionary())
{
}

CCTMXLayerInfo::~CCTMXLayerInfo()
{
    CC_SAFE_RELEASE(m_pProperties);
    // Once a layer node has taken the tiles over, CCTMXTiledMap clears the flag, and deleting them
    // here would pull them from under that node.
    if (m_bOwnTiles)
        CC_SAFE_DELETE_ARRAY(m_pTiles);
}

void CCTMXLayerInfo::setProperties(CCStringToStringDictionary* pProperties)
{
    setRetained(m_pProperties, pProperties);
}

// The collections stay null until initWithTMXFile makes them, which is why the element handlers
// test them before use.
CCTMXMapInfo::CCTMXMapInfo()
    : m_nOrientation(CCTMXOrientationOrtho), m_tMapSize(CCSizeZero), m_tTileSize(CCSizeZero),
      m_pLayers(nullptr), m_pTilesets(nullptr), m_pObjectGroups(nullptr), m_nParentElement(TMXPropertyNone),
      m_uParentGID(0), m_nLayerAttribs(0), m_bStoringCharacters(false), m_pProperties(nullptr),
      m_pTileProperties(nullptr), m_bMalformed(false), m_bInfinite(false), m_bInTileset(false),
      m_bInTile(false), m_bPropertyText(false)
{
}

CCTMXMapInfo::~CCTMXMapInfo()
{
    CC_SAFE_RELEASE(m_pTilesets);
    CC_SAFE_RELEASE(m_pLayers);
    CC_SAFE_RELEASE(m_pProperties);
    CC_SAFE_RELEASE(m_pTileProperties);
    CC_SAFE_RELEASE(m_pObjectGroups);
}

CCTMXMapInfo* CCTMXMapInfo::formatWithTMXFile(const char* tmxFile)
{
    CCTMXMapInfo* info = new CCTMXMapInfo();
    return ccAutoreleasedOrNull(info, info->initWithTMXFile(tmxFile));
}

bool CCTMXMapInfo::initWithTMXFile(const char* tmxFile)
{
    if (!tmxFile || !*tmxFile)
        return false;
    m_pTilesets = new CCMutableArray<CCTMXTilesetInfo*>();
    m_pLayers = new CCMutableArray<CCTMXLayerInfo*>();
    m_pObjectGroups = new CCMutableArray<CCTMXObjectGroup*>();
    m_pProperties = new CCStringToStringDictionary();
    m_pTileProperties = new CCTMXTileProperties();
    // The resolved path is also the base from which tileset files and images named in the map are
    // found.
    m_sTMXFileName = CCFileUtils::resolveBundlePath(tmxFile);
    m_sCurrentString = "";
    m_bStoringCharacters = false;
    m_nLayerAttribs = TMXLayerAttribNone;
    m_nParentElement = TMXPropertyNone;
    m_bMalformed = false;
    m_bInfinite = false;
    m_bPropertyText = false;
    m_bInTileset = false;
    m_bInTile = false;
    m_groups.clear();
    // Handlers cannot stop the parser, so they record a bad size in m_bMalformed. A file that is
    // well-formed XML can therefore still be refused here.
    return parseXMLFile(m_sTMXFileName.c_str()) && !m_bMalformed;
}

// Runs once for the map and again, from inside startTileset, for each external tileset file. Every
// run has its own parser, but the events all reach this object.
bool CCTMXMapInfo::parseXMLFile(const char* xmlFilename)
{
    if (!xmlFilename)
        return false;
    CCSAXParser parser;
    if (!parser.init("UTF-8"))
        return false;
    parser.setDelegator(this);
    return parser.parse(xmlFilename);
}

void CCTMXMapInfo::setLayers(CCMutableArray<CCTMXLayerInfo*>* pLayers)
{
    setRetained(m_pLayers, pLayers);
}

void CCTMXMapInfo::setTilesets(CCMutableArray<CCTMXTilesetInfo*>* pTilesets)
{
    setRetained(m_pTilesets, pTilesets);
}

void CCTMXMapInfo::setObjectGroups(CCMutableArray<CCTMXObjectGroup*>* pObjectGroups)
{
    setRetained(m_pObjectGroups, pObjectGroups);
}

void CCTMXMapInfo::setProperties(CCStringToStringDictionary* pProperties)
{
    setRetained(m_pProperties, pProperties);
}

void CCTMXMapInfo::setTileProperties(CCTMXTileProperties* pTileProperties)
{
    setRetained(m_pTileProperties, pTileProperties);
}

void CCTMXMapInfo::startElement(void* /*ctx*/, const char* name, const char** atts)
{
    // Built on the first call and shared by all readers. An element that is not listed is ignored,
    // though its children are still looked up.
    static const std::map<std::string, ElementStart> starts = {
        {"map", &CCTMXMapInfo::startMap},
        {"tileset", &CCTMXMapInfo::startTileset},
        {"tile", &CCTMXMapInfo::startTile},
        {"layer", &CCTMXMapInfo::startLayer},
        {"objectgroup", &CCTMXMapInfo::startObjectGroup},
        {"image", &CCTMXMapInfo::startImage},
        {"imagelayer", &CCTMXMapInfo::startImageLayer},
        {"tileoffset", &CCTMXMapInfo::startTileOffset},
        {"group", &CCTMXMapInfo::startGroup},
        {"data", &CCTMXMapInfo::startData},
        {"object", &CCTMXMapInfo::startObject},
        {"property", &CCTMXMapInfo::startProperty},
    };
    if (!name)
        return;
    auto start = starts.find(name);
    if (start == starts.end())
        return;
    Attributes attributes;
    // Names and values alternate and a null ends the list, so a null list simply gives no
    // attributes.
    for (const char** pair = atts; pair && pair[0] && pair[1]; pair += 2)
        attributes.insert(std::make_pair(pair[0], pair[1]));
    (this->*(start->second))(attributes);
}

// Sides are whole tile counts within bounds; anything else marks the file malformed.
bool CCTMXMapInfo::readSides(const Attributes& attributes, CCSize& size)
{
    const float width = readFloat(attribute(attributes, "width"));
    const float height = readFloat(attribute(attributes, "height"));
    for (float side : {width, height})
    {
        // The negated test also refuses NaN. "2.5" and "-1" fail, while an absent side reads as 0
        // and passes.
        if (!(side >= 0.0f && side <= kTMXMaxSide && std::floor(side) == side))
        {
            CCLogMessage("CCTMXMapInfo: size %s x %s is not a whole number of tiles within bounds",
                         attribute(attributes, "width").c_str(), attribute(attributes, "height").c_str());
            m_bMalformed = true;
            return false;
        }
    }
    // Written only when both sides pass, so after a failure the caller's size keeps its earlier
    // value.
    size = CCSize(width, height);
    return true;
}

void CCTMXMapInfo::startMap(const Attributes& attributes)
{
    // Without the attribute the orientation keeps the orthogonal value set by the constructor.
    const std::string& orientation = attribute(attributes, "orientation");
    if (orientation == "orthogonal")
        m_nOrientation = CCTMXOrientationOrtho;
    else if (orientation == "isometric")
        m_nOrientation = CCTMXOrientationIso;
    else if (orientation == "hexagonal")
        m_nOrientation = CCTMXOrientationHex;
    else if (!orientation.empty())
        CCLogMessage("CCTMXMapInfo: %s: orientation=\"%s\" is not read: the map is laid out as orthogonal",
                     m_sTMXFileName.c_str(), orientation.c_str());
    readSides(attributes, m_tMapSize);
    // Object groups and objects use the tile size to turn tile units into pixels, so the map
    // element has to come before them.
    m_tTileSize =
        CCSize(readFloat(attribute(attributes, "tilewidth")), readFloat(attribute(attributes, "tileheight")));
    m_nParentElement = TMXPropertyMap;
    logUnreadMapAttributes(attributes);
}

// Hexagonal layers are laid out with their odd columns staggered; an infinite map keeps its layers in
// chunks.
void CCTMXMapInfo::logUnreadMapAttributes(const Attributes& attributes)
{
    const char* file = m_sTMXFileName.c_str();
    if (m_nOrientation == CCTMXOrientationHex)
    {
        if (attribute(attributes, "staggeraxis") == "y")
            CCLogMessage("CCTMXMapInfo: %s: staggeraxis=\"y\" is not read: the hexagonal map's staggered "
                         "rows are laid out as staggered columns",
                         file);
        if (attribute(attributes, "staggerindex") == "even")
            CCLogMessage("CCTMXMapInfo: %s: staggerindex=\"even\" is not read: the hexagonal map is laid "
                         "out with its odd columns staggered",
                         file);
    }
    // startData looks at this flag and then collects no text, so the layers of such a map stay
    // without tiles.
    m_bInfinite = attribute(attributes, "infinite") == "1";
    if (m_bInfinite)
        CCLogMessage("CCTMXMapInfo: %s: infinite=\"1\" is not read: the layers of an infinite map, kept in "
                     "chunks, have no tiles",
                     file);
}

// Handles two forms: a tag with a "source" starts a nested parse of that file, and a tag without
// one describes the tileset itself. The nested run comes back to this method with the second form.
void CCTMXMapInfo::startTileset(const Attributes& attributes)
{
    const std::string& source = attribute(attributes, "source");
    if (!source.empty())
    {
        // A tileset file that names another (or itself) is not followed further.
        if (!m_sTilesetFileName.empty())
        {
            CCLogMessage("CCTMXMapInfo: nested tileset file %s ignored", source.c_str());
            return;
        }
        const std::string path = CCFileUtils::pathRelativeToFile(source.c_str(), m_sTMXFileName.c_str());
        if (path.empty())
            return;
        // Both members must be set before the nested parse: the inner call takes its first GID
        // from one, and tilesetImagePath resolves the image against the other.
        m_sTilesetFileName = path;
        m_sTilesetFirstGid = attribute(attributes, "firstgid");
        // The result is not used, so a tileset file that cannot be read does not by itself fail
        // the map.
        parseXMLFile(path.c_str());
        // A name left here would make the map's next external tileset look nested and be ignored.
        m_sTilesetFileName.clear();
        return;
    }
    if (!m_pTilesets)
        return;
    m_bInTileset = true;
    CCTMXTilesetInfo* tileset = new CCTMXTilesetInfo();
    tileset->m_sName = attribute(attributes, "name");
    // The editor writes an external file's first GID only in the map that names the file.
    const std::string& firstGid = attribute(attributes, "firstgid");
    // If the map says firstgid="101" and the tileset file has none, 101 is used. A value in the
    // file itself takes precedence.
    const bool fromMap = firstGid.empty() && !m_sTilesetFileName.empty();
    tileset->m_uFirstGid = static_cast<unsigned int>(readInt(fromMap ? m_sTilesetFirstGid : firstGid));
    tileset->m_uSpacing = static_cast<unsigned int>(readInt(attribute(attributes, "spacing")));
    tileset->m_uMargin = static_cast<unsigned int>(readInt(attribute(attributes, "margin")));
    tileset->m_tTileSize =
        CCSize(readFloat(attribute(attributes, "tilewidth")), readFloat(attribute(attributes, "tileheight")));
    // Added before its child elements arrive, because they find their tileset as the last one in
    // the array.
    m_pTilesets->addObject(tileset);
    tileset->release();
}

void CCTMXMapInfo::startTile(const Attributes& attributes)
{
    CCTMXTilesetInfo* tileset = m_pTilesets ? m_pTilesets->getLastObject() : nullptr;
    if (!tileset || !m_pTileProperties)
        return;
    // With first GID 101, the tile with id 4 becomes 105. The value is kept because propertyTarget
    // uses it as the key for the properties that follow.
    m_uParentGID = tileset->m_uFirstGid + static_cast<unsigned int>(readInt(attribute(attributes, "id")));
    CCStringToStringDictionary* properties = new CCStringToStringDictionary();
    // Stored while still empty and filled by later property elements, so a listed tile without
    // properties has an empty dictionary, not a missing one.
    m_pTileProperties->setObject(properties, static_cast<int>(m_uParentGID));
    properties->release();
    m_nParentElement = TMXPropertyTile;
    // Keeps startImage from taking a single tile's image for the image of the whole tileset.
    m_bInTile = m_bInTileset;
}

void CCTMXMapInfo::startLayer(const Attributes& attributes)
{
    if (!m_pLayers)
        return;
    CCTMXLayerInfo* layer = new CCTMXLayerInfo();
    layer->m_sName = attribute(attributes, "name");
    // The sides are multiplied only after readSides has accepted them, and in 64 bits, so neither
    // the casts nor the product can overflow.
    if (readSides(attributes, layer->m_tLayerSize) &&
        static_cast<unsigned long long>(layer->m_tLayerSize.width) *
                static_cast<unsigned long long>(layer->m_tLayerSize.height) >
            kTMXMaxCells)
    {
        CCLogMessage("CCTMXMapInfo: layer %s has too many cells", layer->m_sName.c_str());
        // The load will fail, but the layer is still added below, so the elements inside it do not
        // alter the previous layer.
        m_bMalformed = true;
    }
    const Group& group = enclosingGroup();
    // An absent "visible" reads as empty text, which differs from "0" and so means visible. A
    // hidden group hides the layer whatever its own value.
    layer->m_bVisible = group.visible && attribute(attributes, "visible") != "0";
    const double opacity = group.opacity * opacityOf(attributes);
    // A layer at 0.5 inside a group at 0.5 gets 0.25 * 255 = 63.75, cut to 63.
    layer->m_cOpacity = static_cast<unsigned char>(truncated(opacity * 255.0) & 0xff);
    if (hasPixelOffset(attributes))
        layer->m_tOffsetInPixels = pixelOffset(attributes);
    else
        layer->m_tOffset = tileOffset(attributes);
    // Group offsets are in pixels, so they join the pixel part, while an offset in tiles stays
    // apart in m_tOffset.
    layer->m_tOffsetInPixels = ccpAdd(layer->m_tOffsetInPixels, group.offset);
    m_pLayers->addObject(layer);
    layer->release();
    m_nParentElement = TMXPropertyLayer;
}

void CCTMXMapInfo::startObjectGroup(const Attributes& attributes)
{
    if (!m_pObjectGroups)
        return;
    CCTMXObjectGroup* group = new CCTMXObjectGroup();
    group->setGroupName(attribute(attributes, "name").c_str());
    const CCPoint tiles = tileOffset(attributes);
    // Unlike a layer, a group keeps one offset in pixels, so the older form is converted here:
    // x="2" with tiles 32 wide gives 64.
    const CCPoint own = hasPixelOffset(attributes)
                            ? pixelOffset(attributes)
                            : CCPoint(tiles.x * m_tTileSize.width, tiles.y * m_tTileSize.height);
    group->setPositionOffset(ccpAdd(own, enclosingGroup().offset));
    m_pObjectGroups->addObject(group);
    group->release();
    m_nParentElement = TMXPropertyObjectGroup;
}

// Only an image inside a tileset is the tileset's; an image layer's is not drawn, nor is one tile's image of
// a collection.
void CCTMXMapInfo::startImage(const Attributes& attributes)
{
    CCTMXTilesetInfo* tileset = m_pTilesets ? m_pTilesets->getLastObject() : nullptr;
    if (!tileset || !m_bInTileset || m_bInTile)
        return;
    // The path also serves as a mark: left empty, it makes endTileset report the tileset and
    // CCTMXTiledMap skip its layers.
    tileset->m_sSourceImage = tilesetImagePath(attribute(attributes, "source"));
    const std::string& colourKey = attribute(attributes, "trans");
    if (!colourKey.empty())
        CCLogMessage("CCTMXMapInfo: tileset %s: trans=\"%s\" is not read: the colour key of %s is drawn as a "
                     "colour",
                     tileset->m_sName.c_str(), colourKey.c_str(), tileset->m_sSourceImage.c_str());
}

// A collection of images (one per tile) gives its tileset no image: its cells draw nothing.
void CCTMXMapInfo::endTileset()
{
    // The map's own tag for an external tileset ends here as well. The nested run has cleared
    // m_bInTileset by then, so the message is not logged a second time.
    CCTMXTilesetInfo* tileset = m_pTilesets ? m_pTilesets->getLastObject() : nullptr;
    if (m_bInTileset && tileset && tileset->m_sSourceImage.empty())
        CCLogMessage("CCTMXMapInfo: tileset %s has no image of its own (a collection of images is not read): "
                     "its cells draw nothing",
                     tileset->m_sName.c_str());
    m_bInTileset = false;
    m_bInTile = false;
}

void CCTMXMapInfo::startImageLayer(const Attributes& attributes)
{
    CCLogMessage("CCTMXMapInfo: %s: image layer %s is not drawn", m_sTMXFileName.c_str(),
                 attribute(attributes, "name").c_str());
}

// Tiled's offset of a tileset's tiles from their cells, in pixels right and down.
void CCTMXMapInfo::startTileOffset(const Attributes& attributes)
{
    CCTMXTilesetInfo* tileset = m_pTilesets ? m_pTilesets->getLastObject() : nullptr;
    // tileOffset() serves here just to read "x" and "y"; the numbers are pixels, not tiles.
    if (tileset)
        tileset->m_tTileOffset = tileOffset(attributes);
}

// A group layer hides, fades and moves the layers it holds; nested groups compose. Its own properties are
// not kept.
void CCTMXMapInfo::startGroup(const Attributes& attributes)
{
    // This may refer to the vector's last entry. The new entry is complete before push_back can
    // move the storage, but outer must not be used after that.
    const Group& outer = enclosingGroup();
    m_groups.push_back({outer.visible && attribute(attributes, "visible") != "0",
                        outer.opacity * opacityOf(attributes),
                        ccpAdd(outer.offset, pixelOffset(attributes))});
    // With no parent element, propertyTarget returns null and the group's properties are dropped
    // instead of landing on the layer before it.
    m_nParentElement = TMXPropertyNone;
}

const CCTMXMapInfo::Group& CCTMXMapInfo::enclosingGroup() const
{
    // Neutral values, so a layer outside any group goes through the same sums and products
    // unchanged.
    static const Group none = {true, 1.0, CCPointZero};
    return m_groups.empty() ? none : m_groups.back();
}

// An external tileset names its image relative to its own file; an image that is only beside the map (the
// old rule) is still found there.
std::string CCTMXMapInfo::tilesetImagePath(const std::string& source) const
{
    const auto relativeTo = [&source](const std::string& file)
    { return std::string(CCFileUtils::pathRelativeToFile(source.c_str(), file.c_str())); };
    const auto exists = [](const std::string& path)
    { return !path.empty() && access(path.c_str(), F_OK) == 0; };
    // For a tileset written in the map itself there is one candidate, returned without checking
    // that the file exists.
    if (m_sTilesetFileName.empty())
        return relativeTo(m_sTMXFileName);
    const std::string besideFile = relativeTo(m_sTilesetFileName);
    if (exists(besideFile))
        return besideFile;
    const std::string besideMap = relativeTo(m_sTMXFileName);
    // If neither file exists, the path beside the tileset file is returned, so the tileset is not
    // mistaken for one without an image.
    return exists(besideMap) ? besideMap : besideFile;
}

// Every "data" element starts afresh, so one undecodable layer leaves the next untouched.
void CCTMXMapInfo::startData(const Attributes& attributes)
{
    m_sCurrentString.clear();
    m_nLayerAttribs = TMXLayerAttribNone;
    m_bStoringCharacters = false;
    // Leaving here keeps the base64 flag unset, and endElement then does not call endData.
    if (!m_pLayers || !m_pLayers->getLastObject() || m_bInfinite)
        return;
    const std::string& encoding = attribute(attributes, "encoding");
    const std::string& compression = attribute(attributes, "compression");
    const bool compressed = compression == "gzip" || compression == "zlib";
    // Accepts base64 that is plain, gzip or zlib. Other data, such as encoding="csv", is reported
    // and the layer stays without tiles.
    if (encoding != "base64" || !(compression.empty() || compressed))
    {
        CCLogMessage("CCTMXMapInfo: layer data encoded as \"%s\", compressed as \"%s\" is not read",
                     encoding.c_str(), compression.c_str());
        return;
    }
    m_nLayerAttribs |= TMXLayerAttribBase64;
    m_bStoringCharacters = true;
    // One flag stands for both compressions, because endData inflates them through the same call.
    if (compressed)
        m_nLayerAttribs |= TMXLayerAttribGzip;
}

void CCTMXMapInfo::startObject(const Attributes& attributes)
{
    CCTMXObjectGroup* group = m_pObjectGroups ? m_pObjectGroups->getLastObject() : nullptr;
    if (!group || !group->getObjects())
        return;
    const CCPoint& offset = group->getPositionOffset();
    CCStringToStringDictionary* object = new CCStringToStringDictionary();
    storeString(object, "name", attribute(attributes, "name"));
    storeString(object, "type", attribute(attributes, "type"));
    // The sum is made in long long, so two values at the int limits cannot overflow it.
    storeString(object, "x", decimal(readInt(attribute(attributes, "x")) + truncated(offset.x)));
    // The editor's y runs down from the top; the engine's runs up to the object's lower edge. The editor's y
    // is the top of a rectangle but the lower edge of a tile object (one with a "gid").
    const long long mapHeight = truncated(m_tMapSize.height * m_tTileSize.height);
    const int height = hasAttribute(attributes, "gid") ? 0 : readInt(attribute(attributes, "height"));
    // On a map 10 tiles of 32 high, 320 pixels, a rectangle at y 64 with height 32 is stored at
    // 320 - 64 - 32 = 224. A tile object at the same y is stored at 256.
    storeString(object, "y",
                decimal(mapHeight - truncated(offset.y) - readInt(attribute(attributes, "y")) - height));
    storeString(object, "width", attribute(attributes, "width"));
    storeString(object, "height", attribute(attributes, "height"));
    group->getObjects()->addObject(object);
    object->release();
    m_nParentElement = TMXPropertyObject;
}

// Finds the dictionary of the element now open. Both ways of storing a property call it, and on
// null the property is dropped.
CCStringToStringDictionary* CCTMXMapInfo::propertyTarget()
{
    switch (m_nParentElement)
    {
    case TMXPropertyMap:
        return m_pProperties;
    case TMXPropertyLayer:
    {
        CCTMXLayerInfo* layer = m_pLayers ? m_pLayers->getLastObject() : nullptr;
        return layer ? layer->getProperties() : nullptr;
    }
    case TMXPropertyObjectGroup:
    {
        CCTMXObjectGroup* group = m_pObjectGroups ? m_pObjectGroups->getLastObject() : nullptr;
        return group ? group->getProperties() : nullptr;
    }
    case TMXPropertyObject:
    {
        CCTMXObjectGroup* group = m_pObjectGroups ? m_pObjectGroups->getLastObject() : nullptr;
        return group && group->getObjects() ? group->getObjects()->getLastObject() : nullptr;
    }
    case TMXPropertyTile:
        // The key is cast just as startTile cast it when storing, so both agree.
        return m_pTileProperties ? m_pTileProperties->objectForKey(static_cast<int>(m_uParentGID)) : nullptr;
    default:
        return nullptr;
    }
}

// Tiled writes a string of several lines as the element's text, without "value".
void CCTMXMapInfo::startProperty(const Attributes& attributes)
{
    const std::string& type = attribute(attributes, "type");
    // A property of another type without a "value" does not wait for text: it is stored at once
    // with an empty string.
    if (!hasAttribute(attributes, "value") && (type.empty() || type == "string"))
    {
        m_bPropertyText = true;
        // The text arrives in later events, when these attributes are gone, so the name is kept
        // until endPropertyText.
        m_sPropertyName = attribute(attributes, "name");
        m_sCurrentString.clear();
        m_bStoringCharacters = true;
        return;
    }
    CCStringToStringDictionary* target = propertyTarget();
    if (target)
        storeString(target, attribute(attributes, "name"), attribute(attributes, "value"));
}

void CCTMXMapInfo::endPropertyText()
{
    m_bPropertyText = false;
    m_bStoringCharacters = false;
    // The target is looked up only now. That works because property elements do not change
    // m_nParentElement.
    CCStringToStringDictionary* target = propertyTarget();
    if (target)
        storeString(target, m_sPropertyName, m_sCurrentString);
    m_sCurrentString.clear();
}

void CCTMXMapInfo::endElement(void* /*ctx*/, const char* name)
{
    if (!name)
        return;
    const std::string element(name);
    if (element == "data")
    {
        // The flag is set only when startData accepted the encoding, so refused data never reaches
        // the decoder.
        if (m_nLayerAttribs & TMXLayerAttribBase64)
            endData();
    }
    else if (element == "property")
    {
        // A property with a "value" was already stored by its start tag and needs nothing here.
        if (m_bPropertyText)
            endPropertyText();
    }
    else if (element == "tileset")
        endTileset();
    else if (element == "tile")
        m_bInTile = false;
    else if (element == "group")
    {
        // Brings back the outer group's visibility, opacity and offset for the layers that follow.
        if (!m_groups.empty())
            m_groups.pop_back();
        m_nParentElement = TMXPropertyNone;
    }
    else if (element == "map" || element == "layer" || element == "objectgroup" || element == "object")
        m_nParentElement = TMXPropertyNone;
}

// The GIDs must fill the layer exactly: a shorter or longer array leaves the layer without tiles.
void CCTMXMapInfo::endData()
{
    // Stops the collecting first, so that every early return below leaves it off.
    m_bStoringCharacters = false;
    CCTMXLayerInfo* layer = m_pLayers ? m_pLayers->getLastObject() : nullptr;
    unsigned char* decoded = nullptr;
    // The buffer belongs to this method from here on, and each way out has to delete it.
    unsigned int length = base64DecodeAlloc(reinterpret_cast<const unsigned char*>(m_sCurrentString.data()),
                                            static_cast<unsigned int>(m_sCurrentString.size()), &decoded);
    if (!decoded || !layer)
    {
        delete[] decoded;
        return;
    }
    if (m_nLayerAttribs & TMXLayerAttribGzip)
    {
        unsigned char* inflated = nullptr;
        const int inflatedLength = ccInflateMemory(decoded, length, &inflated);
        // The compressed bytes are no longer needed whether or not inflating worked, so they are
        // freed before the check, and the early return has nothing left to delete.
        delete[] decoded;
        if (!inflated)
        {
            CCLogMessage("CCTMXMapInfo: the data of layer %s does not inflate", layer->m_sName.c_str());
            return;
        }
        decoded = inflated;
        length = static_cast<unsigned int>(inflatedLength);
    }
    const unsigned long long cells = static_cast<unsigned long long>(layer->m_tLayerSize.width) *
                                     static_cast<unsigned long long>(layer->m_tLayerSize.height);
    // A 10 x 10 layer needs exactly 400 bytes. The loop below trusts this check: with fewer it
    // would read past the end of the buffer.
    if (m_bMalformed || cells == 0 || static_cast<unsigned long long>(length) != cells * 4u)
    {
        CCLogMessage("CCTMXMapInfo: layer %s has %u bytes of data for %llu cells", layer->m_sName.c_str(),
                     length, cells);
        delete[] decoded;
        return;
    }
    unsigned int* tiles = new unsigned int[cells];
    for (unsigned long long i = 0; i < cells; ++i)
    {
        const unsigned char* bytes = decoded + 4 * i;
        // Puts the bytes together lowest first, whatever the machine's own byte order: 5, 1, 0, 0
        // gives 5 + 256 = 261. The top byte is made unsigned before the shift, as a large one
        // would overflow an int.
        tiles[i] =
            bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<unsigned int>(bytes[3]) << 24);
    }
    delete[] decoded;
    // A second data element in the same layer replaces the first one's tiles, and the old array is
    // freed only while the layer info owns it.
    if (layer->m_bOwnTiles)
        delete[] layer->m_pTiles;
    layer->m_pTiles = tiles;
    layer->m_bOwnTiles = true;
    m_sCurrentString.clear();
}

void CCTMXMapInfo::textHandler(void* /*ctx*/, const char* s, int len)
{
    // A parser may deliver one text in several pieces, so they are appended. The length is passed
    // along because SAX text need not end in a zero byte.
    if (m_bStoringCharacters && s && len > 0)
        m_sCurrentString.append(s, static_cast<size_t>(len));
}

} // namespace engine2d

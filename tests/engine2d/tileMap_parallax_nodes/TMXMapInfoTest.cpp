// The TMX reader: map, layer, tileset and object attributes, every layer encoding, and damaged files.
#include <gtest/gtest.h>

#include "CCAutoreleasePool.h"
#include "CCFileUtils.h"
#include "CCTMXXMLParser.h"
#include "ReaderTestFiles.h"
#include "TempDir.h"
#include "TmxFixtures.h"

#include <cstdlib>

namespace engine2d
{
namespace
{

using namespace tmxfixture;

// The variable gives the call a place to run: setenv executes during static initialization, before
// gtest starts a test. The last argument, 1, replaces a value already in the environment.
const int kQuietBoxes = setenv("ENGINE_NO_MESSAGE_BOX", "1", 1);

// Tests write TMX text into a temporary directory, parse it from there, and look at the parsed
// tree directly. No node, texture or window takes part, so image files need not exist unless a
// test is about finding them.
class TMXMapInfoTest : public ::testing::Test
{
  protected:
    // The pool pushed here lasts until TearDown pops it, so autoreleased results stay valid
    // through the test body without a retain, including layers and groups reached through them.
    void SetUp() override { CCPoolManager::getInstance()->push(); }
    void TearDown() override { CCPoolManager::getInstance()->pop(); }

    // The text goes through a real file because image and tileset names are resolved against the
    // map's own path. A name with a directory, such as "maps/desert.tmx", moves that base. The
    // result is null when the file is rejected, so callers check it first.
    CCTMXMapInfo* read(const std::string& text, const std::string& name = "map.tmx")
    {
        // The string that owns the characters lives until the end of the full expression, which is
        // long enough for the parse.
        return CCTMXMapInfo::formatWithTMXFile(m_dir.writeFile(name, text).c_str());
    }
    // Wraps the body in a 2 x 2 orthogonal map whose tileset starts at GID 1. Layers in the body
    // state their own sizes, so a 3 x 2 or 1 x 1 layer is fine here.
    CCTMXMapInfo* readBody(const std::string& body)
    {
        return read(map("orthogonal", 2, 2, 32, 32, tileset("t", 1, 32, 32, "t.png") + body));
    }
    // Copies the raw GIDs out so that they compare as vectors. A layer whose data was dropped
    // gives an empty vector, which keeps the failure an ordinary mismatch instead of a read
    // through null.
    static std::vector<uint32_t> tilesOf(CCTMXLayerInfo* layer)
    {
        if (!layer->m_pTiles)
            return {};
        // The layer size is kept in floating point, so the cell count is converted once, after the
        // product: 3 x 2 gives 6.
        const size_t cells = static_cast<size_t>(layer->m_tLayerSize.width * layer->m_tLayerSize.height);
        return std::vector<uint32_t>(layer->m_pTiles, layer->m_pTiles + cells);
    }
    // "(none)" stands for a missing dictionary or key, so a test can tell a value that is absent
    // from one that is present and empty.
    static std::string text(CCStringToStringDictionary* dictionary, const char* key)
    {
        CCString* value = dictionary ? dictionary->objectForKey(key) : nullptr;
        return value ? value->m_sString : "(none)";
    }

    // Expected paths are built with pathOf on the same directory, so no test depends on where it
    // lies.
    testing::TempDir m_dir;
};

TEST_F(TMXMapInfoTest, MapAttributes)
{
    CCTMXMapInfo* info = read(map("isometric", 10, 8, 64, 32, tileset("t", 1, 64, 32, "t.png")));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getOrientation(), CCTMXOrientationIso);
    EXPECT_EQ(info->getMapSize().width, 10);
    EXPECT_EQ(info->getMapSize().height, 8);
    EXPECT_EQ(info->getTileSize().width, 64);
    EXPECT_EQ(info->getTileSize().height, 32);
    EXPECT_EQ(info->getTMXFileName(), m_dir.pathOf("map.tmx"));
    ASSERT_EQ(info->getTilesets()->count(), 1u);
    // The image is stored as a full path: the bare "t.png" of the file is joined to the directory
    // of map.tmx.
    EXPECT_EQ(info->getTilesets()->getObjectAtIndex(0)->m_sSourceImage, m_dir.pathOf("t.png"));
    EXPECT_EQ(info->getLayerAttribs(), TMXLayerAttribNone);

    EXPECT_EQ(read(map("hexagonal", 1, 1, 8, 8, ""))->getOrientation(), CCTMXOrientationHex);
    // An orientation without a layout of its own still gives a map, which falls back to
    // orthogonal.
    EXPECT_EQ(read(map("staggered", 1, 1, 8, 8, ""))->getOrientation(), CCTMXOrientationOrtho);
}

TEST_F(TMXMapInfoTest, LayerVisibilityAndOpacity)
{
    // Opacity is scaled to 0..255 and cut, not rounded: 0.5 * 255 = 127.5 becomes 127. For
    // visibility, the text "0" hides the layer, while the word "false" leaves it visible.
    const struct
    {
        const char* attributes;
        bool visible;
        int opacity;
    } cases[] = {
        {"", true, 255},
        {" visible=\"0\"", false, 255},
        {" visible=\"false\"", true, 255},
        {" opacity=\"1\"", true, 255},
        {" opacity=\"0.5\"", true, 127},
        {" opacity=\"0\"", true, 0},
        {" opacity=\"1e30\"", true, 255}, // clamped before the low 8 bits are taken
    };
    for (const auto& c : cases)
    {
        // The attributes are pasted into the opening layer tag, which is why each non-empty case
        // starts with a space.
        CCTMXMapInfo* info = readBody(layer("l", 1, 1, tmxfixture::data({1}), c.attributes));
        ASSERT_NE(info, nullptr) << c.attributes;
        CCTMXLayerInfo* layerInfo = info->getLayers()->getObjectAtIndex(0);
        EXPECT_EQ(layerInfo->m_bVisible, c.visible) << c.attributes;
        EXPECT_EQ(layerInfo->m_cOpacity, c.opacity) << c.attributes;
    }
}

TEST_F(TMXMapInfoTest, ObjectsPropertiesAndTileProperties)
{
    // The layer fixture puts its last argument inside the opening tag and then writes the closing
    // ">". Starting the argument with ">" and leaving the final ">" off "</properties" therefore
    // slips a properties element into the layer and keeps the XML well formed.
    const std::string body =
        "<properties><property name=\"music\" value=\"a.ogg\"/></properties>\n"
        "<tileset name=\"s\" firstgid=\"5\" tilewidth=\"32\" tileheight=\"32\"><image source=\"s.png\"/>"
        "<tile id=\"3\"><properties><property name=\"solid\" value=\"1\"/></properties></tile>"
        "<property name=\"late\" value=\"tile\"/></tileset>\n" +
        layer("ground", 1, 1, tmxfixture::data({5}),
              "><properties><property name=\"k\" value=\"first\"/><property name=\"k\" value=\"second\"/>"
              "</properties") +
        "<objectgroup name=\"things\"><property name=\"g\" value=\"v\"/>"
        "<object name=\"door\" x=\"16\" y=\"32\" width=\"32\" height=\"32\">"
        "<properties><property name=\"locked\" value=\"yes\"/></properties></object>"
        "<object name=\"door\" x=\"0\" y=\"0\"/></objectgroup>\n"
        "<objectgroup name=\"shifted\" x=\"1\" y=\"2\"/>\n";
    CCTMXMapInfo* info = read(map("orthogonal", 10, 10, 32, 32, body));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(text(info->getProperties(), "music"), "a.ogg");
    // Tile properties are keyed by GID, not by the id in the file: first GID 5 plus tile id 3
    // gives 8.
    EXPECT_EQ(text(info->getTileProperties()->objectForKey(8), "solid"), "1");
    EXPECT_EQ(text(info->getTileProperties()->objectForKey(8), "late"), "tile")
        << "the parent stays the tile after it closes";
    // With two properties of one name, the earlier value is kept.
    EXPECT_EQ(text(info->getLayers()->getObjectAtIndex(0)->getProperties(), "k"), "first");

    CCTMXObjectGroup* group = info->getObjectGroups()->getObjectAtIndex(0);
    EXPECT_EQ(group->getGroupName(), "things");
    // A property placed straight in the group, with no properties element around it, still goes to
    // the group.
    EXPECT_EQ(group->propertyNamed("g")->m_sString, "v");
    // An object is one dictionary that holds its attributes and its custom properties side by
    // side, so "x" and "locked" are looked up the same way.
    CCStringToStringDictionary* door = group->objectNamed("door");
    ASSERT_EQ(door, group->getObjects()->getObjectAtIndex(0)) << "the first of two with one name";
    EXPECT_EQ(text(door, "x"), "16");
    // The file counts y down from the top to the object's upper edge, the engine up from the
    // bottom to its lower edge: 10 * 32 - 32 - 32 = 256.
    EXPECT_EQ(text(door, "y"), "256");
    EXPECT_EQ(text(door, "width"), "32");
    // An attribute the file leaves out is stored as an empty string, so the lookup finds a value
    // and not "(none)".
    EXPECT_EQ(text(door, "type"), "");
    EXPECT_EQ(text(door, "locked"), "yes");
    EXPECT_EQ(group->objectNamed("window"), nullptr);

    CCTMXObjectGroup* shifted = info->getObjectGroups()->getObjectAtIndex(1);
    // The group's x and y are in tiles and become pixels by the tile size: 1 * 32 and 2 * 32. The
    // vertical offset keeps the file's sign here.
    EXPECT_EQ(shifted->getPositionOffset().x, 32);
    EXPECT_EQ(shifted->getPositionOffset().y, 64);
}

// Tiled writes offsets in pixels, right and down, and places a tile object (one with a gid) by its lower
// edge: chest and door come out where Tiled shows them, counted up from the map's bottom (256).
TEST_F(TMXMapInfoTest, TiledPixelOffsetsAndTileObjects)
{
    // The two layers use the two ways to state an offset, pixels in "Moved" and tiles in "Old".
    // The group between them goes to a separate list, so "Old" is still layer 1.
    const std::string body =
        tiled::embedded(tiled::sampleSheet(), 1) +
        tiled::layer(1, "Moved", 1, 1, {1}, " offsetx=\"16\" offsety=\"8\"") +
        " <objectgroup id=\"2\" name=\"Things\" offsetx=\"16\" offsety=\"8\">\n"
        "  <object id=\"1\" name=\"chest\" type=\"loot\" gid=\"3\" x=\"32\" y=\"128\" width=\"32\" "
        "height=\"32\"/>\n"
        "  <object id=\"2\" name=\"door\" x=\"64\" y=\"32\" width=\"32\" height=\"64\"/>\n"
        " </objectgroup>\n" +
        layer("Old", 1, 1, tmxfixture::data({1}), " x=\"1\" y=\"2\"");
    CCTMXMapInfo* info = read(tiled::map(8, 8, 32, 32, body, 3));
    ASSERT_NE(info, nullptr);
    CCTMXLayerInfo* moved = info->getLayers()->getObjectAtIndex(0);
    EXPECT_EQ(moved->m_tOffsetInPixels.x, 16);
    EXPECT_EQ(moved->m_tOffsetInPixels.y, 8);
    // The pixel and tile offsets are separate fields. The one the file does not use stays zero, so
    // the two never add up for one layer here.
    EXPECT_EQ(moved->m_tOffset.x, 0);
    CCTMXLayerInfo* old = info->getLayers()->getObjectAtIndex(1);
    EXPECT_EQ(old->m_tOffset.x, 1) << "without offsetx/offsety, x and y in tiles";
    EXPECT_EQ(old->m_tOffset.y, 2);
    EXPECT_EQ(old->m_tOffsetInPixels.x, 0);

    CCTMXObjectGroup* group = info->getObjectGroups()->getObjectAtIndex(0);
    EXPECT_EQ(group->getPositionOffset().x, 16);
    EXPECT_EQ(group->getPositionOffset().y, 8);
    EXPECT_EQ(text(group->objectNamed("chest"), "x"), "48");
    // With a gid, y already names the lower edge, so the height is not taken off: 256 - (128 + 8)
    // = 120.
    EXPECT_EQ(text(group->objectNamed("chest"), "y"), "120");
    EXPECT_EQ(text(group->objectNamed("chest"), "height"), "32");
    EXPECT_EQ(text(group->objectNamed("door"), "x"), "80");
    // Without a gid, y names the upper edge and the height is taken off too: 256 - (32 + 8) - 64 =
    // 152. The group's 8 pixels down lower both objects.
    EXPECT_EQ(text(group->objectNamed("door"), "y"), "152");
}

// Tiled writes a string of several lines as the property's text, any other value as "value".
TEST_F(TMXMapInfoTest, MultiLinePropertiesAreTheElementsText)
{
    // "intro" and "says" have no value attribute, so their text is the value. "blank" has an empty
    // value attribute, which must count as a value.
    const std::string body = " <properties>\n"
                             "  <property name=\"intro\">Welcome to the caves.\n"
                             "Mind the &lt;bats&gt;.</property>\n"
                             "  <property name=\"level\" type=\"int\" value=\"3\"/>\n"
                             "  <property name=\"blank\" value=\"\"/>\n"
                             " </properties>\n" +
                             tiled::embedded(tiled::sampleSheet(), 1) +
                             " <objectgroup id=\"2\" name=\"Signs\">\n"
                             "  <object id=\"1\" name=\"sign\" x=\"0\" y=\"0\" width=\"16\" height=\"16\">\n"
                             "   <properties>\n"
                             "    <property name=\"says\">Keep\n"
                             "out</property>\n"
                             "   </properties>\n"
                             "  </object>\n"
                             " </objectgroup>\n";
    CCTMXMapInfo* info = read(tiled::map(1, 1, 16, 16, body, 3));
    ASSERT_NE(info, nullptr);
    // The line break survives and the entities arrive decoded, so &lt;bats&gt; reads as <bats>.
    EXPECT_EQ(text(info->getProperties(), "intro"), "Welcome to the caves.\nMind the <bats>.");
    EXPECT_EQ(text(info->getProperties(), "level"), "3");
    EXPECT_EQ(text(info->getProperties(), "blank"), "");
    CCTMXObjectGroup* group = info->getObjectGroups()->getObjectAtIndex(0);
    // Element text must reach the same parent as a value attribute would, here the object that is
    // open and not the map.
    EXPECT_EQ(text(group->objectNamed("sign"), "says"), "Keep\nout");
}

// What the client does not lay out or draw gets one line each, naming the attribute.
TEST_F(TMXMapInfoTest, UnreadLayoutAttributesAreLogged)
{
    const std::vector<uint32_t> gids(256, 1);
    const std::string plain = tiled::layer(1, "Ground", 16, 16, gids);
    // An infinite map nests its cell data in chunk elements. The payload is valid, so the missing
    // tiles come from the chunk form and not from damaged bytes.
    const std::string chunked = " <layer id=\"1\" name=\"Ground\" width=\"16\" height=\"16\">\n"
                                "  <data encoding=\"base64\" compression=\"zlib\">\n"
                                "   <chunk x=\"0\" y=\"0\" width=\"16\" height=\"16\">\n    " +
                                base64(testbytes::deflateBytes(gidBytes(gids))) +
                                "\n   </chunk>\n  </data>\n </layer>\n";
    tiled::Tileset keyed = tiled::sampleSheet();
    keyed.trans = "ff00ff";
    const std::string path = m_dir.pathOf("map.tmx");
    const std::string prefix = "Engine2d: CCTMXMapInfo: " + path + ": ";
    // Each case pairs a layout, a tileset and a layer with the exact log text. The first expects
    // silence, because odd staggered columns are the hexagonal form that is laid out.
    const struct
    {
        tiled::Layout layout;
        tiled::Tileset tileset;
        std::string ground;
        std::string lines;
    } cases[] = {
        {{"hexagonal", "0", "hexsidelength=\"8\" staggeraxis=\"x\" staggerindex=\"odd\""},
         tiled::sampleSheet(),
         plain,
         ""},
        {{"hexagonal", "0", "hexsidelength=\"8\" staggeraxis=\"y\" staggerindex=\"odd\""},
         tiled::sampleSheet(),
         plain,
         prefix + "staggeraxis=\"y\" is not read: the hexagonal map's staggered rows are laid out as "
                  "staggered columns\n"},
        {{"hexagonal", "0", "hexsidelength=\"8\" staggeraxis=\"x\" staggerindex=\"even\""},
         tiled::sampleSheet(),
         plain,
         prefix + "staggerindex=\"even\" is not read: the hexagonal map is laid out with its odd columns "
                  "staggered\n"},
        {{},
         keyed,
         plain,
         "Engine2d: CCTMXMapInfo: tileset sheet: trans=\"ff00ff\" is not read: the colour key of " +
             m_dir.pathOf("sheet.png") + " is drawn as a colour\n"},
        {{"staggered", "0", "staggeraxis=\"y\" staggerindex=\"odd\""},
         tiled::sampleSheet(),
         plain,
         prefix + "orientation=\"staggered\" is not read: the map is laid out as orthogonal\n"},
        {{"orthogonal", "1", ""},
         tiled::sampleSheet(),
         chunked,
         prefix + "infinite=\"1\" is not read: the layers of an infinite map, kept in chunks, have no "
                  "tiles\n"},
    };
    for (const auto& c : cases)
    {
        // The capture has to exist before the map is read, and a fresh one in each round keeps the
        // lines of one case out of the next.
        readertest::LogCapture log;
        CCTMXMapInfo* info =
            read(tiled::map(16, 16, 16, 16, tiled::embedded(c.tileset, 1) + c.ground, 2, c.layout));
        const std::string lines = log.text();
        ASSERT_NE(info, nullptr) << c.lines;
        // The whole text is compared, so a repeated or additional line fails as well as a missing
        // one.
        EXPECT_EQ(lines, c.lines);
        const bool infinite = c.layout.infinite == "1";
        // The unread attributes cost a map no tiles, apart from the chunked one, whose layer is
        // still listed but empty.
        EXPECT_EQ(tilesOf(info->getLayers()->getObjectAtIndex(0)).empty(), infinite) << c.lines;
    }
}

TEST_F(TMXMapInfoTest, EveryEncodingDecodesTheSameGIDs)
{
    // 0x80000003 has the top bit set. It checks that the four bytes of a GID are joined unsigned
    // and that the flag is not stripped while reading.
    const std::vector<uint32_t> gids = {1, 2, 0, 0x80000003u, 4, 5};
    for (Encoding encoding : {Encoding::Base64, Encoding::Gzip, Encoding::Zlib})
    {
        CCTMXMapInfo* info = readBody(layer("l", 3, 2, tmxfixture::data(gids, encoding)));
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(tilesOf(info->getLayers()->getObjectAtIndex(0)), gids) << static_cast<int>(encoding);
    }
}

// Each damaged layer keeps no tiles, and the layer after it is read as if it were the first.
TEST_F(TMXMapInfoTest, DamagedLayerDataLeavesOnlyThatLayerWithoutTiles)
{
    const std::string good = layer("good", 2, 2, tmxfixture::data({1, 2, 3, 4}));
    // For 2 x 2 cells the data must be 4 * 4 = 16 bytes: "short" has 12 and "long" 20. "gzip"
    // holds plain bytes under a compression label, and "csv" and "bzip" name forms that are not
    // decoded.
    const std::string damaged[] = {
        layer("short", 2, 2, "<data encoding=\"base64\">" + base64(gidBytes({1, 2, 3})) + "</data>"),
        layer("long", 2, 2, tmxfixture::data({1, 2, 3, 4, 5})),
        layer("gzip", 2, 2,
              "<data encoding=\"base64\" compression=\"gzip\">" + base64(gidBytes({1, 2, 3, 4})) + "</data>"),
        layer("csv", 2, 2, "<data encoding=\"csv\">1,2,3,4</data>"),
        layer("bzip", 2, 2, "<data encoding=\"base64\" compression=\"bzip2\">AAAA</data>"),
        layer("empty", 2, 2, "<data encoding=\"base64\"></data>"),
    };
    for (const std::string& bad : damaged)
    {
        // The damaged layer comes first, so an encoding or compression flag left over from it
        // would spoil the good layer behind it.
        CCTMXMapInfo* info = readBody(bad + good);
        ASSERT_NE(info, nullptr) << bad;
        EXPECT_EQ(info->getLayers()->getObjectAtIndex(0)->m_pTiles, nullptr) << bad;
        EXPECT_EQ(tilesOf(info->getLayers()->getObjectAtIndex(1)), (std::vector<uint32_t>{1, 2, 3, 4}))
            << bad;
    }
    // The same carry-over is checked after a layer that decodes properly: the gzip flag must not
    // stick to the uncompressed layer that follows.
    CCTMXMapInfo* info =
        readBody(layer("zipped", 2, 2, tmxfixture::data({1, 2, 3, 4}, Encoding::Gzip)) + good);
    EXPECT_EQ(tilesOf(info->getLayers()->getObjectAtIndex(1)), (std::vector<uint32_t>{1, 2, 3, 4}))
        << "a plain layer after a gzip layer";
}

TEST_F(TMXMapInfoTest, SizesMustBeWholeAndBounded)
{
    // In order: a fraction, a negative, a side that is too long, a value that is not a number, and
    // two sides that pass alone but multiply to 67108864 cells.
    const char* sizes[][2] = {{"2.5", "2"}, {"-1", "2"}, {"2", "100000"}, {"nan", "1"}, {"8192", "8192"}};
    for (const auto& size : sizes)
    {
        const std::string layerText =
            std::string("<layer name=\"l\" width=\"") + size[0] + "\" height=\"" + size[1] + "\"></layer>";
        // A bad size rejects the whole file, unlike bad cell data, which costs just its own layer.
        EXPECT_EQ(readBody(layerText), nullptr) << size[0] << " x " << size[1];
        if (std::string(size[0]) == "8192")
            continue; // a map's sides are bounded, its cells only in its layers
        std::string mapText = map("orthogonal", 1, 1, 8, 8, "");
        // The counts 9 and 10 are the lengths of width="1" and height="1". The tile sides are 8,
        // so the search cannot match inside tilewidth or tileheight.
        mapText.replace(mapText.find("width=\"1\""), 9, std::string("width=\"") + size[0] + "\"");
        mapText.replace(mapText.find("height=\"1\""), 10, std::string("height=\"") + size[1] + "\"");
        EXPECT_EQ(read(mapText), nullptr) << "map " << size[0] << " x " << size[1];
    }
}

TEST_F(TMXMapInfoTest, ExternalTilesetsAreFollowedOneLevelWithConfinedNames)
{
    // The file carries its own first GID, which the map does not repeat, and contains a reference
    // to itself. That inner reference lies one level too deep to be followed, so reading ends.
    m_dir.writeFile("sets/ext.tsx",
                    "<?xml version=\"1.0\"?><tileset name=\"ext\" firstgid=\"7\" tilewidth=\"16\" "
                    "tileheight=\"16\"><image source=\"img/ext.png\"/>"
                    "<tileset source=\"ext.tsx\"/></tileset>");
    m_dir.writeFile("sets/self.tsx", "<?xml version=\"1.0\"?><tileset source=\"self.tsx\"/>");
    // Of the six tileset elements three give a tileset: ext.tsx, "abs" and "up". The self
    // reference, the absolute source and the one climbing out with ".." add none.
    CCTMXMapInfo* info = read(map("orthogonal", 1, 1, 16, 16,
                                  "<tileset source=\"sets/ext.tsx\"/><tileset source=\"sets/self.tsx\"/>"
                                  "<tileset source=\"/etc/passwd\"/><tileset source=\"../../../../x.tsx\"/>" +
                                      tileset("abs", 20, 16, 16, "/etc/hosts") +
                                      tileset("up", 30, 16, 16, "../../../../../../etc/hosts")));
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->getTilesets()->count(), 3u);
    CCTMXTilesetInfo* ext = info->getTilesets()->getObjectAtIndex(0);
    EXPECT_EQ(ext->m_sName, "ext");
    EXPECT_EQ(ext->m_uFirstGid, 7u);
    EXPECT_EQ(ext->m_sSourceImage, m_dir.pathOf("sets/img/ext.png")) << "images are relative to the file";
    // An image name that is absolute or climbs out is dropped, but its tileset stays in the list,
    // so the numbering of the others is not disturbed.
    EXPECT_EQ(info->getTilesets()->getObjectAtIndex(1)->m_sSourceImage, "");
    EXPECT_EQ(info->getTilesets()->getObjectAtIndex(2)->m_sSourceImage, "");
}

// Tiled writes an external file's first GID only into the map, and names the image relative to the .tsx;
// an image kept beside the map is still found there.
TEST_F(TMXMapInfoTest, ExternalTilesetsInTheEditorsForm)
{
    using tiled::Tileset;
    // The cases cover an image beside the .tsx, beside the map, in both places and in neither. The
    // place beside the .tsx wins when both exist, and its path is also the one kept when nothing
    // is found.
    const struct
    {
        const char* file;
        const char* image;
        const char* imageAt; // where the image exists, if anywhere
        int firstGid;
        const char* expected;
    } sets[] = {
        {"tilesets/desert.tsx", "desert.png", "maps/tilesets/desert.png", 1, "maps/tilesets/desert.png"},
        {"tilesets/old.tsx", "old.png", "maps/old.png", 49, "maps/old.png"},
        {"tilesets/both.tsx", "both.png", "maps/both.png", 53, "maps/tilesets/both.png"},
        {"tilesets/none.tsx", "none.png", nullptr, 57, "maps/tilesets/none.png"},
    };
    std::string body;
    for (const auto& set : sets)
    {
        // The sheet measures fit 8 columns and 6 rows with a margin and spacing of 1: 8 * 32 + 7 +
        // 2 = 265 and 6 * 32 + 5 + 2 = 199.
        m_dir.writeFile(std::string("maps/") + set.file,
                        tiled::tsx(Tileset{"desert", 32, 32, 48, 8, set.image, 265, 199, 1, 1}));
        // The content is no real image, which is enough here: the choice of path depends on the
        // file being there.
        if (set.imageAt)
            m_dir.writeFile(set.imageAt, "image");
        body += tiled::external(set.file, set.firstGid);
    }
    m_dir.writeFile("maps/tilesets/both.png", "image");
    CCTMXMapInfo* info = read(tiled::map(2, 1, 32, 32, body + tiled::layer(1, "Ground", 2, 1, {30, 50}), 2),
                              "maps/desert.tmx");
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->getTilesets()->count(), 4u);
    for (unsigned int i = 0; i < 4; ++i)
    {
        CCTMXTilesetInfo* tileset = info->getTilesets()->getObjectAtIndex(i);
        EXPECT_EQ(tileset->m_uFirstGid, static_cast<unsigned int>(sets[i].firstGid)) << sets[i].file;
        EXPECT_EQ(tileset->m_sSourceImage, m_dir.pathOf(sets[i].expected)) << sets[i].file;
    }
    EXPECT_EQ(tilesOf(info->getLayers()->getObjectAtIndex(0)), (std::vector<uint32_t>{30, 50}));

    CCTMXTilesetInfo* desert = info->getTilesets()->getObjectAtIndex(0);
    desert->m_tImageSize = CCSize(265, 199); // as the layer sets it from the texture
    // GID 30 is tile 29, column 5 of row 3 with 8 columns. Each step is 32 + 1, so x = 1 + 5 * 33
    // = 166 and y = 1 + 3 * 33 = 100.
    const CCRect rect = desert->rectForGID(30);
    EXPECT_EQ(rect.origin.x, 166);
    EXPECT_EQ(rect.origin.y, 100);
    EXPECT_EQ(desert->tileCount(), 48u);
}

TEST_F(TMXMapInfoTest, UnreadableFiles)
{
    EXPECT_EQ(CCTMXMapInfo::formatWithTMXFile(nullptr), nullptr);
    EXPECT_EQ(CCTMXMapInfo::formatWithTMXFile(""), nullptr);
    EXPECT_EQ(CCTMXMapInfo::formatWithTMXFile(m_dir.pathOf("missing.tmx").c_str()), nullptr);
    // XML that ends inside a tag gives null, not a map with the part read so far.
    EXPECT_EQ(read("<map><layer"), nullptr);
}

TEST_F(TMXMapInfoTest, RectForGID)
{
    // The tileset is filled in by hand, so the arithmetic is tested without a map. Four columns
    // fit, as 4 * 32 + 3 * 2 + 2 * 1 = 136 is within 137.
    CCTMXTilesetInfo tileset;
    tileset.m_uFirstGid = 1;
    tileset.m_tTileSize = CCSize(32, 32);
    tileset.m_uSpacing = 2;
    tileset.m_uMargin = 1;
    tileset.m_tImageSize = CCSize(137, 137);
    // GID 2 is one step of 34 to the right, 1 + 34 = 35. GID 5 is the fifth tile and wraps to the
    // second row.
    const struct
    {
        unsigned int gid;
        float x, y;
    } cases[] = {{1, 1, 1}, {2, 35, 1}, {5, 1, 35}, {6, 35, 35}};
    for (const auto& c : cases)
    {
        const CCRect rect = tileset.rectForGID(c.gid);
        EXPECT_EQ(rect.origin.x, c.x) << c.gid;
        EXPECT_EQ(rect.origin.y, c.y) << c.gid;
        EXPECT_EQ(rect.size.width, 32);
    }
    tileset.m_tImageSize = CCSizeZero; // not set up by a layer yet: no column
    EXPECT_TRUE(CCRect::CCRectEqualToRect(tileset.rectForGID(1), CCRectZero));
    tileset.m_tImageSize = CCSize(137, 137);
    // A width of -2 cancels the spacing of 2, so the step from tile to tile is 0 and no column
    // count can be divided out. The image size was restored first, so the tile size alone causes
    // the empty rectangle.
    tileset.m_tTileSize = CCSize(-2, 32);
    EXPECT_TRUE(CCRect::CCRectEqualToRect(tileset.rectForGID(1), CCRectZero));
}

} // namespace
} // namespace engine2d

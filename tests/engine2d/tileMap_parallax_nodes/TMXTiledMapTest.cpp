// Tiled maps and tile layers: building from files, positions by orientation, cell edits in atlas order, and
// what the layers draw (read back from the window).
#include <gtest/gtest.h>

#include <functional>

#include "CCSprite.h"
#include "CCTMXTiledMap.h"
#include "CCTextureAtlas.h"
#include "ImageFixtures.h"
#include "ReaderTestFiles.h"
#include "TileMapGlTest.h"
#include "TmxFixtures.h"
#include "support/data_support/ccCArray.h"

namespace engine2d
{
namespace
{

using namespace tmxfixture;
using testing::kBlack;
using testing::kBlue;
using testing::kGreen;
using testing::kRed;
using testing::pixelNear;

// Builds real nodes from TMX text and checks them twice over: through the layer's cells and atlas,
// and through pixels read back after drawing. Maps are written into the directory that holds
// sheet.png, whose 16 x 16 tiles 1, 2 and 3 are red, green and blue.
class TMXTiledMapTest : public testing::TileMapGlTest
{
  protected:
    // The file name is the same for each load, so a later map takes the place of the earlier file.
    // Nodes already built keep working, since the tests go on using them without the file.
    CCTMXTiledMap* load(const std::string& text)
    {
        return CCTMXTiledMap::tiledMapWithTMXFile(m_dir.writeFile("map.tmx", text).c_str());
    }
    // A w x h map of 16 x 16 tiles from the sample sheet with one layer "l" of the given GIDs.
    CCTMXTiledMap* loadLayer(const std::string& orientation, int w, int h, const std::vector<uint32_t>& gids,
                             Encoding encoding = Encoding::Base64)
    {
        return load(map(orientation, w, h, 16, 16,
                        tileset("sheet", 1, 16, 16, "sheet.png") +
                            layer("l", w, h, tmxfixture::data(gids, encoding))));
    }
    // The node is visited directly, with no scene around it. Its position is the map's lower left
    // corner in the window, and y grows upwards, so the first row of cells is drawn highest.
    void drawAt(CCNode* node, float x, float y)
    {
        node->setPosition(CCPoint(x, y));
        node->visit();
    }
    // The array's slots hold numbers stored in pointers, not addresses, hence the cast through
    // uintptr_t. The slot is the quad's place in the atlas and the number is its cell, x + y *
    // width. A 3 x 1 layer {1, 0, 2} gives {0, 2}.
    static std::vector<unsigned int> atlasIndices(CCTMXLayer* layer)
    {
        std::vector<unsigned int> entries;
        for (unsigned int i = 0; i < layer->getAtlasIndexArray()->num; ++i)
            entries.push_back(static_cast<unsigned int>(
                reinterpret_cast<uintptr_t>(layer->getAtlasIndexArray()->items[i])));
        return entries;
    }
};

TEST_F(TMXTiledMapTest, OrthogonalLayersDrawTheirCellsInEveryEncoding)
{
    for (Encoding encoding : {Encoding::Base64, Encoding::Gzip, Encoding::Zlib})
    {
        // Each round draws in the same place, so without the clear the pixels of the previous
        // encoding could make a failed one pass.
        glClear(GL_COLOR_BUFFER_BIT);
        CCTMXTiledMap* tiled = loadLayer("orthogonal", 2, 2, {1, 2, 3, 0}, encoding);
        ASSERT_NE(tiled, nullptr);
        drawAt(tiled, 100, 100);
        // The map is 32 high and starts at y 100, so the top row covers 116..132 and the centre of
        // its first cell is (108, 124).
        EXPECT_TRUE(pixelNear(108, 124, kRed)) << "cell (0, 0) is the top left";
        EXPECT_TRUE(pixelNear(124, 124, kGreen));
        EXPECT_TRUE(pixelNear(108, 108, kBlue));
        EXPECT_TRUE(pixelNear(124, 108, kBlack)) << "GID 0 is an empty cell";
    }
    // Drawing must hand the GL state back as the engine expects it, or nodes drawn later would
    // depend on the tile layer before them.
    testing::expectEngineGlDefaults();
}

TEST_F(TMXTiledMapTest, IsometricAndHexagonalLayersDrawWhereTheirCellsAre)
{
    // With half tiles of 8, cell (0, 0) is at x = 8 * (2 + 0 - 0 - 1) = 8 and y = 8 * (2 * 2 - 0 -
    // 0 - 2) = 16. Its quad covers 108..124 by 116..132 in the window.
    CCTMXTiledMap* iso = loadLayer("isometric", 2, 2, {1, 0, 0, 0});
    ASSERT_NE(iso, nullptr);
    drawAt(iso, 100, 100); // cell (0, 0) at (8, 16)
    EXPECT_TRUE(pixelNear(112, 124, kRed));
    // This point is left of and below that quad, where a tile laid out orthogonally from the
    // origin would not be missed.
    EXPECT_TRUE(pixelNear(104, 112, kBlack));

    glClear(GL_COLOR_BUFFER_BIT);
    // Columns are three quarters of a tile apart, so x = 16 * 3 / 4 = 12. Row 0 of 2 starts at 16
    // and the odd column drops by 8, which gives y = 8.
    CCTMXTiledMap* hex = loadLayer("hexagonal", 2, 2, {0, 2, 0, 0});
    ASSERT_NE(hex, nullptr);
    drawAt(hex, 100, 100); // cell (1, 0) at (12, 8): odd columns sit half a tile lower
    EXPECT_TRUE(pixelNear(114, 110, kGreen));
    // The cell ends at y 124, so green at 126 would mean the odd column was not lowered.
    EXPECT_TRUE(pixelNear(114, 126, kBlack));
}

TEST_F(TMXTiledMapTest, PositionsOffsetsAndVertexZByOrientation)
{
    // Orthogonal (3, 2) is 3 * 32 = 96 and (8 - 2 - 1) * 32 = 160. Isometric (1, 0) is 32 * 10 =
    // 320 and 16 * 17 = 272. Hexagonal (1, 0) is 24 and 9 * 32 - 16 = 272, while the even column 2
    // is not lowered.
    const struct
    {
        const char* orientation;
        int w, h, tw, th;
        float x, y, px, py;
    } positions[] = {
        {"orthogonal", 10, 8, 32, 32, 0, 0, 0, 224},   {"orthogonal", 10, 8, 32, 32, 3, 2, 96, 160},
        {"isometric", 10, 10, 64, 32, 0, 0, 288, 288}, {"isometric", 10, 10, 64, 32, 1, 0, 320, 272},
        {"hexagonal", 10, 10, 32, 32, 1, 0, 24, 272},  {"hexagonal", 10, 10, 32, 32, 2, 0, 48, 288},
    };
    for (const auto& c : positions)
    {
        std::vector<uint32_t> gids(c.w * c.h, 1);
        CCTMXTiledMap* tiled =
            load(map(c.orientation, c.w, c.h, c.tw, c.th,
                     tileset("s", 1, 16, 16, "sheet.png") + layer("l", c.w, c.h, tmxfixture::data(gids))));
        ASSERT_NE(tiled, nullptr) << c.orientation;
        // The position is local to the layer, so neither a layer offset nor the place of the map
        // in the window enters into it.
        const CCPoint p = tiled->layerNamed("l")->positionAt(CCPoint(c.x, c.y));
        EXPECT_EQ(p.x, c.px) << c.orientation << " " << c.x << "," << c.y;
        EXPECT_EQ(p.y, c.py) << c.orientation << " " << c.x << "," << c.y;
    }

    // This goes where the layer's attributes go: its leading ">" ends the opening tag early, and
    // the fixture's own ">" completes "</properties".
    const std::string automatic =
        "><properties><property name=\"cc_vertexz\" value=\"automatic\"/></properties";
    const std::string offset = " x=\"1\" y=\"2\"";
    // The offset has to come before the properties text, because after the ">" that starts it
    // there is no room left for attributes.
    CCTMXTiledMap* ortho = load(
        map("orthogonal", 10, 10, 32, 32,
            tileset("s", 1, 16, 16, "sheet.png") +
                layer("l", 10, 10, tmxfixture::data(std::vector<uint32_t>(100, 1)), offset + automatic)));
    ASSERT_NE(ortho, nullptr);
    CCTMXLayer* orthoLayer = ortho->layerNamed("l");
    EXPECT_EQ(orthoLayer->getPosition().x, 32);
    // The file's y points down and the engine's up, so two tiles of 32 become -64.
    EXPECT_EQ(orthoLayer->getPosition().y, -64);
    EXPECT_EQ(orthoLayer->getContentSize().width, 320);
    // In an orthogonal map the depth follows the row: -(10 - 3) = -7, whatever the column is.
    // Lower rows are nearer and cover the ones above.
    EXPECT_EQ(orthoLayer->tileAt(CCPoint(4, 3))->getVertexZ(), -7);

    CCTMXTiledMap* iso = load(
        map("isometric", 10, 10, 64, 32,
            tileset("s", 1, 16, 16, "sheet.png") +
                layer("l", 10, 10, tmxfixture::data(std::vector<uint32_t>(100, 1)), offset + automatic)));
    ASSERT_NE(iso, nullptr);
    // An isometric tile offset runs along the slanted axes, so x and y both enter each coordinate:
    // 32 * (1 - 2) = -32 and 16 * (-1 - 2) = -48.
    EXPECT_EQ(iso->layerNamed("l")->getPosition().x, -32);
    EXPECT_EQ(iso->layerNamed("l")->getPosition().y, -48);
    // In an isometric map the depth follows the diagonal x + y: -(10 + 10 - (2 + 3)) = -15.
    EXPECT_EQ(iso->layerNamed("l")->tileAt(CCPoint(2, 3))->getVertexZ(), -15);
}

TEST_F(TMXTiledMapTest, EachLayerDrawsFromOneTileset)
{
    const std::string sets = tileset("a", 1, 16, 16, "sheet.png") + tileset("b", 50, 16, 16, "sheet.png");
    // "first" has a GID past the sheet's last tile but below 50, so it still belongs to "a".
    // "mixed" has plain cells of both tilesets, which one layer cannot draw from.
    CCTMXTiledMap* tiled = load(map(
        "orthogonal", 2, 1, 16, 16,
        sets + layer("first", 2, 1, tmxfixture::data({3, 20})) +
            layer("hidden", 2, 1, tmxfixture::data({3, 3}), " visible=\"0\"") +
            layer("second", 2, 1, tmxfixture::data({0, 55})) +
            layer("mixed", 2, 1, tmxfixture::data({3, 55})) + layer("none", 2, 1, tmxfixture::data({0, 0})) +
            layer("flipped", 2, 1, tmxfixture::data({3, tiled::kFlipX | 1})) +
            layer("allFlipped", 2, 1, tmxfixture::data({tiled::kFlipY | 1, 0})) +
            layer("flippedMixed", 2, 1, tmxfixture::data({tiled::kFlipX | 3, 55}))));
    ASSERT_NE(tiled, nullptr);
    // Five of the eight layers become nodes. "hidden", "mixed" and "none" are left out without
    // failing the map.
    ASSERT_EQ(testing::childCount(tiled), 5u);
    ASSERT_NE(tiled->layerNamed("flipped"), nullptr);
    EXPECT_EQ(tiled->layerNamed("flipped")->getTileSet()->m_sName, "a") << "a flipped GID chooses no tileset";
    ASSERT_NE(tiled->layerNamed("allFlipped"), nullptr);
    EXPECT_EQ(tiled->layerNamed("allFlipped")->getTileSet()->m_sName, "a") << "chosen by GID 1";
    ASSERT_NE(tiled->layerNamed("flippedMixed"), nullptr) << "a flipped cell does not choose beside GID 55";
    EXPECT_EQ(tiled->layerNamed("flippedMixed")->getTileSet()->m_sName, "b");
    EXPECT_EQ(tiled->layerNamed("first")->getTileSet()->m_sName, "a");
    EXPECT_EQ(tiled->layerNamed("second")->getTileSet()->m_sName, "b");
    EXPECT_EQ(tiled->layerNamed("first")->getTag(), 0);
    // Tags and z orders count the layers that were built. "hidden" stands between these two in the
    // file but takes no number, so "second" gets 1.
    EXPECT_EQ(tiled->layerNamed("second")->getZOrder(), 1);
    EXPECT_EQ(tiled->layerNamed("hidden"), nullptr);
    EXPECT_EQ(tiled->layerNamed("mixed"), nullptr);
    EXPECT_EQ(tiled->layerNamed("none"), nullptr);
    EXPECT_EQ(tiled->getContentSize().width, 32);
}

// The map as Tiled saves it with its tileset in tilesets/ beside the image, and the same map with the tileset
// embedded: they draw the same pixels.
TEST_F(TMXTiledMapTest, AnExternalTilesetDrawsAsTheSameTilesetEmbedded)
{
    const std::vector<uint32_t> gids = {1, 2, 3, 4, 4, 3, 2, 1, 2, 0, 1, 3};
    const std::string ground = tiled::layer(1, "Ground", 4, 3, gids);
    tiled::Tileset sheet = tiled::sampleSheet();
    // The sheet is copied byte for byte beside the .tsx, since an external tileset's image is
    // looked for relative to that file.
    m_dir.writeFile("maps/tilesets/sheet.png", readertest::readText(m_dir.pathOf("sheet.png")));
    m_dir.writeFile("maps/tilesets/sheet.tsx", tiled::tsx(sheet));
    const std::string external = m_dir.writeFile(
        "maps/external.tmx", tiled::map(4, 3, 16, 16, tiled::external("tilesets/sheet.tsx", 1) + ground));
    // This change must come after sheet.tsx is written. An embedded tileset names its image
    // relative to the map, so it needs the directory that the external form must not have.
    sheet.image = "tilesets/sheet.png";
    const std::string embedded =
        m_dir.writeFile("maps/embedded.tmx", tiled::map(4, 3, 16, 16, tiled::embedded(sheet, 1) + ground));

    std::vector<std::vector<uint8_t>> drawn;
    for (const std::string& file : {embedded, external})
    {
        CCTMXTiledMap* tiledMap = CCTMXTiledMap::tiledMapWithTMXFile(file.c_str());
        ASSERT_NE(tiledMap, nullptr) << file;
        CCTMXLayer* layer = tiledMap->layerNamed("Ground");
        ASSERT_NE(layer, nullptr) << file;
        EXPECT_EQ(layer->getTileSet()->m_uFirstGid, 1u) << file;
        EXPECT_EQ(layer->tileGIDAt(CCPoint(3, 0)), 4u) << file;
        // GID 4 is the fourth tile of a sheet two tiles wide, so it lies in column 1 of row 1.
        const CCRect quadrants = layer->getTileSet()->rectForGID(4);
        EXPECT_EQ(quadrants.origin.x, 16) << file;
        EXPECT_EQ(quadrants.origin.y, 16) << file;
        glClear(GL_COLOR_BUFFER_BIT);
        drawAt(tiledMap, 100, 100);
        EXPECT_TRUE(pixelNear(108, 140, kRed)) << file;
        // The point lies in column 1 of the lowest row, cell 1 + 2 * 4 = 9, the one zero in the
        // list.
        EXPECT_TRUE(pixelNear(124, 108, kBlack)) << file << ": GID 0";
        // 64 x 48 is the whole map of 4 x 3 tiles, so the later comparison covers each cell and
        // not just the two points sampled above.
        drawn.push_back(testing::readRgba(100, 100, 64, 48));
    }
    // A failed assertion in the loop ends the test, so both pictures are there at this point.
    // Comparing inside EXPECT_TRUE prints the message on a mismatch, not two buffers of 64 * 48 *
    // 4 = 12288 bytes.
    EXPECT_TRUE(drawn[0] == drawn[1]) << "the two maps draw different pixels";
}

// GIDs with Tiled's flip flags, and past the tileset's last tile, stay whole in the cells and draw nothing.
// Tiled's background layer, an image layer, is not drawn and leaves the tileset's image alone, before or
// after the tile layer, with the tileset embedded or in its own file.
TEST_F(TMXTiledMapTest, AnImageLayerLeavesTheTilesToTheirTileset)
{
    const std::string ground = tiled::layer(1, "Ground", 2, 2, {1, 2, 3, 0});
    const std::string background = tiled::imageLayer(2, "Sky", "sky.png", 32, 32);
    // The sky is opaque white and as large as the map. If it were drawn, the empty fourth cell
    // would show it.
    const imagefixture::Bytes sky = imagefixture::rgbaPng(32, 32, imagefixture::Bytes(32 * 32 * 4, 255));
    m_dir.writeFile("sky.png", std::string(sky.begin(), sky.end()));
    m_dir.writeFile("sheet.tsx", tiled::tsx(tiled::sampleSheet()));
    const std::string embedded = tiled::embedded(tiled::sampleSheet(), 1);
    const std::string external = tiled::external("sheet.tsx", 1);
    // The order matters because an image element of an image layer could be taken for that of the
    // tileset read before it. The last two bodies put the image layer after the tileset, the first
    // before it.
    for (const std::string& body :
         {background + embedded + ground, embedded + ground + background, external + ground + background})
    {
        readertest::LogCapture log;
        CCTMXTiledMap* tiledMap = load(tiled::map(2, 2, 16, 16, body, 3));
        const std::string text = log.text();
        ASSERT_NE(tiledMap, nullptr) << body;
        EXPECT_EQ(tiledMap->layerNamed("Ground")->getTileSet()->m_sSourceImage, m_dir.pathOf("sheet.png"));
        glClear(GL_COLOR_BUFFER_BIT);
        drawAt(tiledMap, 100, 100);
        // The regions are 14 pixels wide and start one pixel inside each 16-pixel cell, so
        // blending at the edges does not affect them.
        EXPECT_TRUE(testing::regionNear(101, 117, 14, 14, kRed)) << body;
        EXPECT_TRUE(testing::regionNear(117, 117, 14, 14, kGreen)) << body;
        EXPECT_TRUE(testing::regionNear(101, 101, 14, 14, kBlue)) << body;
        EXPECT_TRUE(testing::regionNear(117, 101, 14, 14, kBlack)) << body << ": neither GID 0 nor the sky";
        const std::string line =
            "CCTMXMapInfo: " + m_dir.pathOf("map.tmx") + ": image layer Sky is not drawn\n";
        EXPECT_NE(text.find(line), std::string::npos) << text;
        // The first and last places where the line is found are the same, so it was logged once
        // and not again when the layers were built.
        EXPECT_EQ(text.find(line), text.rfind(line)) << "one line: " << text;
    }
}

// Tiled's collection of images has one image per tile and none of its own: it is named and not read, the
// layer drawing from it is left out, and the other tileset and layer draw as before, embedded or in a file.
TEST_F(TMXTiledMapTest, ACollectionOfImagesIsNamedAndLeftEmpty)
{
    imagefixture::Bytes bluePixels;
    for (int i = 0; i < 16 * 16; ++i)
        bluePixels.insert(bluePixels.end(), {0, 0, 255, 255});
    const imagefixture::Bytes blue = imagefixture::rgbaPng(16, 16, bluePixels);
    m_dir.writeFile("blue.png", std::string(blue.begin(), blue.end()));
    // The collection starts at GID 5, after the four tiles of the sample sheet, so its two
    // pictures are GIDs 5 and 6. Both image files exist, which rules out a load error as the
    // reason they are not drawn.
    const tiled::Collection pictures = {"pictures", 16, 16, {"sheet.png", "blue.png"}};
    m_dir.writeFile("pictures.tsx", tiled::tsx(pictures));
    // The two layers fill different rows: plain tiles above, pictures below. A picture drawn by
    // mistake would show up in the lower row without hiding the good cells.
    const std::string layers =
        tiled::layer(1, "Ground", 2, 2, {1, 2, 0, 0}) + tiled::layer(2, "Pictures", 2, 2, {0, 0, 5, 6});
    for (const std::string& set : {tiled::embedded(pictures, 5), tiled::external("pictures.tsx", 5)})
    {
        readertest::LogCapture log;
        CCTMXTiledMap* tiledMap =
            load(tiled::map(2, 2, 16, 16, tiled::embedded(tiled::sampleSheet(), 1) + set + layers, 3));
        const std::string text = log.text();
        ASSERT_NE(tiledMap, nullptr) << set;
        // The comparison is exact, so leaving the layer out must not add a second message to the
        // one about the tileset.
        EXPECT_EQ(text, "Engine2d: CCTMXMapInfo: tileset pictures has no image of its own (a collection of "
                        "images is not read): its cells draw nothing\n")
            << set;
        EXPECT_EQ(tiledMap->layerNamed("Pictures"), nullptr) << set;
        EXPECT_EQ(testing::childCount(tiledMap), 1u) << set;
        EXPECT_EQ(tiledMap->layerNamed("Ground")->getTileSet()->m_sSourceImage, m_dir.pathOf("sheet.png"));
        glClear(GL_COLOR_BUFFER_BIT);
        drawAt(tiledMap, 100, 100);
        EXPECT_TRUE(testing::regionNear(101, 117, 14, 14, kRed)) << set;
        EXPECT_TRUE(testing::regionNear(117, 117, 14, 14, kGreen)) << set;
        // One region of 30 x 14 spans both lower cells.
        EXPECT_TRUE(testing::regionNear(101, 101, 30, 14, kBlack)) << set << ": no tile's image is drawn";
    }
}

TEST_F(TMXTiledMapTest, CellsWhoseGIDsNameNoTileDrawNothing)
{
    using tiled::kFlipDiagonal;
    using tiled::kFlipX;
    using tiled::kFlipY;
    // Cell 0 is the one that can be drawn. The flags sit in the top bits of a GID, so a flagged
    // value lies far beyond the tileset, and 5 is one past the sheet's four tiles.
    const std::vector<uint32_t> gids = {
        1, kFlipX | 2, kFlipY | 3, kFlipDiagonal | 4, 5, kFlipX | kFlipY | kFlipDiagonal | 1};
    readertest::LogCapture log;
    CCTMXTiledMap* tiledMap = load(tiled::map(
        3, 2, 16, 16, tiled::embedded(tiled::sampleSheet(), 1) + tiled::layer(1, "Ground", 3, 2, gids)));
    const std::string text = log.text();
    ASSERT_NE(tiledMap, nullptr);
    CCTMXLayer* layer = tiledMap->layerNamed("Ground");
    ASSERT_NE(layer, nullptr);
    // The count is for the whole layer, in one line: five of six cells, with the place of the
    // first given as column and row.
    const std::string line =
        "Engine2d: CCTMXLayer: layer Ground draws nothing in 5 of its cells: their GIDs name no tile "
        "of tileset sheet (flipped or rotated tiles are not read); the first is (1, 0)\n";
    EXPECT_EQ(text, line);
    // The cells keep the flags although they draw nothing, so code that reads the map can still
    // see how a tile was turned.
    for (unsigned int i = 0; i < gids.size(); ++i)
        EXPECT_EQ(layer->tileGIDAt(CCPoint(i % 3, i / 3)), gids[i]) << i;
    EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), 1u);
    // A cell can have a GID and yet no sprite. Callers must check tileAt for null even where
    // tileGIDAt is not 0.
    EXPECT_EQ(layer->tileAt(CCPoint(1, 0)), nullptr);
    drawAt(tiledMap, 100, 100);
    EXPECT_TRUE(pixelNear(108, 124, kRed));
    for (unsigned int i = 1; i < gids.size(); ++i)
        EXPECT_TRUE(pixelNear(108 + 16 * (i % 3), 124 - 16 * (i / 3), kBlack)) << i;

    // Edits are stricter than loading: a flagged GID read from a file is kept, but one passed to
    // setTileGID leaves the cell as it was.
    layer->setTileGID(kFlipX | 1, CCPoint(0, 0));
    EXPECT_EQ(layer->tileGIDAt(CCPoint(0, 0)), 1u) << "a GID of no tile is refused";
    // The cell has a GID but no quad, so this must insert a quad and not update one. Going by the
    // nonzero GID alone would overwrite the quad of another cell.
    layer->setTileGID(2, CCPoint(1, 0));
    // Here too there is no quad to take out. The GID is cleared and the atlas must stay untouched.
    layer->removeTileAt(CCPoint(2, 0));
    EXPECT_EQ(layer->tileGIDAt(CCPoint(1, 0)), 2u);
    EXPECT_EQ(layer->tileGIDAt(CCPoint(2, 0)), 0u);
    // The array matches the drawn cells 0 and 1. Cells 3, 4 and 5 still hold their GIDs but have
    // no entry.
    EXPECT_EQ(atlasIndices(layer), (std::vector<unsigned int>{0, 1}));
    glClear(GL_COLOR_BUFFER_BIT);
    tiledMap->visit();
    EXPECT_TRUE(pixelNear(124, 124, kGreen));
    EXPECT_TRUE(pixelNear(140, 124, kBlack));
}

// A layer whose every tile Tiled flipped or turned still gets its node, its GIDs and its place among the
// layers; its cells draw empty.
TEST_F(TMXTiledMapTest, ALayerOfFlippedTilesOnlyIsBuilt)
{
    using tiled::kFlipDiagonal;
    using tiled::kFlipX;
    // Three cells are set and none can be drawn, so no plain GID is there to pick the tileset by.
    const std::vector<uint32_t> turned = {kFlipX | 1, kFlipDiagonal | 2, 0, kFlipX | kFlipDiagonal | 4};
    readertest::LogCapture log;
    CCTMXTiledMap* tiledMap = load(
        tiled::map(2, 2, 16, 16,
                   tiled::embedded(tiled::sampleSheet(), 1) + tiled::layer(1, "Ground", 2, 2, {1, 0, 0, 0}) +
                       tiled::layer(2, "Turned", 2, 2, turned) + tiled::layer(3, "Top", 2, 2, {0, 0, 0, 2}),
                   4));
    const std::string text = log.text();
    ASSERT_NE(tiledMap, nullptr);
    CCTMXLayer* layer = tiledMap->layerNamed("Turned");
    ASSERT_NE(layer, nullptr);
    // The empty layer still takes number 1, so "Top" keeps 2 and code that finds layers by tag is
    // not thrown off.
    EXPECT_EQ(layer->getTag(), 1);
    EXPECT_EQ(tiledMap->layerNamed("Top")->getTag(), 2);
    for (unsigned int i = 0; i < turned.size(); ++i)
        EXPECT_EQ(layer->tileGIDAt(CCPoint(i % 2, i / 2)), turned[i]) << i;
    EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), 0u);
    EXPECT_EQ(text, "Engine2d: CCTMXLayer: layer Turned draws nothing in 3 of its cells: their GIDs name no "
                    "tile of tileset sheet (flipped or rotated tiles are not read); the first is (0, 0)\n");
    drawAt(tiledMap, 100, 100);
    // The red tile of "Ground" lies under a flipped cell of "Turned". It shows through because
    // that cell adds no quad at all.
    EXPECT_TRUE(pixelNear(108, 124, kRed));
    EXPECT_TRUE(pixelNear(124, 124, kBlack));
    EXPECT_TRUE(pixelNear(124, 108, kGreen));
}

// A flipped or turned cell draws empty, so beside plain cells it does not choose the layer's tileset: a
// flipped tile of the lower tileset with plain tiles of the upper one builds from the upper.
TEST_F(TMXTiledMapTest, FlippedCellsChooseTheTilesetOnlyInALayerWithoutPlainCells)
{
    using tiled::kFlipX;
    // The sample sheet has GIDs 1 to 4, so "upper" starts at 5 and its GID 6 is the green tile,
    // just as 2 is in the lower one. The colour is the same from either, so the name has to be
    // checked as well.
    tiled::Tileset upper = tiled::sampleSheet();
    upper.name = "upper";
    const std::string sets = tiled::embedded(tiled::sampleSheet(), 1) + tiled::embedded(upper, 5);
    // In the first two cases the flipped cell and the plain one point to different tilesets and
    // the plain one wins. In the last there is no plain cell, so the flipped one decides.
    const struct
    {
        std::vector<uint32_t> gids;
        const char* tileset;
        testing::Rgb second; // the second cell's colour; the flipped first cell draws black
    } cases[] = {
        {{kFlipX | 1, 6}, "upper", kGreen},
        {{kFlipX | 6, 2}, "sheet", kGreen},
        {{kFlipX | 1, 2}, "sheet", kGreen},
        {{kFlipX | 6, 0}, "upper", kBlack},
    };
    for (const auto& c : cases)
    {
        // Two cases share one tileset name and one GID, so the trace narrows a failure down but
        // does not always single out the case.
        SCOPED_TRACE(c.tileset + std::string(" ") + std::to_string(c.gids[1]));
        CCTMXTiledMap* tiledMap =
            load(tiled::map(2, 1, 16, 16, sets + tiled::layer(1, "Ground", 2, 1, c.gids)));
        ASSERT_NE(tiledMap, nullptr);
        CCTMXLayer* layer = tiledMap->layerNamed("Ground");
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getTileSet()->m_sName, c.tileset);
        EXPECT_EQ(layer->tileGIDAt(CCPoint(0, 0)), c.gids[0]) << "the flipped GID is kept whole";
        glClear(GL_COLOR_BUFFER_BIT);
        drawAt(tiledMap, 100, 100);
        EXPECT_TRUE(testing::regionNear(101, 101, 14, 14, kBlack));
        EXPECT_TRUE(testing::regionNear(117, 101, 14, 14, c.second));
    }
}

// A group layer hides, fades and moves what it holds, nested groups composing; its properties are its own.
TEST_F(TMXTiledMapTest, GroupLayersApplyTheirVisibilityOpacityAndOffset)
{
    const std::vector<uint32_t> redCorner = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // The object group sits in "Faded" but outside "Inner", so it must take the outer offset
    // alone.
    const std::string things =
        " <objectgroup id=\"7\" name=\"Things\">\n"
        "  <object id=\"1\" name=\"door\" x=\"16\" y=\"16\" width=\"16\" height=\"16\"/>\n"
        " </objectgroup>\n";
    // These properties come first in the group, before it holds a layer, which is where a reader
    // that ignores groups would give them to the map.
    const std::string properties =
        " <properties>\n  <property name=\"p\" value=\"group\"/>\n </properties>\n";
    const std::string body =
        tiled::group(1, "Hidden", " visible=\"0\"", tiled::layer(2, "Secret", 4, 3, redCorner)) +
        tiled::group(3, "Faded", " opacity=\"0.5\" offsetx=\"16\" offsety=\"8\"",
                     properties +
                         tiled::group(4, "Inner", " opacity=\"0.5\" offsetx=\"16\"",
                                      tiled::layer(5, "Moved", 4, 3, redCorner)) +
                         things) +
        tiled::layer(6, "Plain", 4, 3, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2});
    CCTMXTiledMap* tiledMap =
        load(tiled::map(4, 3, 16, 16, tiled::embedded(tiled::sampleSheet(), 1) + body, 8));
    ASSERT_NE(tiledMap, nullptr);
    EXPECT_EQ(tiledMap->layerNamed("Secret"), nullptr) << "a hidden group's layer is drawn";
    ASSERT_NE(tiledMap->layerNamed("Moved"), nullptr);
    // Nested offsets add up: 16 + 16 = 32 across. "Inner" has no vertical offset, so the outer 8
    // pixels down give -8.
    EXPECT_EQ(tiledMap->layerNamed("Moved")->getPosition().x, 32);
    EXPECT_EQ(tiledMap->layerNamed("Moved")->getPosition().y, -8);
    EXPECT_EQ(tiledMap->propertyNamed("p"), nullptr) << "the group's property went to the map";
    CCTMXObjectGroup* group = tiledMap->objectGroupNamed("Things");
    ASSERT_NE(group, nullptr);
    CCStringToStringDictionary* door = group->objectNamed("door");
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->objectForKey("x")->m_sString, "32");
    // The object's upper edge is at 16 + 8 = 24 from the top of a map 48 high, and the object is
    // 16 high: 48 - 24 - 16 = 8.
    EXPECT_EQ(door->objectForKey("y")->m_sString, "8");

    drawAt(tiledMap, 100, 100); // the map's top edge at y 148
    EXPECT_TRUE(testing::regionNear(101, 133, 14, 14, kBlack)) << "the hidden group's tile";
    // Opacities multiply: 0.5 * 0.5 * 255 is about 64. The tolerance of 3 allows for rounding at
    // each step and in blending.
    EXPECT_TRUE(testing::regionNear(133, 125, 14, 14, {64, 0, 0}, 3)) << "red at a quarter, 32 right, 8 down";
    EXPECT_TRUE(testing::regionNear(149, 101, 14, 14, kGreen)) << "the layer outside the groups";
}

// Tiled draws a tileset's tiles moved by its "tileoffset" (right and down); its isometric example's tiles,
// taller than the cells, sit on their cells that way.
TEST_F(TMXTiledMapTest, ATilesetsTileOffsetMovesItsTiles)
{
    // One tile covers the whole 32 x 32 sheet, so its colours show where each quarter of the tile
    // lands.
    tiled::Tileset tall = {"tall", 32, 32, 1, 1, "sheet.png", 32, 32};
    tall.offsetX = 4;
    tall.offsetY = 8;
    // The offsets must be set before this write, or the external form would lack them and differ
    // from the embedded one.
    m_dir.writeFile("tall.tsx", tiled::tsx(tall));
    tiled::Layout isometric;
    isometric.orientation = "isometric";
    for (const std::string& tileset : {tiled::embedded(tall, 1), tiled::external("tall.tsx", 1)})
    {
        SCOPED_TRACE(tileset);
        CCTMXTiledMap* tiledMap =
            load(tiled::map(1, 1, 32, 16, tileset + tiled::layer(1, "Ground", 1, 1, {1}), 2, isometric));
        ASSERT_NE(tiledMap, nullptr);
        CCTMXLayer* layer = tiledMap->layerNamed("Ground");
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->positionAt(CCPoint(0, 0)).y, 0) << "the cell stays where it is";
        // The offset goes to the sprite and not to the cell. The cell of a 1 x 1 map is at (0, 0),
        // so the sprite's position is the offset itself, with y turned round.
        EXPECT_EQ(layer->tileAt(CCPoint(0, 0))->getPosition().x, 4);
        EXPECT_EQ(layer->tileAt(CCPoint(0, 0))->getPosition().y, -8);
        glClear(GL_COLOR_BUFFER_BIT);
        drawAt(tiledMap, 100, 100); // the tile's lower left at (104, 92), its four quadrants 16 px each
        // Blue is the lower left quarter, from (104, 92) to (120, 108), and red lies right above
        // it.
        EXPECT_TRUE(testing::regionNear(105, 93, 14, 14, kBlue));
        EXPECT_TRUE(testing::regionNear(105, 109, 14, 14, kRed));
        EXPECT_TRUE(pixelNear(102, 100, kBlack));
        // The tile's top edge is at 92 + 32 = 124, so 126 must be empty. With the vertical offset
        // missing, the tile would reach 132 and cover this point.
        EXPECT_TRUE(pixelNear(110, 126, kBlack));
    }
}

// Tiled draws a layer with offsetx="16" offsety="8" 16 px right of and 8 px below where it would be.
TEST_F(TMXTiledMapTest, TiledPixelOffsetsMoveTheLayer)
{
    const std::string offset = " offsetx=\"16\" offsety=\"8\"";
    CCTMXTiledMap* tiledMap =
        load(tiled::map(4, 3, 16, 16,
                        tiled::embedded(tiled::sampleSheet(), 1) +
                            tiled::layer(1, "Moved", 4, 3, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, offset),
                        2));
    ASSERT_NE(tiledMap, nullptr);
    drawAt(tiledMap, 100, 100); // the map's top edge at y 148; Tiled's cell (0, 0) at x 16..32, y 8..24
    // Cell (0, 0) runs from x 100 + 16 = 116 and from y 148 - 8 - 16 = 124 upwards, and the region
    // starts one pixel inside it.
    EXPECT_TRUE(testing::regionNear(117, 125, 14, 14, kRed));
    // This point is just left of the moved tile and the next one just above it. Both would be red
    // if the layer had stayed in place.
    EXPECT_TRUE(pixelNear(114, 132, kBlack));
    EXPECT_TRUE(pixelNear(124, 142, kBlack));

    // Tiled moves the layer by the same pixels in every orientation.
    for (const char* orientation : {"orthogonal", "isometric", "hexagonal"})
    {
        tiled::Layout layout;
        layout.orientation = orientation;
        CCTMXTiledMap* moved = load(tiled::map(2, 2, 16, 16,
                                               tiled::embedded(tiled::sampleSheet(), 1) +
                                                   tiled::layer(1, "l", 2, 2, {1, 1, 1, 1}, offset),
                                               2, layout));
        ASSERT_NE(moved, nullptr) << orientation;
        // Pixel offsets skip the conversion that tile offsets go through, so the isometric map
        // gets the same numbers as the others.
        EXPECT_EQ(moved->layerNamed("l")->getPosition().x, 16) << orientation;
        EXPECT_EQ(moved->layerNamed("l")->getPosition().y, -8) << orientation;
    }
}

TEST_F(TMXTiledMapTest, CellEditsKeepTheAtlasInCellOrder)
{
    // The empty middle cell has no quad, so the layer starts with two quads, for cells 0 and 2.
    CCTMXTiledMap* tiled = loadLayer("orthogonal", 3, 1, {1, 0, 2});
    ASSERT_NE(tiled, nullptr);
    CCTMXLayer* layer = tiled->layerNamed("l");
    // tileAt gives the cell a sprite tied to its existing quad. Holding on to it lets the test
    // follow how its atlas index changes as cells before it are edited.
    CCSprite* right = layer->tileAt(CCPoint(2, 0));
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(layer->tileAt(CCPoint(2, 0)), right) << "one sprite per cell";
    EXPECT_EQ(layer->tileAt(CCPoint(1, 0)), nullptr);
    // The atlas index counts quads and not cells: cell 2 is the second one drawn, so its index is
    // 1.
    EXPECT_EQ(right->getAtlasIndex(), 1u);

    // The quad for cell 1 belongs between the other two. It is inserted at index 1, and what lies
    // behind it moves up by one.
    layer->setTileGID(3, CCPoint(1, 0));
    EXPECT_EQ(atlasIndices(layer), (std::vector<unsigned int>{0, 1, 2}));
    EXPECT_EQ(right->getAtlasIndex(), 2u) << "the sprite behind the new quad moves up";
    EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), 3u);
    // Drawing checks that quads and cell entries were moved together. If one had lagged behind,
    // the colours would appear in the wrong cells.
    drawAt(tiled, 100, 100);
    EXPECT_TRUE(pixelNear(108, 108, kRed));
    EXPECT_TRUE(pixelNear(124, 108, kBlue));
    EXPECT_TRUE(pixelNear(140, 108, kGreen));

    layer->setTileGID(2, CCPoint(0, 0)); // a quad without a sprite changes in place
    layer->removeTileAt(CCPoint(1, 0));
    EXPECT_EQ(layer->tileGIDAt(CCPoint(1, 0)), 0u);
    // Removing the middle quad closes the gap, so the sprite falls back from 2 to 1.
    EXPECT_EQ(right->getAtlasIndex(), 1u);
    layer->removeChild(right, true); // removing the sprite empties its cell
    EXPECT_EQ(layer->tileGIDAt(CCPoint(2, 0)), 0u);
    EXPECT_EQ(atlasIndices(layer), (std::vector<unsigned int>{0}));
    glClear(GL_COLOR_BUFFER_BIT);
    tiled->visit();
    // Cell 0 changed from red to green through its quad alone and kept its place through both
    // removals.
    EXPECT_TRUE(pixelNear(108, 108, kGreen));
    EXPECT_TRUE(pixelNear(124, 108, kBlack));
    EXPECT_TRUE(pixelNear(140, 108, kBlack));
}

// A tile sprite's quad stands for its cell alone: every form of addChild refuses it a child with a line, on
// the first quad and further in, so later cell edits still draw what the cells say.
TEST_F(TMXTiledMapTest, TileSpritesRefuseChildren)
{
    CCTMXTiledMap* tiled = loadLayer("orthogonal", 3, 1, {1, 3, 1});
    ASSERT_NE(tiled, nullptr);
    CCTMXLayer* layer = tiled->layerNamed("l");
    // The calls go through a plain CCSprite pointer, so each overload has to end in the tile's
    // refusal by virtual dispatch.
    const std::function<void(CCSprite*, CCNode*)> forms[] = {
        [](CCSprite* tile, CCNode* child) { tile->addChild(child); },
        [](CCSprite* tile, CCNode* child) { tile->addChild(child, -1); },
        [](CCSprite* tile, CCNode* child) { tile->addChild(child, 1, 7); },
    };
    // The first two cells get sprites and the third does not, so the edits at the end meet both
    // kinds of cell.
    for (float x : {0.0f, 1.0f})
    {
        CCSprite* tile = layer->tileAt(CCPoint(x, 0));
        ASSERT_NE(tile, nullptr);
        for (const auto& add : forms)
        {
            // The child comes from the layer itself and shares its texture, so a texture mismatch
            // cannot be the reason it is refused.
            CCSprite* child = layer->createSpriteWithRect(CCRect(0, 16, 16, 16)); // blue, the layer's texture
            readertest::LogCapture log;
            add(tile, child);
            EXPECT_EQ(log.text(),
                      "Engine2d: CCTMXLayer: layer l refuses a child of a tile sprite: tiles take "
                      "no children\n")
                << x;
            // The refusal must leave no half-done link: the child has no parent and the tile has
            // no child.
            EXPECT_EQ(child->getParent(), nullptr) << x;
            EXPECT_EQ(testing::childCount(tile), 0u) << x;
        }
    }
    EXPECT_EQ(atlasIndices(layer), (std::vector<unsigned int>{0, 1, 2}));
    EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), 3u);

    // The edits give all three cells a new colour, so an extra quad or a shifted index from a
    // refused child would show up in the pixels below.
    layer->setTileGID(3, CCPoint(0, 0));
    layer->setTileGID(1, CCPoint(1, 0));
    layer->setTileGID(2, CCPoint(2, 0));
    drawAt(tiled, 100, 100);
    EXPECT_TRUE(pixelNear(108, 108, kBlue));
    EXPECT_TRUE(pixelNear(124, 108, kRed));
    EXPECT_TRUE(pixelNear(140, 108, kGreen));
}

// A clear takes every quad of the layer, so it empties every cell, and the cells take edits as before.
TEST_F(TMXTiledMapTest, ClearingALayerEmptiesItsCells)
{
    CCTMXTiledMap* tiled = loadLayer("orthogonal", 3, 1, {1, 0, 2});
    ASSERT_NE(tiled, nullptr);
    CCTMXLayer* layer = tiled->layerNamed("l");
    // Asking for this sprite first makes the clear deal with both kinds of quad, one with a sprite
    // and one without.
    ASSERT_NE(layer->tileAt(CCPoint(2, 0)), nullptr);
    layer->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), 0u);
    EXPECT_TRUE(atlasIndices(layer).empty());
    // The atlas and the stored GIDs are separate, so both are checked. A GID left behind would
    // make a later edit look for a quad that is gone.
    for (int x = 0; x < 3; ++x)
    {
        EXPECT_EQ(layer->tileGIDAt(CCPoint(x, 0)), 0u) << x;
        EXPECT_EQ(layer->tileAt(CCPoint(x, 0)), nullptr) << x;
        // Removing from a cell that is already empty has to do nothing.
        layer->removeTileAt(CCPoint(x, 0));
    }

    // The cells are filled from right to left, so the second edit must insert in front of the
    // first. The entries still come out as {0, 1}.
    layer->setTileGID(3, CCPoint(1, 0));
    layer->setTileGID(1, CCPoint(0, 0));
    EXPECT_EQ(atlasIndices(layer), (std::vector<unsigned int>{0, 1}));
    EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), 2u);
    drawAt(tiled, 100, 100);
    EXPECT_TRUE(pixelNear(108, 108, kRed));
    EXPECT_TRUE(pixelNear(124, 108, kBlue));
    EXPECT_TRUE(pixelNear(140, 108, kBlack));
}

TEST_F(TMXTiledMapTest, CellsOutsideTheLayerOrAfterReleaseAreRefused)
{
    // The tileset starts at 5, which makes the GIDs below it available as values that belong to no
    // tileset.
    CCTMXTiledMap* tiled =
        load(map("orthogonal", 2, 2, 16, 16,
                 tileset("s", 5, 16, 16, "sheet.png") + layer("l", 2, 2, tmxfixture::data({5, 6, 7, 0}))));
    ASSERT_NE(tiled, nullptr);
    CCTMXLayer* layer = tiled->layerNamed("l");
    // (0, -0.5) would turn into row 0 if it were cut to an integer before the range check, and 1e9
    // is far too large for a cell index. (2, 0) would run on into the next row.
    for (CCPoint outside :
         {CCPoint(2, 0), CCPoint(-1, 0), CCPoint(0, 2), CCPoint(0, -0.5f), CCPoint(1e9f, 0)})
    {
        EXPECT_EQ(layer->tileGIDAt(outside), 0u);
        EXPECT_EQ(layer->tileAt(outside), nullptr);
        layer->setTileGID(5, outside);
        layer->removeTileAt(outside);
    }
    layer->setTileGID(4, CCPoint(1, 1)); // below the tileset's first GID
    EXPECT_EQ(layer->tileGIDAt(CCPoint(1, 1)), 0u);
    // Tiles come from the cells, so a sprite added by hand is turned away even though it shows the
    // same image.
    layer->addChild(CCSprite::spriteWithFile(m_dir.pathOf("sheet.png").c_str()), 0, 0);
    EXPECT_EQ(testing::childCount(layer), 0u) << "children are refused";
    // Three quads, as loaded: none of the refused edits above touched the atlas.
    EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), 3u);

    // This sprite is made before releaseMap, because afterwards tileAt returns null.
    CCSprite* sprite = layer->tileAt(CCPoint(0, 0));
    // After this the layer still has its quads, but its cells can no longer be read or edited:
    // reads give 0 or null, and edits are ignored.
    layer->releaseMap();
    EXPECT_EQ(layer->tileGIDAt(CCPoint(1, 0)), 0u);
    EXPECT_EQ(layer->tileAt(CCPoint(1, 0)), nullptr);
    layer->setTileGID(6, CCPoint(1, 1));
    layer->removeTileAt(CCPoint(1, 0));
    // Without the cells there is no GID to clear, but the sprite and its quad still have to go
    // together: three quads become two.
    layer->removeChild(sprite, true);
    EXPECT_EQ(testing::childCount(layer), 0u);
    EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), 2u) << "only the sprite's own quad goes";
}

TEST_F(TMXTiledMapTest, PropertiesAndObjectGroupsOfTheMap)
{
    // Tile id 1 in a tileset that starts at GID 1 is GID 2, the GID used by the layer. The two
    // object groups share a name on purpose.
    CCTMXTiledMap* tiled = load(map(
        "orthogonal", 1, 1, 16, 16,
        "<properties><property name=\"music\" value=\"a.ogg\"/></properties>"
        "<tileset name=\"s\" firstgid=\"1\" tilewidth=\"16\" tileheight=\"16\"><image source=\"sheet.png\"/>"
        "<tile id=\"1\"><properties><property name=\"solid\" value=\"1\"/></properties></tile></tileset>" +
            layer("l", 1, 1, tmxfixture::data({2}),
                  "><properties><property name=\"p\" value=\"q\"/></properties") +
            "<objectgroup name=\"g\"><object name=\"first\"/></objectgroup>"
            "<objectgroup name=\"g\"><object name=\"second\"/></objectgroup>"));
    ASSERT_NE(tiled, nullptr);
    EXPECT_EQ(tiled->propertyNamed("music")->m_sString, "a.ogg");
    EXPECT_EQ(tiled->propertyNamed("none"), nullptr);
    EXPECT_EQ(tiled->propertiesForGID(2)->objectForKey("solid")->m_sString, "1");
    // A GID without properties gives null, not an empty dictionary, so callers must check before
    // looking up a key.
    EXPECT_EQ(tiled->propertiesForGID(1), nullptr);
    EXPECT_EQ(tiled->layerNamed("l")->propertyNamed("p")->m_sString, "q");
    CCTMXObjectGroup* group = tiled->objectGroupNamed("g");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group, tiled->groupNamed("g"));
    // Finding "first" in the group shows that a repeated name leads to the earlier group in the
    // file.
    EXPECT_NE(group->objectNamed("first"), nullptr);
    EXPECT_EQ(tiled->objectGroupNamed("h"), nullptr);
}

TEST_F(TMXTiledMapTest, MapsThatCannotBeShown)
{
    EXPECT_EQ(CCTMXTiledMap::tiledMapWithTMXFile(nullptr), nullptr);
    EXPECT_EQ(CCTMXTiledMap::tiledMapWithTMXFile(""), nullptr);
    EXPECT_EQ(CCTMXTiledMap::tiledMapWithTMXFile(m_dir.pathOf("missing.tmx").c_str()), nullptr);
    // A map with no tileset at all is refused as a whole, in contrast to the missing image below.
    EXPECT_EQ(load(map("orthogonal", 1, 1, 16, 16, layer("l", 1, 1, tmxfixture::data({1})))), nullptr)
        << "no tileset";
    readertest::LogCapture log;
    CCTMXTiledMap* noImage =
        load(map("orthogonal", 1, 1, 16, 16,
                 tileset("s", 1, 16, 16, "missing.png") + layer("l", 1, 1, tmxfixture::data({1}))));
    // The message is searched for within the log, so other lines may stand around it. It names the
    // image as the map wrote it, the map, the resolved path and the "@2x" form that was tried.
    EXPECT_NE(log.text().find("CCImage: cannot read the image missing.png, asked for by the tile map " +
                              m_dir.pathOf("map.tmx") + ": " + m_dir.pathOf("missing.png") + " (looked for " +
                              m_dir.pathOf("missing@2x.png") + ")\n"),
              std::string::npos);
    // The map itself survives the loss of its image, so a caller gets a map node but must expect
    // layerNamed to return null.
    ASSERT_NE(noImage, nullptr);
    EXPECT_EQ(testing::childCount(noImage), 0u) << "a layer whose image cannot load is left out";
    EXPECT_EQ(noImage->layerNamed("l"), nullptr);
}

} // namespace
} // namespace engine2d

// Tile-map atlases from TGA maps (quads by columns, cell edits, release) and the parallax node's scrolling.
#include <gtest/gtest.h>

#include "CCParallaxNode.h"
#include "CCScene.h"
#include "CCTextureAtlas.h"
#include "CCTileMapAtlas.h"
#include "ImageFixtures.h"
#include "TileMapGlTest.h"
#include "support/image_support/TGAlib.h"

#include <cmath>
#include <vector>

namespace engine2d
{
namespace
{

using testing::kBlack;
using testing::kBlue;
using testing::kGreen;
using testing::pixelNear;

// The cells of an uncompressed 24-bit TGA: reds[y][x], green and blue taken from the red.
std::string tga(const std::vector<std::vector<unsigned char>>& reds)
{
    // Each row must be as long as the first and there must be at least one row, because the width
    // is read from reds[0].
    const size_t height = reds.size();
    const size_t width = reds[0].size();
    // The header is 18 bytes, and what is not set below stays zero, including the image
    // descriptor, which puts the origin at the bottom left. Only the low byte of each size is
    // written, so a map can be at most 255 cells wide or high.
    std::string bytes(18, '\0');
    bytes[2] = 2;
    bytes[12] = static_cast<char>(width);
    bytes[14] = static_cast<char>(height);
    bytes[16] = 24;
    // Pixels are stored blue, green, red. A cell with red 0 still gets green 1 and blue 2, so only
    // the red value can mark it as empty.
    for (size_t y = 0; y < height; ++y) // bottom row first
        for (size_t x = 0; x < width; ++x)
            bytes += std::string{static_cast<char>(reds[y][x] + 2), static_cast<char>(reds[y][x] + 1),
                                 static_cast<char>(reds[y][x])};
    return bytes;
}

class TileMapAtlasTest : public testing::TileMapGlTest
{
  protected:
    CCTileMapAtlas* atlas(const std::vector<std::vector<unsigned char>>& reds,
                          const char* sheet = "sheet.png", int tile = 16)
    {
        // Each call overwrites the same map.tga, so a test has one current map on disk at a time.
        const std::string mapFile = m_dir.writeFile("map.tga", tga(reds));
        return CCTileMapAtlas::tileMapAtlasWithTileFile(m_dir.pathOf(sheet).c_str(), mapFile.c_str(), tile,
                                                        tile);
    }
    static const ccV3F_C4B_T2F_Quad& quad(CCTileMapAtlas* node, unsigned int index)
    {
        return node->getTextureAtlas()->getQuads()[index];
    }
};

// Columns are walked left to right and each from the bottom up, skipping empty cells. The tile at
// (0, 1) therefore gets quad 0 although (1, 0) lies in a lower row.
TEST_F(TileMapAtlasTest, QuadsAreNumberedByColumns)
{
    // Rows bottom up: (0, 1) = 1, (1, 0) = 3, (2, 1) = 2.
    CCTileMapAtlas* node = atlas({{0, 3, 0}, {1, 0, 2}});
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getTextureAtlas()->getTotalQuads(), 3u);
    EXPECT_EQ(quad(node, 0).bl.vertices.x, 0);
    EXPECT_EQ(quad(node, 0).bl.vertices.y, 16);
    EXPECT_EQ(quad(node, 1).bl.vertices.x, 16);
    EXPECT_EQ(quad(node, 1).bl.vertices.y, 0);
    // Cell (2, 1) spans x 32 to 48 and y 16 to 32, so its top right corner is also the content
    // size.
    EXPECT_EQ(quad(node, 2).tr.vertices.x, 48);
    EXPECT_EQ(quad(node, 2).tr.vertices.y, 32);
    EXPECT_EQ(node->getContentSize().width, 48);
    EXPECT_EQ(node->getContentSize().height, 32);
    EXPECT_EQ(node->tileAt(ccg(2, 1)).r, 2);
    EXPECT_EQ(node->tileAt(ccg(2, 1)).g, 3);
    EXPECT_EQ(node->tileAt(ccg(2, 1)).b, 4);

    node->setPosition(CCPoint(100, 100));
    node->visit();
    // With the node at (100, 100), cell (0, 1) covers x 100 to 116 and y 116 to 132, and the probe
    // hits its centre.
    EXPECT_TRUE(pixelNear(108, 124, kGreen)); // tile 1: second cell of the top row
    EXPECT_TRUE(pixelNear(140, 124, kBlue));  // tile 2: first cell of the second row
    EXPECT_TRUE(pixelNear(108, 108, kBlack));
    testing::expectEngineGlDefaults();
}

TEST_F(TileMapAtlasTest, TextureRectangleOfATile)
{
    const imagefixture::Bytes png = imagefixture::rgbaPng(128, 128, imagefixture::Bytes(128 * 128 * 4, 255));
    m_dir.writeFile("big.png", std::string(png.begin(), png.end()));
    CCTileMapAtlas* node = atlas({{0}, {2}}, "big.png", 32);
    ASSERT_NE(node, nullptr);
    // A 128 pixel sheet holds four 32 pixel tiles per row, so tile 2 starts at 64 / 128 = 0.5 and
    // ends at 96 / 128 = 0.75. It is in the top row, where v is 0.
    const ccV3F_C4B_T2F_Quad& cell = quad(node, 0);
    EXPECT_EQ(cell.tl.texCoords.u, 0.5f);
    EXPECT_EQ(cell.tl.texCoords.v, 0.0f);
    EXPECT_EQ(cell.br.texCoords.u, 0.75f);
    EXPECT_EQ(cell.br.texCoords.v, 0.25f);
    EXPECT_EQ(cell.bl.vertices.y, 32);
    EXPECT_EQ(cell.tr.vertices.y, 64);
    EXPECT_EQ(cell.tr.vertices.x, 32);
}

TEST_F(TileMapAtlasTest, SetTileChangesOnlyFilledCellsInsideTheMap)
{
    CCTileMapAtlas* node = atlas({{0, 1}});
    ASSERT_NE(node, nullptr);
    node->setTile(ccc3(2, 0, 0), ccg(0, 0)); // empty: no quad to change
    EXPECT_EQ(node->tileAt(ccg(0, 0)).r, 0);
    node->setTile(ccc3(0, 9, 9), ccg(1, 0)); // red 0 would empty a quad
    EXPECT_EQ(node->tileAt(ccg(1, 0)).r, 1);
    // The map is 2 by 1, so these are the nearest cells beyond each of its four edges. Reading one
    // gives red 0, the same as an empty cell.
    for (ccGridSize outside : {ccg(-1, 0), ccg(0, -1), ccg(2, 0), ccg(0, 1)})
    {
        node->setTile(ccc3(2, 0, 0), outside);
        EXPECT_EQ(node->tileAt(outside).r, 0);
    }
    node->setTile(ccc3(2, 7, 8), ccg(1, 0));
    EXPECT_EQ(node->tileAt(ccg(1, 0)).g, 7);
    node->visit();
    EXPECT_TRUE(pixelNear(24, 8, kBlue));

    node->releaseMap();
    EXPECT_EQ(node->getTGAInfo(), nullptr);
    EXPECT_EQ(node->tileAt(ccg(1, 0)).r, 0);
    // With the map released, neither call may touch the quads. If this edit got through, the pixel
    // below would turn from tile 2's blue to tile 1's green.
    node->setTile(ccc3(1, 0, 0), ccg(1, 0));
    node->updateAtlasValues();
    // The earlier visit already left blue at this pixel, so without the clear the check would pass
    // even if nothing were drawn.
    glClear(GL_COLOR_BUFFER_BIT);
    node->visit();
    EXPECT_TRUE(pixelNear(24, 8, kBlue)) << "the quads keep drawing";
}

TEST_F(TileMapAtlasTest, MapsThatAreRefused)
{
    EXPECT_EQ(CCTileMapAtlas::tileMapAtlasWithTileFile(m_dir.pathOf("sheet.png").c_str(), nullptr, 16, 16),
              nullptr);
    EXPECT_EQ(CCTileMapAtlas::tileMapAtlasWithTileFile(m_dir.pathOf("sheet.png").c_str(),
                                                       m_dir.pathOf("missing.tga").c_str(), 16, 16),
              nullptr);
    // Type 3 with 8 bits and two pixel bytes after the header makes a complete 2 by 1 greyscale
    // image, so it is the format that gets refused, not a damaged file.
    std::string grey = tga({{1, 2}});
    grey[2] = 3;
    grey[16] = 8;
    EXPECT_EQ(CCTileMapAtlas::tileMapAtlasWithTileFile(
                  m_dir.pathOf("sheet.png").c_str(), m_dir.writeFile("grey.tga", grey.substr(0, 20)).c_str(),
                  16, 16),
              nullptr)
        << "not a 24-bit image";
    EXPECT_EQ(atlas({{1}}, "missing.png"), nullptr);
}

TEST_F(TileMapAtlasTest, ParallaxChildrenFollowTheirRatios)
{
    CCScene* scene = CCScene::node();
    CCParallaxNode* parallax = CCParallaxNode::node();
    scene->addChild(parallax);
    parallax->setPosition(CCPoint(100, 0));
    CCNode* child = CCNode::node();
    CCNode* fixed = CCNode::node();
    parallax->addChild(child, 1, CCPoint(0.5f, 1), CCPoint(10, 20));
    parallax->addChild(fixed, 2, CCPoint(0, 0), CCPoint(0, 0));
    // Adding a child places it at once at parent position * ratio + offset: 100 * 0.5 + 10 = 60
    // and 0 * 1 + 20 = 20.
    EXPECT_EQ(child->getPosition().x, 60);
    EXPECT_EQ(child->getPosition().y, 20);
    scene->visit();
    // A visit also subtracts the node's absolute position: -100 + 100 * 0.5 + 10 = -40, which is
    // 60 on the screen.
    EXPECT_EQ(child->getPosition().x, -40);
    EXPECT_EQ(child->getPosition().y, 20);
    EXPECT_EQ(fixed->getPosition().x, -100) << "ratio 0 stays put on the screen";

    scene->setPosition(CCPoint(0, 50)); // an ancestor moves
    scene->visit();
    // The absolute y is now 50, so the child gets -50 + 50 * 1 + 20 = 20 and moves along with the
    // scene, while the ratio 0 child gets -50 and cancels the move.
    EXPECT_EQ(child->getPosition().y, 20);
    EXPECT_EQ(fixed->getPosition().y, -50);

    parallax->removeChild(child, true);
    // This position serves as a marker: if the child were still tracked, the visit after the scene
    // moves back would set x to -40 again.
    child->setPosition(CCPoint(1, 1));
    scene->setPosition(CCPoint(0, 0));
    scene->visit();
    EXPECT_EQ(child->getPosition().x, 1) << "a removed child is no longer moved";
    EXPECT_EQ(parallax->getParallaxArray()->num, 1u);

    parallax->addChild(CCNode::node(), 0, 5);
    EXPECT_EQ(testing::childCount(parallax), 1u) << "children need a ratio and an offset";
    // The count of ratio entries must stay in step with the children, so a refused add may not
    // leave an entry behind.
    parallax->addChild(fixed, 3, CCPoint(1, 1), CCPoint(0, 0));
    EXPECT_EQ(parallax->getParallaxArray()->num, 1u) << "a child that has a parent is not taken twice";
    parallax->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(parallax->getParallaxArray()->num, 0u);
}

} // namespace
} // namespace engine2d

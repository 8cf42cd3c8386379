// The atlas node: cells of its texture, colour and opacity rules, blend choice and its one-call draw.
#include <gtest/gtest.h>

#include "CCAtlasNode.h"
#include "CCAutoreleasePool.h"
#include "CCTexture2D.h"
#include "CCTextureAtlas.h"
#include "CCTextureCache.h"
#include "EngineGlState.h"
#include "GlTest.h"
#include "ImageFixtures.h"
#include "Pixels.h"
#include "TempDir.h"

namespace engine2d
{
namespace
{

using testing::GlTest;
using testing::Rgb;

// Checks an atlas node made from a tile image: the cells the image gives, the arguments that yield
// null, how colour, opacity and blending follow the texture's alpha, and the pixels of one draw.
// Tests write a white PNG into a temporary folder of their own and let the factory load it. SetUp
// opens an autorelease pool above the GL fixture's set-up. TearDown goes the other way: the
// texture cache and the pool let go of their textures while the GL fixture is still up, since
// deleting a texture needs its context.
class AtlasNodeTest : public GlTest
{
  protected:
    void SetUp() override
    {
        GlTest::SetUp();
        CCPoolManager::getInstance()->push();
    }
    void TearDown() override
    {
        CCTextureCache::purgeSharedTextureCache();
        CCPoolManager::getInstance()->pop();
        GlTest::TearDown();
    }
    std::string tiles(unsigned width, unsigned height)
    {
        // Four bytes a pixel, all 255, make opaque white, so the node's own colour is what a draw
        // shows.
        const imagefixture::Bytes file =
            imagefixture::rgbaPng(width, height, imagefixture::Bytes(width * height * 4, 255));
        return m_dir.writeFile("tiles.png", std::string(file.begin(), file.end()));
    }
    testing::TempDir m_dir;
};

TEST_F(AtlasNodeTest, CellsPerRowAndColumnOfTheTexture)
{
    // 256 / 16 gives 16 cells across and 64 / 16 gives 4 down; the capacity is the last argument,
    // not the 64 cells of the image.
    CCAtlasNode* node = CCAtlasNode::atlasWithTileFile(tiles(256, 64).c_str(), 16, 16, 10);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getItemsPerRow(), 16u);
    EXPECT_EQ(node->getItemsPerColumn(), 4u);
    EXPECT_EQ(node->getTextureAtlas()->getCapacity(), 10u);
}

TEST_F(AtlasNodeTest, RefusedTiles)
{
    const std::string path = tiles(32, 32);
    EXPECT_EQ(CCAtlasNode::atlasWithTileFile(nullptr, 16, 16, 1), nullptr);
    EXPECT_EQ(CCAtlasNode::atlasWithTileFile(m_dir.pathOf("missing.png").c_str(), 16, 16, 1), nullptr);
    EXPECT_EQ(CCAtlasNode::atlasWithTileFile(path.c_str(), 0, 16, 1), nullptr);
    EXPECT_EQ(CCAtlasNode::atlasWithTileFile(path.c_str(), 16, -4, 1), nullptr);
    EXPECT_EQ(CCAtlasNode::atlasWithTileFile(path.c_str(), 64, 16, 1), nullptr); // no cell fits across
}

// Image textures are premultiplied: the blend stays (ONE, ONE_MINUS_SRC_ALPHA) and opacity scales colour.
TEST_F(AtlasNodeTest, ColourRulesFollowTheTexturesAlpha)
{
    CCAtlasNode* node = CCAtlasNode::atlasWithTileFile(tiles(32, 32).c_str(), 16, 16, 4);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getBlendFunc().src, static_cast<GLenum>(GL_ONE));
    EXPECT_TRUE(node->getIsOpacityModifyRGB());
    // With the flag on, getColor gives back the colour as set; with it off, the one scaled by
    // opacity: 200 * 128 / 255 is 100 and 100 * 128 / 255 is 50.
    node->setOpacity(128);
    node->setColor(ccc3(200, 100, 0));
    EXPECT_EQ(node->getColor().r, 200);
    node->setIsOpacityModifyRGB(false);
    EXPECT_EQ(node->getColor().r, 100); // the drawing colour
    EXPECT_EQ(node->getColor().g, 50);

    CCTexture2D* plain = new CCTexture2D(); // raw data: not premultiplied
    ASSERT_TRUE(plain->initWithData(nullptr, kCCTexture2DPixelFormat_RGBA8888, 32, 32, CCSize(32, 32)));
    // Changing the texture chooses the blend and the flag anew.
    node->setTexture(plain);
    plain->release();
    EXPECT_EQ(node->getBlendFunc().src, static_cast<GLenum>(GL_SRC_ALPHA));
    EXPECT_FALSE(node->getIsOpacityModifyRGB());
    node->setColor(ccc3(200, 100, 0));
    EXPECT_EQ(node->getColor().r, 200);
}

TEST_F(AtlasNodeTest, DrawsItsQuadsInItsColour)
{
    CCAtlasNode* node = CCAtlasNode::atlasWithTileFile(tiles(32, 32).c_str(), 16, 16, 2);
    ASSERT_NE(node, nullptr);
    ccV3F_C4B_T2F_Quad quad;
    const ccColor4B white = {255, 255, 255, 255};
    // The quad covers (10..30, 10..30) and takes the upper left of the four cells; the pixel at x
    // 35 lies outside and stays black.
    quad.tl = {{10, 30, 0}, white, {0, 0}};
    quad.bl = {{10, 10, 0}, white, {0, 0.5f}};
    quad.tr = {{30, 30, 0}, white, {0.5f, 0}};
    quad.br = {{30, 10, 0}, white, {0.5f, 0.5f}};
    node->getTextureAtlas()->updateQuad(&quad, 0);
    node->setColor(ccc3(255, 0, 0));
    testing::useEngineGlDefaults();
    node->draw();
    EXPECT_TRUE(testing::regionNear(10, 10, 20, 20, Rgb{255, 0, 0}));
    EXPECT_TRUE(testing::pixelNear(35, 20, Rgb{0, 0, 0}));
    testing::expectEngineGlDefaults();
}

} // namespace
} // namespace engine2d

// The character-map label: cells picked by text bytes, atlas growth, and draws of exactly the text's quads.
#include <gtest/gtest.h>

#include "CCAutoreleasePool.h"
#include "CCLabelAtlas.h"
#include "CCTextureAtlas.h"
#include "CCTextureCache.h"
#include "EngineGlState.h"
#include "GlTest.h"
#include "LabelFixtures.h"
#include "Pixels.h"
#include "TempDir.h"

namespace engine2d
{
namespace
{

using testing::GlTest;
using testing::Rgb;

using testing::kCellColours;

// Builds character-map labels over a small image of four coloured cells and checks them from two
// sides: the quads and sizes they compute, and the pixels they draw. Each test makes its label
// through label(), which writes the image first, and draws through draw(), which also checks that
// the label leaves the GL state at the engine's defaults. Cached textures are purged in TearDown
// before the base class takes the GL context down.
class LabelAtlasTest : public GlTest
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
    // A 64x16 map of four 16x16 cells in kCellColours.
    std::string charMap() { return testing::writeCellMap(m_dir, "digits.png"); }
    CCLabelAtlas* label(const char* text)
    {
        // With '0' as the start character, a byte shows the cell at its value less 48, and the
        // 64-pixel image gives 64 / 16 = 4 cells to a row.
        return CCLabelAtlas::labelWithString(text, charMap().c_str(), 16, 16, '0');
    }
    void draw(CCLabelAtlas* atlas)
    {
        testing::useEngineGlDefaults();
        atlas->draw();
        testing::expectEngineGlDefaults();
    }
    testing::TempDir m_dir;
};

TEST_F(LabelAtlasTest, EachByteDrawsItsCell)
{
    CCLabelAtlas* atlas = label("1032");
    ASSERT_NE(atlas, nullptr);
    EXPECT_STREQ(atlas->getString(), "1032");
    EXPECT_EQ(atlas->getContentSizeInPixels().width, 64);
    EXPECT_EQ(atlas->getContentSizeInPixels().height, 16);
    draw(atlas);
    const int cells[] = {1, 0, 3, 2};
    // Each check stays 2 pixels inside its 16-pixel cell, so blending at the edges cannot affect
    // it.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(testing::regionNear(i * 16 + 2, 2, 12, 12, kCellColours[cells[i]])) << "position " << i;
    EXPECT_TRUE(testing::pixelNear(70, 8, Rgb{0, 0, 0}));
}

// Bytes below the start character wrap around: a space (32) with start 48 is cell 240, row 240 / 4 = 60.
TEST_F(LabelAtlasTest, BytesBelowTheStartWrap)
{
    // The byte 0xff must count as 255; read as a signed char it would be -1 and pick another cell.
    CCLabelAtlas* atlas = label(" \xff");
    ASSERT_NE(atlas, nullptr);
    const ccV3F_C4B_T2F_Quad* quads = atlas->getTextureAtlas()->getQuads();
    EXPECT_FLOAT_EQ(quads[0].tl.texCoords.u, 0.0f);
    // The image is one cell high, so each row adds 1.0 to v, and row 60 starts at 60.0.
    EXPECT_FLOAT_EQ(quads[0].tl.texCoords.v, 60.0f);
    // 255 - 48 = 207: column 3, row 51.
    EXPECT_FLOAT_EQ(quads[1].tl.texCoords.u, 0.75f);
    EXPECT_FLOAT_EQ(quads[1].bl.texCoords.v, 52.0f);
    EXPECT_FLOAT_EQ(quads[1].br.vertices.x, 32.0f);
}

// The atlas grows from one quad to three and does not shrink for a shorter text, so drawing has to
// go by the text's length and not by the atlas's capacity.
TEST_F(LabelAtlasTest, AtlasGrowsAndOnlyTheTextIsDrawn)
{
    CCLabelAtlas* atlas = label("1");
    ASSERT_NE(atlas, nullptr);
    atlas->setString("123");
    EXPECT_EQ(atlas->getTextureAtlas()->getTotalQuads(), 3u);
    atlas->setString("22");
    EXPECT_EQ(atlas->getTextureAtlas()->getTotalQuads(), 3u);
    EXPECT_EQ(atlas->getContentSizeInPixels().width, 32);
    draw(atlas);
    EXPECT_TRUE(testing::regionNear(2, 2, 28, 12, kCellColours[2]));
    EXPECT_TRUE(testing::regionNear(34, 2, 12, 12, Rgb{0, 0, 0})); // the third quad stays undrawn

    atlas->setString("");
    EXPECT_EQ(atlas->getContentSizeInPixels().width, 0);
    EXPECT_EQ(atlas->getContentSizeInPixels().height, 16);
    atlas->setString(nullptr);
    EXPECT_STREQ(atlas->getString(), "");
}

TEST_F(LabelAtlasTest, RefusedCreations)
{
    EXPECT_EQ(CCLabelAtlas::labelWithString(nullptr, charMap().c_str(), 16, 16, '0'), nullptr);
    EXPECT_EQ(CCLabelAtlas::labelWithString("1", m_dir.pathOf("missing.png").c_str(), 16, 16, '0'), nullptr);
    // The number of columns comes from dividing by the cell width, so a width of 0 has to be
    // refused.
    EXPECT_EQ(CCLabelAtlas::labelAtlasWithString("1", charMap().c_str(), 0, 16, '0'), nullptr);
    CCLabelAtlas plain;
    plain.setString("12"); // no atlas yet: ignored
    EXPECT_STREQ(plain.getString(), "");
    // The protocol is a base class whose part of the object may lie at another address than the
    // object itself, so the expected pointer comes from a cast.
    EXPECT_EQ(plain.convertToLabelProtocol(), static_cast<CCLabelProtocol*>(&plain));
}

} // namespace
} // namespace engine2d

// The texture atlas: quad bookkeeping, its index buffer, and many quads drawn with one call.
#include <gtest/gtest.h>

#include "CCAutoreleasePool.h"
#include "CCTexture2D.h"
#include "CCTextureAtlas.h"
#include "CCTextureCache.h"
#include "EngineGlState.h"
#include "GlTest.h"
#include "Pixels.h"
#include "TextureFixtures.h"

namespace engine2d
{
namespace
{

using testing::GlTest;
using testing::Rgb;
using testing::Rgba;
using testing::TempDir;

// A quad over a pixel rectangle with one colour, sampling the texture's first texel.
ccV3F_C4B_T2F_Quad quadAt(float x, float y, float w, float h, ccColor4B colour = {255, 255, 255, 255})
{
    // The y axis points up, so the top corners take y + h. Every corner carries the same texture
    // coordinate, which means the quad shows one texel tinted by colour, and over the white test
    // texture that is the colour itself.
    ccV3F_C4B_T2F_Quad quad;
    quad.tl = {{x, y + h, 0}, colour, {0, 0}};
    quad.bl = {{x, y, 0}, colour, {0, 0}};
    quad.tr = {{x + w, y + h, 0}, colour, {0, 0}};
    quad.br = {{x + w, y, 0}, colour, {0, 0}};
    return quad;
}

// Quads told apart by the x of their first corner.
std::vector<float> firstX(CCTextureAtlas* atlas)
{
    std::vector<float> xs;
    // Only the quads in use are listed. Slots between the count and the capacity stay out, so
    // comparing the whole vector checks the count as well as the order.
    for (unsigned i = 0; i < atlas->getTotalQuads(); ++i)
        xs.push_back(atlas->getQuads()[i].tl.vertices.x);
    return xs;
}

class TextureAtlasTest : public GlTest
{
  protected:
    // The base class comes first because creating the texture needs its GL context. The pool
    // pushed here collects the autoreleased atlases, which the tests never release themselves.
    void SetUp() override
    {
        GlTest::SetUp();
        CCPoolManager::getInstance()->push();
        m_texture = new CCTexture2D();
        const std::uint8_t white[4] = {255, 255, 255, 255};
        m_texture->initWithData(white, kCCTexture2DPixelFormat_RGBA8888, 1, 1, CCSize(1, 1));
    }
    // The pool is popped before the base class tears GL down, so objects that die with the pool
    // can still delete their GL names.
    void TearDown() override
    {
        m_texture->release();
        CCTextureCache::purgeSharedTextureCache();
        CCPoolManager::getInstance()->pop();
        GlTest::TearDown();
    }

    // Quad i gets x = i, so firstX reads 0, 1, 2 and so on until something is moved. The result is
    // null when the atlas cannot be created, and the loop condition then skips the filling.
    CCTextureAtlas* atlasOf(unsigned capacity, unsigned quads)
    {
        CCTextureAtlas* atlas = CCTextureAtlas::textureAtlasWithTexture(m_texture, capacity);
        for (unsigned i = 0; atlas && i < quads; ++i)
        {
            const ccV3F_C4B_T2F_Quad quad = quadAt(static_cast<float>(i), 0, 1, 1);
            atlas->updateQuad(&quad, i);
        }
        return atlas;
    }

    CCTexture2D* m_texture = nullptr;
};

// The steps build on one another: apart from the fresh atlas of eight quads, each expectation
// depends on the order left by the calls before it.
TEST_F(TextureAtlasTest, QuadOperationsMoveQuadsAsDescribed)
{
    CCTextureAtlas* atlas = atlasOf(10, 0);
    ASSERT_NE(atlas, nullptr);
    const ccV3F_C4B_T2F_Quad five = quadAt(5, 0, 1, 1);
    // Writing slot 5 of an empty atlas raises the count to 6, the highest written index plus one,
    // so slots 0 to 4 count as used too.
    atlas->updateQuad(&five, 5);
    EXPECT_EQ(atlas->getTotalQuads(), 6u);
    EXPECT_EQ(atlas->getQuads()[2].tl.vertices.x, 0.0f); // untouched quads keep their zero contents

    atlas = atlasOf(10, 8);
    // Quad 5 is taken out and put at slot 2, and the quads from slots 2 to 4 each move up by one.
    atlas->insertQuadFromIndex(5, 2);
    EXPECT_EQ(firstX(atlas), (std::vector<float>{0, 1, 5, 2, 3, 4, 6, 7}));
    // The opposite direction: the quad at slot 2 goes to slot 5, slots 3 to 5 move down by one,
    // and the first order is back.
    atlas->insertQuadFromIndex(2, 5);
    EXPECT_EQ(firstX(atlas), (std::vector<float>{0, 1, 2, 3, 4, 5, 6, 7}));
    // Moving a quad onto itself must leave the order alone.
    atlas->insertQuadFromIndex(3, 3);
    atlas->insertQuadFromIndex(3, 8); // out of range: nothing
    EXPECT_EQ(firstX(atlas), (std::vector<float>{0, 1, 2, 3, 4, 5, 6, 7}));

    const ccV3F_C4B_T2F_Quad appended = quadAt(42, 0, 1, 1);
    // An index equal to the count appends. Together with the insert at 0 this brings 8 quads to
    // 10, which is the capacity.
    atlas->insertQuad(&appended, 8);
    const ccV3F_C4B_T2F_Quad first = quadAt(-1, 0, 1, 1);
    atlas->insertQuad(&first, 0);
    EXPECT_EQ(firstX(atlas), (std::vector<float>{-1, 0, 1, 2, 3, 4, 5, 6, 7, 42}));
    atlas->insertQuad(&first, 0);                // full: nothing
    atlas->insertQuad(&atlas->getQuads()[9], 3); // from inside the buffer: refused, full
    EXPECT_EQ(atlas->getTotalQuads(), 10u);

    // Nine quads remain, with 42 last at slot 8, so index 9 in the next call is the first one out
    // of range.
    atlas->removeQuadAtIndex(0);
    atlas->removeQuadAtIndex(9);                 // past the quads in use
    // The pointer refers to slot 8, whose quad shifts to slot 9 during the insert. Finding 42 at
    // both ends shows that the value from before the shift was inserted; reading the slot after
    // the shift would give 7.
    atlas->insertQuad(&atlas->getQuads()[8], 0); // the source quad moves while inserting
    EXPECT_EQ(firstX(atlas), (std::vector<float>{42, 0, 1, 2, 3, 4, 5, 6, 7, 42}));

    atlas->updateQuad(&first, 10); // beyond the capacity
    atlas->updateQuad(nullptr, 0);
    EXPECT_EQ(atlas->getTotalQuads(), 10u);
    // Asking for the present capacity counts as success. Shrinking to 3 then cuts the count from
    // 10 to 3 and keeps the leading quads.
    EXPECT_TRUE(atlas->resizeCapacity(10));
    EXPECT_TRUE(atlas->resizeCapacity(3));
    EXPECT_EQ(atlas->getTotalQuads(), 3u);
    EXPECT_EQ(firstX(atlas), (std::vector<float>{42, 0, 1}));
    EXPECT_TRUE(atlas->resizeCapacity(20));
    EXPECT_EQ(atlas->getCapacity(), 20u);
    // A refused size leaves the atlas usable with its old capacity, which is still 20 further
    // down.
    EXPECT_FALSE(atlas->resizeCapacity(CCTextureAtlas::kMaxCapacity + 1));
    atlas->removeAllQuads();
    EXPECT_EQ(atlas->getTotalQuads(), 0u);
    EXPECT_EQ(atlas->getCapacity(), 20u);
    // The caller owns the returned array and must free it with delete[].
    char* text = atlas->description();
    EXPECT_STREQ(text, "<CCTextureAtlas | totalQuads = 0>");
    delete[] text;
}

TEST_F(TextureAtlasTest, FailedInitsAndAnUninitialisedAtlasChangeNothing)
{
    EXPECT_EQ(CCTextureAtlas::textureAtlasWithTexture(nullptr, 4), nullptr);
    EXPECT_EQ(CCTextureAtlas::textureAtlasWithTexture(m_texture, CCTextureAtlas::kMaxCapacity + 1), nullptr);
    TempDir dir;
    EXPECT_EQ(CCTextureAtlas::textureAtlasWithFile(dir.pathOf("missing.png").c_str(), 4), nullptr);

    // After a failed init the object has capacity 0 and no quads, so each call below must return
    // without touching a buffer.
    CCTextureAtlas* empty = new CCTextureAtlas();
    EXPECT_FALSE(empty->initWithFile(dir.pathOf("missing.png").c_str(), 4));
    EXPECT_EQ(empty->getCapacity(), 0u);
    const ccV3F_C4B_T2F_Quad quad = quadAt(0, 0, 1, 1);
    empty->updateQuad(&quad, 0);
    empty->insertQuad(&quad, 0);
    empty->insertQuadFromIndex(0, 1);
    empty->removeQuadAtIndex(0);
    empty->drawQuads();
    empty->drawNumberOfQuads(5);
    EXPECT_EQ(empty->getTotalQuads(), 0u);
    empty->release();

    const std::string path = testing::writeSolidPng(dir, "atlas.png", 4, 4, {255, 0, 0, 255});
    CCTextureAtlas* fromFile = CCTextureAtlas::textureAtlasWithFile(path.c_str(), 2);
    ASSERT_NE(fromFile, nullptr);
    // The file route goes through the shared texture cache, so the atlas and a lookup by path give
    // the same object.
    EXPECT_EQ(fromFile->getTexture(), CCTextureCache::sharedTextureCache()->textureForKey(path.c_str()));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// 20,000 quads need indices above 65,535: every quad must land where it was put (a wrong index leaves a
// quad undrawn or drawn elsewhere).
TEST_F(TextureAtlasTest, TwentyThousandQuadsDrawWithOneCall)
{
    // Four vertices per quad make 80,000 vertices, so the highest index is 79,999.
    const unsigned columns = 160, rows = 125; // 20,000 quads of 2 x 2 pixels over 320 x 250
    CCTextureAtlas* atlas = CCTextureAtlas::textureAtlasWithTexture(m_texture, columns * rows);
    ASSERT_NE(atlas, nullptr);
    // The pair of remainder and quotient by 251 differs for each quad: index 300 gives red 49 and
    // green 1. The fixed blue of 200 keeps quad 0 apart from the black background.
    auto colourOf = [](unsigned index) {
        return ccColor4B{static_cast<GLubyte>(index % 251), static_cast<GLubyte>(index / 251 % 251), 200,
                         255};
    };
    for (unsigned i = 0; i < columns * rows; ++i)
    {
        // The operators group from the left, so this is (i % columns) * 2. Quad 161 lands at x =
        // 2, y = 2.
        const ccV3F_C4B_T2F_Quad quad = quadAt(static_cast<float>(i % columns * 2),
                                               static_cast<float>(i / columns * 2), 2, 2, colourOf(i));
        atlas->updateQuad(&quad, i);
    }
    testing::useEngineGlDefaults();
    atlas->drawNumberOfQuads(columns * rows + 100); // clamped to the quads in use
    testing::expectEngineGlDefaults();
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    const std::vector<std::uint8_t> pixels = testing::readRgba(0, 0, columns * 2, rows * 2);
    unsigned wrong = 0;
    for (unsigned i = 0; i < columns * rows; ++i)
    {
        // This samples the upper right pixel of each 2 x 2 quad. Quad 161 is read at (3, 3), which
        // is byte (3 * 320 + 3) * 4 = 3852.
        const unsigned x = i % columns * 2 + 1, y = i / columns * 2 + 1;
        const std::uint8_t* p = &pixels[(y * columns * 2 + x) * 4];
        const ccColor4B expected = colourOf(i);
        // Mismatches are counted and checked once, so a broken draw gives one failure instead of
        // thousands.
        wrong += !testing::colorNear(Rgb{p[0], p[1], p[2]}, Rgb{expected.r, expected.g, expected.b});
    }
    EXPECT_EQ(wrong, 0u);

    // Only the first n quads are drawn.
    glClear(GL_COLOR_BUFFER_BIT);
    // The first 160 quads are the bottom row, pixel rows 0 and 1, so everything from y = 2 must
    // stay black.
    atlas->drawNumberOfQuads(columns);
    EXPECT_FALSE(testing::pixelNear(1, 1, Rgb{0, 0, 0}));
    EXPECT_TRUE(testing::regionNear(0, 2, columns * 2, 10, Rgb{0, 0, 0}));
    glClear(GL_COLOR_BUFFER_BIT);
    atlas->removeAllQuads();
    atlas->drawQuads();
    EXPECT_TRUE(testing::regionNear(0, 0, 40, 40, Rgb{0, 0, 0}));
}

} // namespace
} // namespace engine2d

// Loading ".spr" files with their images: scales, texture coordinates, placed quads and the load rules.
#include <gtest/gtest.h>

#include <cstdio>

#include "AnimationFixtures.h"
#include "CCTexture2D.h"
#include "CRkAniGroup.h"
#include "SprFile.h"

namespace
{

using namespace RkAnimation;
using namespace sprtest;

// Writes small images and sprite files, loads them by name into a group and compares the stored
// results with values worked out by hand. A load turns design units into image pixels, cuts each
// piece out of its texture as coordinates, and gives each tile a centred quad with an offset from
// the animation's origin. The group holds a reference to each texture it uses, so the tests also
// follow retain counts. A group takes one name: a failed load leaves it empty, and a loaded one
// refuses other names.
class AniGroup : public animtest::AnimationGlTest
{
  protected:
    void TearDown() override
    {
        // Released before the base class tears down, because the group still holds texture
        // references.
        m_group->release();
        AnimationGlTest::TearDown();
    }

    CRkAniGroup* m_group = new CRkAniGroup();
};

// Fields not set here keep their defaults; a test that needs a size or an origin sets it on the
// returned copy.
sprtest::Animation oneTile(const Tile& tile)
{
    sprtest::Animation animation;
    animation.frames = {{1, {tile}}};
    return animation;
}

void expectTexCoords(const RkTileTable& tt, float left, float right, float top, float bottom)
{
    // The corners run bottom left, bottom right, top left, top right. Image rows count downwards,
    // so top is the smaller number, as with 20/128 against 50/128.
    const float expected[8] = {left, bottom, right, bottom, left, top, right, top};
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(tt.texCoords[i], expected[i], 1e-6f) << "coordinate " << i;
}

TEST_F(AniGroup, ScalesPiecesAndPlacesByTheImagesDesignWidth)
{
    // 100 pixels for a design width of 50: scale 2; the texture is padded to 128.
    writeQuadrantImage("big.png", 100, 100);
    sprtest::Animation walk = oneTile(Tile{3, 4, 0, 0, 1.0f, 0});
    walk.width = 30;
    walk.height = 20;
    walk.originX = 1;
    walk.originY = 2;
    writeSprite("walk", sprFile({{0, 5, 10, 25, 15}}, {{"big.png", 0, 50}}, {walk}));
    ASSERT_TRUE(m_group->Load("walk"));

    ASSERT_EQ(m_group->getTextures().size(), 1u);
    EXPECT_DOUBLE_EQ(m_group->getTextures()[0].scale, 2.0);
    EXPECT_EQ(m_group->getTextures()[0].replaceSlot, 0);
    const RkTileTable& tt = m_group->getTileTable().at(0);
    EXPECT_FLOAT_EQ(tt.clip.origin.x, 10);
    EXPECT_FLOAT_EQ(tt.clip.size.width, 50);
    EXPECT_FLOAT_EQ(tt.clip.size.height, 30);
    // The piece at 5, 10 of size 25 by 15 doubles to 10, 20 and 50 by 30. The divisor is the
    // padded texture's 128, not the image's 100.
    expectTexCoords(tt, 10 / 128.0f, 60 / 128.0f, 20 / 128.0f, 50 / 128.0f);

    const CRkAniData* data = m_group->getAniData(0);
    ASSERT_NE(data, nullptr);
    EXPECT_FLOAT_EQ(data->size.width, 60);
    EXPECT_FLOAT_EQ(data->size.height, 40);
    // The stored origin stays in design units, unlike the size and the tile position; it is scaled
    // just for the draw offset.
    EXPECT_FLOAT_EQ(data->origin.x, 1);
    const CRkTile& tile = data->frames.at(0).tiles.at(0);
    EXPECT_FLOAT_EQ(tile.x, 6);
    EXPECT_FLOAT_EQ(tile.y, 8);
    // Origin scaled too: (2, 4); offset (6 - 2 + 25, 4 - 8 - 15).
    EXPECT_FLOAT_EQ(tile.drawOffset.x, 29);
    EXPECT_FLOAT_EQ(tile.drawOffset.y, -19);
    EXPECT_EQ(m_group->getAniData(1), nullptr);
    EXPECT_EQ(m_group->getAniData(-1), nullptr);
}

TEST_F(AniGroup, ARotatedTileIsCentredInItsTurnedBoundingBox)
{
    writeQuadrantImage("a.png", 32, 32);
    sprtest::Animation turned = oneTile(Tile{7, 9, kSprFlipY, 90, 1.0f, 0});
    turned.originX = 2;
    turned.originY = 3;
    writeSprite("turned", sprFile({{0, 0, 0, 20, 10}}, {{"a.png", 255, 32}}, {turned}));
    ASSERT_TRUE(m_group->Load("turned"));
    const CRkTile& tile = m_group->getAniData(0)->frames.at(0).tiles.at(0);
    // A piece of 20 by 10 turned by 90 degrees fills a box of 10 by 20, so the half sizes added
    // are 5 and 10. Design width equals image width here, which keeps the scale at 1.
    EXPECT_NEAR(tile.drawOffset.x, 7 - 2 + 5, 1e-4f);
    EXPECT_NEAR(tile.drawOffset.y, 3 - 9 - 10, 1e-4f);
    EXPECT_FALSE(tile.flipX);
    EXPECT_TRUE(tile.flipY);
    EXPECT_FLOAT_EQ(tile.rotation, 90);
    // The quad is the unturned piece around its own centre. Flip and rotation stay separate fields
    // and do not move these corners.
    const float quad[4][2] = {{-10, -5}, {10, -5}, {-10, 5}, {10, 5}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(tile.quad[i].x, quad[i][0]) << i;
        EXPECT_FLOAT_EQ(tile.quad[i].y, quad[i][1]) << i;
        EXPECT_FLOAT_EQ(tile.quad[i].z, 0) << i;
    }
}

TEST_F(AniGroup, APieceMayReachFivePixelsPastItsTextureAndIsClamped)
{
    writeQuadrantImage("a.png", 32, 32);
    // Both edges end at 37 (20 + 17 and 30 + 7), exactly five past the 32-pixel texture, so right
    // and bottom are cut back to 1.
    writeSprite("edge", sprFile({{0, 20, 30, 17, 7}}, {{"a.png", 0, 32}}, {oneTile(Tile{})}));
    engine2d::CCTexture2D* texture = engine2d::CCTextureCache::sharedTextureCache()->addImage(
        m_root.pathOf("resource/animation/image/a.png").c_str());
    ASSERT_NE(texture, nullptr);
    const unsigned int before = texture->retainCount();
    ASSERT_TRUE(m_group->Load("edge"));
    expectTexCoords(m_group->getTileTable().at(0), 20 / 32.0f, 1, 30 / 32.0f, 1);
    EXPECT_EQ(m_group->getTextures()[0].texture, texture);
    EXPECT_EQ(texture->retainCount(), before + 1) << "the group's reference";
}

TEST_F(AniGroup, BrokenContentFailsTheLoadAndReleasesTheTexturesTaken)
{
    writeQuadrantImage("a.png", 32, 32);
    // The first two pieces end at 38, one pixel beyond the tolerance, each on one axis. In the
    // third, a.png can be loaded before none.png fails, so a reference already taken has to be
    // given back.
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"wide", sprFile({{0, 20, 0, 18, 8}}, {{"a.png", 0, 32}}, {oneTile(Tile{})})},
        {"tall", sprFile({{0, 0, 27, 8, 11}}, {{"a.png", 0, 32}}, {oneTile(Tile{})})},
        {"missingimage",
         sprFile({{0, 0, 0, 8, 8}}, {{"a.png", 0, 32}, {"none.png", 0, 32}}, {oneTile(Tile{})})},
    };
    engine2d::CCTexture2D* texture = engine2d::CCTextureCache::sharedTextureCache()->addImage(
        m_root.pathOf("resource/animation/image/a.png").c_str());
    ASSERT_NE(texture, nullptr);
    const unsigned int before = texture->retainCount();
    for (const auto& c : cases)
    {
        writeSprite(c.name, c.bytes);
        CRkAniGroup* group = new CRkAniGroup();
        EXPECT_FALSE(group->Load(c.name)) << c.name;
        EXPECT_EQ(group->getAniCount(), 0) << c.name;
        EXPECT_TRUE(group->getTextures().empty()) << c.name;
        // Checked before the group is released, so it is the failed load itself that returns the
        // reference, not the destructor.
        EXPECT_EQ(texture->retainCount(), before) << c.name;
        group->release();
    }
}

TEST_F(AniGroup, LoadsOnceAndAnswersForTheNameItHas)
{
    writeQuadrantImage("a.png", 32, 32);
    writeSprite("once", sprFile({{0, 0, 0, 8, 8}}, {{"a.png", 0, 32}}, {oneTile(Tile{})}));
    EXPECT_FALSE(m_group->Load(nullptr));
    EXPECT_FALSE(m_group->Load(""));
    ASSERT_TRUE(m_group->Load("once"));
    // With the file gone, the next load of the same name can succeed just from what the group
    // already holds.
    ASSERT_EQ(std::remove(spritePath("once").c_str()), 0);
    EXPECT_TRUE(m_group->Load("once")) << "not read again";
    EXPECT_FALSE(m_group->Load("other"));
    EXPECT_EQ(m_group->getName(), "once");

    // Fresh groups are needed, as m_group already has a name and would refuse these before looking
    // at a file.
    CRkAniGroup* missing = new CRkAniGroup();
    EXPECT_FALSE(missing->Load("missing"));
    writeSprite("empty", "");
    CRkAniGroup* empty = new CRkAniGroup();
    EXPECT_FALSE(empty->Load("empty"));
    missing->release();
    empty->release();
}

} // namespace

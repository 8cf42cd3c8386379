// The sprite's quad, texture coordinates, offsets, colour and transform, read from its values.
#include <gtest/gtest.h>

#include <cstring>

#include "CCSprite.h"
#include "CCSpriteBatchNode.h"
#include "CCSpriteFrame.h"
#include "CCTextureAtlas.h"
#include "SpriteFixtures.h"

namespace engine2d
{
namespace
{

using testing::colorIs;
using testing::SpriteGlTest;
using testing::texCoordIs;
using testing::vertexIs;

// Builds sprites from files, textures, frames and batch nodes and compares the numbers they
// compute: quad corners, texture coordinates, colours and transforms, with no pixels read back.
// Sprites outside a batch have their quad ready as soon as a setter returns, while batched ones
// get their corners when the batch is visited, so those tests call visit() before reading. The
// last part compares whole sprites through expectSameSpriteState, to hold the constructor, init
// and the creators to the same result.
class SpriteValues : public SpriteGlTest
{
};

TEST_F(SpriteValues, WholeImageOnAPaddedTexture)
{
    // 100x50 pixels in a 128x64 texture.
    CCSprite* sprite = CCSprite::spriteWithFile(TEST_DATA_DIR "/sprites/wide.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize().width, 100);
    EXPECT_EQ(sprite->getContentSize().height, 50);
    EXPECT_TRUE(CCRect::CCRectEqualToRect(sprite->getTextureRect(), CCRect(0, 0, 100, 50)));
    EXPECT_TRUE(CCPoint::CCPointEqualToPoint(sprite->getAnchorPoint(), CCPoint(0.5f, 0.5f)));
    const ccV3F_C4B_T2F_Quad& quad = sprite->getQuad();
    EXPECT_TRUE(vertexIs(quad.bl, 0, 0));
    EXPECT_TRUE(vertexIs(quad.tr, 100, 50));
    // 100/128 and 50/64 are both 0.78125. Image rows count from the top, so the bottom corner has
    // the larger v.
    EXPECT_TRUE(texCoordIs(quad.bl, 0, 0.78125f));
    EXPECT_TRUE(texCoordIs(quad.tr, 0.78125f, 0));
}

// Expected coordinates are given for two opposite corners, bottom left and top right; between them
// they hold both ends of u and of v.
struct FlipCase
{
    const char* name;
    bool rotated;
    bool flipX;
    bool flipY;
    float blU, blV, trU, trV;
};

class SpriteFlips : public SpriteGlTest, public ::testing::WithParamInterface<FlipCase>
{
};

// The corner cell (16, 16, 16, 16) of the 32x32 sheet: u and v run from 0.5 to 1.
TEST_P(SpriteFlips, SwapTheCoordinatesOfTheirAxis)
{
    const FlipCase& c = GetParam();
    // 16/32 = 0.5 and 32/32 = 1 give the range. The untrimmed size equals the cell and the offset
    // is zero, so nothing but rotation and flips can change the result.
    CCSpriteFrame* frame = CCSpriteFrame::frameWithTexture(testing::sheetTexture(), CCRect(16, 16, 16, 16),
                                                           c.rotated, CCPointZero, CCSize(16, 16));
    CCSprite* sprite = CCSprite::spriteWithSpriteFrame(frame);
    // The flips are set after creation, so the setters themselves have to rewrite the quad.
    sprite->setFlipX(c.flipX);
    sprite->setFlipY(c.flipY);
    EXPECT_TRUE(texCoordIs(sprite->getQuad().bl, c.blU, c.blV));
    EXPECT_TRUE(texCoordIs(sprite->getQuad().tr, c.trU, c.trV));
    EXPECT_EQ(sprite->isTextureRectRotated(), c.rotated);
}

// Unrotated, flipX swaps the u values: bottom left goes from (0.5, 1) to (1, 1). A rotated frame
// lies on its side in the texture, so its flipX swaps v, from (0.5, 0.5) to (0.5, 1), and its
// flipY swaps u.
INSTANTIATE_TEST_SUITE_P(Sprite, SpriteFlips,
                         ::testing::Values(FlipCase{"plain", false, false, false, 0.5f, 1, 1, 0.5f},
                                           FlipCase{"plainFlipX", false, true, false, 1, 1, 0.5f, 0.5f},
                                           FlipCase{"plainFlipY", false, false, true, 0.5f, 0.5f, 1, 1},
                                           FlipCase{"rotated", true, false, false, 0.5f, 0.5f, 1, 1},
                                           FlipCase{"rotatedFlipX", true, true, false, 0.5f, 1, 1, 0.5f},
                                           FlipCase{"rotatedFlipY", true, false, true, 1, 0.5f, 0.5f, 1}),
                         [](const ::testing::TestParamInfo<FlipCase>& info) { return info.param.name; });

// The expected point is the bottom left corner of the trimmed rect within the untrimmed box, in
// pixels.
struct OffsetCase
{
    const char* name;
    bool flipX;
    bool flipY;
    CCPoint expected;
};

class TrimmedFrame : public SpriteGlTest, public ::testing::WithParamInterface<OffsetCase>
{
};

// Untrimmed 100x100, rect 50x40 at offset (10, -5) from the centre.
TEST_P(TrimmedFrame, PlacesItsRectInsideTheUntrimmedBox)
{
    CCTexture2D* texture = testing::plainTexture(128, 128, ccc4(255, 255, 255, 255));
    CCSprite* sprite = CCSprite::spriteWithSpriteFrame(CCSpriteFrame::frameWithTexture(
        texture, CCRect(0, 0, 50, 40), false, CCPoint(10, -5), CCSize(100, 100)));
    sprite->setFlipX(GetParam().flipX);
    sprite->setFlipY(GetParam().flipY);
    const CCPoint& offset = sprite->getOffsetPositionInPixels();
    EXPECT_EQ(offset.x, GetParam().expected.x);
    EXPECT_EQ(offset.y, GetParam().expected.y);
    // The content size is that of the untrimmed box, so trimming a frame does not move the anchor
    // or the layout.
    EXPECT_EQ(sprite->getContentSize().width, 100);
    EXPECT_TRUE(vertexIs(sprite->getQuad().bl, GetParam().expected.x, GetParam().expected.y));
    // The quad covers the trimmed 50x40 alone, starting from the offset.
    EXPECT_TRUE(vertexIs(sprite->getQuad().tr, GetParam().expected.x + 50, GetParam().expected.y + 40));
}

// As given, x is (100 - 50) / 2 + 10 = 35 and y is (100 - 40) / 2 - 5 = 25. A flip negates the
// offset from the centre on its axis: x becomes 25 - 10 = 15, y becomes 30 + 5 = 35.
INSTANTIATE_TEST_SUITE_P(Sprite, TrimmedFrame,
                         ::testing::Values(OffsetCase{"asGiven", false, false, CCPoint(35, 25)},
                                           OffsetCase{"flippedX", true, false, CCPoint(15, 25)},
                                           OffsetCase{"flippedY", false, true, CCPoint(35, 35)}),
                         [](const ::testing::TestParamInfo<OffsetCase>& info) { return info.param.name; });

TEST_F(SpriteValues, OpacityModifiesTheColourOnlyOfPremultipliedTextures)
{
    // The sheet is a PNG and so premultiplied; plainTexture() gives one that is not.
    CCSprite* premultiplied = CCSprite::spriteWithTexture(testing::sheetTexture());
    CCSprite* plain = CCSprite::spriteWithTexture(testing::plainTexture(8, 8, ccc4(255, 255, 255, 255)));
    premultiplied->setOpacity(128);
    plain->setOpacity(128);
    // White at opacity 128 becomes 255 * 128 / 255 = 128 in each channel; the plain texture keeps
    // 255 and carries the opacity in alpha alone.
    EXPECT_TRUE(colorIs(premultiplied->getQuad().tr, ccc4(128, 128, 128, 128)));
    EXPECT_TRUE(colorIs(plain->getQuad().tr, ccc4(255, 255, 255, 128)));

    // The colour as set comes back, not the multiplied one; the quad gets it multiplied (truncating).
    premultiplied->setColor(ccc3(255, 100, 3));
    EXPECT_EQ(premultiplied->getColor().g, 100);
    // 100 * 128 / 255 is 50.2 and 3 * 128 / 255 is 1.5, which are cut to 50 and 1.
    EXPECT_TRUE(colorIs(premultiplied->getQuad().bl, ccc4(128, 50, 1, 128)));

    EXPECT_EQ(premultiplied->getBlendFunc().dst, static_cast<GLenum>(GL_ONE_MINUS_SRC_ALPHA));
    EXPECT_EQ(plain->getBlendFunc().src, static_cast<GLenum>(GL_ONE));
    EXPECT_EQ(plain->getBlendFunc().dst, static_cast<GLenum>(GL_ZERO));
}

TEST_F(SpriteValues, TransformLeavesSkewOut)
{
    CCSprite* sprite = CCSprite::spriteWithTexture(testing::sheetTexture());
    sprite->setPosition(CCPoint(10, 20));
    // A skew that counted would show up in c, which has to stay 0.
    sprite->setSkewX(30);
    const CCAffineTransform t = sprite->nodeToParentTransform();
    EXPECT_FLOAT_EQ(t.c, 0);
    EXPECT_FLOAT_EQ(t.b, 0);
    // The anchor is the middle of the 32x32 sheet, so 16 comes off the position on both axes.
    EXPECT_FLOAT_EQ(t.tx, 10 - 16);
    EXPECT_FLOAT_EQ(t.ty, 20 - 16);
}

TEST_F(SpriteValues, NinePatchScaleStretchesThePatchNotTheNode)
{
    CCSprite* sprite = CCSprite::spriteWithFile(TEST_DATA_DIR "/sprites/patch.9.png");
    ASSERT_NE(sprite, nullptr);
    // Checked first, because without patch data the scale would go to the node and the checks
    // below would mean nothing.
    ASSERT_NE(sprite->getTexture()->getNinePatchInfo(), nullptr);
    sprite->setScale(2);
    // The scale has gone into the size of the patch, so the node still reports 1.
    EXPECT_EQ(sprite->getScale(), 1);
    // Anchor (3, 3) of the 6x6 patch refers to the 12x12 stretched size, the content is drawn unscaled.
    sprite->setPosition(CCPoint(100, 100));
    const CCAffineTransform t = sprite->nodeToParentTransform();
    EXPECT_FLOAT_EQ(t.a, 1);
    // Half of the stretched 12 is 6, and 100 - 6 = 94; the unstretched anchor would have given 97.
    EXPECT_FLOAT_EQ(t.tx, 94);
}

// A batch-mode child that honours only its parent's translation.
TEST_F(SpriteValues, ChildHonouringTranslationOnlyIgnoresParentRotationAndScale)
{
    CCSpriteBatchNode* batch = CCSpriteBatchNode::batchNodeWithTexture(testing::sheetTexture());
    CCSprite* parent = CCSprite::spriteWithTexture(testing::sheetTexture(), CCRect(0, 0, 16, 16));
    CCSprite* child = CCSprite::spriteWithTexture(testing::sheetTexture(), CCRect(0, 0, 16, 16));
    batch->addChild(parent);
    // The child hangs below a sprite, not directly below the batch, so its corners depend on the
    // transform of that parent.
    parent->addChild(child);
    parent->setPosition(CCPoint(100, 50));
    parent->setRotation(90);
    parent->setScale(3);
    child->setPosition(CCPoint(8, 8));
    // Leaves the parent's rotation and scale out. With them the child would be turned and 48
    // pixels wide instead of 16.
    child->setHornorParentTransform(CC_HONOR_PARENT_TRANSFORM_TRANSLATE);
    batch->visit();
    // Parent: translate (100, 50), then minus its anchor (8, 8); child: (8, 8) minus its anchor.
    const ccV3F_C4B_T2F_Quad& quad = child->getQuad();
    // 100 - 8 = 92 and 50 - 8 = 42 is the parent's origin; the child adds 8 - 8 = 0 to it, and its
    // far corner lies 16 further on.
    EXPECT_TRUE(vertexIs(quad.bl, 92, 42));
    EXPECT_TRUE(vertexIs(quad.tr, 108, 58));
}

// A child of the batch node itself takes its corners through the same transform as a self-drawn sprite.
TEST_F(SpriteValues, TurnedScaledBatchChildHasTheCornersOfItsNodeTransform)
{
    CCSpriteBatchNode* batch = CCSpriteBatchNode::batchNodeWithTexture(testing::sheetTexture());
    CCSprite* sprite = CCSprite::spriteWithTexture(testing::sheetTexture(), CCRect(0, 0, 16, 16));
    batch->addChild(sprite);
    sprite->setPosition(CCPoint(40, 30));
    sprite->setRotation(30);
    sprite->setScaleX(2);
    sprite->setScaleY(0.5f);
    // Unequal scales and an anchor off the centre, (4, 12) in pixels, make a swapped axis or a
    // wrong order of steps visible.
    sprite->setAnchorPoint(CCPoint(0.25f, 0.75f));
    batch->visit();
    const CCAffineTransform t = sprite->nodeToParentTransform();
    const ccV3F_C4B_T2F_Quad& quad = sprite->getQuad();
    // Each corner of the quad goes with its place in the sprite's own 16x16 box, before any
    // transform.
    const std::pair<const ccV3F_C4B_T2F*, CCPoint> corners[] = {{&quad.bl, CCPoint(0, 0)},
                                                                {&quad.br, CCPoint(16, 0)},
                                                                {&quad.tl, CCPoint(0, 16)},
                                                                {&quad.tr, CCPoint(16, 16)}};
    for (const auto& corner : corners)
    {
        // The node transform is the reference here: the corners the batch wrote must agree with it
        // within the tolerance of vertexIs.
        const CCPoint expected = CCPointApplyAffineTransform(corner.second, t);
        EXPECT_TRUE(vertexIs(*corner.first, expected.x, expected.y));
    }
}

TEST_F(SpriteValues, InvisibleBatchSpriteWritesAZeroQuad)
{
    CCSpriteBatchNode* batch = CCSpriteBatchNode::batchNodeWithTexture(testing::sheetTexture());
    CCSprite* sprite = CCSprite::spriteWithTexture(testing::sheetTexture(), CCRect(0, 0, 16, 16));
    batch->addChild(sprite);
    sprite->setPosition(CCPoint(50, 50));
    batch->visit();
    // The only sprite sits at index 0, with its corner at 50 - 8 + 16 = 58. This proves the quad
    // was filled before, so the zeros below come from hiding it.
    EXPECT_TRUE(vertexIs(batch->getTextureAtlas()->getQuads()[0].tr, 58, 58));
    sprite->setIsVisible(false);
    batch->visit();
    const ccV3F_C4B_T2F_Quad& quad = batch->getTextureAtlas()->getQuads()[0];
    // With all four corners on one point the quad covers no area, so the batch can still draw that
    // slot and nothing shows.
    for (const ccV3F_C4B_T2F* corner : {&quad.tl, &quad.bl, &quad.tr, &quad.br})
        EXPECT_TRUE(vertexIs(*corner, 0, 0));
}

// Every value init sets, side by side, so that two sprites compare whole.
void expectSameSpriteState(CCSprite* a, CCSprite* b)
{
    // Compares bytes, with no tolerance: even 0 and -0 would count as different. The quad has
    // floats and colour bytes without padding between them, so no stray bytes take part.
    EXPECT_EQ(0, std::memcmp(&a->getQuad(), &b->getQuad(), sizeof(ccV3F_C4B_T2F_Quad)));
    // Textures, batch nodes and atlases are compared as pointers: both sprites must share the same
    // object or both have none.
    EXPECT_EQ(a->getTexture(), b->getTexture());
    EXPECT_EQ(a->getBlendFunc().src, b->getBlendFunc().src);
    EXPECT_EQ(a->getBlendFunc().dst, b->getBlendFunc().dst);
    EXPECT_EQ(a->getIsOpacityModifyRGB(), b->getIsOpacityModifyRGB());
    EXPECT_EQ(a->getOpacity(), b->getOpacity());
    EXPECT_TRUE(a->getColor().r == b->getColor().r && a->getColor().g == b->getColor().g &&
                a->getColor().b == b->getColor().b);
    EXPECT_TRUE(CCRect::CCRectEqualToRect(a->getTextureRect(), b->getTextureRect()));
    EXPECT_TRUE(CCSize::CCSizeEqualToSize(a->getContentSize(), b->getContentSize()));
    EXPECT_TRUE(CCPoint::CCPointEqualToPoint(a->getAnchorPoint(), b->getAnchorPoint()));
    EXPECT_TRUE(CCPoint::CCPointEqualToPoint(a->getAnchorPointInPixels(), b->getAnchorPointInPixels()));
    EXPECT_TRUE(CCPoint::CCPointEqualToPoint(a->getOffsetPositionInPixels(), b->getOffsetPositionInPixels()));
    EXPECT_EQ(a->isFlipX(), b->isFlipX());
    EXPECT_EQ(a->isFlipY(), b->isFlipY());
    EXPECT_EQ(a->isTextureRectRotated(), b->isTextureRectRotated());
    EXPECT_EQ(a->isUsesBatchNode(), b->isUsesBatchNode());
    EXPECT_EQ(a->getSpriteBatchNode(), b->getSpriteBatchNode());
    EXPECT_EQ(a->getTextureAtlas(), b->getTextureAtlas());
    EXPECT_EQ(a->getAtlasIndex(), b->getAtlasIndex());
    EXPECT_EQ(a->isDirty(), b->isDirty());
}

TEST_F(SpriteValues, InitTakesAUsedSpriteBackToTheNewOne)
{
    // Made by the constructor alone, with no init call, so the constructor has to leave the same
    // state that init does.
    CCSprite* fresh = new CCSprite();
    CCSpriteBatchNode* batch = CCSpriteBatchNode::batchNodeWithTexture(testing::sheetTexture());
    // A rect that is neither square nor at the origin, so that leftovers of it would show in the
    // comparison.
    CCSprite* used = CCSprite::spriteWithTexture(testing::sheetTexture(), CCRect(16, 0, 16, 8));
    batch->addChild(used);
    used->setFlipX(true);
    used->setFlipY(true);
    used->setColor(ccc3(10, 20, 30));
    used->setOpacity(40);
    used->setAnchorPoint(CCPoint(0, 1));
    // Takes the sprite out of the batch before init. The autorelease pool still holds it, so the
    // pointer stays good after the batch lets go.
    batch->removeChild(used, true);
    used->init();
    expectSameSpriteState(used, fresh);
    // Checked by value as well, since the comparison alone would pass if both sprites were wrong
    // in the same way.
    EXPECT_EQ(used->getAtlasIndex(), CCSpriteIndexNotInitialized);
    EXPECT_EQ(used->getTexture(), nullptr);
    fresh->release();
}

TEST_F(SpriteValues, CreatorsMakeWhatConstructorAndInitMake)
{
    // One cell and not the whole sheet, so that a creator that ignored its rect would be noticed.
    const CCRect rect(0, 16, 16, 16);
    CCSprite* byHand = new CCSprite();
    ASSERT_TRUE(byHand->initWithTexture(testing::sheetTexture(), rect));
    expectSameSpriteState(CCSprite::spriteWithTexture(testing::sheetTexture(), rect), byHand);
    CCSpriteBatchNode* batch = CCSpriteBatchNode::batchNodeWithTexture(testing::sheetTexture());
    CCSprite* inBatchByHand = new CCSprite();
    // initWithBatchNode ties the sprite to the batch without addChild; the comparison covers the
    // batch, atlas and index that result.
    ASSERT_TRUE(inBatchByHand->initWithBatchNode(batch, rect));
    expectSameSpriteState(CCSprite::spriteWithBatchNode(batch, rect), inBatchByHand);
    // Sprites made with new are owned here and need a release; those from the creators are left to
    // the autorelease pool.
    byHand->release();
    inBatchByHand->release();
}

TEST_F(SpriteValues, FailedCreationsGiveNull)
{
    EXPECT_EQ(CCSprite::spriteWithFile(TEST_DATA_DIR "/sprites/missing.png"), nullptr);
    EXPECT_EQ(CCSprite::spriteWithFile(nullptr), nullptr);
    EXPECT_EQ(CCSprite::spriteWithTexture(nullptr), nullptr);
    // Texture and rect are both valid; it is the form with an offset that gives null.
    EXPECT_EQ(CCSprite::spriteWithTexture(testing::sheetTexture(), CCRect(0, 0, 1, 1), CCPointZero), nullptr);
    // The frame cache is empty at this point, so no name can be found.
    EXPECT_EQ(CCSprite::spriteWithSpriteFrameName("not cached"), nullptr);
    EXPECT_EQ(CCSprite::spriteWithSpriteFrame(nullptr), nullptr);
    EXPECT_EQ(CCSprite::spriteWithBatchNode(nullptr, CCRect(0, 0, 1, 1)), nullptr);
}

} // namespace
} // namespace engine2d

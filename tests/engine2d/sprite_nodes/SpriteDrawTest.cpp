// Sprites drawn with the real GL, alone and through a batch node, and read back from the window.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include "CCAnimation.h"
#include "CCSprite.h"
#include "CCSpriteBatchNode.h"
#include "CCSpriteFrame.h"
#include "SpriteFixtures.h"

namespace engine2d
{
namespace
{

using testing::pixelNear;
using testing::Rgb;
using testing::SpriteGlTest;

enum class Drawing
{
    alone,
    batched
};

// Draws the sprite the way the mode asks and leaves the engine's GL defaults behind.
void drawSprite(CCSprite* sprite, Drawing mode)
{
    if (mode == Drawing::alone)
    {
        sprite->visit();
    }
    else
    {
        CCSpriteBatchNode* batch = CCSpriteBatchNode::batchNodeWithTexture(sprite->getTexture());
        batch->addChild(sprite);
        batch->visit();
    }
    testing::expectEngineGlDefaults();
}

// A 16x16 cell scaled by 4 around (100, 100): its quadrants are centred 16 pixels from there.
struct CellCase
{
    const char* name;
    bool rotated;
    bool flipX;
    bool flipY;
    Rgb topLeft, topRight, bottomLeft, bottomRight;
};

class SpriteCell : public SpriteGlTest, public ::testing::WithParamInterface<std::tuple<CellCase, Drawing>>
{
};

TEST_P(SpriteCell, ShowsItsQuadrantsWhereFlipsAndRotationPutThem)
{
    const CellCase& c = std::get<0>(GetParam());
    CCSprite* sprite = CCSprite::spriteWithSpriteFrame(CCSpriteFrame::frameWithTexture(
        testing::sheetTexture(), CCRect(16, 16, 16, 16), c.rotated, CCPointZero, CCSize(16, 16)));
    sprite->setFlipX(c.flipX);
    sprite->setFlipY(c.flipY);
    sprite->setPosition(CCPoint(100, 100));
    sprite->setScale(4);
    drawSprite(sprite, std::get<1>(GetParam()));
    EXPECT_TRUE(pixelNear(84, 116, c.topLeft));
    EXPECT_TRUE(pixelNear(116, 116, c.topRight));
    EXPECT_TRUE(pixelNear(84, 84, c.bottomLeft));
    EXPECT_TRUE(pixelNear(116, 84, c.bottomRight));
    EXPECT_TRUE(pixelNear(66, 100, testing::kBlack));
    EXPECT_TRUE(pixelNear(100, 134, testing::kBlack));
}

using testing::kCyan;
using testing::kMagenta;
using testing::kWhite;
using testing::kYellow;

INSTANTIATE_TEST_SUITE_P(
    Sprite, SpriteCell,
    ::testing::Combine(
        ::testing::Values(CellCase{"plain", false, false, false, kYellow, kMagenta, kCyan, kWhite},
                          CellCase{"flipX", false, true, false, kMagenta, kYellow, kWhite, kCyan},
                          CellCase{"flipY", false, false, true, kCyan, kWhite, kYellow, kMagenta},
                          CellCase{"rotated", true, false, false, kMagenta, kWhite, kYellow, kCyan},
                          CellCase{"rotatedFlipX", true, true, false, kWhite, kMagenta, kCyan, kYellow}),
        ::testing::Values(Drawing::alone, Drawing::batched)),
    [](const ::testing::TestParamInfo<std::tuple<CellCase, Drawing>>& info)
    {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) == Drawing::alone ? "Alone" : "Batched");
    });

// Half opacity and an orange tint over a blue background, with and without premultiplied alpha.
struct BlendCase
{
    const char* name;
    bool premultiplied;
    Drawing mode;
    Rgb expected;
};

class SpriteBlend : public SpriteGlTest, public ::testing::WithParamInterface<BlendCase>
{
};

TEST_P(SpriteBlend, MixesWithTheBackgroundAsItsBlendFunctionSays)
{
    const BlendCase& c = GetParam();
    glClearColor(0, 0, 200 / 255.0f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    CCTexture2D* texture =
        c.premultiplied ? testing::sheetTexture() : testing::plainTexture(32, 32, ccc4(255, 255, 255, 255));
    // The white quadrant of the corner cell, or a white plain texture.
    CCSprite* sprite = CCSprite::spriteWithTexture(texture, CCRect(24, 24, 8, 8));
    sprite->setPosition(CCPoint(100, 100));
    sprite->setScale(4);
    sprite->setColor(ccc3(255, 128, 0));
    sprite->setOpacity(128);
    drawSprite(sprite, c.mode);
    EXPECT_TRUE(pixelNear(100, 100, c.expected));
}

// Premultiplied: (ONE, ONE_MINUS_SRC_ALPHA) with the colour times opacity; plain alone: (ONE, ZERO), no
// blending; plain batched: the batch node's (SRC_ALPHA, ONE_MINUS_SRC_ALPHA).
INSTANTIATE_TEST_SUITE_P(
    Sprite, SpriteBlend,
    ::testing::Values(BlendCase{"premultipliedAlone", true, Drawing::alone, {128, 64, 100}},
                      BlendCase{"premultipliedBatched", true, Drawing::batched, {128, 64, 100}},
                      BlendCase{"plainAlone", false, Drawing::alone, {255, 128, 0}},
                      BlendCase{"plainBatched", false, Drawing::batched, {128, 64, 100}}),
    [](const ::testing::TestParamInfo<BlendCase>& info) { return info.param.name; });

class SpriteDrawing : public SpriteGlTest
{
};

TEST_F(SpriteDrawing, TrimmedFrameSitsAtItsOffsetInTheUntrimmedBox)
{
    // The blue cell trimmed out of a 32x32 image, 4 right and 2 down from its centre.
    CCSprite* sprite = CCSprite::spriteWithSpriteFrame(CCSpriteFrame::frameWithTexture(
        testing::sheetTexture(), CCRect(0, 16, 16, 16), false, CCPoint(4, -2), CCSize(32, 32)));
    sprite->setPosition(CCPoint(100, 100));
    sprite->visit();
    // Box 84..116; the cell from (84 + 12, 84 + 6) to (112, 106).
    EXPECT_TRUE(pixelNear(104, 98, testing::kBlue));
    EXPECT_TRUE(pixelNear(97, 91, testing::kBlue));
    EXPECT_TRUE(pixelNear(94, 98, testing::kBlack));
    EXPECT_TRUE(pixelNear(104, 108, testing::kBlack));
    EXPECT_TRUE(pixelNear(104, 88, testing::kBlack));
}

TEST_F(SpriteDrawing, NinePatchIsDrawnAtItsStretchedSize)
{
    CCSprite* sprite = CCSprite::spriteWithFile(TEST_DATA_DIR "/sprites/patch.9.png");
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(CCPoint(100, 100));
    sprite->setScale(2);
    sprite->setOpacity(0);
    sprite->visit();
    // 12x12 from (94, 94) (unstretched it would start at 97), opaque whatever the opacity.
    EXPECT_TRUE(pixelNear(94, 94, testing::kRed));
    EXPECT_TRUE(pixelNear(105, 105, testing::kRed));
    EXPECT_TRUE(pixelNear(93, 100, testing::kBlack));
    EXPECT_TRUE(pixelNear(106, 100, testing::kBlack));
}

TEST_F(SpriteDrawing, FrameAnimationShowsItsFramesInOrder)
{
    CCTexture2D* sheet = testing::sheetTexture();
    CCAnimation* animation = CCAnimation::animationWithName("cells", 0.1f);
    for (const CCRect& cell : {CCRect(0, 0, 16, 16), CCRect(16, 0, 16, 16), CCRect(0, 16, 16, 16)})
        animation->addFrameWithTexture(sheet, cell);
    CCAnimationCache::sharedAnimationCache()->addAnimation(animation, "cells");
    CCSprite* sprite = CCSprite::spriteWithTexture(sheet, CCRect(24, 24, 8, 8));
    sprite->setPosition(CCPoint(100, 100));
    const Rgb expected[] = {testing::kRed, testing::kGreen, testing::kBlue};
    for (int index = 0; index < 3; ++index)
    {
        glClear(GL_COLOR_BUFFER_BIT);
        sprite->setDisplayFrameWithAnimationName("cells", index);
        EXPECT_TRUE(sprite->isFrameDisplayed(animation->getFrames()->getObjectAtIndex(index)));
        sprite->visit();
        EXPECT_TRUE(pixelNear(100, 100, expected[index])) << "frame " << index;
    }
    // An index past the end changes nothing.
    sprite->setDisplayFrameWithAnimationName("cells", 3);
    EXPECT_TRUE(sprite->isFrameDisplayed(animation->getFrames()->getObjectAtIndex(2)));
}

} // namespace
} // namespace engine2d

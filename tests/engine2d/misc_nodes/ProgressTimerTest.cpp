// The progress timer: clamping, the radial and bar geometry, flips, and the shapes drawn for real.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CCProgressTimer.h"
#include "CCSprite.h"
#include "SpriteFixtures.h"

namespace engine2d
{
namespace
{

using testing::kBlack;
using testing::kGreen;
using testing::pixelNear;
using testing::plainTexture;
using testing::Rgb;
using testing::SpriteGlTest;

struct Vertex
{
    float x, y;
};

::testing::AssertionResult verticesAre(const CCProgressTimer* timer, const std::vector<Vertex>& expected)
{
    if (timer->getVertexDataCount() != static_cast<int>(expected.size()))
        return ::testing::AssertionFailure()
               << timer->getVertexDataCount() << " vertices, expected " << expected.size();
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const ccVertex2F& v = timer->getVertexData()[i].vertices;
        if (std::fabs(v.x - expected[i].x) > 1e-3f || std::fabs(v.y - expected[i].y) > 1e-3f)
            return ::testing::AssertionFailure()
                   << "vertex " << i << " at (" << v.x << ", " << v.y << "), expected (" << expected[i].x
                   << ", " << expected[i].y << ")";
    }
    return ::testing::AssertionSuccess();
}

// An autoreleased green texture of 128 x 64 pixels whose content is the lower-left 100 x 40.
CCTexture2D* paddedTexture()
{
    std::vector<ccColor4B> pixels(128 * 64, ccc4(0, 255, 0, 255));
    CCTexture2D* texture = new CCTexture2D();
    texture->initWithData(pixels.data(), kCCTexture2DPixelFormat_RGBA8888, 128, 64, CCSize(100, 40));
    texture->autorelease();
    return texture;
}

class ProgressTimerTest : public SpriteGlTest
{
  protected:
    CCProgressTimer* wideTimer(int type)
    {
        CCProgressTimer* timer = CCProgressTimer::progressWithTexture(paddedTexture());
        timer->setType(type);
        return timer;
    }
};

TEST_F(ProgressTimerTest, StartsAsTheSpecifiedRadialTimerOfItsSprite)
{
    CCProgressTimer* timer = wideTimer(kCCProgressTimerTypeRadialCCW);
    EXPECT_EQ(timer->getType(), kCCProgressTimerTypeRadialCCW);
    EXPECT_EQ(timer->getPercentage(), 0);
    EXPECT_EQ(timer->getVertexDataCount(), 0);
    EXPECT_TRUE(CCPoint::CCPointEqualToPoint(timer->getAnchorPoint(), CCPoint(0.5f, 0.5f)));
    EXPECT_TRUE(CCSize::CCSizeEqualToSize(timer->getContentSize(), CCSize(100, 40)));
    EXPECT_EQ(CCProgressTimer::progressWithTexture(nullptr), nullptr);
    EXPECT_EQ(CCProgressTimer::progressWithFile("no such image.png"), nullptr);
}

TEST_F(ProgressTimerTest, PercentageIsClampedAndARepeatedValueChangesNothing)
{
    CCProgressTimer* timer = wideTimer(kCCProgressTimerTypeHorizontalBarLR);
    const struct
    {
        float given, stored;
    } cases[] = {{150, 100}, {-5, 0}, {42.5f, 42.5f}};
    for (const auto& c : cases)
    {
        timer->setPercentage(c.given);
        EXPECT_EQ(timer->getPercentage(), c.stored) << c.given;
    }
    timer->setType(kCCProgressTimerTypeRadialCW);
    timer->setPercentage(42.5f);
    EXPECT_EQ(timer->getVertexDataCount(), 0) << "the same percentage builds no geometry";
}

TEST_F(ProgressTimerTest, RadialGeometryFollowsThePieThroughTheCorners)
{
    const struct
    {
        int type;
        float percentage;
        std::vector<Vertex> vertices;
    } cases[] = {
        {kCCProgressTimerTypeRadialCW, 25, {{50, 20}, {50, 40}, {100, 40}, {100, 20}}},
        {kCCProgressTimerTypeRadialCCW, 25, {{50, 20}, {50, 40}, {0, 40}, {0, 20}}},
        {kCCProgressTimerTypeRadialCW, 50, {{50, 20}, {50, 40}, {100, 40}, {100, 0}, {50, 0}}},
        {kCCProgressTimerTypeRadialCW,
         100,
         {{50, 20}, {50, 40}, {100, 40}, {100, 0}, {0, 0}, {0, 40}, {50, 40}}},
        {kCCProgressTimerTypeRadialCCW, 0.0001f, {{50, 20}, {50, 40}, {50, 40}}},
    };
    for (const auto& c : cases)
    {
        CCProgressTimer* timer = wideTimer(c.type);
        timer->setPercentage(c.percentage);
        EXPECT_TRUE(verticesAre(timer, c.vertices)) << "type " << c.type << " at " << c.percentage;
    }
}

TEST_F(ProgressTimerTest, RadialAtZeroHasThreeVerticesAndAtFullSeven)
{
    CCProgressTimer* timer = wideTimer(kCCProgressTimerTypeRadialCCW);
    timer->setPercentage(100);
    EXPECT_EQ(timer->getVertexDataCount(), 7);
    timer->setPercentage(0);
    EXPECT_TRUE(verticesAre(timer, {{50, 20}, {50, 40}, {50, 40}}));
}

TEST_F(ProgressTimerTest, BarMovesItsFreeEdgeInContentPixelsWhateverTheTextureSize)
{
    CCProgressTimer* timer = wideTimer(kCCProgressTimerTypeHorizontalBarLR);
    timer->setPercentage(50);
    EXPECT_TRUE(verticesAre(timer, {{0, 40}, {0, 0}, {50, 40}, {50, 0}}));
    const ccV2F_C4F_T2F* data = timer->getVertexData();
    EXPECT_FLOAT_EQ(data[3].texCoords.u, 0.5f * 100 / 128);
    EXPECT_FLOAT_EQ(data[3].texCoords.v, 40.0f / 64);
}

TEST_F(ProgressTimerTest, FlipMirrorsTextureCoordinatesNotPositions)
{
    CCProgressTimer* timer = wideTimer(kCCProgressTimerTypeHorizontalBarLR);
    timer->getSprite()->setFlipX(true);
    timer->setPercentage(50);
    EXPECT_TRUE(verticesAre(timer, {{0, 40}, {0, 0}, {50, 40}, {50, 0}}));
    const float maxS = 100.0f / 128;
    EXPECT_FLOAT_EQ(timer->getVertexData()[0].texCoords.u, maxS);
    EXPECT_FLOAT_EQ(timer->getVertexData()[3].texCoords.u, maxS - 0.5f * maxS);
}

TEST_F(ProgressTimerTest, ColourIsTakenFromTheSpriteWhenTheVerticesAreMade)
{
    CCProgressTimer* timer = wideTimer(kCCProgressTimerTypeHorizontalBarLR);
    timer->getSprite()->setColor(ccc3(255, 0, 0));
    timer->getSprite()->setOpacity(51);
    timer->setPercentage(10);
    const ccColor4F& c = timer->getVertexData()[2].colors;
    EXPECT_FLOAT_EQ(c.r, 1);
    EXPECT_FLOAT_EQ(c.g, 0);
    EXPECT_FLOAT_EQ(c.a, 0.2f);
    timer->getSprite()->setColor(ccc3(0, 0, 255));
    timer->setPercentage(20);
    EXPECT_FLOAT_EQ(timer->getVertexData()[2].colors.r, 1) << "kept until the vertices are made again";
}

TEST_F(ProgressTimerTest, TypeOrSpriteChangeDropsTheGeometryUntilThePercentageChanges)
{
    CCProgressTimer* timer = wideTimer(kCCProgressTimerTypeRadialCW);
    timer->setPercentage(30);
    timer->setType(kCCProgressTimerTypeVerticalBarBT);
    EXPECT_EQ(timer->getVertexDataCount(), 0);
    timer->setPercentage(31);
    EXPECT_EQ(timer->getVertexDataCount(), 4);

    timer->setSprite(nullptr);
    EXPECT_EQ(timer->getVertexDataCount(), 0);
    timer->setPercentage(60);
    timer->draw();
    EXPECT_EQ(timer->getPercentage(), 60);
    EXPECT_EQ(timer->getVertexDataCount(), 0);
}

// A 100 x 100 green timer centred at (200, 200): probes at the centres of its quarters and halves.
struct ShapeCase
{
    const char* name;
    int type;
    float percentage;
    Rgb topLeft, topRight, bottomLeft, bottomRight;
};

class ProgressTimerShape : public SpriteGlTest, public ::testing::WithParamInterface<ShapeCase>
{
};

TEST_P(ProgressTimerShape, DrawsTheShapeOfItsPercentage)
{
    const ShapeCase& c = GetParam();
    CCProgressTimer* timer =
        CCProgressTimer::progressWithTexture(plainTexture(100, 100, ccc4(0, 255, 0, 255)));
    timer->setType(c.type);
    timer->setPosition(CCPoint(200, 200));
    timer->setPercentage(c.percentage);
    timer->visit();
    testing::expectEngineGlDefaults();
    EXPECT_TRUE(pixelNear(170, 230, c.topLeft));
    EXPECT_TRUE(pixelNear(230, 230, c.topRight));
    EXPECT_TRUE(pixelNear(170, 170, c.bottomLeft));
    EXPECT_TRUE(pixelNear(230, 170, c.bottomRight));
}

const Rgb G = kGreen;
const Rgb K = kBlack;
INSTANTIATE_TEST_SUITE_P(
    Shapes, ProgressTimerShape,
    ::testing::Values(ShapeCase{"RadialCW25", kCCProgressTimerTypeRadialCW, 25, K, G, K, K},
                      ShapeCase{"RadialCCW25", kCCProgressTimerTypeRadialCCW, 25, G, K, K, K},
                      ShapeCase{"RadialCW50", kCCProgressTimerTypeRadialCW, 50, K, G, K, G},
                      ShapeCase{"RadialCCW75", kCCProgressTimerTypeRadialCCW, 75, G, K, G, G},
                      ShapeCase{"RadialCW100", kCCProgressTimerTypeRadialCW, 100, G, G, G, G},
                      ShapeCase{"BarLR50", kCCProgressTimerTypeHorizontalBarLR, 50, G, K, G, K},
                      ShapeCase{"BarRL50", kCCProgressTimerTypeHorizontalBarRL, 50, K, G, K, G},
                      ShapeCase{"BarBT50", kCCProgressTimerTypeVerticalBarBT, 50, K, K, G, G},
                      ShapeCase{"BarTB50", kCCProgressTimerTypeVerticalBarTB, 50, G, G, K, K}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return info.param.name; });

} // namespace
} // namespace engine2d

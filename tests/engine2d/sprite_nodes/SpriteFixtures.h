// What the sprite tests draw with: textures made from pixels, the sample sheet and its cells, quad checks.
#ifndef ENGINE2D_TESTS_SPRITE_FIXTURES_H
#define ENGINE2D_TESTS_SPRITE_FIXTURES_H

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CCAnimation.h"
#include "CCAutoreleasePool.h"
#include "CCSpriteFrameCache.h"
#include "CCTexture2D.h"
#include "CCTextureCache.h"
#include "EngineDoubles.h"
#include "EngineGlState.h"
#include "GlTest.h"
#include "Pixels.h"
#include "ccTypes.h"

namespace engine2d
{
namespace testing
{

// The sample sheet (tests/data/sprites/sheet.png, 32x32, premultiplied like every PNG): red (0, 0, 16, 16),
// green (16, 0, 16, 16), blue (0, 16, 16, 16), and a corner cell (16, 16, 16, 16) of four 8x8 quadrants,
// yellow and magenta over cyan and white. Rects count from the top row.
const char* const kSheetFile = TEST_DATA_DIR "/sprites/sheet.png";
const Rgb kRed = {255, 0, 0};
const Rgb kGreen = {0, 255, 0};
const Rgb kBlue = {0, 0, 255};
const Rgb kYellow = {255, 255, 0};
const Rgb kMagenta = {255, 0, 255};
const Rgb kCyan = {0, 255, 255};
const Rgb kWhite = {255, 255, 255};
const Rgb kBlack = {0, 0, 0};

inline CCTexture2D* sheetTexture()
{
    return CCTextureCache::sharedTextureCache()->addImage(kSheetFile);
}

// An autoreleased RGBA8888 texture of one colour, without premultiplied alpha (as JPEG textures are).
inline CCTexture2D* plainTexture(unsigned int width, unsigned int height, ccColor4B color)
{
    std::vector<ccColor4B> pixels(width * height, color);
    CCTexture2D* pTexture = new CCTexture2D();
    pTexture->initWithData(pixels.data(), kCCTexture2DPixelFormat_RGBA8888, width, height,
                           CCSize(static_cast<float>(width), static_cast<float>(height)));
    pTexture->autorelease();
    return pTexture;
}

// The hidden test window with the engine's default GL state, the director at 960x640 and scale 1; every
// cache is emptied and the autoreleased objects go after each test.
class SpriteGlTest : public GlTest
{
  protected:
    void SetUp() override
    {
        GlTest::SetUp();
        DirectorState::reset();
        useEngineGlDefaults();
    }

    void TearDown() override
    {
        CCSpriteFrameCache::purgeSharedSpriteFrameCache();
        CCAnimationCache::purgeSharedAnimationCache();
        CCPoolManager::getInstance()->pop();
        CCTextureCache::purgeSharedTextureCache();
        DirectorState::reset();
        GlTest::TearDown();
    }
};

inline ::testing::AssertionResult vertexIs(const ccV3F_C4B_T2F& corner, float x, float y)
{
    if (std::fabs(corner.vertices.x - x) < 1e-4f && std::fabs(corner.vertices.y - y) < 1e-4f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "vertex (" << corner.vertices.x << ", " << corner.vertices.y
                                         << "), expected (" << x << ", " << y << ")";
}

inline ::testing::AssertionResult texCoordIs(const ccV3F_C4B_T2F& corner, float u, float v)
{
    if (std::fabs(corner.texCoords.u - u) < 1e-6f && std::fabs(corner.texCoords.v - v) < 1e-6f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "texture coordinate (" << corner.texCoords.u << ", "
                                         << corner.texCoords.v << "), expected (" << u << ", " << v << ")";
}

inline ::testing::AssertionResult colorIs(const ccV3F_C4B_T2F& corner, ccColor4B expected)
{
    const ccColor4B& c = corner.colors;
    if (c.r == expected.r && c.g == expected.g && c.b == expected.b && c.a == expected.a)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "colour (" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

} // namespace testing
} // namespace engine2d

#endif

// What the animation tests draw with: a resource folder of their own holding ".spr" files and images, the
// hidden test window with the engine's default GL state, and the Lua host for frame callbacks.
#ifndef TESTS_RKANIMATION_ANIMATIONFIXTURES_H
#define TESTS_RKANIMATION_ANIMATIONFIXTURES_H

#include <gtest/gtest.h>

#include <string>

#include "CCAutoreleasePool.h"
#include "CCPlatformPaths.h"
#include "CCTextureCache.h"
#include "CRkAnimationManager.h"
#include "EngineDoubles.h"
#include "EngineGlState.h"
#include "GlTest.h"
#include "ImageFixtures.h"
#include "Pixels.h"
#include "SprFileBuilder.h"
#include "TempDir.h"

namespace animtest
{

using engine2d::testing::Rgb;

const Rgb kRed = {255, 0, 0};
const Rgb kGreen = {0, 255, 0};
const Rgb kBlue = {0, 0, 255};
const Rgb kWhite = {255, 255, 255};
const Rgb kBlack = {0, 0, 0};

class AnimationGlTest : public engine2d::testing::GlTest
{
  protected:
    void SetUp() override
    {
        GlTest::SetUp();
        engine2d::testing::DirectorState::reset();
        engine2d::testing::useEngineGlDefaults();
        engine2d::platform::setResourceRoot(m_root.path());
    }

    void TearDown() override
    {
        RkAnimation::CRkAnimationManager::GetInstance()->ReleaseAllAniGroup();
        engine2d::CCPoolManager::getInstance()->pop();
        engine2d::CCTextureCache::purgeSharedTextureCache();
        engine2d::testing::DirectorState::reset();
        GlTest::TearDown();
    }

    // A width x height image under "animation/image/" of four quadrants, from the top left in reading order.
    void writeImage(const std::string& name, unsigned width, unsigned height, const Rgb (&quadrants)[4])
    {
        imagefixture::Bytes rgba;
        for (unsigned y = 0; y < height; ++y)
            for (unsigned x = 0; x < width; ++x)
            {
                const Rgb& c = quadrants[(y < height / 2 ? 0 : 2) + (x < width / 2 ? 0 : 1)];
                rgba.insert(rgba.end(), {c.r, c.g, c.b, 255});
            }
        const imagefixture::Bytes file = imagefixture::rgbaPng(width, height, rgba);
        m_root.writeFile("resource/animation/image/" + name, std::string(file.begin(), file.end()));
    }

    // Red, green, blue and white quadrants.
    void writeQuadrantImage(const std::string& name, unsigned width, unsigned height)
    {
        writeImage(name, width, height, {kRed, kGreen, kBlue, kWhite});
    }

    void writeSprite(const std::string& name, const std::string& bytes)
    {
        m_root.writeFile("resource/animation/sprite/" + name + ".spr", bytes);
    }

    std::string spritePath(const std::string& name) const
    {
        return m_root.pathOf("resource/animation/sprite/" + name + ".spr");
    }

    engine2d::testing::TempDir m_root;
};

} // namespace animtest

#endif

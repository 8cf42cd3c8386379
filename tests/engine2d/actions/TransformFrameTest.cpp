// Transforms, colour actions and frame animation in the director's frame loop, the drawn frames read back.
#include <gtest/gtest.h>

#include <vector>

#include "CCActionAnimate.h"
#include "CCActionColor.h"
#include "CCActionEase.h"
#include "CCActionTransform.h"
#include "CCAnimation.h"
#include "CCLayer.h"
#include "CCSprite.h"
#include "CCSpriteFrame.h"
#include "CCTexture2D.h"
#include "Pixels.h"
#include "ViewFixture.h"

namespace engine2d
{
namespace testing
{
namespace
{

struct Probe
{
    int x, y;
    Rgb expected;
};

// The pixels at the probes in every frame drawn.
struct FrameLog
{
    std::vector<Probe> probes;
    std::vector<std::vector<Rgb>> frames;
    static void read(void* p)
    {
        FrameLog* log = static_cast<FrameLog*>(p);
        std::vector<Rgb> seen;
        for (const Probe& probe : log->probes)
            seen.push_back(readPixel(probe.x, probe.y));
        log->frames.push_back(seen);
    }
};

CCLayerColor* square(ccColor4B color, float x, float y)
{
    CCLayerColor* pLayer = CCLayerColor::layerWithColorWidthHeight(color, 100, 100);
    pLayer->setPosition(CCPoint(x, y));
    return pLayer;
}

using TransformFrameTest = ViewTest;

TEST_F(TransformFrameTest, MovesTintsAndFadesShowInTheFramesAtTheirEasedTimes)
{
    CCScene* scene = CCScene::node();
    CCLayerColor* mover = square(ccc4(0, 255, 0, 255), 0, 0);
    CCLayerColor* tinted = square(ccc4(255, 0, 0, 255), 400, 300);
    CCLayerColor* faded = square(ccc4(255, 255, 255, 255), 600, 300);
    for (CCNode* layer :
         {static_cast<CCNode*>(mover), static_cast<CCNode*>(tinted), static_cast<CCNode*>(faded)})
        scene->addChild(layer);
    director->setAnimationInterval(1.0 / 30);
    director->runWithScene(scene);
    ASSERT_TRUE(step());

    mover->runAction(CCEaseIn::actionWithAction(CCMoveBy::actionWithDuration(1, CCPoint(300, 0)), 2));
    tinted->runAction(CCTintTo::actionWithDuration(1, 0, 0, 255));
    faded->runAction(CCFadeOut::actionWithDuration(1));

    FrameLog log{{{70, 50, {}},
                  {80, 50, {}},
                  {170, 50, {}},
                  {180, 50, {}},
                  {350, 50, {}},
                  {450, 350, {}},
                  {650, 350, {}}},
                 {}};
    director->setAfterDrawCallback(FrameLog::read, &log);
    // The actions' first frame starts them at time 0; each later frame adds a thirtieth of a second.
    for (int frame = 0; frame <= 40; ++frame)
        ASSERT_TRUE(step());
    director->setAfterDrawCallback(nullptr, nullptr);

    const Rgb kBlack{0, 0, 0}, kGreen{0, 255, 0};
    // Half-way: the eased move has gone a quarter of the way (75 px), the tint and the fade half of theirs.
    const std::vector<Rgb> halfWay = {kBlack, kGreen, kGreen, kBlack, kBlack, {127, 0, 127}, {127, 127, 127}};
    // At the end the square stands at 300 to 400, the tint is blue and the white square faded out.
    const std::vector<Rgb> atTheEnd = {kBlack, kBlack, kBlack, kBlack, kGreen, {0, 0, 255}, kBlack};
    for (const auto& expectation : {std::make_pair(15, halfWay), std::make_pair(40, atTheEnd)})
    {
        const std::vector<Rgb>& seen = log.frames.at(expectation.first);
        for (size_t i = 0; i < seen.size(); ++i)
            EXPECT_TRUE(colorNear(seen[i], expectation.second[i]))
                << "frame " << expectation.first << " at (" << log.probes[i].x << ", " << log.probes[i].y
                << "): " << seen[i];
    }
    EXPECT_FLOAT_EQ(mover->getPosition().x, 300);
}

// An 8x1 texture whose first five texels are red, green, blue, white and yellow, sampled without blending.
CCTexture2D* paletteTexture()
{
    static const GLubyte texels[8 * 4] = {255, 0,   0,   255, 0,   255, 0,   255, 0, 0,
                                          255, 255, 255, 255, 255, 255, 255, 255, 0, 255};
    CCTexture2D* pTexture = new CCTexture2D();
    pTexture->initWithData(texels, kCCTexture2DPixelFormat_RGBA8888, 8, 1, CCSize(8, 1));
    pTexture->setAliasTexParameters();
    pTexture->autorelease();
    return pTexture;
}

TEST_F(TransformFrameTest, ASpriteShowsEachAnimationFrameInTurnAndThenItsOwnAgain)
{
    CCTexture2D* palette = paletteTexture();
    CCAnimation* animation = CCAnimation::animationWithName("colours", 0.1f);
    for (int i = 0; i < 4; ++i)
        animation->addFrame(CCSpriteFrame::frameWithTexture(palette, CCRect(i, 0, 1, 1)));
    CCSprite* sprite =
        CCSprite::spriteWithSpriteFrame(CCSpriteFrame::frameWithTexture(palette, CCRect(4, 0, 1, 1)));
    ASSERT_NE(sprite, nullptr);
    sprite->setScale(50);
    sprite->setPosition(CCPoint(480, 320));
    CCScene* scene = CCScene::node();
    scene->addChild(sprite);
    director->setAnimationInterval(1.0 / 30);
    // The first frame drains the pool that holds the animation: the action keeps it.
    CCAnimate* animate = CCAnimate::actionWithAnimation(animation);
    animate->retain();
    director->runWithScene(scene);
    ASSERT_TRUE(step());

    sprite->runAction(animate);
    animate->release();
    FrameLog log{{{480, 320, {}}}, {}};
    director->setAfterDrawCallback(FrameLog::read, &log);
    for (int frame = 0; frame <= 16; ++frame)
        ASSERT_TRUE(step());
    director->setAfterDrawCallback(nullptr, nullptr);

    // Frame k is drawn k thirtieths of a second into the 0.4-second animation; once it is done the sprite
    // shows the yellow frame it had at start.
    const struct
    {
        int frame;
        Rgb color;
    } expected[] = {
        {1, {255, 0, 0}}, {5, {0, 255, 0}}, {8, {0, 0, 255}}, {11, {255, 255, 255}}, {16, {255, 255, 0}}};
    for (const auto& e : expected)
        EXPECT_TRUE(colorNear(log.frames.at(e.frame)[0], e.color))
            << "frame " << e.frame << ": " << log.frames.at(e.frame)[0];
    EXPECT_EQ(sprite->numberOfRunningActions(), 0u);
}

} // namespace
} // namespace testing
} // namespace engine2d

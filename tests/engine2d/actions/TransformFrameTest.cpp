// Transforms, colour actions and frame animation in the director's frame loop, the drawn frames read back.
#include <gtest/gtest.h>

#include <vector>

#include "CCActionColor.h"
#include "CCActionEase.h"
#include "CCActionTransform.h"
#include "CCLayer.h"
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

} // namespace
} // namespace testing
} // namespace engine2d

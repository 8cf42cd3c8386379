// Actions on real nodes in the director's frame loop: a colour layer placed, held and hidden by a sequence,
// read back from the window after each frame.
#include <gtest/gtest.h>

#include <vector>

#include "CCActionInstant.h"
#include "CCActionInterval.h"
#include "CCLayer.h"
#include "Pixels.h"
#include "ViewFixture.h"

namespace engine2d
{
namespace testing
{
namespace
{

const Rgb kGreen{0, 255, 0}, kBlack{0, 0, 0};

// The pixels at the layer's start and at the place it is moved to, after every frame.
struct Frames
{
    std::vector<Rgb> atStart, atPlace;
    static void read(void* p)
    {
        Frames* frames = static_cast<Frames*>(p);
        frames->atStart.push_back(readPixel(50, 25));
        frames->atPlace.push_back(readPixel(250, 125));
    }
};

using ActionFrameTest = ViewTest;

TEST_F(ActionFrameTest, ASequencePlacesALayerAtOnceAndHidesItWhenItsDelayEnds)
{
    CCScene* scene = CCScene::node();
    CCLayerColor* inset = CCLayerColor::layerWithColorWidthHeight(ccc4(0, 255, 0, 255), 100, 50);
    scene->addChild(inset);
    inset->runAction(CCSequence::actionOneTwo(
        CCPlace::actionWithPosition(CCPoint(200, 100)),
        CCSequence::actionOneTwo(CCDelayTime::actionWithDuration(0.1f), CCHide::action())));
    Frames frames;
    director->setAfterDrawCallback(Frames::read, &frames);
    director->setAnimationInterval(1.0 / 30);
    director->setNextDeltaTimeZero(true);
    director->runWithScene(scene);
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(step());

    ASSERT_EQ(frames.atPlace.size(), 6u);
    // The scene enters after the first frame's scheduler tick: that frame still shows the layer where it was
    // made, and its actions take their first step (time 0) in the second.
    EXPECT_TRUE(colorNear(frames.atStart[0], kGreen)) << frames.atStart[0];
    EXPECT_TRUE(colorNear(frames.atPlace[1], kGreen)) << "placed at its first step: " << frames.atPlace[1];
    for (size_t i = 1; i < frames.atStart.size(); ++i)
        EXPECT_TRUE(colorNear(frames.atStart[i], kBlack)) << "frame " << i << ": " << frames.atStart[i];
    size_t firstHidden = 1;
    while (firstHidden < frames.atPlace.size() && colorNear(frames.atPlace[firstHidden], kGreen))
        ++firstHidden;
    // Three more deltas of 1/30 s reach the 0.1 s delay, or four when their float sum falls just short.
    EXPECT_GE(firstHidden, 4u);
    EXPECT_LE(firstHidden, 5u);
    EXPECT_TRUE(colorNear(frames.atPlace.back(), kBlack)) << frames.atPlace.back();
    EXPECT_EQ(inset->numberOfRunningActions(), 0u);
}

} // namespace
} // namespace testing
} // namespace engine2d

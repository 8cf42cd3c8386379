// Scenes drawn through the real frame loop and read back from the window before the buffers flip.
#include <gtest/gtest.h>

#include "CCLayer.h"
#include "Pixels.h"
#include "ViewFixture.h"

namespace engine2d
{
namespace testing
{
namespace
{

// A window point, counted from the bottom left as in GL, and the colour it should have.
struct Probe
{
    int x, y;
    Rgb expected;
};

// The frame's pixels at the probes, read when the frame has been drawn.
struct Readback
{
    std::vector<Probe> probes;
    std::vector<Rgb> seen;
    static void read(void* p)
    {
        Readback* readback = static_cast<Readback*>(p);
        // Drops the pixels of an earlier frame, so seen matches the probes one to one after any
        // number of frames.
        readback->seen.clear();
        for (const Probe& probe : readback->probes)
            readback->seen.push_back(readPixel(probe.x, probe.y));
    }
    void expectSeen() const
    {
        // Fails if the callback did not run, and guards the indexing of seen below.
        ASSERT_EQ(seen.size(), probes.size()) << "no frame was drawn";
        for (size_t i = 0; i < probes.size(); ++i)
            EXPECT_TRUE(colorNear(seen[i], probes[i].expected))
                << "at (" << probes[i].x << ", " << probes[i].y << "): " << seen[i];
    }
};

const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlack{0, 0, 0};

CCScene* layeredScene()
{
    CCScene* pScene = CCScene::node();
    pScene->addChild(CCLayerColor::layerWithColor(ccc4(255, 0, 0, 255)));
    // A green inset over the red layer: from its position (200, 100) it covers x 200 to 300 and y
    // 100 to 150.
    CCLayerColor* pInset = CCLayerColor::layerWithColorWidthHeight(ccc4(0, 255, 0, 255), 100, 50);
    pInset->setPosition(CCPoint(200, 100));
    pScene->addChild(pInset);
    return pScene;
}

using FrameReadbackTest = ViewTest;

TEST_F(FrameReadbackTest, TheRunningSceneFillsTheFrame)
{
    // The points at x 199 and 301 lie just outside the inset's left and right edges, so a shift or
    // a wrong scale shows up there.
    Readback readback{
        {{10, 10, kRed}, {250, 125, kGreen}, {199, 125, kRed}, {301, 125, kRed}, {950, 630, kRed}}, {}};
    director->setAfterDrawCallback(Readback::read, &readback);
    director->runWithScene(layeredScene());
    ASSERT_TRUE(step());
    readback.expectSeen();
}

TEST_F(FrameReadbackTest, AWiderWindowShowsTheDesignSizeBetweenBlackBars)
{
    reopenView(1000, 640);
    // The 960 wide design is centred in 1000, which leaves bars of 20 on both sides. Points 10 and
    // 990 fall in the bars, 25 and 975 inside the design, and the inset's middle moves from 250 to
    // 270.
    Readback readback{
        {{10, 320, kBlack}, {25, 320, kRed}, {975, 320, kRed}, {990, 320, kBlack}, {270, 125, kGreen}}, {}};
    director->setAfterDrawCallback(Readback::read, &readback);
    director->runWithScene(layeredScene());
    ASSERT_TRUE(step());
    readback.expectSeen();
}

} // namespace
} // namespace testing
} // namespace engine2d

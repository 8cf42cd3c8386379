// The update screen: its geometry read back from the real GL, the one hand-over, the one message.
#include <gtest/gtest.h>

#include <string>

#include "CCArray.h"
#include "CCLayer.h"
#include "CUpdateEngine.h"
#include "CCPlatformPaths.h"
#include "CCSprite.h"
#include "CKelUpdateEngine.h"
#include "ImageFixtures.h"
#include "Pixels.h"
#include "TempDir.h"
#include "ViewFixture.h"

using namespace engine2d;
using engine2d::testing::Rgb;
using RkKel::CKelUpdateEngine;

namespace
{

const Rgb kBackground = {0, 0, 200};
const Rgb kBar = {90, 90, 90};
const Rgb kFill = {0, 220, 0};
const Rgb kBox = {200, 120, 0};

// A one-colour image of the given size.
std::string plainPng(unsigned width, unsigned height, Rgb colour)
{
    imagefixture::Bytes rgba;
    for (unsigned i = 0; i < width * height; ++i)
        rgba.insert(rgba.end(), {colour.r, colour.g, colour.b, 255});
    const imagefixture::Bytes file = imagefixture::rgbaPng(width, height, rgba);
    return std::string(file.begin(), file.end());
}

struct CountingFinish : RkKel::CUpdateFinishCallback
{
    void finish() override { ++calls; }
    int calls = 0;
};

// The screen's images in a resource folder of its own: a 480x320 background, a 500x20 bar, a 350x10 fill.
class UpdateScreenTest : public engine2d::testing::ViewTest
{
  protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        m_bundle.writeFile("resource/imageupdate/default.png", plainPng(480, 320, kBackground));
        m_bundle.writeFile("resource/imageupdate/backprogress.png", plainPng(500, 20, kBar));
        m_bundle.writeFile("resource/imageupdate/forprogress.png", plainPng(350, 10, kFill));
        m_bundle.writeFile("resource/common/messagebox_bg3.png", plainPng(400, 240, kBox));
        platform::setResourceRoot(m_bundle.path());
        m_screen.setFinishCallback(&m_finish);
        m_screen.start();
        step();
    }
    void TearDown() override
    {
        platform::setResourceRoot("");
        ViewTest::TearDown();
    }
    CCNode* fill()
    {
        CCNode* bar = m_screen.getProgressLayer()->getChildByTag(CKelUpdateEngine::kProgressBarTag);
        return bar ? bar->getChildByTag(CKelUpdateEngine::kProgressFillTag) : nullptr;
    }

    engine2d::testing::TempDir m_bundle;
    CountingFinish m_finish;
    CKelUpdateEngine m_screen;
};

TEST_F(UpdateScreenTest, TheBackgroundCoversTheWindowAndTheSceneRunsFirst)
{
    EXPECT_EQ(m_screen.getScene(), director->getRunningScene());
    EXPECT_EQ(nullptr, m_screen.getProgressLayer());
    // Inside the edge pixels, which the stretched texture blends with its padding.
    EXPECT_TRUE(engine2d::testing::pixelNear(2, 2, kBackground));
    EXPECT_TRUE(engine2d::testing::pixelNear(957, 637, kBackground));
}

TEST_F(UpdateScreenTest, TheFillStartsAt74InsideTheBarAndCoversItsShareOfBarWidthLess150)
{
    // The bar is centred at x 480, so it spans 230..730 at y SY(20) = 40; the fill starts at 230 + 74.
    struct Case
    {
        double ratio;
        float scale; // int((500 - 150) * ratio) / 350
        int lastFilled;
    };
    for (const Case& c : {Case{0.5, 175.0f / 350, 304 + 174}, Case{1.0, 1.0f, 304 + 349},
                          Case{0.999, 349.0f / 350, 304 + 348}})
    {
        SCOPED_TRACE(c.ratio);
        m_screen.showProgress(c.ratio);
        ASSERT_NE(nullptr, fill());
        EXPECT_FLOAT_EQ(c.scale, fill()->getScaleX());
        EXPECT_FLOAT_EQ(74, fill()->getPosition().x);
        step();
        EXPECT_TRUE(engine2d::testing::pixelNear(303, 40, kBar));
        EXPECT_TRUE(engine2d::testing::pixelNear(304, 40, kFill));
        EXPECT_TRUE(engine2d::testing::pixelNear(c.lastFilled, 40, kFill));
        EXPECT_TRUE(engine2d::testing::pixelNear(c.lastFilled + 1, 40, kBar));
    }
}

TEST_F(UpdateScreenTest, ProgressWithoutATotalSizeKeepsTheBarEmpty)
{
    // The updater has nothing queued: the ratio is 0.
    m_screen.onEvent(RkUpdate::kUpdatePackagesFound);
    m_screen.onEvent(RkUpdate::kUpdateProgress);
    ASSERT_NE(nullptr, fill());
    EXPECT_EQ(0, fill()->getScaleX());
    step();
    EXPECT_TRUE(engine2d::testing::pixelNear(320, 40, kBar));
}

TEST_F(UpdateScreenTest, TheFinishCallbackRunsOnceForTheFirstEndingEvent)
{
    const int kinds[] = {RkUpdate::kUpdateStarted,  RkUpdate::kUpdateCheckTimedOut, RkUpdate::kUpdateFinished,
                         RkUpdate::kUpdateFinished, RkUpdate::kUpdateCheckFailed,   9};
    for (int kind : kinds)
        m_screen.onEvent(kind);
    EXPECT_EQ(1, m_finish.calls);
}

TEST_F(UpdateScreenTest, ASecondProgramEventAddsNoSecondMessage)
{
    const unsigned before = m_screen.getScene()->getChildren()->count();
    m_screen.onEvent(RkUpdate::kUpdateProgramRequired);
    m_screen.onEvent(RkUpdate::kUpdateProgramRequired);
    EXPECT_EQ(before + 1, m_screen.getScene()->getChildren()->count());
    EXPECT_EQ(0, m_finish.calls);
    step();
    // The box, 400x240, centred over the background.
    EXPECT_TRUE(engine2d::testing::pixelNear(480, 320, kBox));
    EXPECT_TRUE(engine2d::testing::pixelNear(281, 320, kBox));
}

} // namespace

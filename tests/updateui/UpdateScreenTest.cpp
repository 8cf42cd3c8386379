// The update screen: its geometry read back from the real GL, the one hand-over, the one message.
#include <gtest/gtest.h>

#include <string>

#include "CCArray.h"
#include "CCLabelTTF.h"
#include "CCLayer.h"
#include "CCMenu.h"
#include "CCMenuItem.h"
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

// Drives an update screen by calling its methods directly, then checks the nodes it built and,
// after a step, the pixels on the window. The fixture writes each image in one flat colour, so the
// colour of a pixel tells which image lies there. The expected numbers hold for a 960x640 window,
// where SX and SY double their argument. The dimming image and the inner panel of the message box
// are not written, so the box shows its own colour.
const Rgb kBackground = {0, 0, 200};
const Rgb kBar = {90, 90, 90};
const Rgb kFill = {0, 220, 0};
const Rgb kBox = {200, 120, 0};
const Rgb kButton = {120, 0, 160};

// A one-colour image of the given size.
std::string plainPng(unsigned width, unsigned height, Rgb colour)
{
    // Four bytes a pixel, row after row, with alpha 255 so that nothing beneath shines through.
    imagefixture::Bytes rgba;
    for (unsigned i = 0; i < width * height; ++i)
        rgba.insert(rgba.end(), {colour.r, colour.g, colour.b, 255});
    const imagefixture::Bytes file = imagefixture::rgbaPng(width, height, rgba);
    return std::string(file.begin(), file.end());
}

// The first child of the node that is a T, or null.
template <typename T> T* childOfKind(CCNode* node)
{
    // A null node and a node without children both end in null; the loop condition covers the
    // missing array.
    CCArray* children = node ? node->getChildren() : nullptr;
    for (unsigned i = 0; children && i < children->count(); ++i)
        if (T* child = dynamic_cast<T*>(children->objectAtIndex(i)))
            return child;
    return nullptr;
}

struct CountingFinish : RkKel::CUpdateFinishCallback
{
    void finish() override { ++calls; }
    int calls = 0;
};

// The screen's images in a resource folder of its own: a 480x320 background, a 500x20 bar, a 350x10 fill,
// a 400x240 message box and 80x28 buttons.
class UpdateScreenTest : public engine2d::testing::ViewTest
{
  protected:
    // The order matters: the images and the resource root must be in place before start, which
    // loads the background at once, and the finish callback is set before the first event can
    // arrive. The closing step gives the director a frame in which to take up the scene.
    void SetUp() override
    {
        ViewTest::SetUp();
        m_bundle.writeFile("resource/imageupdate/default.png", plainPng(480, 320, kBackground));
        m_bundle.writeFile("resource/imageupdate/backprogress.png", plainPng(500, 20, kBar));
        m_bundle.writeFile("resource/imageupdate/forprogress.png", plainPng(350, 10, kFill));
        m_bundle.writeFile("resource/common/messagebox_bg3.png", plainPng(400, 240, kBox));
        m_bundle.writeFile("resource/button/button3_normal.png", plainPng(80, 28, kButton));
        m_bundle.writeFile("resource/button/button3_click.png", plainPng(80, 28, kButton));
        platform::setResourceRoot(m_bundle.path());
        m_screen.setFinishCallback(&m_finish);
        m_screen.start();
        step();
    }
    void TearDown() override
    {
        // The root is global while the folder belongs to this fixture, so it is reset before the
        // folder's owner is destroyed.
        platform::setResourceRoot("");
        ViewTest::TearDown();
    }
    // The progress layer is built on the first progress, so call showProgress or raise a progress
    // event before using this or fill().
    CCLabelTTF* progressText()
    {
        return dynamic_cast<CCLabelTTF*>(
            m_screen.getProgressLayer()->getChildByTag(CKelUpdateEngine::kProgressTextTag));
    }
    // The fill is a child of the bar, not of the layer: its position and scale are in the bar's
    // own coordinates. Null when either one is missing.
    CCNode* fill()
    {
        CCNode* bar = m_screen.getProgressLayer()->getChildByTag(CKelUpdateEngine::kProgressBarTag);
        return bar ? bar->getChildByTag(CKelUpdateEngine::kProgressFillTag) : nullptr;
    }

    engine2d::testing::TempDir m_bundle;
    CountingFinish m_finish;
    // Declared last, so it is destroyed first, while the callback it points to still exists.
    CKelUpdateEngine m_screen;
};

TEST_F(UpdateScreenTest, TheBackgroundCoversTheWindowAndTheSceneRunsFirst)
{
    EXPECT_EQ(m_screen.getScene(), director->getRunningScene());
    // Start builds only the background layer; the progress layer waits for the first progress.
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
    // At 0.5 the fill is 350 * 0.5 = 175 pixels wide and covers 304..478. At 0.999 the 349.65 is
    // cut to 349, so the last filled pixel is 652, one short of the full bar's 653. That case
    // comes after the full one, so it also shows that the fill can shrink.
    for (const Case& c : {Case{0.5, 175.0f / 350, 304 + 174}, Case{1.0, 1.0f, 304 + 349},
                          Case{0.999, 349.0f / 350, 304 + 348}})
    {
        SCOPED_TRACE(c.ratio);
        m_screen.showProgress("", c.ratio);
        ASSERT_NE(nullptr, fill());
        EXPECT_FLOAT_EQ(c.scale, fill()->getScaleX());
        EXPECT_FLOAT_EQ(74, fill()->getPosition().x);
        step();
        // Pixels on both sides of each end pin the fill to the exact column: 303 is still bar and
        // 304 is already fill.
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
    // The second event finds the layer built by the first and only updates it.
    m_screen.onEvent(RkUpdate::kUpdateProgress);
    ASSERT_NE(nullptr, fill());
    EXPECT_EQ(0, fill()->getScaleX());
    ASSERT_NE(nullptr, progressText());
    EXPECT_STREQ("", progressText()->getString());
    step();
    // x 320 lies 16 pixels to the right of where the fill starts, so even a short fill would cover
    // it.
    EXPECT_TRUE(engine2d::testing::pixelNear(320, 40, kBar));
}

TEST_F(UpdateScreenTest, TheProgressTextHangsFromTheTopAndIsRenderedAgainOnlyWhenItChanges)
{
    m_screen.showProgress("Loading the maps", 0);
    CCLabelTTF* text = progressText();
    ASSERT_NE(nullptr, text);
    EXPECT_STREQ("Loading the maps", text->getString());
    // An anchor at the top edge keeps the first line in place however many lines the text has.
    EXPECT_EQ(CCPoint(0.5f, 1), text->getAnchorPoint());
    EXPECT_EQ(CCPoint(480, 640 - 80), text->getPosition()); // (W/2, H - SY(40))
    EXPECT_EQ(CCSize(960 - 200, 400), text->getDimensions());
    EXPECT_EQ(24, text->getFontSize());

    // A label makes a new texture when its string is set, so an unchanged pointer after the second
    // call shows that setString was skipped although the ratio changed.
    CCTexture2D* rendered = text->getTexture();
    m_screen.showProgress("Loading the maps", 0.5);
    EXPECT_EQ(rendered, text->getTexture());
    m_screen.showProgress("Loading the sounds", 0.5);
    EXPECT_STREQ("Loading the sounds", text->getString());
}

TEST_F(UpdateScreenTest, TheFinishCallbackRunsOnceForTheFirstEndingEvent)
{
    // The timeout is the first ending event and triggers the callback; the two finished events and
    // the failed check after it must not. kUpdateStarted and the unknown kind 9 are not endings at
    // all.
    const int kinds[] = {RkUpdate::kUpdateStarted,  RkUpdate::kUpdateCheckTimedOut, RkUpdate::kUpdateFinished,
                         RkUpdate::kUpdateFinished, RkUpdate::kUpdateCheckFailed,   9};
    for (int kind : kinds)
        m_screen.onEvent(kind);
    EXPECT_EQ(1, m_finish.calls);
}

TEST_F(UpdateScreenTest, ASecondProgramEventAddsNoSecondMessage)
{
    // Counts the scene's layers: the first event adds the message layer, the second must add none.
    const unsigned before = m_screen.getScene()->getChildren()->count();
    m_screen.onEvent(RkUpdate::kUpdateProgramRequired);
    m_screen.onEvent(RkUpdate::kUpdateProgramRequired);
    EXPECT_EQ(before + 1, m_screen.getScene()->getChildren()->count());
    EXPECT_EQ(0, m_finish.calls);
    step();
    // The box, 400x240, centred over the background.
    EXPECT_TRUE(engine2d::testing::pixelNear(480, 320, kBox));
    // The box spans x 280..679, so 281 lies just inside its left edge.
    EXPECT_TRUE(engine2d::testing::pixelNear(281, 320, kBox));
}

TEST_F(UpdateScreenTest, TheMessageShowsItsTextAndAnOkButtonCentredAtTheFootOfTheBox)
{
    m_screen.showMessage("A new version is out");
    CCArray* layerChildren = m_screen.getMessageLayer()->getChildren();
    // showMessage adds the box after everything else on the layer, which makes it the last child.
    // A change to that order breaks this lookup.
    CCNode* box = static_cast<CCNode*>(layerChildren->objectAtIndex(layerChildren->count() - 1));
    ASSERT_EQ(CCSize(400, 240), box->getContentSize());

    CCLabelTTF* text = childOfKind<CCLabelTTF>(box);
    ASSERT_NE(nullptr, text);
    EXPECT_STREQ("A new version is out", text->getString());
    EXPECT_EQ(CCSize(400 - 100 - 40, 240 - 160),
              text->getDimensions());                       // (bw - SX(50) - SX(20), bh - SY(80))
    EXPECT_EQ(CCPoint(200, 40 + 100), text->getPosition()); // (bw/2, (bh - SY(80))/2 + SY(50))

    CCMenu* ok = childOfKind<CCMenu>(box);
    ASSERT_NE(nullptr, ok);
    // The menu's position is the button's lower left corner: half the box less half the 80-pixel
    // button gives 160, and SY(15) gives 30.
    EXPECT_EQ(CCPoint(200 - 40, 30), ok->getPosition());
    EXPECT_EQ(CCSize(80, 28), ok->getContentSize());
    CCMenuItemSprite* item = childOfKind<CCMenuItemSprite>(ok);
    ASSERT_NE(nullptr, item);
    // The caption is a child of the button's image, not of the menu item.
    CCLabelTTF* caption = childOfKind<CCLabelTTF>(item->getNormalImage());
    ASSERT_NE(nullptr, caption);
    EXPECT_STREQ("\xE7\xA1\xAE\xE5\xAE\x9A", caption->getString()); // 确定

    // The box spans 280..680 x 200..440: the button lies at 440..520 x 230..258.
    step();
    // Two points just inside opposite corners of the button, then one just left of it and one just
    // above it, fix its place and size.
    EXPECT_TRUE(engine2d::testing::pixelNear(442, 232, kButton));
    EXPECT_TRUE(engine2d::testing::pixelNear(518, 256, kButton));
    EXPECT_TRUE(engine2d::testing::pixelNear(437, 232, kBox));
    EXPECT_TRUE(engine2d::testing::pixelNear(442, 261, kBox));
}

TEST_F(UpdateScreenTest, AButtonNeedsATextAndBothImages)
{
    struct Case
    {
        const char* normal;
        const char* selected;
        const char* text;
    };
    // Each case spoils one argument and leaves the other two good, so each of the three conditions
    // is tested alone.
    for (const Case& c :
         {Case{"button/button3_normal.png", "button/button3_click.png", ""},
          Case{nullptr, "button/button3_click.png", "OK"}, Case{"button/button3_normal.png", nullptr, "OK"}})
        EXPECT_EQ(nullptr, CKelUpdateEngine::createBtn(c.normal, c.selected, c.text, nullptr, nullptr));
    // The same call with all three arguments present succeeds, which shows that the nulls above
    // come from the spoiled argument and not from an image that fails to load.
    EXPECT_NE(nullptr, CKelUpdateEngine::createBtn("button/button3_normal.png", "button/button3_click.png",
                                                   "OK", nullptr, nullptr));
}

} // namespace

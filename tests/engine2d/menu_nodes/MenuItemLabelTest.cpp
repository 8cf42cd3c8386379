// Label, font and atlas-font menu items on real labels: the selection zoom, the disabled colour, texts.
#include <gtest/gtest.h>

#include "CCActionManager.h"
#include "CCAutoreleasePool.h"
#include "CCLabelTTF.h"
#include "CCMenuItem.h"
#include "CCScheduler.h"
#include "CCTextureCache.h"
#include "EngineDoubles.h"
#include "GlTest.h"
#include "ImageFixtures.h"
#include "TempDir.h"

namespace engine2d
{
namespace
{

// Gives each test a GL context for the label textures, a reset director state and an autorelease
// pool of its own, and moves the actions by ticking the scheduler by hand.
class MenuItemLabelTest : public testing::GlTest
{
  protected:
    void SetUp() override
    {
        GlTest::SetUp();
        testing::DirectorState::reset();
        // Catches the autoreleased items and labels of the test; the matching pop in TearDown
        // drops them.
        CCPoolManager::getInstance()->push();
        // Called for its effect, not its result: the action manager has to exist before
        // runActions() ticks the scheduler.
        CCActionManager::sharedManager();
    }
    void TearDown() override
    {
        // The default font size is static and outlives the test, so a test that changes it must
        // not affect the next.
        CCMenuItemFont::setFontSize(32);
        CCActionManager::sharedManager()->removeAllActions();
        CCTextureCache::purgeSharedTextureCache();
        // Runs before the GL teardown, so the labels and their textures go while the context still
        // exists.
        CCPoolManager::getInstance()->pop();
        GlTest::TearDown();
    }
    // Runs the actions for the given seconds, after a first tick that starts them.
    static void runActions(float seconds)
    {
        CCScheduler::sharedScheduler()->tick(0);
        CCScheduler::sharedScheduler()->tick(seconds);
    }
};

TEST_F(MenuItemLabelTest, SelectionZoomsTheItemAndActivationResetsIt)
{
    CCMenuItemLabel* item = CCMenuItemLabel::itemWithLabel(CCLabelTTF::labelWithString("Go", "Arial", 20));
    ASSERT_NE(item, nullptr);
    item->onEnter(); // actions run on nodes that are on the stage
    item->selected();
    runActions(0.1f);
    // The zoom is complete after 0.1 seconds and leaves the item at 1.2 times its size;
    // unselecting takes as long to bring it back.
    EXPECT_FLOAT_EQ(item->getScale(), 1.2f);
    item->unselected();
    runActions(0.1f);
    EXPECT_FLOAT_EQ(item->getScale(), 1.0f);

    item->selected();
    // Half of the zoom time, which catches the item between its two sizes.
    runActions(0.05f);
    EXPECT_GT(item->getScale(), 1.0f);
    // Activation sets the scale to 1 at once, without a tick. The ticks after it show that no
    // leftover action changes it again.
    item->activate();
    EXPECT_FLOAT_EQ(item->getScale(), 1.0f);
    runActions(0.1f);
    EXPECT_FLOAT_EQ(item->getScale(), 1.0f); // the zoom was stopped
    item->onExit();
}

TEST_F(MenuItemLabelTest, DisablingGreysTheLabelAndEnablingRestoresIt)
{
    CCLabelTTF* label = CCLabelTTF::labelWithString("Go", "Arial", 20);
    label->setColor(ccc3(255, 0, 0));
    CCMenuItemLabel* item = CCMenuItemLabel::itemWithLabel(label);
    ASSERT_NE(item, nullptr);
    // With its anchor at the corner the label fills the item exactly, so the two have the same
    // size.
    EXPECT_EQ(label->getAnchorPoint().x, 0);
    EXPECT_EQ(item->getContentSize().width, label->getContentSize().width);

    item->onEnter();
    item->setIsEnabled(false);
    // Starting from (255, 0, 0), red falls to 126 and green rises to 126: the colour is replaced,
    // not dimmed.
    EXPECT_EQ(label->getColor().r, 126);
    EXPECT_EQ(label->getColor().g, 126);
    item->selected(); // a disabled label item ignores the selection
    runActions(0.1f);
    EXPECT_FLOAT_EQ(item->getScale(), 1.0f);
    item->setIsEnabled(true);
    // The item has to remember the label's colour from before it was disabled, not fall back on a
    // fixed one.
    EXPECT_EQ(label->getColor().r, 255);
    EXPECT_EQ(label->getColor().g, 0);
    item->onExit();
}

TEST_F(MenuItemLabelTest, SetStringResizesTheItemAndSetLabelReplacesTheChild)
{
    CCLabelTTF* label = CCLabelTTF::labelWithString("a", "Arial", 20);
    CCMenuItemLabel* item = CCMenuItemLabel::itemWithLabel(label);
    ASSERT_NE(item, nullptr);
    const float narrow = item->getContentSize().width;
    item->setString("a longer text");
    // The item takes its size from the label, so new text must update both or the touch area would
    // no longer fit.
    EXPECT_GT(item->getContentSize().width, narrow);
    EXPECT_STREQ(label->getString(), "a longer text");

    CCLabelTTF* other = CCLabelTTF::labelWithString("b", "Arial", 20);
    item->setLabel(other);
    // The old label is detached before the new one is the item's child; otherwise both would be
    // drawn.
    EXPECT_EQ(label->getParent(), nullptr);
    EXPECT_EQ(other->getParent(), item);
    EXPECT_EQ(item->getLabel(), other);
}

TEST_F(MenuItemLabelTest, FontItemsTakeTheDefaultsOfTheirCreation)
{
    CCMenuItemFont::setFontSize(20);
    CCMenuItemFont* item = CCMenuItemFont::itemFromString("Play");
    ASSERT_NE(item, nullptr);
    CCLabelTTF* label = static_cast<CCLabelTTF*>(item->getLabel());
    EXPECT_EQ(label->getFontSize(), 20);
    EXPECT_EQ(label->getFontName(), CCMenuItemFont::fontName());
    CCMenuItemFont::setFontSize(40);
    // The defaults are read at creation. Raising the size to 40 affects later items, while this
    // label stays at 20.
    EXPECT_EQ(label->getFontSize(), 20);
    EXPECT_EQ(CCMenuItemFont::fontSize(), 40);

    EXPECT_EQ(CCMenuItemFont::itemFromString(""), nullptr);
    EXPECT_EQ(CCMenuItemFont::itemFromString(nullptr), nullptr);
}

TEST_F(MenuItemLabelTest, AtlasFontItemsShowACharacterMap)
{
    testing::TempDir dir;
    // A white image of 40 by 10 pixels with four bytes each: one row of four 10 by 10 cells, which
    // stand for '0' to '3'.
    const imagefixture::Bytes png = imagefixture::rgbaPng(40, 10, imagefixture::Bytes(40 * 10 * 4, 255));
    const std::string map = dir.writeFile("digits.png", std::string(png.begin(), png.end()));
    CCMenuItemAtlasFont* item = CCMenuItemAtlasFont::itemFromString("123", map.c_str(), 10, 10, '0');
    ASSERT_NE(item, nullptr);
    // Three characters of 10 pixels each make 30.
    EXPECT_EQ(item->getContentSize().width, 30);
    EXPECT_STREQ(item->getLabel()->convertToLabelProtocol()->getString(), "123");
    // Empty text and a map file that does not exist both make the creator return null.
    EXPECT_EQ(CCMenuItemAtlasFont::itemFromString("", map.c_str(), 10, 10, '0'), nullptr);
    EXPECT_EQ(CCMenuItemAtlasFont::itemFromString("1", dir.pathOf("none.png").c_str(), 10, 10, '0'), nullptr);
}

} // namespace
} // namespace engine2d

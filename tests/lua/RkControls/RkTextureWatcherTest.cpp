// The texture watcher over a texture cache of nine images of our own: its pages, the pager's rows, the
// labels, the show/hide and fresh buttons, scene changes, and its deletion by a script.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CCArray.h"
#include "CCLabelTTF.h"
#include "CCLayer.h"
#include "CCMenu.h"
#include "CCMenuItem.h"
#include "CCTexture2D.h"
#include "CCTextureCache.h"
#include "CxScriptHooks.h"
#include "ImageFixtures.h"
#include "RkCxListItem.h"
#include "RkTextureWatcher.h"
#include "ScriptedWidgetFixture.h"
#include "TempDir.h"

using namespace engine2d;

namespace RkCxControl
{
namespace testing
{
namespace
{

std::clock_t slowClock()
{
    static std::clock_t s_ticks = 0;
    return s_ticks += 1000;
}

class TextureWatcherTest : public ScriptedWidgetTest
{
  protected:
    void SetUp() override
    {
        ScriptedWidgetTest::SetUp();
        setProcessorClock(slowClock);
        CCTextureCache::sharedTextureCache()->removeAllTextures();
        // Nine textures that the test holds, named so that the cache's key order is theirs.
        for (int i = 0; i < 9; ++i)
        {
            const imagefixture::Bytes png = imagefixture::rgbaPng(8, 4, imagefixture::Bytes(8 * 4 * 4, 200));
            const std::string path =
                folder.writeFile("texture" + std::to_string(i) + ".png", std::string(png.begin(), png.end()));
            CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(path.c_str());
            ASSERT_NE(texture, nullptr) << path;
            texture->retain();
            held.push_back(texture);
        }
        step(); // the textures leave the frame's autorelease pool
        watcher = RkTextureWatcher::sharedTextureWatcher();
    }
    void TearDown() override
    {
        delete RkTextureWatcher::sharedTextureWatcher();
        for (CCTexture2D* texture : held)
            if (texture)
                texture->release();
        CCTextureCache::sharedTextureCache()->removeAllTextures();
        setProcessorClock(nullptr);
        ScriptedWidgetTest::TearDown();
    }

    // The texts of the labels on the pager's current row, in child order.
    std::vector<std::string> shownTexts()
    {
        std::vector<std::string> texts;
        for (CCLabelTTF* label : shownLabels())
            texts.push_back(label->getString());
        return texts;
    }
    std::vector<CCLabelTTF*> shownLabels()
    {
        std::vector<CCLabelTTF*> labels;
        RkCxList* pager = watcher->getPagerList();
        const int current = watcher->getPage() == 1 ? 0 : 1;
        CCNode* slots = static_cast<CCNode*>(pager->getChild(current)->getChildren()->objectAtIndex(0));
        CCArray* children = slots->getChildren();
        for (unsigned i = 0; children && i < children->count(); ++i)
            if (auto* label = dynamic_cast<CCLabelTTF*>(static_cast<CCNode*>(children->objectAtIndex(i))))
                labels.push_back(label);
        return labels;
    }
    // A drag of the pager to the left, released long after the press.
    void turnPageLeft()
    {
        press(600, 200);
        moveTo(580, 200);
        moveTo(560, 200);
        release(560, 200);
        settle();
    }
    std::string pageLabel() { return watcher->getPageLabel()->getString(); }

    engine2d::testing::TempDir folder;
    std::vector<CCTexture2D*> held;
    RkTextureWatcher* watcher = nullptr;
};

TEST_F(TextureWatcherTest, NineTexturesMakeThreePagesTurnedByThePager)
{
    watcher->setDisplayWatcher(true);
    step();
    EXPECT_EQ(watcher->getPanel()->getParent(), scene);
    EXPECT_EQ(watcher->getShowHideMenu()->getParent(), scene);
    EXPECT_EQ(watcher->getPageCount(), 3);
    EXPECT_EQ(pageLabel(), "1/3");
    EXPECT_EQ(watcher->getPagerList()->getChildCount(), 2);
    EXPECT_EQ(shownTexts(),
              (std::vector<std::string>{"[1]", "8*4", "texture0.png", "[1]", "8*4", "texture1.png", "[1]",
                                        "8*4", "texture2.png", "[1]", "8*4", "texture3.png"}));
    EXPECT_EQ(shownLabels()[0]->getColor().g, 255) << "held outside: green";

    turnPageLeft();
    EXPECT_EQ(pageLabel(), "2/3");
    EXPECT_EQ(watcher->getPagerList()->getChildCount(), 3);
    EXPECT_EQ(shownTexts()[2], "texture4.png");

    // The last texture, held by nobody else now, shows 0 references in red.
    held[8]->release();
    held[8] = nullptr;
    turnPageLeft();
    EXPECT_EQ(pageLabel(), "3/3");
    EXPECT_EQ(watcher->getPagerList()->getChildCount(), 2);
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{"[0]", "8*4", "texture8.png"}));
    EXPECT_EQ(shownLabels()[0]->getColor().r, 255);
    EXPECT_EQ(shownLabels()[0]->getColor().g, 0);

    // "Fresh", left of the show/hide button: back to page 1, and the texture that nobody holds has gone.
    auto* showHide = static_cast<CCNode*>(watcher->getShowHideMenu()->getChildren()->objectAtIndex(0));
    tap(960 - 1.5f * showHide->getContentSize().width - 5, 10);
    step();
    EXPECT_EQ(pageLabel(), "1/2");
    EXPECT_EQ(watcher->getPageCount(), 2);
}

TEST_F(TextureWatcherTest, TheButtonHidesAndShowsThePanelAndTheOverlayFollowsTheScene)
{
    watcher->setDisplayWatcher(true);
    step();
    CCMenu* menu = watcher->getShowHideMenu();
    auto* item = static_cast<CCNode*>(menu->getChildren()->objectAtIndex(0));
    const float x = menu->getPosition().x + item->getContentSize().width / 2;
    const float panelHeight = watcher->getPanel()->getContentSize().height;
    tap(x, 10);
    EXPECT_TRUE(watcher->isPanelHidden());
    EXPECT_EQ(watcher->getPanel()->getPosition().y, -panelHeight);
    EXPECT_EQ(
        std::string(static_cast<CCLabelTTF*>(static_cast<CCMenuItemLabel*>(item)->getLabel())->getString()),
        "Show");
    tap(x, 10);
    EXPECT_FALSE(watcher->isPanelHidden());
    EXPECT_EQ(watcher->getPanel()->getPosition().y, 0);

    CCScene* next = CCScene::node();
    director->replaceScene(next);
    step();
    step();
    EXPECT_EQ(watcher->getPanel()->getParent(), next);
    EXPECT_EQ(menu->getParent(), next);

    watcher->setDisplayWatcher(false);
    CCScene* third = CCScene::node();
    director->replaceScene(third);
    step();
    step();
    EXPECT_NE(watcher->getPanel()->getParent(), third) << "not displayed: the panel does not follow";
}

// Deleting the watcher takes it out of the frames and off the scene; a script's box of it is cleared.
// Scripts reach the panel and the button in the running scene: the watcher keeps the nodes it uses when
// their children are removed.
TEST_F(TextureWatcherTest, ThePanelsNodesStayTheWatchersWhenAScriptRemovesThem)
{
    watcher->setDisplayWatcher(true);
    step();
    CCArray* children = scene->getChildren();
    for (unsigned i = 0; i < children->count(); ++i)
        static_cast<CCNode*>(children->objectAtIndex(i))->removeAllChildrenWithCleanup(true);
    for (int i = 0; i < 2; ++i)
        step();
    watcher->fresh();
    step();
    EXPECT_EQ(watcher->getPagerList()->getParent(), nullptr) << "removed, and still the watcher's";
    EXPECT_EQ(pageLabel(), "1/3");
}

TEST_F(TextureWatcherTest, AScriptDeletesTheWatcherAndFramesGoOn)
{
    run("watcher = RkCxControl.RkTextureWatcher:sharedTextureWatcher() watcher:setDisplayWatcher(true)");
    step();
    ASSERT_EQ(watcher->getPanel()->getParent(), scene);
    const unsigned children = scene->getChildren()->count();
    run("watcher:delete()");
    EXPECT_EQ(scene->getChildren()->count(), children - 2) << "panel and button gone";
    for (int i = 0; i < 3; ++i)
        step();
    run("late = select(2, pcall(function() watcher:fresh() end))");
    EXPECT_NE(eval("late").find("invalid 'self'"), std::string::npos) << eval("late");
    watcher = RkTextureWatcher::sharedTextureWatcher();
    EXPECT_FALSE(watcher->isDisplayed()) << "a new watcher";
}

// A script that keeps the show/hide button (it reaches it in the scene) can still activate it once the
// watcher is gone: the button calls nothing then.
TEST_F(TextureWatcherTest, AButtonKeptPastTheWatcherCallsNothing)
{
    watcher->setDisplayWatcher(true);
    step();
    auto* button = static_cast<CCMenuItem*>(watcher->getShowHideMenu()->getChildren()->objectAtIndex(0));
    button->retain();
    delete watcher;
    watcher = RkTextureWatcher::sharedTextureWatcher();
    step();
    button->activate();
    EXPECT_FALSE(watcher->isPanelHidden()) << "the new watcher is not toggled";
    button->release();
}

} // namespace
} // namespace testing
} // namespace RkCxControl

// The selecting menu and the script menu items in the running scene, touched through the view: the kept and
// tracked items, cancelled touches, removal, the touch priority, and the selected-item script.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CCSprite.h"
#include "RKMenuItem.h"
#include "RecordingScriptEngine.h"
#include "RkMenu.h"
#include "WidgetFixture.h"

using namespace engine2d;

namespace RkCxControl
{
namespace testing
{
namespace
{

// Drives a menu of two script items in the running scene with simulated touches, and after them
// checks which items are selected and which script functions ran. A test first fills menu, a and
// b, mostly through addMenu(), because selected() dereferences both items. activations() empties
// the recording engine as it reads, so its result covers just the calls since the previous read.
class RkMenuTest : public WidgetTest
{
  protected:
    // A 50 x 50 item at x (lower-left corner), y 100, activating the script function of its name.
    RKMenuItemSprite* item(const char* name, float x)
    {
        auto* made = new RKMenuItemSprite();
        made->initFromNormalSprite(CCSprite::spriteWithTexture(solidTexture(50, 50, Rgb{255, 0, 0})), nullptr,
                                   nullptr, nullptr, nullptr);
        made->autorelease();
        // With the anchor in the corner, item("a", 100) covers x 100 to 150 and y 100 to 150, so a
        // tap at (120, 120) hits it and one at (220, 120) hits the item made at 200.
        made->setAnchorPoint(CCPoint(0, 0));
        made->setPosition(CCPoint(x, 100));
        made->registerScriptHandler(name);
        return made;
    }

    RkMenu* addMenu()
    {
        menu = RkMenu::menuWithItem(a = item("a", 100));
        menu->addChild(b = item("b", 200));
        menu->setPosition(CCPointZero);
        scene->addChild(menu);
        step();
        return menu;
    }

    // The items selected now ("a", "b", "ab" or ""), and the activations since the last call.
    std::string selected()
    {
        return std::string(a->getIsSelected() ? "a" : "") + (b->getIsSelected() ? "b" : "");
    }
    std::string activations()
    {
        std::string names;
        for (const auto& call : engine.callsOf("executeCallFuncN"))
            names += call.name + " ";
        // Drops the recorded calls of other kinds too; without this the next check would count the
        // same activations again.
        engine.calls.clear();
        return names;
    }

    engine2d::testing::RecordingScriptEngine engine;
    RkMenu* menu = nullptr;
    RKMenuItemSprite* a = nullptr;
    RKMenuItemSprite* b = nullptr;
};

TEST_F(RkMenuTest, TheReleasedItemIsActivatedAndKeptSelected)
{
    addMenu();
    tap(120, 120);
    EXPECT_EQ("a", selected());
    EXPECT_EQ("a ", activations());
    tap(220, 120);
    EXPECT_EQ("b", selected());
    tap(220, 120);
    EXPECT_EQ("b", selected()) << "tapped again: still selected";
    // Both taps on b since the last read: tapping an item that is already selected activates it
    // again.
    EXPECT_EQ("b b ", activations());
    EXPECT_EQ(b, menu->getKeptItem());
}

TEST_F(RkMenuTest, SlidingChangesTheTrackedItemHoweverFarTheTouchMoved)
{
    addMenu();
    tap(120, 120);
    // Pressed on a and released on b: the "a " read below comes from the tap before, and the drag
    // adds only "b ".
    drag(120, 120, 220, 120);
    EXPECT_EQ("b", selected());
    EXPECT_EQ("a b ", activations());

    press(220, 120);
    moveTo(600, 600);
    release(600, 600);
    EXPECT_EQ("", selected()) << "slid off the kept item";
    EXPECT_EQ("", activations());
    // The kept item and the selection can differ: here nothing is selected, yet b stays kept until
    // the tap on a replaces it.
    EXPECT_EQ(b, menu->getKeptItem()) << "still remembered";
    tap(120, 120);
    EXPECT_EQ("a", selected());
    EXPECT_EQ(a, menu->getKeptItem());
}

TEST_F(RkMenuTest, ACancelledTouchUnselectsEvenTheKeptItem)
{
    addMenu();
    tap(120, 120);
    // Discards the tap's "a ", so that the check below sees the cancelled touch alone.
    activations();
    pressAndCancel(120, 120);
    EXPECT_EQ("", selected());
    EXPECT_EQ("", activations());
}

TEST_F(RkMenuTest, ItemsThatLeaveAreForgottenAndNullSelectsNone)
{
    addMenu();
    menu->setSelectItem(a);
    EXPECT_EQ("a", selected());
    menu->setSelectItem(b);
    EXPECT_EQ("b", selected());
    menu->removeChild(b, true);
    b = nullptr;
    EXPECT_EQ(nullptr, menu->getKeptItem());
    tap(120, 120);
    EXPECT_EQ(a, menu->getKeptItem());
    menu->setSelectItem(nullptr);
    // Asks a directly, since selected() would dereference b, which is null after its removal.
    EXPECT_FALSE(a->getIsSelected());
    EXPECT_EQ(nullptr, menu->getKeptItem());
    menu->setSelectItem(a);
    menu->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(nullptr, menu->getKeptItem());
    tap(120, 120);
    EXPECT_EQ("a ", activations()) << "only the tap before the items left";
}

TEST_F(RkMenuTest, APriorityAndSwallowingSetBeforeEnteringTakeEffect)
{
    // An engine menu at -128 over the same spot, added first.
    CCMenu* engineMenu = CCMenu::menuWithItem(item("engine", 100));
    engineMenu->setPosition(CCPointZero);
    scene->addChild(engineMenu);
    // Built by hand instead of with addMenu(), which would put the menu into the scene before its
    // priority is set.
    menu = RkMenu::menuWithItem(a = item("a", 100));
    menu->addChild(b = item("b", 200));
    menu->setPosition(CCPointZero);
    menu->setTouchesDispatchPriority(-200);
    scene->addChild(menu);
    step();
    tap(120, 120);
    EXPECT_EQ("a ", activations()) << "-200 goes before the engine's menus and swallows";

    // Holds the menu while it is out of the scene, which may have the only other reference; the
    // scene takes it again before the release.
    menu->retain();
    menu->removeFromParentAndCleanup(false);
    menu->setIsSwallowsTouches(false);
    scene->addChild(menu);
    menu->release();
    step();
    tap(120, 120);
    EXPECT_EQ("a engine ", activations()) << "not swallowing: the engine menu gets it too";
}

TEST_F(RkMenuTest, ASelectedScriptRunsWhenTheItemBecomesSelectedBeforeActivation)
{
    addMenu();
    a->registerSelectedScript("a_selected");
    tap(120, 120);
    EXPECT_EQ("a_selected a ", activations());
    // a is still selected from the tap, yet selecting it again runs its selected script, without
    // an activation.
    menu->setSelectItem(a);
    EXPECT_EQ("a_selected ", activations());
    a->registerSelectedScript(nullptr);
    tap(120, 120);
    EXPECT_EQ("a ", activations());
    EXPECT_TRUE(a->getIsSelected());
}

} // namespace
} // namespace testing
} // namespace RkCxControl

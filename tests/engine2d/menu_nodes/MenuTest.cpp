// The menu: touch tracking through the real dispatcher, the activation tolerance, hit order and layouts.
#include <gtest/gtest.h>

#include <cstdarg>
#include <functional>
#include <string>
#include <vector>

#include "CCAutoreleasePool.h"
#include "CCMenu.h"
#include "CCMenuItem.h"
#include "CCSet.h"
#include "CCTouch.h"
#include "CCTouchDispatcher.h"
#include "EngineDoubles.h"
#include "Held.h"
#include "TouchProbe.h"

namespace engine2d
{
namespace
{

using testing::DirectorState;
using testing::Held;
using Log = std::vector<std::string>;

// The values are handed to the dispatcher as phase indices, so their order and numbers must stay
// as they are.
enum Phase
{
    kBegan = 0,
    kMoved = 1,
    kEnded = 2,
    kCancelled = 3,
};

// Records the tags of activated items in order. The cast holds because the senders are menu items,
// which are nodes.
class Activations : public SelectorProtocol
{
  public:
    void onItem(CCObject* sender) { activated.push_back(static_cast<CCNode*>(sender)->getTag()); }
    std::vector<int> activated;
};

// Sends touches through the shared dispatcher to menus built by hand. Items are told apart by
// their tags, which target collects, and a single touch object serves all the phases.
class MenuTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        DirectorState::reset();
        CCPoolManager::getInstance()->push();
    }
    void TearDown() override
    {
        // The dispatcher outlives the test, so its delegates are removed before the pool destroys
        // the menus.
        dispatcher->forceRemoveAllDelegates();
        CCPoolManager::getInstance()->pop();
    }

    // A 100x40 item whose centre sits at (x, y) in the menu, that is at window point (480 + x, 320 - y).
    CCMenuItem* item(int tag, float x = 0, float y = 0)
    {
        CCMenuItem* pItem = CCMenuItem::itemWithTarget(&target, menu_selector(Activations::onItem));
        pItem->setContentSize(CCSize(100, 40));
        pItem->setPosition(CCPoint(x, y));
        pItem->setTag(tag);
        return pItem;
    }
    CCMenu* menuOf(std::vector<CCMenuItem*> items)
    {
        CCMenu* menu = CCMenu::menuWithItem(nullptr);
        // The z order follows the position in the list, so the items keep the order in which the
        // test names them.
        for (size_t i = 0; i < items.size(); ++i)
            menu->addChild(items[i], static_cast<int>(i));
        // Registered by hand because these menus are not on the stage, where entering would do it.
        menu->registerWithTouchDispatcher();
        return menu;
    }
    // Touches in view coordinates: the origin at the top left of the 960x640 window.
    void send(Phase phase, float x, float y)
    {
        // Moves the one shared touch instead of making a new one, so the dispatcher can match
        // later phases to the delegate that claimed it at the start.
        touch->SetTouchInfo(0, x, y);
        Held<CCSet> set;
        set->addObject(touch.get());
        dispatcher->touches(set.get(), nullptr, static_cast<unsigned int>(phase));
    }
    // A touch without a move in between: the release point alone decides, with the item chosen at
    // the press still selected.
    void press(float x, float y, float endX, float endY)
    {
        send(kBegan, x, y);
        send(kEnded, endX, endY);
    }

    CCTouchDispatcher* dispatcher = CCTouchDispatcher::sharedDispatcher();
    Activations target;
    Held<CCTouch> touch{0, 0.0f, 0.0f};
};

TEST_F(MenuTest, InitCentresAnEmptyMenuInTheWindow)
{
    CCMenu* menu = CCMenu::menuWithItem(nullptr);
    ASSERT_NE(menu, nullptr);
    // Half of the 960 by 640 window.
    EXPECT_EQ(menu->getPosition().x, 480);
    EXPECT_EQ(menu->getPosition().y, 320);
    EXPECT_FALSE(menu->getIsRelativeAnchorPoint());
    EXPECT_TRUE(menu->getIsTouchEnabled());
    EXPECT_EQ(menu->getState(), kCCMenuStateWaiting);
}

TEST_F(MenuTest, ItemsFromTheListGetRisingZOrders)
{
    CCMenuItem* first = item(1);
    CCMenuItem* second = item(2);
    // The list ends at nullptr, and an item's place in it becomes its z order.
    CCMenu* menu = CCMenu::menuWithItems(first, second, nullptr);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(first->getParent(), menu);
    EXPECT_EQ(first->getZOrder(), 0);
    EXPECT_EQ(second->getZOrder(), 1);
}

// The release point may lie up to 10 view units from the press point on each axis.
TEST_F(MenuTest, ActivatesOnlyWithinTheTolerance)
{
    struct Case
    {
        float dx, dy;
        bool activates;
    };
    // Exactly 10 still counts, in both directions; 11 on either axis does not.
    const Case cases[] = {{0, 0, true}, {10, -10, true}, {-10, 10, true}, {11, 0, false}, {0, -11, false}};
    CCMenuItem* wide = item(7);
    // Large enough that even the refused points, 11 units away, lie over the item. A refusal can
    // then come only from the tolerance.
    wide->setContentSize(CCSize(200, 100));
    CCMenu* menu = menuOf({wide});
    for (const Case& c : cases)
    {
        target.activated.clear();
        press(480, 320, 480 + c.dx, 320 + c.dy);
        EXPECT_EQ(target.activated.size(), c.activates ? 1u : 0u) << c.dx << ", " << c.dy;
        // The item is unselected and the menu ready for the next touch whether or not it
        // activated, which lets the cases share one menu.
        EXPECT_FALSE(wide->getIsSelected());
        EXPECT_EQ(menu->getState(), kCCMenuStateWaiting);
    }
}

TEST_F(MenuTest, DraggingMovesTheSelection)
{
    CCMenuItem* a = item(1, 0, 0);
    // With heights of 40, a covers window y 300 to 340 and b covers 350 to 390.
    CCMenuItem* b = item(2, 0, -50); // window y 370
    menuOf({a, b});

    send(kBegan, 480, 320);
    EXPECT_TRUE(a->getIsSelected());
    // Still inside a, so nothing changes; the next move to 365 lies inside b.
    send(kMoved, 480, 325);
    send(kMoved, 480, 365);
    EXPECT_FALSE(a->getIsSelected());
    EXPECT_TRUE(b->getIsSelected());
    send(kEnded, 480, 330); // back within the tolerance of the press, over a: b was still selected
    EXPECT_EQ(target.activated, std::vector<int>({2}));

    target.activated.clear();
    send(kBegan, 480, 320);
    send(kMoved, 480, 500); // off every item
    EXPECT_FALSE(a->getIsSelected());
    // The release is back at the press point, but no item is selected any more, so there is
    // nothing to activate.
    send(kEnded, 480, 320);
    EXPECT_TRUE(target.activated.empty());
}

TEST_F(MenuTest, UnclaimedTouchesReachLowerDelegates)
{
    Log log;
    // Stands behind the menus and claims whatever they leave, so its log shows which touches got
    // past them.
    Held<testing::TouchProbe> below{"below", log};
    below->claims = true;
    dispatcher->addTargetedDelegate(below.get(), 0, true);
    struct Case
    {
        const char* name;
        std::function<void(CCMenu*, CCMenuItem*)> prepare;
    };
    const Case cases[] = {
        {"invisible menu", [](CCMenu* m, CCMenuItem*) { m->setIsVisible(false); }},
        {"disabled item", [](CCMenu*, CCMenuItem* i) { i->setIsEnabled(false); }},
        {"invisible item", [](CCMenu*, CCMenuItem* i) { i->setIsVisible(false); }},
        {"outside every item", [](CCMenu*, CCMenuItem* i) { i->setPosition(CCPoint(300, 0)); }},
    };
    for (const Case& c : cases)
    {
        log.clear();
        CCMenuItem* pItem = item(1);
        CCMenu* menu = menuOf({pItem});
        c.prepare(menu, pItem);
        send(kBegan, 480, 320);
        EXPECT_FALSE(pItem->getIsSelected()) << c.name;
        EXPECT_EQ(log, Log({"below:began"})) << c.name;
        // Ends the touch the probe has claimed, so the next case starts without an open claim.
        send(kEnded, 480, 320);
        // The menus of earlier cases would otherwise stay registered and could take part in the
        // next one.
        dispatcher->removeDelegate(menu);
    }
}

// Children are kept in rising z order and the first one hit wins, so the item with z 2 takes the
// touch although the one with z 5 is drawn over it.
TEST_F(MenuTest, TheEarlierChildWinsWhereItemsOverlap)
{
    CCMenuItem* top = item(1);
    CCMenuItem* under = item(2);
    CCMenu* menu = menuOf({});
    menu->addChild(top, 5);
    menu->addChild(under, 2);
    press(480, 320, 480, 320);
    EXPECT_EQ(target.activated, std::vector<int>({2}));
}

// Only menu items are hit, laid out or counted; other children that scripts add are skipped.
TEST_F(MenuTest, OtherChildrenAreSkipped)
{
    CCNode* plain = CCNode::node();
    plain->setContentSize(CCSize(500, 500));
    CCMenuItem* pItem = item(3, 0, 0);
    CCMenu* menu = menuOf({});
    // A z order of -1 puts the plain node ahead of the item in the child list, so the search for a
    // hit meets it first.
    menu->addChild(plain, -1);
    menu->addChild(pItem, 0);
    press(480, 320, 480, 320);
    EXPECT_EQ(target.activated, std::vector<int>({3}));
    // The counts end at 0: one row of one item. They match only because the plain node is not
    // counted; with two items to place they would be refused.
    menu->alignItemsInColumns(1, 0);
    EXPECT_EQ(plain->getPosition().x, 0);
    EXPECT_EQ(pItem->getPosition().y, 0); // one row: height 40 - 5 + 5 = 40, y = 20 - 20
}

// A menu and an item that count their own destruction.
template <class Base> class Counted : public Base
{
  public:
    // Holds a reference to the counter, which must therefore outlive the object. The base is
    // default-constructed, so the caller has to run its init.
    explicit Counted(int& destroyed) : m_destroyed(destroyed) {}
    ~Counted() override { ++m_destroyed; }

  private:
    int& m_destroyed;
};

// initWithItems() needs a va_list, and one can be started only inside a variadic function. The
// first item is null, so the empty argument list is there just to satisfy the signature.
bool initWithoutItems(CCMenu* menu, ...)
{
    va_list args;
    va_start(args, menu);
    const bool initialised = menu->initWithItems(nullptr, args);
    va_end(args);
    return initialised;
}

TEST_F(MenuTest, AHandlerMayRemoveTheItemAndTheMenu)
{
    Log log;
    Held<testing::TouchProbe> below{"below", log};
    below->claims = true;
    // Catches touches that the menu lets through; any entry during the first press would mean the
    // menu lost its claim halfway.
    dispatcher->addTargetedDelegate(below.get(), 0, true);
    CCMenuItem* other = item(2, 0, -100); // window y 420, in a menu that stays
    CCMenu* otherMenu = menuOf({other});

    int itemsDestroyed = 0;
    int menusDestroyed = 0;
    struct Remover : SelectorProtocol
    {
        // A plain pointer that the test sets later; it is good for one run, since onItem() gives
        // the reference away.
        CCMenu* menu = nullptr;
        int runs = 0;
        void onItem(CCObject* sender)
        {
            ++runs;
            // Takes the item out while its own activation is still on the call stack.
            menu->removeChild(static_cast<CCNode*>(sender), true);
            // Removes the menu from the dispatcher while the dispatcher is still delivering a
            // touch to it.
            CCTouchDispatcher::sharedDispatcher()->removeDelegate(menu);
            // Gives up the test's reference from new. The menu must nevertheless survive until its
            // touch code has returned.
            menu->release();
        }
    } remover;
    auto* pItem = new Counted<CCMenuItem>(itemsDestroyed);
    pItem->initWithTarget(&remover, menu_selector(Remover::onItem));
    pItem->setContentSize(CCSize(100, 40));
    auto* menu = new Counted<CCMenu>(menusDestroyed);
    initWithoutItems(menu);
    menu->addChild(pItem, 0);
    // From here on the item lives through the menu's child list, so removing it in the handler
    // drops the last lasting reference.
    pItem->release(); // the menu and the item are held only by the menu's reference
    menu->registerWithTouchDispatcher();
    remover.menu = menu;

    press(480, 320, 480, 320);
    EXPECT_EQ(remover.runs, 1);
    // Exactly one destruction of each rules out both a leak and a double release, and the handler
    // ran just once.
    EXPECT_EQ(itemsDestroyed, 1);
    EXPECT_EQ(menusDestroyed, 1);
    EXPECT_TRUE(log.empty()); // the menu kept the touch to itself
    EXPECT_TRUE(target.activated.empty());

    press(480, 320, 480, 320); // where the menu was: the delegate below now gets the touch
    EXPECT_EQ(log, Log({"below:began", "below:ended"}));
    EXPECT_EQ(remover.runs, 1);
    // Delivery to the remaining delegates must still work after one was removed in the middle of a
    // touch.
    press(480, 420, 480, 420);
    EXPECT_EQ(target.activated, std::vector<int>({2}));
    EXPECT_EQ(other->getParent(), otherMenu);
}

TEST_F(MenuTest, LeavingTheStageWhileTrackingUnselects)
{
    CCMenuItem* pItem = item(1);
    CCMenu* menu = menuOf({pItem});
    // Entered by hand, so that the exit below has a running menu to take off the stage.
    menu->onEnter();
    send(kBegan, 480, 320);
    EXPECT_EQ(menu->getState(), kCCMenuStateTrackingTouch);
    // Leaves in the middle of a touch whose end the menu will not see, so the exit itself has to
    // unselect the item and forget the tracking.
    menu->onExit();
    EXPECT_FALSE(pItem->getIsSelected());
    EXPECT_EQ(menu->getState(), kCCMenuStateWaiting);
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
}

TEST_F(MenuTest, CancelUnselectsWithoutActivating)
{
    CCMenuItem* pItem = item(1);
    CCMenu* menu = menuOf({pItem});
    send(kBegan, 480, 320);
    // Sent at the press point, where an ended touch would have activated the item.
    send(kCancelled, 480, 320);
    EXPECT_FALSE(pItem->getIsSelected());
    EXPECT_EQ(menu->getState(), kCCMenuStateWaiting);
    EXPECT_TRUE(target.activated.empty());
}

TEST_F(MenuTest, AlignsVerticallyAndHorizontally)
{
    CCMenuItem* items[] = {item(1), item(2), item(3)};
    // Different sizes, so that a layout with equal steps would not pass.
    const float heights[] = {20, 30, 40};
    for (int i = 0; i < 3; ++i)
        items[i]->setContentSize(CCSize(heights[i], heights[i]));
    CCMenu* menu = menuOf({items[0], items[1], items[2]});

    menu->alignItemsVertically();
    // The heights and two gaps of 5 make 100, so the stack starts at 50: 50 - 10 = 40, then 25 -
    // 15 = 10, then -10 - 20 = -30.
    const float ys[] = {40, 10, -30};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(items[i]->getPosition().y, ys[i]) << i;

    items[1]->setScaleX(2); // widths 20, 60, 40 with padding 5: total 130
    menu->alignItemsHorizontally();
    // Starting at -65, the centres are -65 + 10 = -55, -40 + 30 = -10 and 25 + 20 = 45. The scaled
    // width of the middle item counts, not its content size.
    const float xs[] = {-55, -10, 45};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(items[i]->getPosition().x, xs[i]) << i;
        EXPECT_EQ(items[i]->getPosition().y, 0) << i;
    }
}

TEST_F(MenuTest, AlignsInColumnsAndRows)
{
    CCMenuItem* items[] = {item(1), item(2), item(3)};
    for (CCMenuItem* pItem : items)
        pItem->setContentSize(CCSize(10, 10));
    CCMenu* menu = menuOf({items[0], items[1], items[2]});

    // Two items in the first row and one in the second; the 0 ends the list.
    menu->alignItemsInColumns(2, 1, 0);
    // The first row divides the width by 3: x is 320, then 320 + 320 + 10 = 650, both less half
    // the window. The single item lands on the centre. The total height of 25 is halved to a whole
    // 12, which gives 12 - 5 = 7 and -3 - 5 = -8.
    const CCPoint columns[] = {{320 - 480, 7}, {650 - 480, 7}, {0, -8}};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(items[i]->getPosition().x, columns[i].x) << i;
        EXPECT_EQ(items[i]->getPosition().y, columns[i].y) << i;
    }

    // Columns of 2 and 1: widths 10 and 10, heights 25 and 10, total width 30, x starts at -15.
    menu->alignItemsInRows(2, 1, 0);
    // The columns are 10 + 5 = 15 apart, so their centres are -10 and 5. In the first one the
    // second item sits its height and a gap of 10 lower: 25 - 20 = 5. The 320 is half the window
    // height.
    const CCPoint rows[] = {{-10, 25 - 320}, {-10, 5 - 320}, {5, 10 - 320}};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(items[i]->getPosition().x, rows[i].x) << i;
        EXPECT_EQ(items[i]->getPosition().y, rows[i].y) << i;
    }
}

TEST_F(MenuTest, CountsThatDoNotCoverTheItemsAreRefused)
{
    // All three start at one odd point, so any layout that ran would be noticed.
    CCMenuItem* items[] = {item(1, 11, 12), item(2, 11, 12), item(3, 11, 12)};
    CCMenu* menu = menuOf({items[0], items[1], items[2]});
    // Three items need counts that add up to 3: the first three sets are too small and {2, 2} is
    // too large. {1, 0, 2} has the right sum but contains an empty row, which is refused too.
    const std::vector<std::vector<unsigned int>> counts = {{}, {2}, {1, 1}, {2, 2}, {1, 0, 2}};
    for (const std::vector<unsigned int>& c : counts)
    {
        menu->alignItemsInColumnsWithCounts(c);
        menu->alignItemsInRowsWithCounts(c);
        // A refusal must leave every item in place, not stop after some have been moved.
        for (CCMenuItem* pItem : items)
        {
            EXPECT_EQ(pItem->getPosition().x, 11);
            EXPECT_EQ(pItem->getPosition().y, 12);
        }
    }
}

} // namespace
} // namespace engine2d

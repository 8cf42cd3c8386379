// Menu items: the three activation callbacks, the selection hook, handler references, sprite images and
// toggles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CCAutoreleasePool.h"
#include "CCMenuItem.h"
#include "CCSprite.h"
#include "EngineDoubles.h"
#include "RecordingScriptEngine.h"

namespace engine2d
{
namespace
{

using testing::DirectorState;
using testing::RecordingScriptEngine;

// Runs a test's code inside the named-function calls, as a script would.
class CallFuncEngine : public RecordingScriptEngine
{
  public:
    // Empty unless a test sets it, in which case the call is just recorded.
    std::function<void(const std::string&)> onCallFuncN;
    bool executeCallFuncN(const char* pszFuncName, CCNode* pNode) override
    {
        // The call is recorded before the hook runs, so calls made from inside the hook come later
        // in the list.
        const bool result = RecordingScriptEngine::executeCallFuncN(pszFuncName, pNode);
        if (onCallFuncN)
            onCallFuncN(pszFuncName);
        return result;
    }
};

// Notes the sender of each activation and what the world looked like at that moment, which lets a
// test check the order of the callbacks.
class Target : public SelectorProtocol
{
  public:
    explicit Target(RecordingScriptEngine& engine) : m_engine(engine) {}
    void onItem(CCObject* sender)
    {
        senders.push_back(sender);
        // The number of script calls so far: 0 means that the target was called ahead of the
        // scripts.
        scriptCallsBefore = m_engine.calls.size();
        if (CCMenuItemToggle* toggle = dynamic_cast<CCMenuItemToggle*>(sender))
            indexSeen = toggle->getSelectedIndex();
    }
    std::vector<CCObject*> senders;
    // Both markers start at 99, a value no test reaches, so a 0 found later proves that onItem()
    // wrote it.
    size_t scriptCallsBefore = 99;
    unsigned int indexSeen = 99;

  private:
    RecordingScriptEngine& m_engine;
};

class MenuItemTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        DirectorState::reset();
        CCPoolManager::getInstance()->push();
    }
    // Items die in this pop, while the fixture's engine and target still exist, so handler
    // references they give up can still be recorded.
    void TearDown() override { CCPoolManager::getInstance()->pop(); }

    static CCSprite* image()
    {
        CCSprite* sprite = new CCSprite();
        sprite->autorelease();
        return sprite;
    }
    CCMenuItem* item() { return CCMenuItem::itemWithTarget(&target, menu_selector(Target::onItem)); }

    // Must stay above target, which is built with a reference to it.
    CallFuncEngine engine;
    Target target{engine};
};

TEST_F(MenuItemTest, InitSetsTheItemUp)
{
    CCMenuItem plain;
    // An item that is constructed but not initialised is disabled; the init turns it on.
    EXPECT_FALSE(plain.getIsEnabled());
    EXPECT_EQ(plain.m_nNodeKind, 2);
    CCMenuItem* pItem = item();
    EXPECT_TRUE(pItem->getIsEnabled());
    EXPECT_FALSE(pItem->getIsSelected());
    EXPECT_EQ(pItem->getAnchorPoint().x, 0.5f);
    pItem->setContentSize(CCSize(40, 20));
    pItem->setPosition(CCPoint(100, 50));
    // The position is the item's centre, so the corner lies half a size away: 100 - 40 / 2 = 80
    // and 50 - 20 / 2 = 40.
    const CCRect rect = pItem->rect();
    EXPECT_EQ(rect.origin.x, 80);
    EXPECT_EQ(rect.origin.y, 40);
    EXPECT_EQ(rect.size.width, 40);
}

TEST_F(MenuItemTest, ActivationCallsTargetThenFunctionThenHandler)
{
    CCMenuItem* pItem = item();
    pItem->setTag(42);
    // The named function and the numbered handler are kept separately: registering one does not
    // replace the other, and activation runs both.
    pItem->registerScriptHandler("onPress");
    pItem->registerScriptHandler(7);
    pItem->activate();
    ASSERT_EQ(target.senders.size(), 1u);
    EXPECT_EQ(target.senders[0], pItem);
    // No script call had been made when the target ran, so the target comes first.
    EXPECT_EQ(target.scriptCallsBefore, 0u);
    ASSERT_EQ(engine.calls.size(), 2u);
    EXPECT_EQ(engine.calls[0].operation, "executeCallFuncN");
    EXPECT_EQ(engine.calls[0].name, "onPress");
    EXPECT_EQ(engine.calls[1].operation, "executeHandlerWithInt");
    EXPECT_EQ(engine.calls[1].handler, 7);
    // The numbered handler is given the item's tag, while the named function gets the node itself.
    EXPECT_EQ(engine.calls[1].value, 42);
}

TEST_F(MenuItemTest, DisabledItemsCallNothing)
{
    CCMenuItem* pItem = item();
    pItem->registerScriptHandler("onPress");
    pItem->registerScriptHandlerForTouchBegin("onTouch");
    pItem->setIsEnabled(false);
    pItem->activate();
    // Selecting still sets the flag on a disabled item, but the touch-begin function must stay
    // silent.
    pItem->selected();
    EXPECT_TRUE(pItem->getIsSelected());
    EXPECT_TRUE(target.senders.empty());
    EXPECT_TRUE(engine.calls.empty());
}

TEST_F(MenuItemTest, TheTouchBeginFunctionRunsOncePerSelection)
{
    CCMenuItem* pItem = item();
    pItem->registerScriptHandlerForTouchBegin("onTouch");
    // The function selects the item again while it is being selected. Without a guard this would
    // recurse without end; one recorded call shows that it does not.
    engine.onCallFuncN = [pItem](const std::string&) { pItem->selected(); };
    pItem->selected();
    EXPECT_EQ(engine.callsOf("executeCallFuncN").size(), 1u);
    // Unselecting arms the function again, so the next selection adds the second call.
    pItem->unselected();
    pItem->selected();
    EXPECT_EQ(engine.callsOf("executeCallFuncN").size(), 2u);
}

TEST_F(MenuItemTest, HandlerReferencesAreReleased)
{
    CCMenuItem* pItem = new CCMenuItem();
    pItem->registerScriptHandler(5);
    // Registering 0 means no handler, and it gives up the reference to 5 exactly once.
    pItem->registerScriptHandler(0);
    EXPECT_EQ(engine.releasesOf(5), 1);
    EXPECT_EQ(pItem->getItemScriptHandler(), 0);
    pItem->registerScriptHandler(6);
    // The item was made with new and never autoreleased, so this release destroys it and the
    // destructor has to let go of handler 6.
    pItem->release();
    EXPECT_EQ(engine.releasesOf(6), 1);
}

TEST_F(MenuItemTest, SpriteItemShowsTheImageOfItsState)
{
    CCSprite* normal = image();
    CCSprite* disabled = image();
    normal->setContentSize(CCSize(30, 20));
    // The third argument is the disabled image; the selected one is left out on purpose, to test
    // the fallback.
    CCMenuItemSprite* pItem =
        CCMenuItemSprite::itemFromNormalSprite(normal, nullptr, disabled, nullptr, nullptr);
    ASSERT_NE(pItem, nullptr);
    // The item takes its size from the normal image.
    EXPECT_EQ(pItem->getContentSize().width, 30);
    EXPECT_TRUE(normal->getIsVisible());
    EXPECT_FALSE(disabled->getIsVisible());

    pItem->selected(); // no selected image: the normal one stays
    EXPECT_TRUE(normal->getIsVisible());
    // Exactly one image may be visible at a time, so showing the disabled one has to hide the
    // normal one.
    pItem->setIsEnabled(false);
    EXPECT_FALSE(normal->getIsVisible());
    EXPECT_TRUE(disabled->getIsVisible());
    pItem->setIsEnabled(true);
    EXPECT_TRUE(normal->getIsVisible());
    EXPECT_FALSE(disabled->getIsVisible());

    // Opacity goes to the hidden images too, so a later change of state does not bring back an old
    // value.
    pItem->setOpacity(100);
    EXPECT_EQ(normal->getOpacity(), 100);
    EXPECT_EQ(disabled->getOpacity(), 100);
    EXPECT_EQ(pItem->getOpacity(), 100);

    CCSprite* selected = image();
    // An image may be added after creation; from then on selecting swaps it with the normal one.
    pItem->setSelectedImage(selected);
    pItem->selected();
    EXPECT_FALSE(normal->getIsVisible());
    EXPECT_TRUE(selected->getIsVisible());
    pItem->unselected();
    EXPECT_TRUE(normal->getIsVisible());
    EXPECT_FALSE(selected->getIsVisible());

    // The normal image is required, even when a selected one is given.
    EXPECT_EQ(CCMenuItemSprite::itemFromNormalSprite(nullptr, selected), nullptr);
}

// A node that counts its menu calls.
class NodeTarget : public CCNode
{
  public:
    void onItem(CCObject*) { ++calls; }
    int calls = 0;
};

TEST_F(MenuItemTest, ATargetNodeIsNotHeldAndIsLetGoWhenItDies)
{
    NodeTarget* node = new NodeTarget();
    CCMenuItem* pItem = CCMenuItem::itemWithTarget(node, menu_selector(NodeTarget::onItem));
    // A count of 1 is the reference from new: the item refers to its target without owning it.
    EXPECT_EQ(node->retainCount(), 1u) << "not retained";
    pItem->activate();
    EXPECT_EQ(node->calls, 1);
    // The last reference, so the node is destroyed here while the item lives on. The item has to
    // forget it, or the next activation would call a dead object.
    node->release();
    pItem->activate();
    SUCCEED() << "the dead target was not called";
}

TEST_F(MenuItemTest, SpriteItemImagesAreHeldAndMaySetAgain)
{
    CCSprite* normal = image();
    CCMenuItemSprite* pItem = CCMenuItemSprite::itemFromNormalSprite(normal, nullptr);
    pItem->retain();
    // Setting the image that is already there must not release it on the way: it is taken out as
    // the old image and put back as the new one.
    pItem->setNormalImage(pItem->getNormalImage());
    EXPECT_EQ(normal->getParent(), pItem) << "the same image, a child again";
    normal->removeFromParentAndCleanup(true);
    // Drops the pool's references early. With the parent gone as well, the item's own reference is
    // what keeps the sprite alive; the retain above does the same for the item.
    CCPoolManager::getInstance()->pop();
    // Opens a new pool so that the pop in TearDown still has a partner.
    CCPoolManager::getInstance()->push();
    EXPECT_EQ(pItem->getNormalImage(), normal);
    pItem->setOpacity(7);
    EXPECT_EQ(normal->getOpacity(), 7) << "the removed image is still the item's";
    pItem->release();
}

TEST_F(MenuItemTest, ImageItemNeedsItsNormalImage)
{
    // A file that cannot be loaded and a missing name both yield no item at all, not an item
    // without an image.
    EXPECT_EQ(CCMenuItemImage::itemFromNormalImage("no-such-image.png", nullptr), nullptr);
    EXPECT_EQ(CCMenuItemImage::itemFromNormalImage(nullptr, nullptr), nullptr);
}

TEST_F(MenuItemTest, ToggleCyclesThroughItsSubItems)
{
    CCMenuItem* subItems[] = {item(), item(), item()};
    subItems[2]->setContentSize(CCSize(30, 10));
    // The sub-items are a variable argument list that ends at nullptr.
    CCMenuItemToggle* toggle = CCMenuItemToggle::itemWithTarget(
        &target, menu_selector(Target::onItem), subItems[0], subItems[1], subItems[2], nullptr);
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    EXPECT_EQ(toggle->getChildByTag(kCCCurrentItemTag), subItems[0]);

    toggle->setSelectedIndex(2);
    // Just the current sub-item is a child and carries the tag; the previous one loses its parent
    // when the index changes.
    EXPECT_EQ(toggle->getChildByTag(kCCCurrentItemTag), subItems[2]);
    EXPECT_EQ(subItems[0]->getParent(), nullptr);
    EXPECT_EQ(toggle->getContentSize().width, 30);
    // The toggle takes the size of its current sub-item, 30 by 10, and centres it: 30 / 2 = 15 and
    // 10 / 2 = 5.
    EXPECT_EQ(subItems[2]->getPosition().x, 15);
    EXPECT_EQ(subItems[2]->getPosition().y, 5);

    // Activation moves to the next sub-item and wraps around: from 2 to (2 + 1) % 3 = 0.
    toggle->activate();
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    // The target already sees the new index, so the toggle advances before it calls back.
    EXPECT_EQ(target.indexSeen, 0u);

    toggle->setSelectedIndex(3); // beyond the sub-items: refused
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);

    toggle->setIsEnabled(false);
    // The flag reaches all the sub-items, including those that are not children at the moment.
    for (CCMenuItem* sub : subItems)
        EXPECT_FALSE(sub->getIsEnabled());
    toggle->activate();
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);

    toggle->selected();
    // Selection is passed on to the current sub-item, which is the one on show.
    EXPECT_TRUE(subItems[0]->getIsSelected());
    toggle->unselected();
    EXPECT_FALSE(subItems[0]->getIsSelected());

    EXPECT_EQ(CCMenuItemToggle::itemWithToggle(nullptr), nullptr);
}

} // namespace
} // namespace engine2d

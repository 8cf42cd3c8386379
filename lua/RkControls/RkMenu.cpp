// The selecting menu: the engine menu's tracking (its selected item is the tracked one) with a kept item.
#include "RkMenu.h"

#include "CCCommon.h"
#include "CCMenuItem.h"
#include "CCTouchDispatcher.h"
#include "CxMenuInit.h"
#include "ccCreation.h"

namespace RkCxControl
{

// Keeps one item selected the way a row of tabs does, on top of the tracking in CCMenu. While a
// touch is held the base class moves the selection; when it ends, the tracked item replaces the
// kept one and is activated without being unselected. Both items are plain pointers, so
// setSelectItem takes nothing but children or null, and the removal methods clear them before the
// base lets a child go. Priority and swallowing are merely stored until
// registerWithTouchDispatcher reads them.
RkMenu::RkMenu()
    : m_pKeptItem(nullptr), m_nTouchPriority(engine2d::kCCMenuTouchPriority), m_bSwallowsTouches(true)
{
}

RkMenu* RkMenu::menuWithItem(engine2d::CCMenuItem* pItem)
{
    RkMenu* menu = new RkMenu();
    return engine2d::ccAutoreleasedOrNull(menu, initMenuWithItem(menu, pItem));
}

// The kept item is held without a reference, as one of the menu's items: another item is refused.
void RkMenu::setSelectItem(engine2d::CCMenuItem* pItem)
{
    if (pItem && pItem->getParent() != this)
    {
        engine2d::CCLogMessage("RkMenu setSelectItem: the item is not one of the menu's items");
        return;
    }
    // Unselecting comes before selecting, so passing the item that is already kept leaves it
    // selected.
    if (m_pKeptItem)
        m_pKeptItem->unselected();
    m_pKeptItem = pItem;
    m_pSelectedItem = pItem;
    if (pItem)
        pItem->selected();
}

void RkMenu::ccTouchMoved(engine2d::CCTouch* pTouch, engine2d::CCEvent* pEvent)
{
    if (m_bIsVisible)
        CCMenu::ccTouchMoved(pTouch, pEvent);
}

void RkMenu::ccTouchEnded(engine2d::CCTouch* pTouch, engine2d::CCEvent* /*pEvent*/)
{
    if (!pTouch || m_eState != engine2d::kCCMenuStateTrackingTouch)
        return;
    // Tracking ends before the checks below, so a touch that ends on a hidden menu or without an
    // item does not leave the menu in the tracking state.
    m_eState = engine2d::kCCMenuStateWaiting;
    engine2d::CCMenuItem* item = trackedItem();
    if (!m_bIsVisible || !item)
        return;
    // Releasing the kept item again changes no selection, but it is still activated.
    if (item != m_pKeptItem)
    {
        if (m_pKeptItem)
            m_pKeptItem->unselected();
        m_pKeptItem = item;
    }
    // The item's handlers may remove it or the menu.
    retain();
    item->retain();
    item->activate();
    item->release();
    release();
}

void RkMenu::ccTouchCancelled(engine2d::CCTouch* pTouch, engine2d::CCEvent* /*pEvent*/)
{
    if (!pTouch || m_eState != engine2d::kCCMenuStateTrackingTouch)
        return;
    engine2d::CCMenuItem* item = trackedItem();
    if (m_bIsVisible && item)
        item->unselected();
    m_eState = engine2d::kCCMenuStateWaiting;
}

void RkMenu::registerWithTouchDispatcher()
{
    engine2d::CCTouchDispatcher::sharedDispatcher()->addTargetedDelegate(this, m_nTouchPriority,
                                                                         m_bSwallowsTouches);
}

void RkMenu::removeChild(engine2d::CCNode* pChild, bool bCleanup)
{
    // The pointers are compared and cleared first, because the base call may destroy the child.
    if (pChild && pChild == m_pKeptItem)
        m_pKeptItem = nullptr;
    if (pChild && pChild == m_pSelectedItem)
        m_pSelectedItem = nullptr;
    CCMenu::removeChild(pChild, bCleanup);
}

void RkMenu::removeAllChildrenWithCleanup(bool bCleanup)
{
    m_pKeptItem = nullptr;
    m_pSelectedItem = nullptr;
    CCMenu::removeAllChildrenWithCleanup(bCleanup);
}

} // namespace RkCxControl

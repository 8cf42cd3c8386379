// The menu's touch tracking, hit test and colour forwarding.
#include "CCMenu.h"

#include <algorithm>
#include <cstdlib>

#include "CCArray.h"
#include "CCDirector.h"
#include "CCMenuItem.h"
#include "CCTouch.h"
#include "CCTouchDispatcher.h"
#include "base_nodes/RGBAChildren.h"
#include "ccCreation.h"
#include "ccMacros.h"

namespace engine2d
{

namespace
{

// How far, in view units on each axis, a touch may end from where it began and still activate.
const int kActivationTolerance = 10;

} // namespace

// The opacity and colour set here are just the stored values; no child is changed until
// setOpacity() or setColor() is called.
CCMenu::CCMenu()
    : m_eState(kCCMenuStateWaiting), m_cOpacity(0), m_tColor(ccc3(255, 255, 255)), m_nTouchBeginX(0),
      m_nTouchBeginY(0)
{
}

// The argument list must end with a null pointer, because initWithItems() reads items until it
// meets one.
CCMenu* CCMenu::menuWithItems(CCMenuItem* item, ...)
{
    va_list args;
    va_start(args, item);
    CCMenu* menu = new CCMenu();
    const bool initialised = menu->initWithItems(item, args);
    va_end(args);
    return ccAutoreleasedOrNull(menu, initialised);
}

CCMenu* CCMenu::menuWithItem(CCMenuItem* item)
{
    return menuWithItems(item, nullptr);
}

bool CCMenu::initWithItems(CCMenuItem* item, va_list args)
{
    if (!CCLayer::init())
        return false;
    m_bIsTouchEnabled = true;
    const CCSize size = CCDirector::sharedDirector()->getWinSize();
    // With the relative anchor off, the position places the menu's origin and not its anchor, so
    // an item at (0, 0) appears at the window centre.
    m_bIsRelativeAnchorPoint = false;
    setAnchorPoint(CCPoint(0.5f, 0.5f));
    setContentSize(size);
    // The status bar frame is always empty on this platform, so the menu sits at the window centre.
    setPosition(CCPoint(size.width / 2, size.height / 2));
    int z = 0;
    // Each item gets a z order one above the item before it, so later arguments are drawn over
    // earlier ones. A null first item gives an empty menu.
    for (CCMenuItem* next = item; next; next = va_arg(args, CCMenuItem*))
        addChild(next, z++);
    m_pSelectedItem = nullptr;
    m_eState = kCCMenuStateWaiting;
    return true;
}

// Builds a new list on each call and leaves out children that are not menu items. The pointers are
// not retained, so use the list before anything can remove a child.
std::vector<CCMenuItem*> CCMenu::items()
{
    std::vector<CCMenuItem*> result;
    CCArray* children = getChildren();
    for (unsigned int i = 0; children && i < children->count(); ++i)
    {
        CCObject* child = children->objectAtIndex(i);
        if (!child)
            break;
        if (CCMenuItem* item = dynamic_cast<CCMenuItem*>(child))
            result.push_back(item);
    }
    return result;
}

CCMenuItem* CCMenu::getSelectedItem() const
{
    // The plain cast holds because the methods here store nothing but menu items or null in this
    // field.
    return static_cast<CCMenuItem*>(m_pSelectedItem.get());
}

CCMenuItem* CCMenu::trackedItem()
{
    // A script handler may have removed the selected item since the touch began.
    CCMenuItem* pSelected = getSelectedItem();
    // The pointer is only compared with the present children, not followed. An item that is gone
    // clears the selection, so callers must expect null.
    if (pSelected)
    {
        const std::vector<CCMenuItem*> children = items();
        if (std::find(children.begin(), children.end(), pSelected) == children.end())
            m_pSelectedItem = pSelected = nullptr;
    }
    return pSelected;
}

void CCMenu::registerWithTouchDispatcher()
{
    // The last argument makes the menu swallow a touch it claims, so delegates behind it do not
    // get it.
    CCTouchDispatcher::sharedDispatcher()->addTargetedDelegate(this, kCCMenuTouchPriority, true);
}

// Returns the first visible, enabled item under the touch in child order, or null when there is
// none.
CCMenuItem* CCMenu::itemForTouch(CCTouch* touch)
{
    if (!CC_CHECK(touch))
        return nullptr;
    const CCPoint location = CCDirector::sharedDirector()->convertToGL(touch->locationInView(touch->view()));
    for (CCMenuItem* item : items())
    {
        if (!item->getIsVisible() || !item->getIsEnabled())
            continue;
        CCRect area = item->rect();
        // rect() is in the menu's coordinates, while the converted point is measured from the
        // item's own lower left corner. The origin is therefore dropped and just the size is kept.
        area.origin = CCPointZero;
        if (CCRect::CCRectContainsPoint(area, item->convertToNodeSpace(location)))
            return item;
    }
    return nullptr;
}

bool CCMenu::ccTouchBegan(CCTouch* touch, CCEvent* event)
{
    (void)event;
    if (!touch)
        return false;
    const CCPoint begin = touch->locationInView(touch->view());
    m_nTouchBeginX = static_cast<int>(begin.x);
    m_nTouchBeginY = static_cast<int>(begin.y);
    // While one touch is being followed a second one is refused, as is any touch on a hidden menu.
    // Returning false leaves the touch unclaimed.
    if (m_eState != kCCMenuStateWaiting || !m_bIsVisible)
        return false;
    CCMenuItem* pSelected = itemForTouch(touch);
    m_pSelectedItem = pSelected;
    if (!pSelected)
        return false;
    // State and selection are both set before selected() runs, as it can call a script that
    // reaches back into this menu.
    m_eState = kCCMenuStateTrackingTouch;
    pSelected->selected();
    return true;
}

void CCMenu::ccTouchEnded(CCTouch* touch, CCEvent* event)
{
    (void)event;
    if (!touch || m_eState != kCCMenuStateTrackingTouch)
        return;
    // Back to waiting before any handler runs, so a handler that takes the menu off the stage does
    // not make onExit() treat the touch as still active.
    m_eState = kCCMenuStateWaiting;
    CCMenuItem* item = trackedItem();
    if (!item)
        return;
    // Handlers may remove the item or the menu.
    retain();
    item->retain();
    item->unselected();
    const CCPoint end = touch->locationInView(touch->view());
    // Measured from where the touch began: from (100, 50), an end at (110, 45) activates and one
    // at (111, 50) does not. The item is the one selected last, which ccTouchMoved() may have
    // changed.
    if (abs(static_cast<int>(end.x) - m_nTouchBeginX) <= kActivationTolerance &&
        abs(static_cast<int>(end.y) - m_nTouchBeginY) <= kActivationTolerance)
        item->activate();
    item->release();
    release();
}

void CCMenu::ccTouchCancelled(CCTouch* touch, CCEvent* event)
{
    (void)event;
    if (!touch || m_eState != kCCMenuStateTrackingTouch)
        return;
    // A cancelled touch takes the highlight back but does not activate the item.
    if (CCMenuItem* item = trackedItem())
        item->unselected();
    m_eState = kCCMenuStateWaiting;
}

void CCMenu::ccTouchMoved(CCTouch* touch, CCEvent* event)
{
    (void)event;
    if (!touch || m_eState != kCCMenuStateTrackingTouch)
        return;
    CCMenuItem* current = itemForTouch(touch);
    CCMenuItem* previous = trackedItem();
    // Without this, each small move within one item would select it again and repeat its script
    // call and zoom.
    if (current == previous)
        return;
    if (previous)
        previous->unselected();
    // May be null when the finger is off all items. Tracking goes on, so sliding back onto an item
    // selects it again.
    m_pSelectedItem = current;
    if (current)
        current->selected();
}

void CCMenu::onExit()
{
    // Leaving the stage in mid-touch would otherwise keep the item highlighted and the menu in the
    // tracking state, where it refuses new touches.
    if (m_eState == kCCMenuStateTrackingTouch)
    {
        if (CCMenuItem* item = trackedItem())
            item->unselected();
        m_pSelectedItem = nullptr;
        m_eState = kCCMenuStateWaiting;
    }
    CCLayer::onExit();
}

void CCMenu::setOpacity(GLubyte opacity)
{
    m_cOpacity = opacity;
    // Reaches the children present now; an item added later keeps its own opacity.
    forEachRGBAChild(this, [opacity](CCRGBAProtocol* child) { child->setOpacity(opacity); });
}

void CCMenu::setColor(ccColor3B color)
{
    m_tColor = color;
    forEachRGBAChild(this, [color](CCRGBAProtocol* child) { child->setColor(color); });
}

} // namespace engine2d

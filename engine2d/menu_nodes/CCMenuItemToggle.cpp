// The toggle menu item: shows one of its sub-items and moves to the next on activation.
#include "CCMenuItem.h"

#include "ccCreation.h"
#include "ccMacros.h"

namespace engine2d
{

// With no sub-item array yet, selectedItem gives null and setSelectedIndex does nothing until
// initWithItems has run.
CCMenuItemToggle::CCMenuItemToggle()
    : m_cOpacity(0), m_tColor(ccc3(0, 0, 0)), m_uSelectedIndex(0), m_pSubItems(nullptr)
{
}

CCMenuItemToggle::~CCMenuItemToggle()
{
    CC_SAFE_RELEASE(m_pSubItems);
}

// The arguments after the selector are the sub-items in order, and the list must end with a null
// pointer. The result is kept in a variable so that va_end runs before returning, on failure as
// well.
CCMenuItemToggle* CCMenuItemToggle::itemWithTarget(SelectorProtocol* target, SEL_MenuHandler selector,
                                                   CCMenuItem* item, ...)
{
    va_list args;
    va_start(args, item);
    CCMenuItemToggle* toggle = new CCMenuItemToggle();
    const bool initialised = toggle->initWithTarget(target, selector, item, args);
    va_end(args);
    return ccAutoreleasedOrNull(toggle, initialised);
}

bool CCMenuItemToggle::initWithTarget(SelectorProtocol* target, SEL_MenuHandler selector, CCMenuItem* item,
                                      va_list args)
{
    CCMutableArray<CCMenuItem*>* items = new CCMutableArray<CCMenuItem*>();
    // The named argument comes first, then the rest up to the null. A null first item gives an
    // empty array, which initWithItems refuses.
    for (CCMenuItem* next = item; next; next = va_arg(args, CCMenuItem*))
        items->addObject(next);
    const bool initialised = initWithItems(target, selector, items);
    // Drops only the local reference. After success setSubItems holds its own; after a refusal
    // this frees the array.
    items->release();
    return initialised;
}

CCMenuItemToggle* CCMenuItemToggle::itemWithToggle(CCMenuItem* item)
{
    CCMenuItemToggle* toggle = new CCMenuItemToggle();
    return ccAutoreleasedOrNull(toggle, toggle->initWithToggle(item));
}

// Starts a toggle with one sub-item and no target; addSubItem can append more afterwards.
bool CCMenuItemToggle::initWithToggle(CCMenuItem* item)
{
    CCMutableArray<CCMenuItem*>* items = new CCMutableArray<CCMenuItem*>();
    items->addObject(item);
    const bool initialised = initWithItems(nullptr, nullptr, items);
    items->release();
    return initialised;
}

bool CCMenuItemToggle::initWithItems(SelectorProtocol* target, SEL_MenuHandler selector,
                                     CCMutableArray<CCMenuItem*>* items)
{
    if (!CC_CHECK(items->count() > 0))
        return false;
    CCMenuItem::initWithTarget(target, selector);
    setSubItems(items);
    // An index that matches no entry makes the next call do its work. With the constructor's 0
    // still in place, setSelectedIndex(0) would return as unchanged and no sub-item would be added
    // as a child.
    m_uSelectedIndex = 0xffffffffu;
    setSelectedIndex(0);
    return true;
}

CCMenuItem* CCMenuItemToggle::selectedItem()
{
    return m_pSubItems ? m_pSubItems->getObjectAtIndex(m_uSelectedIndex) : nullptr;
}

// An unchanged index, one past the end or an empty entry is ignored, and the current sub-item
// stays shown.
void CCMenuItemToggle::setSelectedIndex(unsigned int index)
{
    if (index == m_uSelectedIndex || !m_pSubItems || index >= m_pSubItems->count())
        return;
    CCMenuItem* item = m_pSubItems->getObjectAtIndex(index);
    if (!item)
        return;
    m_uSelectedIndex = index;
    // The tag marks the shown sub-item, so the old one must go before the new one is added under
    // the same tag. It is removed without cleanup because it stays in the array and may be shown
    // again.
    removeChildByTag(kCCCurrentItemTag, false);
    addChild(item, 0, kCCCurrentItemTag);
    const CCSize& size = item->getContentSize();
    setContentSize(size);
    // Placed at the middle of the toggle, which has just taken its size: a sub-item of 100 by 40
    // goes to (50, 20).
    item->setPosition(CCPoint(size.width / 2, size.height / 2));
}

void CCMenuItemToggle::setSubItems(CCMutableArray<CCMenuItem*>* pSubItems)
{
    // Retained first, so passing the array already held does not destroy it. The array is shared
    // with the caller, not copied, and the shown child and index are left as they are.
    CC_SAFE_RETAIN(pSubItems);
    CC_SAFE_RELEASE(m_pSubItems);
    m_pSubItems = pSubItems;
}

void CCMenuItemToggle::addSubItem(CCMenuItem* item)
{
    if (m_pSubItems)
        m_pSubItems->addObject(item);
}

void CCMenuItemToggle::setIsEnabled(bool enabled)
{
    CCMenuItem::setIsEnabled(enabled);
    if (!m_pSubItems)
        return;
    // Sub-items that are not shown are changed too, so the next one to appear already has the
    // right state.
    for (CCMenuItem* item : *m_pSubItems)
        if (item)
            item->setIsEnabled(enabled);
}

void CCMenuItemToggle::activate()
{
    // The index moves before the base activation, so code run from there already sees the new
    // sub-item. It wraps at the end: with 3 sub-items, index 2 gives (2 + 1) % 3 = 0. The count
    // test also prevents a modulo by zero.
    if (m_bIsEnabled && m_pSubItems && m_pSubItems->count() > 0)
        setSelectedIndex((m_uSelectedIndex + 1) % m_pSubItems->count());
    CCMenuItem::activate();
}

void CCMenuItemToggle::selected()
{
    CCMenuItem::selected();
    // The press is passed on to the shown sub-item only, which then changes its own look.
    if (CCMenuItem* item = selectedItem())
        item->selected();
}

void CCMenuItemToggle::unselected()
{
    CCMenuItem::unselected();
    if (CCMenuItem* item = selectedItem())
        item->unselected();
}

template <typename F> void CCMenuItemToggle::forEachRGBASubItem(F f)
{
    if (!m_pSubItems)
        return;
    for (CCMenuItem* item : *m_pSubItems)
        if (CCRGBAProtocol* rgba = item ? item->convertToRGBAProtocol() : nullptr)
            f(rgba);
}

void CCMenuItemToggle::setOpacity(GLubyte opacity)
{
    // Kept in the toggle as well as sent to the sub-items; one added later does not receive it.
    m_cOpacity = opacity;
    forEachRGBASubItem([opacity](CCRGBAProtocol* rgba) { rgba->setOpacity(opacity); });
}

void CCMenuItemToggle::setColor(ccColor3B color)
{
    m_tColor = color;
    forEachRGBASubItem([color](CCRGBAProtocol* rgba) { rgba->setColor(color); });
}

} // namespace engine2d

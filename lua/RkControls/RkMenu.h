// A menu whose last released item stays selected, as a group of tabs: a touch selects the item under it
// while held, and the released item is activated and kept selected in place of the one kept before. Its
// touch priority and swallowing are set before it enters the stage.
#ifndef RKCONTROLS_RKMENU_H
#define RKCONTROLS_RKMENU_H

#include "CCMenu.h"

namespace RkCxControl
{

class RkMenu : public engine2d::CCMenu
{
  public:
    RkMenu();
    ~RkMenu() override = default;

    // A menu of that one item (null for an empty one), centred in the window; autoreleased, null on failure.
    static RkMenu* menuWithItem(engine2d::CCMenuItem* pItem);

    // Used when the menu registers with the touch dispatcher, as it enters the running scene.
    void setTouchesDispatchPriority(int nPriority) { m_nTouchPriority = nPriority; }
    void setIsSwallowsTouches(bool bSwallows) { m_bSwallowsTouches = bSwallows; }

    // Unselects the kept item; the item (null for none) becomes the kept and the tracked item, selected. An
    // item that is not one of the menu's is refused (logged).
    void setSelectItem(engine2d::CCMenuItem* pItem);
    engine2d::CCMenuItem* getKeptItem() const { return m_pKeptItem; }

    void ccTouchMoved(engine2d::CCTouch* pTouch, engine2d::CCEvent* pEvent) override;
    // However far the touch moved, the tracked item is kept and activated; it stays selected.
    void ccTouchEnded(engine2d::CCTouch* pTouch, engine2d::CCEvent* pEvent) override;
    // Unselects the tracked item, even when it is the kept one.
    void ccTouchCancelled(engine2d::CCTouch* pTouch, engine2d::CCEvent* pEvent) override;
    void registerWithTouchDispatcher() override;

    // The kept and the tracked item are held without a reference: leaving the menu forgets them.
    void removeChild(engine2d::CCNode* pChild, bool bCleanup) override;
    void removeAllChildrenWithCleanup(bool bCleanup) override;

  private:
    engine2d::CCMenuItem* m_pKeptItem;
    int m_nTouchPriority;
    bool m_bSwallowsTouches;
};

} // namespace RkCxControl

#endif

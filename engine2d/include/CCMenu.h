// A layer of menu items that turns one tracked touch into selection and activation, and lays its items out.
#ifndef ENGINE2D_CCMENU_H
#define ENGINE2D_CCMENU_H

#include <cstdarg>
#include <vector>

#include "CCLayer.h"
#include "CCProtocols.h"

namespace engine2d
{

class CCMenuItem;

enum tCCMenuState
{
    kCCMenuStateWaiting = 0,
    kCCMenuStateTrackingTouch = 1,
};

enum
{
    kCCMenuTouchPriority = -128,
};

class CCMenu : public CCLayer, public CCRGBAProtocol
{
  public:
    CCMenu();
    ~CCMenu() override = default;

    // The list ends with null; the first item may be null for an empty menu.
    static CCMenu* menuWithItems(CCMenuItem* item, ...) __attribute__((sentinel));
    static CCMenu* menuWithItem(CCMenuItem* item);
    bool initWithItems(CCMenuItem* item, va_list args);
    bool drawsNothing() const override { return typeid(*this) == typeid(CCMenu); }

    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(CCTouch* touch, CCEvent* event) override;
    void ccTouchEnded(CCTouch* touch, CCEvent* event) override;
    void ccTouchCancelled(CCTouch* touch, CCEvent* event) override;
    void ccTouchMoved(CCTouch* touch, CCEvent* event) override;
    void onExit() override;
    void destroy() override { release(); }
    void keep() override { retain(); }
    CCRGBAProtocol* convertToRGBAProtocol() override { return this; }

    // The first visible, enabled item child, in child order, that contains the touch; children that are
    // not menu items are skipped.
    CCMenuItem* itemForTouch(CCTouch* touch);

    void alignItemsVertically();
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsHorizontally();
    void alignItemsHorizontallyWithPadding(float padding);
    // Counts of items per row (top first) or per column (left first), ending with 0. Counts that do not
    // cover the items exactly leave them where they are. There is no va_list form: a call (n, 0) would
    // bind to it and read the 0 as a list.
    void alignItemsInColumns(unsigned int columns, ...);
    void alignItemsInRows(unsigned int rows, ...);
    void alignItemsInColumnsWithCounts(const std::vector<unsigned int>& rows);
    void alignItemsInRowsWithCounts(const std::vector<unsigned int>& columns);

    virtual void setOpacity(GLubyte opacity) override;
    virtual GLubyte getOpacity() override { return m_cOpacity; }
    virtual ccColor3B getColor() override { return m_tColor; }
    virtual void setColor(ccColor3B color) override;

    tCCMenuState getState() const { return m_eState; }
    // Null once the item has died.
    CCMenuItem* getSelectedItem() const;

  protected:
    std::vector<CCMenuItem*> items();
    CCMenuItem* trackedItem();

    tCCMenuState m_eState;
    GLubyte m_cOpacity;
    CCNodeLink m_pSelectedItem;
    ccColor3B m_tColor;
    int m_nTouchBeginX;
    int m_nTouchBeginY;
};

} // namespace engine2d

#endif

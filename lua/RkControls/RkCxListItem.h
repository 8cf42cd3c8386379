// One row of a paged list: a colour layer holding child controls placed by layout parameters, drawing a
// selection gradient and optional top and bottom lines, and handing touches to its controls itself so
// that dragging the list does not trigger them while a tap still reaches them.
#ifndef RKCONTROLS_RKCXLISTITEM_H
#define RKCONTROLS_RKCXLISTITEM_H

#include <map>
#include <vector>

#include "CCLayer.h"
#include "LayoutParam.h"

namespace RkCxControl
{

class RkCxListItem : public engine2d::CCLayerColor
{
  public:
    static const int kTouchPriority = -128;

    enum RouteEvent
    {
        kRouteBegan = 1,
        kRouteEnded = 2,
        kRouteMoved = 3,
        kRouteCancelled = 4
    };

    RkCxListItem();

    // Opacity 255, touch enabled, content size 0 until a list sizes it; autoreleased.
    static RkCxListItem* itemWithColor(engine2d::ccColor3B color);

    void draw() override;
    bool ccTouchBegan(engine2d::CCTouch* pTouch, engine2d::CCEvent* pEvent) override;
    void ccTouchMoved(engine2d::CCTouch* pTouch, engine2d::CCEvent* pEvent) override;
    void ccTouchEnded(engine2d::CCTouch* pTouch, engine2d::CCEvent* pEvent) override;
    void ccTouchCancelled(engine2d::CCTouch* pTouch, engine2d::CCEvent* pEvent) override;
    void registerWithTouchDispatcher() override;

    // Hands one event to the node (when it is a layer) and its descendants under the touch point.
    virtual void routeTouch(engine2d::CCNode* pNode, int nEvent, engine2d::CCTouch* pTouch,
                            engine2d::CCEvent* pEvent);

    // Adds the control at z 0 with the tag, remembers its layout (a known control keeps its first one) and
    // takes over its touch handling. Without a layout the control stays where it is. A control that has
    // another parent is refused, as addChild refuses it, and nothing of it is kept.
    void addChildItem(engine2d::CCNode* pNode, LayoutParam param, int nTag);
    void addChildItem(engine2d::CCNode* pNode, LayoutParam param);
    void addChildItem(engine2d::CCNode* pNode);
    // A removed control's entries go with it; its touch handling stays switched off.
    void removeChild(engine2d::CCNode* pChild, bool bCleanup) override;
    void removeAllChildrenWithCleanup(bool bCleanup) override;

    void selected() { m_bSelected = true; }
    void unselected() { m_bSelected = false; }
    bool isSelected() const { return m_bSelected; }
    void setItemColor(engine2d::ccColor3B color) { setColor(color); }
    void setMargin(const engine2d::CCSize& margin) { m_tMargin = margin; }
    engine2d::CCSize getMargin() const { return m_tMargin; }
    // The frame in the parent's space.
    engine2d::CCRect rect();
    void setDrawTopLine(bool bDraw) { m_bDrawTopLine = bDraw; }
    void setDrawBottomLine(bool bDraw) { m_bDrawBottomLine = bDraw; }
    void setDrawSelected(bool bDraw) { m_bDrawSelected = bDraw; }

    // For the list.
    void setLineColor(engine2d::ccColor3B color) { m_tLineColor = color; }
    void setSelectedColors(engine2d::ccColor3B start, engine2d::ccColor3B end);
    // A colour layer of the current colour and opacity at the size.
    void resize(float fWidth, float fHeight);
    void layoutChildren();
    // Clears the lists among the children and forgets the taken-over and pressed controls.
    void clearNestedLists();
    // Takes over the touch handling of the node's layers and of all their descendants.
    void takeOverTouches(engine2d::CCNode* pNode);
    void setSilent(bool bSilent) { m_bSilent = bSilent; }
    // Whether a taken-over control claimed the current touch; the list reads and clears it.
    bool controlTookTouch() const { return m_bControlTookTouch; }
    void clearControlTookTouch() { m_bControlTookTouch = false; }

  protected:
    void updateColor() override;

  private:
    bool isCulled();
    void drawLines();
    void routeToChildren(engine2d::CCNode* pNode, int nEvent, engine2d::CCTouch* pTouch,
                         engine2d::CCEvent* pEvent);
    bool isPressed(engine2d::CCLayer* pLayer) const;
    bool isTakenOver(engine2d::CCLayer* pLayer) const;
    void forgetTouches(engine2d::CCNode* pNode);

    bool m_bSelected;
    engine2d::ccColor3B m_tLineColor;
    engine2d::ccColor3B m_tSelectedStart;
    engine2d::ccColor3B m_tSelectedEnd;
    bool m_bDrawTopLine;
    bool m_bDrawBottomLine;
    bool m_bDrawSelected;
    engine2d::CCSize m_tMargin;
    bool m_bSilent;
    // Keyed by address, so kept only while the node is in this row: an entry is made once the row holds
    // the node as a child (or below one), and goes when the row removes that child, so that a node made
    // later at a freed one's address finds none.
    std::map<engine2d::CCNode*, LayoutParam> m_layouts;
    std::vector<engine2d::CCLayer*> m_pressed;
    std::vector<engine2d::CCLayer*> m_takenOver;
    bool m_bControlTookTouch;
};

} // namespace RkCxControl

#endif

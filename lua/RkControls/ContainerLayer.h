// A colour layer that places child controls by layout parameters, reports taps on itself and on its
// wrapped controls through overridable hooks, and can pan under the finger when it is larger than the window.
#ifndef RKCONTROLS_CONTAINERLAYER_H
#define RKCONTROLS_CONTAINERLAYER_H

#include <climits>

#include "CCLayer.h"
#include "LayoutParam.h"

namespace engine2d
{
class CCSprite;
class CCTexture2D;
} // namespace engine2d

namespace RkCxControl
{

class ContainerLayer : public engine2d::CCLayerColor
{
  public:
    static const int kTouchPriority = INT_MIN + 1000;

    // A transparent layer of its control's size that claims a touch on the control and reports it to its
    // container (its parent); it swallows the touch.
    class EventNode : public engine2d::CCLayerColor
    {
      public:
        static const int kTouchPriority = INT_MIN + 1;

        explicit EventNode(int nEventId) : m_nEventId(nEventId) {}

        void onEnter() override;
        void onExit() override;
        bool ccTouchBegan(engine2d::CCTouch* pTouch, engine2d::CCEvent* pEvent) override;
        void registerWithTouchDispatcher() override;

        engine2d::CCRect rect();
        bool containsTouchLocation(engine2d::CCTouch* pTouch);
        // A node counts as visible only when it and all its ancestors are; null counts as visible.
        static bool isVisible(engine2d::CCNode* pNode);

        int getEventId() const { return m_nEventId; }

      private:
        int m_nEventId;
    };

    ContainerLayer();
    ~ContainerLayer() override;

    // Window-sized, autoreleased; null without a director.
    static ContainerLayer* node();

    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(engine2d::CCTouch* pTouch, engine2d::CCEvent* pEvent) override;
    void ccTouchMoved(engine2d::CCTouch* pTouch, engine2d::CCEvent* pEvent) override;
    void ccTouchEnded(engine2d::CCTouch* pTouch, engine2d::CCEvent* pEvent) override;
    void ccTouchCancelled(engine2d::CCTouch* pTouch, engine2d::CCEvent* pEvent) override;
    void registerWithTouchDispatcher() override;

    // True refuses the touch that is beginning.
    virtual bool isGiveUpTouch() { return false; }
    // Every touch that begins inside the visible container, before isGiveUpTouch.
    virtual void beforeClick(engine2d::CCTouch*) {}
    // A tap on the container itself (not in draggable mode).
    virtual void onClick(engine2d::CCTouch*) {}
    // A touch began on a visible wrapped control; nEventId is its event node's id.
    virtual void onClick(int nEventId, engine2d::CCNode* pControl, engine2d::CCTouch* pTouch);
    // Derived classes supply it; the base refuses.
    virtual bool initWithWidthHeight(float fWidth, float fHeight);
    // Adds the node (normally an event node) with z and tag and places it.
    virtual void addChildWithLayout(engine2d::CCNode* pNode, int nZOrder, int nTag, LayoutParam param);
    // Wraps the control in an event node with the id and adds and places that.
    virtual void addNodeWithLayout(int nEventId, engine2d::CCNode* pNode, int nZOrder, int nTag,
                                   LayoutParam param);

    // Sets the background sprite's texture (the sprite is made on the first call) and centres it.
    void setBackground(engine2d::CCTexture2D* pTexture);
    void layoutChild(engine2d::CCNode* pNode, LayoutParam param);

    // The content rectangle around the anchor point, in node space.
    engine2d::CCRect rect();
    bool containsTouchLocation(engine2d::CCTouch* pTouch);

    const engine2d::CCPoint& getFlowCursor() const { return m_tFlow; }

  protected:
    // Set only by derived classes: the container pans under the finger.
    bool m_bDraggable;

  private:
    float placeX(const LayoutParam& param, float fWidth, float fChildWidth);
    float placeY(const LayoutParam& param, float fHeight, float fChildHeight);
    void panTo(const engine2d::CCPoint& location);

    engine2d::CCPoint m_tTouchStartPosition;
    engine2d::CCPoint m_tTouchStartLocation;
    engine2d::CCPoint m_tFlow;
    // In draggable mode 1 between touches, 0 while a touch pans the container.
    int m_nIdle;
    engine2d::CCSprite* m_pBackground; // held: scripts reach it among the children, and may remove it
    engine2d::CCTouch* m_pCurrentTouch;
};

} // namespace RkCxControl

#endif

// The transitions that move the scenes: spinning and jumping zooms, moving and sliding in from a side,
// shrinking one scene while the other grows.
#ifndef ENGINE2D_CCTRANSITIONMOVE_H
#define ENGINE2D_CCTRANSITIONMOVE_H

#include "CCTransition.h"

namespace engine2d
{

// The outgoing scene spins and shrinks away, then the incoming one spins and grows in.
class CCTransitionRotoZoom : public CCTransitionScene
{
  public:
    CC_TRANSITION_CREATOR(CCTransitionRotoZoom)
    void onEnter() override;
};

// The outgoing scene shrinks and jumps away, then the incoming one jumps in and grows.
class CCTransitionJumpZoom : public CCTransitionScene
{
  public:
    CC_TRANSITION_CREATOR(CCTransitionJumpZoom)
    void onEnter() override;
};

// The incoming scene moves in from the left over the outgoing one.
class CCTransitionMoveInL : public CCTransitionScene, public CCTransitionEaseScene
{
  public:
    CC_TRANSITION_CREATOR(CCTransitionMoveInL)
    // Places the incoming scene where it starts.
    virtual void initScenes();
    // A new move of the incoming scene to (0, 0) over the duration.
    virtual CCActionInterval* action();
    CCActionInterval* easeActionWithAction(CCActionInterval* pAction) override;
    void onEnter() override;
};

class CCTransitionMoveInR : public CCTransitionMoveInL
{
  public:
    CC_TRANSITION_CREATOR(CCTransitionMoveInR)
    void initScenes() override;
};

class CCTransitionMoveInT : public CCTransitionMoveInL
{
  public:
    CC_TRANSITION_CREATOR(CCTransitionMoveInT)
    void initScenes() override;
};

class CCTransitionMoveInB : public CCTransitionMoveInL
{
  public:
    CC_TRANSITION_CREATOR(CCTransitionMoveInB)
    void initScenes() override;
};

// The incoming scene slides in from the left and pushes the outgoing one out, half a point over it; the
// outgoing scene is drawn on top.
class CCTransitionSlideInL : public CCTransitionScene, public CCTransitionEaseScene
{
  public:
    CCTransitionSlideInL() : CCTransitionSlideInL(-1, 0, false) {}

    CC_TRANSITION_CREATOR(CCTransitionSlideInL)
    void sceneOrder() override;
    virtual void initScenes();
    // A new move by the slide's distance over the duration; both scenes run one.
    virtual CCActionInterval* action();
    CCActionInterval* easeActionWithAction(CCActionInterval* pAction) override;
    void onEnter() override;

  protected:
    // The side the incoming scene comes from (-1, 0 or 1 for x and y) and whether it is drawn on top.
    CCTransitionSlideInL(int sideX, int sideY, bool bInSceneOnTop)
        : m_nSideX(sideX), m_nSideY(sideY), m_bSlidesOnTop(bInSceneOnTop)
    {
    }

  private:
    // Where the incoming scene starts: the window's width or height less half a point toward its side.
    CCPoint slideStart();

    int m_nSideX;
    int m_nSideY;
    bool m_bSlidesOnTop;
};

// From the right, drawn on top.
class CCTransitionSlideInR : public CCTransitionSlideInL
{
  public:
    CCTransitionSlideInR() : CCTransitionSlideInL(1, 0, true) {}
    CC_TRANSITION_CREATOR(CCTransitionSlideInR)
};

// From the top, drawn under the outgoing scene.
class CCTransitionSlideInT : public CCTransitionSlideInL
{
  public:
    CCTransitionSlideInT() : CCTransitionSlideInL(0, 1, false) {}
    CC_TRANSITION_CREATOR(CCTransitionSlideInT)
};

// From the bottom, drawn on top.
class CCTransitionSlideInB : public CCTransitionSlideInL
{
  public:
    CCTransitionSlideInB() : CCTransitionSlideInL(0, -1, true) {}
    CC_TRANSITION_CREATOR(CCTransitionSlideInB)
};

// The outgoing scene shrinks away while the incoming one grows in.
class CCTransitionShrinkGrow : public CCTransitionScene, public CCTransitionEaseScene
{
  public:
    CC_TRANSITION_CREATOR(CCTransitionShrinkGrow)
    void onEnter() override;
    CCActionInterval* easeActionWithAction(CCActionInterval* pAction) override;
};

} // namespace engine2d

#endif

// The page turn: the outgoing scene curls away like a page over the incoming one, or, backwards, the
// incoming scene uncurls into place over the outgoing one.
#ifndef ENGINE2D_CCTRANSITIONPAGETURN_H
#define ENGINE2D_CCTRANSITIONPAGETURN_H

#include "CCTransition.h"
#include "ccTypes.h"

namespace engine2d
{

class CCTransitionPageTurn : public CCTransitionScene
{
  public:
    CCTransitionPageTurn() : m_bBack(false) {}

    static CCTransitionPageTurn* transitionWithDuration(ccTime t, CCScene* pScene, bool backwards);
    using CCTransitionScene::initWithDuration;
    // Keeps the flag first: the base init's sceneOrder reads it.
    virtual bool initWithDuration(ccTime t, CCScene* pScene, bool backwards);
    // The incoming scene is on top when backwards.
    void sceneOrder() override;
    // A new curl of that grid over the duration, time-reversed when backwards.
    virtual CCActionInterval* actionWithSize(const ccGridSize& vector);
    void onEnter() override;

  protected:
    bool m_bBack;
};

} // namespace engine2d

#endif

// The transitions that take the outgoing scene apart in tiles: turned off at random, faded out toward a
// corner or an edge, or split into columns or rows that slide away and back.
#ifndef ENGINE2D_CCTRANSITIONTILES_H
#define ENGINE2D_CCTRANSITIONTILES_H

#include "CCTransition.h"
#include "ccTypes.h"

namespace engine2d
{

// The outgoing scene, drawn on top, loses its tiles one by one in random order.
class CCTransitionTurnOffTiles : public CCTransitionScene, public CCTransitionEaseScene
{
  public:
    CC_TRANSITION_CREATOR(CCTransitionTurnOffTiles)
    void sceneOrder() override;
    void onEnter() override;
    // The action itself.
    CCActionInterval* easeActionWithAction(CCActionInterval* pAction) override;
};

// The transition itself (both scenes) splits into three columns that slide apart; half-way the scenes swap
// and the columns close again.
class CCTransitionSplitCols : public CCTransitionScene, public CCTransitionEaseScene
{
  public:
    CC_TRANSITION_CREATOR(CCTransitionSplitCols)
    // A new split over half the duration.
    virtual CCActionInterval* action();
    void onEnter() override;
    CCActionInterval* easeActionWithAction(CCActionInterval* pAction) override;
};

class CCTransitionSplitRows : public CCTransitionSplitCols
{
  public:
    CC_TRANSITION_CREATOR(CCTransitionSplitRows)
    CCActionInterval* action() override;
};

// The outgoing scene, drawn on top, fades out in tiles toward the top-right corner.
class CCTransitionFadeTR : public CCTransitionScene, public CCTransitionEaseScene
{
  public:
    CC_TRANSITION_CREATOR(CCTransitionFadeTR)
    void sceneOrder() override;
    // A new tile fade of that grid over the duration.
    virtual CCActionInterval* actionWithSize(const ccGridSize& size);
    void onEnter() override;
    // The action itself.
    CCActionInterval* easeActionWithAction(CCActionInterval* pAction) override;
};

// Toward the bottom-left corner.
class CCTransitionFadeBL : public CCTransitionFadeTR
{
  public:
    CC_TRANSITION_CREATOR(CCTransitionFadeBL)
    CCActionInterval* actionWithSize(const ccGridSize& size) override;
};

// Upward.
class CCTransitionFadeUp : public CCTransitionFadeTR
{
  public:
    CC_TRANSITION_CREATOR(CCTransitionFadeUp)
    CCActionInterval* actionWithSize(const ccGridSize& size) override;
};

// Downward.
class CCTransitionFadeDown : public CCTransitionFadeTR
{
  public:
    CC_TRANSITION_CREATOR(CCTransitionFadeDown)
    CCActionInterval* actionWithSize(const ccGridSize& size) override;
};

} // namespace engine2d

#endif

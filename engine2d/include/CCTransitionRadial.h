// The radial wipes: a still picture of the outgoing scene is eaten away around the window's centre,
// counter-clockwise or clockwise, over the live incoming scene.
#ifndef ENGINE2D_CCTRANSITIONRADIAL_H
#define ENGINE2D_CCTRANSITIONRADIAL_H

#include "CCTransition.h"

namespace engine2d
{

// The tag of the progress timer that shows the picture (0xC001).
const int kSceneRadial = 0xC001;

// Without the picture (no render texture of the window's size) the transition finishes at once.
class CCTransitionRadialCCW : public CCTransitionScene
{
  public:
    CC_TRANSITION_CREATOR(CCTransitionRadialCCW)
    // The outgoing scene's picture is drawn over the incoming scene.
    void sceneOrder() override;
    void onEnter() override;
    void onExit() override;

  protected:
    // The progress timer's type.
    virtual int progressTimerType();
};

class CCTransitionRadialCW : public CCTransitionRadialCCW
{
  public:
    CC_TRANSITION_CREATOR(CCTransitionRadialCW)

  protected:
    int progressTimerType() override;
};

} // namespace engine2d

#endif

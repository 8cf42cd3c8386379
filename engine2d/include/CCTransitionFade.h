// The transitions that fade: through a plain colour, and across from a picture of the outgoing scene to
// one of the incoming scene.
#ifndef ENGINE2D_CCTRANSITIONFADE_H
#define ENGINE2D_CCTRANSITIONFADE_H

#include "CCTransition.h"
#include "ccTypes.h"

namespace engine2d
{

// The tag of the layer that the fades put over the scenes (0xFADEFADE as a signed tag).
const int kSceneFade = static_cast<int>(0xFADEFADEu);

// The outgoing scene fades out into the colour in the first half, the incoming one in from it in the second.
class CCTransitionFade : public CCTransitionScene
{
  public:
    CCTransitionFade() : m_tColor{0, 0, 0, 0} {}

    // Through black.
    CC_TRANSITION_CREATOR(CCTransitionFade)
    static CCTransitionFade* transitionWithDuration(ccTime t, CCScene* pScene, const ccColor3B& color);
    // Through black.
    bool initWithDuration(ccTime t, CCScene* pScene) override;
    // Keeps the colour, with alpha 0, when the base init succeeds.
    virtual bool initWithDuration(ccTime t, CCScene* pScene, const ccColor3B& color);

    void onEnter() override;
    void onExit() override;

  protected:
    ccColor4B m_tColor;
};

// Pictures of both scenes taken at the start; the outgoing one fades out over the incoming one, and the live
// scenes are not drawn. Without the pictures the transition finishes at once.
class CCTransitionCrossFade : public CCTransitionScene
{
  public:
    CC_TRANSITION_CREATOR(CCTransitionCrossFade)
    void onEnter() override;
    void onExit() override;
    void draw() override {}
};

} // namespace engine2d

#endif

// A node that leaves a fading ribbon behind wherever it moves.
#ifndef ENGINE2D_CCMOTIONSTREAK_H
#define ENGINE2D_CCMOTIONSTREAK_H

#include "CCNode.h"
#include "CCProtocols.h"
#include "ccTypes.h"

namespace engine2d
{

class CCRibbon;

// The texture and blend rows act on the ribbon; without one (a streak never initialised) they do nothing.
class CCMotionStreak : public CCNode, public CCTextureProtocol
{
  public:
    CCMotionStreak();
    ~CCMotionStreak() override;

    // Autoreleased, or null when the image cannot be loaded.
    static CCMotionStreak* streakWithFade(float fade, float seg, const char* path, float width, float length,
                                          const ccColor4B& color);
    bool initWithFade(float fade, float seg, const char* path, float width, float length,
                      const ccColor4B& color);

    // The per-frame step: keeps the ribbon in world coordinates and adds a point once the node has moved
    // further than the segment threshold.
    void updateMotion(ccTime delta);

    virtual CCRibbon* getRibbon() { return m_pRibbon; }
    CCTexture2D* getTexture() override;
    void setTexture(CCTexture2D* pTexture) override;
    ccBlendFunc getBlendFunc() override;
    void setBlendFunc(ccBlendFunc blendFunc) override;

  private:
    CCRibbon* m_pRibbon;
    float m_fSegThreshold;
    float m_fWidth;
    CCPoint m_tLastLocation;
};

} // namespace engine2d

#endif

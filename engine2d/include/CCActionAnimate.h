// The frame animation action: shows an animation's frames on a sprite over its duration.
#ifndef ENGINE2D_CCACTIONANIMATE_H
#define ENGINE2D_CCACTIONANIMATE_H

#include "CCActionInterval.h"

namespace engine2d
{

class CCAnimation;
class CCSpriteFrame;

// Changes only a sprite target; with the restore flag, stopping puts back the frame shown at start.
class CCAnimate : public CCActionInterval
{
  public:
    CCAnimate() : m_pAnimation(nullptr), m_pOrigFrame(nullptr), m_bRestoreOriginalFrame(false) {}
    ~CCAnimate() override;

    // Autoreleased; null for a null animation. The duration is the frame count times the delay unless given.
    static CCAnimate* actionWithAnimation(CCAnimation* pAnimation);
    static CCAnimate* actionWithAnimation(CCAnimation* pAnimation, bool bRestoreOriginalFrame);
    static CCAnimate* actionWithDuration(ccTime duration, CCAnimation* pAnimation,
                                         bool bRestoreOriginalFrame);

    // The one-argument form restores the original frame.
    bool initWithAnimation(CCAnimation* pAnimation);
    bool initWithAnimation(CCAnimation* pAnimation, bool bRestoreOriginalFrame);
    bool initWithDuration(ccTime duration, CCAnimation* pAnimation, bool bRestoreOriginalFrame);

    CCAnimation* getAnimation() { return m_pAnimation; }
    // The duration stays; null is ignored.
    void setAnimation(CCAnimation* pAnimation);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void stop() override;
    void updateTarget(ccTime time) override;
    // The same duration over copies of the frames in reverse order.
    CCActionInterval* reverse() override;

  protected:
    CCAnimation* m_pAnimation;
    CCSpriteFrame* m_pOrigFrame;
    bool m_bRestoreOriginalFrame;
};

} // namespace engine2d

#endif

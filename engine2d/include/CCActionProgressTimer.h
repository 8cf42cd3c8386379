// The actions that move a progress timer's percentage.
#ifndef ENGINE2D_CCACTIONPROGRESSTIMER_H
#define ENGINE2D_CCACTIONPROGRESSTIMER_H

#include "CCActionInterval.h"

namespace engine2d
{

// From the timer's percentage at start (0 when it stands at 100) to a target. Targets other than progress
// timers are left unchanged.
class CCProgressTo : public CCActionInterval
{
  public:
    CCProgressTo() : m_fTo(0), m_fFrom(0) {}

    static CCProgressTo* actionWithDuration(ccTime duration, float fPercent);
    bool initWithDuration(ccTime duration, float fPercent);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void updateTarget(ccTime time) override;

  protected:
    float m_fTo;
    float m_fFrom;
};

// Between two given percentages.
class CCProgressFromTo : public CCActionInterval
{
  public:
    CCProgressFromTo() : m_fTo(0), m_fFrom(0) {}

    static CCProgressFromTo* actionWithDuration(ccTime duration, float fFromPercentage, float fToPercentage);
    bool initWithDuration(ccTime duration, float fFromPercentage, float fToPercentage);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void updateTarget(ccTime time) override;
    CCActionInterval* reverse() override;

  protected:
    float m_fTo;
    float m_fFrom;
};

} // namespace engine2d

#endif

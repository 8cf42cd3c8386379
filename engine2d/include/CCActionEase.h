// The ease actions: an inner interval action run with reshaped time.
#ifndef ENGINE2D_CCACTIONEASE_H
#define ENGINE2D_CCACTIONEASE_H

#include "CCActionInterval.h"

namespace engine2d
{

// The time curves, t in [0, 1]. The rate and period ones take the ease's parameter.
namespace ease_curves
{
ccTime linear(ccTime t);
ccTime in(ccTime t, float rate);
ccTime out(ccTime t, float rate);
ccTime inOut(ccTime t, float rate);
ccTime exponentialIn(ccTime t);
ccTime exponentialOut(ccTime t);
ccTime exponentialInOut(ccTime t);
ccTime sineIn(ccTime t);
ccTime sineOut(ccTime t);
ccTime sineInOut(ccTime t);
ccTime elasticIn(ccTime t, float& period);
ccTime elasticOut(ccTime t, float& period);
// Replaces a zero period by 0.45 and keeps it.
ccTime elasticInOut(ccTime t, float& period);
ccTime bounceTime(ccTime t);
ccTime bounceIn(ccTime t);
ccTime bounceOut(ccTime t);
ccTime bounceInOut(ccTime t);
ccTime backIn(ccTime t);
ccTime backOut(ccTime t);
ccTime backInOut(ccTime t);
} // namespace ease_curves

// Has its inner action's duration, starts and stops it with itself and updates it with the eased time;
// this base passes the time unchanged.
class CCActionEase : public CCActionInterval
{
  public:
    CCActionEase() : m_pOther(nullptr) {}
    ~CCActionEase() override;

    // Null for a null action.
    static CCActionEase* actionWithAction(CCActionInterval* pAction);
    bool initWithAction(CCActionInterval* pAction);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void stop() override;
    void updateTarget(ccTime time) override;
    CCActionInterval* reverse() override;

  protected:
    void updateInner(ccTime time);
    // An autoreleased copy of the inner action, or null without one.
    CCActionInterval* innerCopy();
    // The inner action's reverse, or null when it has none.
    CCActionInterval* innerReverse();

    CCActionInterval* m_pOther;
};

// The leaves come from three templates, defined and instantiated for each leaf in CCActionEase.cpp.
// An ease class Self on Base whose curve needs no parameter; Reverse is the class its reverse is made of.
template <class Self, class Base, ccTime (*Curve)(ccTime), class Reverse> class CCEaseCurve : public Base
{
  public:
    // Null for a null action.
    static Self* actionWithAction(CCActionInterval* pAction);

    CCObject* copyWithZone(CCZone* pZone) override;
    void updateTarget(ccTime time) override { this->updateInner(Curve(time)); }
    CCActionInterval* reverse() override;
};

// An ease with a rate exponent; this base passes the time unchanged and stores the rate only.
class CCEaseRateAction : public CCActionEase
{
  public:
    CCEaseRateAction() : m_fRate(0) {}

    static CCEaseRateAction* actionWithAction(CCActionInterval* pAction, float fRate);
    // Sets the rate only when the ease's init succeeds.
    bool initWithAction(CCActionInterval* pAction, float fRate);

    float getRate() { return m_fRate; }
    void setRate(float rate) { m_fRate = rate; }

    CCObject* copyWithZone(CCZone* pZone) override;
    // A rate ease with the rate 1 / rate and no curve.
    CCActionInterval* reverse() override;

  protected:
    float m_fRate;
};

template <class Self, ccTime (*Curve)(ccTime, float)> class CCEaseRateCurve : public CCEaseRateAction
{
  public:
    static Self* actionWithAction(CCActionInterval* pAction, float fRate);

    CCObject* copyWithZone(CCZone* pZone) override;
    void updateTarget(ccTime time) override { updateInner(Curve(time, m_fRate)); }
};

class CCEaseIn : public CCEaseRateCurve<CCEaseIn, ease_curves::in>
{
};

class CCEaseOut : public CCEaseRateCurve<CCEaseOut, ease_curves::out>
{
};

class CCEaseInOut : public CCEaseRateCurve<CCEaseInOut, ease_curves::inOut>
{
  public:
    CCActionInterval* reverse() override;
};

class CCEaseExponentialIn;
class CCEaseExponentialOut;
class CCEaseSineIn;
class CCEaseSineOut;
class CCEaseBounceIn;
class CCEaseBounceOut;
class CCEaseBackIn;
class CCEaseBackOut;

class CCEaseExponentialIn
    : public CCEaseCurve<CCEaseExponentialIn, CCActionEase, ease_curves::exponentialIn, CCEaseExponentialOut>
{
};

class CCEaseExponentialOut
    : public CCEaseCurve<CCEaseExponentialOut, CCActionEase, ease_curves::exponentialOut, CCEaseExponentialIn>
{
};

class CCEaseExponentialInOut
    : public CCEaseCurve<CCEaseExponentialInOut, CCActionEase, ease_curves::exponentialInOut, CCActionEase>
{
};

class CCEaseSineIn : public CCEaseCurve<CCEaseSineIn, CCActionEase, ease_curves::sineIn, CCEaseSineOut>
{
};

class CCEaseSineOut : public CCEaseCurve<CCEaseSineOut, CCActionEase, ease_curves::sineOut, CCEaseSineIn>
{
};

class CCEaseSineInOut
    : public CCEaseCurve<CCEaseSineInOut, CCActionEase, ease_curves::sineInOut, CCActionEase>
{
};

// An ease with a period (0.3 unless given); this base passes the time unchanged and has no reverse.
class CCEaseElastic : public CCActionEase
{
  public:
    CCEaseElastic() : m_fPeriod(0.3f) {}

    static CCEaseElastic* actionWithAction(CCActionInterval* pAction);
    static CCEaseElastic* actionWithAction(CCActionInterval* pAction, float fPeriod);
    // Both set the period only when the ease's init succeeds.
    bool initWithAction(CCActionInterval* pAction, float fPeriod);
    bool initWithAction(CCActionInterval* pAction);

    float getPeriod() { return m_fPeriod; }
    void setPeriod(float fPeriod) { m_fPeriod = fPeriod; }

    CCObject* copyWithZone(CCZone* pZone) override;
    CCActionInterval* reverse() override;

  protected:
    float m_fPeriod;
};

template <class Self, ccTime (*Curve)(ccTime, float&), class Reverse>
class CCEaseElasticCurve : public CCEaseElastic
{
  public:
    // The period 0.3.
    static Self* actionWithAction(CCActionInterval* pAction);
    static Self* actionWithAction(CCActionInterval* pAction, float fPeriod);

    CCObject* copyWithZone(CCZone* pZone) override;
    void updateTarget(ccTime time) override { updateInner(Curve(time, m_fPeriod)); }
    CCActionInterval* reverse() override;
};

class CCEaseElasticIn;
class CCEaseElasticOut;

class CCEaseElasticIn : public CCEaseElasticCurve<CCEaseElasticIn, ease_curves::elasticIn, CCEaseElasticOut>
{
};

class CCEaseElasticOut : public CCEaseElasticCurve<CCEaseElasticOut, ease_curves::elasticOut, CCEaseElasticIn>
{
};

class CCEaseElasticInOut
    : public CCEaseElasticCurve<CCEaseElasticInOut, ease_curves::elasticInOut, CCEaseElasticInOut>
{
};

// The base of the bounce eases, offering their curve; it passes the time unchanged.
class CCEaseBounce : public CCEaseCurve<CCEaseBounce, CCActionEase, ease_curves::linear, CCActionEase>
{
  public:
    ccTime bounceTime(ccTime time) { return ease_curves::bounceTime(time); }
};

class CCEaseBounceIn
    : public CCEaseCurve<CCEaseBounceIn, CCEaseBounce, ease_curves::bounceIn, CCEaseBounceOut>
{
};

class CCEaseBounceOut
    : public CCEaseCurve<CCEaseBounceOut, CCEaseBounce, ease_curves::bounceOut, CCEaseBounceIn>
{
};

class CCEaseBounceInOut
    : public CCEaseCurve<CCEaseBounceInOut, CCEaseBounce, ease_curves::bounceInOut, CCActionEase>
{
};

class CCEaseBackIn : public CCEaseCurve<CCEaseBackIn, CCActionEase, ease_curves::backIn, CCEaseBackOut>
{
};

class CCEaseBackOut : public CCEaseCurve<CCEaseBackOut, CCActionEase, ease_curves::backOut, CCEaseBackIn>
{
};

class CCEaseBackInOut
    : public CCEaseCurve<CCEaseBackInOut, CCActionEase, ease_curves::backInOut, CCActionEase>
{
};

} // namespace engine2d

#endif

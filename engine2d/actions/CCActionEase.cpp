// The ease actions and their time curves.
#include "CCActionEase.h"

#include <cmath>

#include "CCActionSupport.h"
#include "ccMacros.h"

namespace engine2d
{

namespace ease_curves
{

namespace
{
const float kPi = 3.1415927f;
const float kBackOvershoot = 1.70158f;
// The elastic curves' sine at u against period p, shifted by a quarter period.
float elasticWave(float u, float p)
{
    // The quarter period makes the wave -1 at u = 0, which is what lets the elastic curves meet
    // their end values. The period is a divisor and must not be zero.
    const float s = p / 4;
    return sinf((u - s) * (kPi * 2) / p);
}
} // namespace

ccTime linear(ccTime t)
{
    return t;
}

ccTime in(ccTime t, float rate)
{
    return powf(t, rate);
}

// The inverse of in for the same rate: with rate 2, in turns 0.5 into 0.25 and out turns 0.25 back
// into 0.5. The rate must not be zero.
ccTime out(ccTime t, float rate)
{
    return powf(t, 1 / rate);
}

// The second half mirrors the first: 1 - 0.5 (2 - u)^rate, a positive base for any rate.
ccTime inOut(ccTime t, float rate)
{
    const float u = t * 2;
    if (u < 1)
        return 0.5f * powf(u, rate);
    // With rate 2, t = 0.25 gives 0.125 and t = 0.75 gives 0.875; both halves reach 0.5 in the
    // middle.
    return 1.0f - 0.5f * powf(2 - u, rate);
}

ccTime exponentialIn(ccTime t)
{
    // At t = 0 the power is still 2^-10, not zero, so the start is returned exactly.
    return t == 0 ? 0 : powf(2, 10 * (t - 1)) - 1 * 0.001f;
}

ccTime exponentialOut(ccTime t)
{
    // At t = 1 the formula would stop at 1 - 2^-10, about 0.999, so the end is returned exactly.
    return t == 1 ? 1 : -powf(2, -10 * t) + 1;
}

ccTime exponentialInOut(ccTime t)
{
    const float u = t * 2;
    if (u < 1)
        return 0.5f * powf(2, 10 * (u - 1));
    // Both halves give 0.5 at u = 1, so the curve has no jump in the middle.
    return 0.5f * (-powf(2, -10 * (u - 1)) + 2);
}

// A quarter of a cosine: slow at the start and fastest at the end, with t = 0.5 giving about
// 0.293. sineOut is its mirror and gives about 0.707 there.
ccTime sineIn(ccTime t)
{
    return -1 * cosf(t * (kPi / 2)) + 1;
}

ccTime sineOut(ccTime t)
{
    return sinf(t * (kPi / 2));
}

ccTime sineInOut(ccTime t)
{
    return -0.5f * (cosf(kPi * t) - 1);
}

ccTime elasticIn(ccTime t, float& period)
{
    // The decaying power does not reach zero, so both end points are returned exactly instead of
    // being computed.
    if (t == 0 || t == 1)
        return t;
    const float u = t - 1;
    return -powf(2, 10 * u) * elasticWave(u, period);
}

// Mirrors elasticIn, as elasticIn(t) equals 1 - elasticOut(1 - t): the swings come at the end and
// die away around 1, so results above 1 are normal.
ccTime elasticOut(ccTime t, float& period)
{
    if (t == 0 || t == 1)
        return t;
    return powf(2, -10 * t) * elasticWave(t, period) + 1;
}

ccTime elasticInOut(ccTime t, float& period)
{
    if (t == 0 || t == 1)
        return t;
    // A zero period is replaced by 0.45 before elasticWave divides by it. The parameter is a
    // reference, so the caller's variable keeps the new value.
    if (period == 0)
        period = 0.3f * 1.5f;
    // Shifts t to the range -1..1. At u = 0 the wave is -1, and both branches give 0.5.
    const float u = t * 2 - 1;
    if (u < 0)
        return -0.5f * powf(2, 10 * u) * elasticWave(u, period);
    return powf(2, -10 * u) * elasticWave(u, period) * 0.5f + 1;
}

// The breakpoints are compared in double precision, the arithmetic is single.
ccTime bounceTime(ccTime t)
{
    // Four parabolas with the same steepness, 2.75 squared. The first rises from 0 to 1 at t = 1 /
    // 2.75; the others dip to 0.75, 0.9375 and 0.984375 and each climb back to 1 where the next
    // begins, the last at t = 1. The tests must stay in ascending order, since each relies on the
    // earlier ones having failed.
    if (t < 1 / 2.75)
        return 7.5625f * t * t;
    if (t < 2 / 2.75)
    {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5 / 2.75)
    {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

ccTime bounceIn(ccTime t)
{
    return 1 - bounceTime(1 - t);
}

ccTime bounceOut(ccTime t)
{
    return bounceTime(t);
}

ccTime bounceInOut(ccTime t)
{
    // Each half runs a whole bounce at double speed and half height: bounceIn fills 0..0.5 and
    // bounceOut 0.5..1, meeting at 0.5.
    if (t < 0.5f)
        return (1 - bounceTime(1 - t * 2)) * 0.5f;
    return bounceTime(t * 2 - 1) * 0.5f + 0.5f;
}

ccTime backIn(ccTime t)
{
    const float o = kBackOvershoot;
    return t * t * ((o + 1) * t - o);
}

// Mirrors backIn, so it passes the goal, reaching about 1.1 near t = 0.58, and then settles back
// to 1.
ccTime backOut(ccTime t)
{
    const float o = kBackOvershoot;
    const float u = t - 1;
    return u * u * ((o + 1) * u + o) + 1;
}

ccTime backInOut(ccTime t)
{
    const float o = kBackOvershoot * 1.525f;
    const float u = t * 2;
    if (u < 1)
        return (u * u * ((o + 1) * u - o)) / 2;
    // The second half is shifted to run v from -1 to 0; at v = -1 it gives 0.5, where the first
    // half ends.
    const float v = u - 2;
    return (v * v * ((o + 1) * v + o)) / 2 + 1;
}

} // namespace ease_curves

// ---- the base

CCActionEase::~CCActionEase()
{
    CC_SAFE_RELEASE(m_pOther);
}

CCActionEase* CCActionEase::actionWithAction(CCActionInterval* pAction)
{
    CCActionEase* pEase = new CCActionEase();
    return ccAutoreleasedOrNull(pEase, pEase->initWithAction(pAction));
}

// The ease takes its duration from the inner action. A null action is refused, and a failure in
// either check leaves m_pOther as it was.
bool CCActionEase::initWithAction(CCActionInterval* pAction)
{
    if (!CC_CHECK(pAction != NULL))
        return false;
    if (!initWithDuration(pAction->getDuration()))
        return false;
    replaceRetained(m_pOther, pAction);
    return true;
}

CCObject* CCActionEase::copyWithZone(CCZone* pZone)
{
    CCCopyInto<CCActionEase> copy(pZone);
    CCActionInterval::copyWithZone(copy.zone());
    // The copy eases its own copy of the inner action, so the two eases do not drive one shared
    // action.
    copy.object()->initWithAction(innerCopy());
    return copy.object();
}

// The base starts first because the inner action is given m_pTarget, not the parameter.
void CCActionEase::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    if (m_pOther)
        m_pOther->startWithTarget(m_pTarget);
}

// Stops the inner action before the ease itself, the opposite order to startWithTarget.
void CCActionEase::stop()
{
    if (m_pOther)
        m_pOther->stop();
    CCActionInterval::stop();
}

void CCActionEase::updateTarget(ccTime time)
{
    updateInner(time);
}

// The curve here is the identity, so reversing the inner action is sufficient. With no inner
// action, initWithAction refuses the null.
CCActionInterval* CCActionEase::reverse()
{
    return CCActionEase::actionWithAction(innerReverse());
}

// Passes progress on without clamping, so the inner action must cope with values outside 0..1,
// which the elastic and back curves produce.
void CCActionEase::updateInner(ccTime time)
{
    if (m_pOther)
        m_pOther->update(time);
}

CCActionInterval* CCActionEase::innerCopy()
{
    return m_pOther ? autoreleasedCopy(m_pOther) : nullptr;
}

CCActionInterval* CCActionEase::innerReverse()
{
    return m_pOther ? m_pOther->reverse() : nullptr;
}

// ---- rate

CCEaseRateAction* CCEaseRateAction::actionWithAction(CCActionInterval* pAction, float fRate)
{
    CCEaseRateAction* pEase = new CCEaseRateAction();
    return ccAutoreleasedOrNull(pEase, pEase->initWithAction(pAction, fRate));
}

bool CCEaseRateAction::initWithAction(CCActionInterval* pAction, float fRate)
{
    if (!CCActionEase::initWithAction(pAction))
        return false;
    m_fRate = fRate;
    return true;
}

CCObject* CCEaseRateAction::copyWithZone(CCZone* pZone)
{
    CCCopyInto<CCEaseRateAction> copy(pZone);
    CCActionInterval::copyWithZone(copy.zone());
    copy.object()->initWithAction(innerCopy(), m_fRate);
    return copy.object();
}

CCActionInterval* CCEaseRateAction::reverse()
{
    return CCEaseRateAction::actionWithAction(innerReverse(), 1 / m_fRate);
}

// The in-out curve is symmetric, 1 - inOut(t) being inOut(1 - t), so the reverse keeps the rate as
// it is.
CCActionInterval* CCEaseInOut::reverse()
{
    return CCEaseInOut::actionWithAction(innerReverse(), m_fRate);
}

// ---- elastic

CCEaseElastic* CCEaseElastic::actionWithAction(CCActionInterval* pAction)
{
    // The default period of 0.3 also appears in the one-argument initWithAction and in
    // CCEaseElasticCurve; change them together.
    return actionWithAction(pAction, 0.3f);
}

CCEaseElastic* CCEaseElastic::actionWithAction(CCActionInterval* pAction, float fPeriod)
{
    CCEaseElastic* pEase = new CCEaseElastic();
    return ccAutoreleasedOrNull(pEase, pEase->initWithAction(pAction, fPeriod));
}

bool CCEaseElastic::initWithAction(CCActionInterval* pAction, float fPeriod)
{
    if (!CCActionEase::initWithAction(pAction))
        return false;
    m_fPeriod = fPeriod;
    return true;
}

bool CCEaseElastic::initWithAction(CCActionInterval* pAction)
{
    return initWithAction(pAction, 0.3f);
}

CCObject* CCEaseElastic::copyWithZone(CCZone* pZone)
{
    CCCopyInto<CCEaseElastic> copy(pZone);
    CCActionInterval::copyWithZone(copy.zone());
    copy.object()->initWithAction(innerCopy(), m_fPeriod);
    return copy.object();
}

// This base has no curve to pair with an opposite. The elastic leaves get their reverse from
// CCEaseElasticCurve.
CCActionInterval* CCEaseElastic::reverse()
{
    CC_CHECK(0);
    return nullptr;
}

// ---- the leaves' templates

template <class Self, class Base, ccTime (*Curve)(ccTime), class Reverse>
Self* CCEaseCurve<Self, Base, Curve, Reverse>::actionWithAction(CCActionInterval* pAction)
{
    Self* pEase = new Self();
    return ccAutoreleasedOrNull(pEase, pEase->initWithAction(pAction));
}

// Every level's copy fills the object of the leaf's class, so the base's copy serves each leaf.
template <class Self, class Base, ccTime (*Curve)(ccTime), class Reverse>
CCObject* CCEaseCurve<Self, Base, Curve, Reverse>::copyWithZone(CCZone* pZone)
{
    CCCopyInto<Self> copy(pZone);
    return Base::copyWithZone(copy.zone());
}

template <class Self, class Base, ccTime (*Curve)(ccTime), class Reverse>
CCActionInterval* CCEaseCurve<Self, Base, Curve, Reverse>::reverse()
{
    // Reverse names the class that wraps the reversed inner action, such as CCEaseExponentialOut
    // for CCEaseExponentialIn. Base depends on a template parameter, so innerReverse is found just
    // through this->.
    return Reverse::actionWithAction(this->innerReverse());
}

template <class Self, ccTime (*Curve)(ccTime, float)>
Self* CCEaseRateCurve<Self, Curve>::actionWithAction(CCActionInterval* pAction, float fRate)
{
    Self* pEase = new Self();
    return ccAutoreleasedOrNull(pEase, pEase->initWithAction(pAction, fRate));
}

template <class Self, ccTime (*Curve)(ccTime, float)>
CCObject* CCEaseRateCurve<Self, Curve>::copyWithZone(CCZone* pZone)
{
    CCCopyInto<Self> copy(pZone);
    return CCEaseRateAction::copyWithZone(copy.zone());
}

template <class Self, ccTime (*Curve)(ccTime, float&), class Reverse>
Self* CCEaseElasticCurve<Self, Curve, Reverse>::actionWithAction(CCActionInterval* pAction)
{
    return actionWithAction(pAction, 0.3f);
}

template <class Self, ccTime (*Curve)(ccTime, float&), class Reverse>
Self* CCEaseElasticCurve<Self, Curve, Reverse>::actionWithAction(CCActionInterval* pAction, float fPeriod)
{
    Self* pEase = new Self();
    return ccAutoreleasedOrNull(pEase, pEase->initWithAction(pAction, fPeriod));
}

template <class Self, ccTime (*Curve)(ccTime, float&), class Reverse>
CCObject* CCEaseElasticCurve<Self, Curve, Reverse>::copyWithZone(CCZone* pZone)
{
    CCCopyInto<Self> copy(pZone);
    return CCEaseElastic::copyWithZone(copy.zone());
}

template <class Self, ccTime (*Curve)(ccTime, float&), class Reverse>
CCActionInterval* CCEaseElasticCurve<Self, Curve, Reverse>::reverse()
{
    // Carries the period over, so the reversed action swings at the same pace.
    return Reverse::actionWithAction(innerReverse(), m_fPeriod);
}

// The template bodies live in this source file, so each leaf has to be instantiated here; a new
// leaf without its line would fail to link where it is used. The Reverse argument decides what
// reverse() returns.
template class CCEaseRateCurve<CCEaseIn, ease_curves::in>;
template class CCEaseRateCurve<CCEaseOut, ease_curves::out>;
template class CCEaseRateCurve<CCEaseInOut, ease_curves::inOut>;
template class CCEaseCurve<CCEaseExponentialIn, CCActionEase, ease_curves::exponentialIn,
                           CCEaseExponentialOut>;
template class CCEaseCurve<CCEaseExponentialOut, CCActionEase, ease_curves::exponentialOut,
                           CCEaseExponentialIn>;
template class CCEaseCurve<CCEaseExponentialInOut, CCActionEase, ease_curves::exponentialInOut, CCActionEase>;
template class CCEaseCurve<CCEaseSineIn, CCActionEase, ease_curves::sineIn, CCEaseSineOut>;
template class CCEaseCurve<CCEaseSineOut, CCActionEase, ease_curves::sineOut, CCEaseSineIn>;
template class CCEaseCurve<CCEaseSineInOut, CCActionEase, ease_curves::sineInOut, CCActionEase>;
template class CCEaseElasticCurve<CCEaseElasticIn, ease_curves::elasticIn, CCEaseElasticOut>;
template class CCEaseElasticCurve<CCEaseElasticOut, ease_curves::elasticOut, CCEaseElasticIn>;
template class CCEaseElasticCurve<CCEaseElasticInOut, ease_curves::elasticInOut, CCEaseElasticInOut>;
template class CCEaseCurve<CCEaseBounce, CCActionEase, ease_curves::linear, CCActionEase>;
// The bounce leaves have CCEaseBounce as their base, so their copies pass through its copyWithZone
// before reaching that of CCActionEase.
template class CCEaseCurve<CCEaseBounceIn, CCEaseBounce, ease_curves::bounceIn, CCEaseBounceOut>;
template class CCEaseCurve<CCEaseBounceOut, CCEaseBounce, ease_curves::bounceOut, CCEaseBounceIn>;
template class CCEaseCurve<CCEaseBounceInOut, CCEaseBounce, ease_curves::bounceInOut, CCActionEase>;
template class CCEaseCurve<CCEaseBackIn, CCActionEase, ease_curves::backIn, CCEaseBackOut>;
template class CCEaseCurve<CCEaseBackOut, CCActionEase, ease_curves::backOut, CCEaseBackIn>;
template class CCEaseCurve<CCEaseBackInOut, CCActionEase, ease_curves::backInOut, CCActionEase>;

} // namespace engine2d

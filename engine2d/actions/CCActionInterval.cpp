// The interval action base and the composites.
#include "CCActionInterval.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdarg>

#include "CCNode.h"
#include "actions/CCActionSupport.h"
#include "ccMacros.h"

namespace engine2d
{

namespace
{

// A null-terminated argument list folded from the left into nested pairs by Pair::actionOneTwo.
template <class Pair> CCFiniteTimeAction* foldActions(CCFiniteTimeAction* pFirst, va_list params)
{
    // Actions a, b, c become ((a, b), c). A single action comes back as it is, without a pair
    // around it, and a null first argument gives null without reading the list. If a pair cannot
    // be made, the loop ends and null is returned.
    CCFiniteTimeAction* pFolded = pFirst;
    while (pFolded)
    {
        // The caller must close the list with a null pointer; reading past the last argument is
        // undefined.
        CCFiniteTimeAction* pNext = va_arg(params, CCFiniteTimeAction*);
        if (!pNext)
            break;
        pFolded = Pair::actionOneTwo(pFolded, pNext);
    }
    return pFolded;
}

} // namespace

// ---- interval base

CCActionInterval* CCActionInterval::actionWithDuration(ccTime d)
{
    CCActionInterval* pAction = new CCActionInterval();
    return ccAutoreleasedOrNull(pAction, pAction->initWithDuration(d));
}

bool CCActionInterval::initWithDuration(ccTime d)
{
    // Keeps the fraction elapsed / duration defined.
    m_fDuration = d == 0 ? FLT_EPSILON : d;
    m_elapsed = 0;
    m_bFirstTick = true;
    return true;
}

// The plain interval action has no amplitude, so reaching this version fails the check. Actions
// with an amplitude must override both accessors.
float CCActionInterval::getAmplitudeRate()
{
    CC_CHECK(0);
    return 0;
}

void CCActionInterval::setAmplitudeRate(float amp)
{
    (void)amp;
    CC_CHECK(0);
}

CCObject* CCActionInterval::copyWithZone(CCZone* pZone)
{
    // A derived class hands down a zone that already holds its new object. Without one, this base
    // would create a plain CCActionInterval and lose the derived behaviour, which the check
    // reports.
    if (!pZone || !pZone->m_pCopyTarget)
        CC_CHECK(0);
    CCCopyInto<CCActionInterval> copy(pZone);
    CCFiniteTimeAction::copyWithZone(copy.zone());
    // Only the duration is carried over. The elapsed time starts at 0, so a copy of a
    // half-finished action runs from the beginning.
    copy.object()->initWithDuration(m_fDuration);
    return copy.object();
}

bool CCActionInterval::isDone()
{
    return m_elapsed >= m_fDuration;
}

void CCActionInterval::startWithTarget(CCNode* pTarget)
{
    CCFiniteTimeAction::startWithTarget(pTarget);
    m_elapsed = 0;
    m_bFirstTick = true;
}

void CCActionInterval::step(ccTime dt)
{
    if (m_bFirstTick)
    {
        // The first step drops its dt and reports the fraction 0, so the action is seen in its
        // starting state even after a slow frame. With a duration of 2 and steps of 0.5, the
        // fractions are 0, 0.25, 0.5 and so on.
        m_bFirstTick = false;
        m_elapsed = 0;
    }
    else
    {
        m_elapsed += dt;
    }
    // setDuration can store 0, which the fraction must not divide by.
    update(std::min(1.0f, m_elapsed / std::max(m_fDuration, FLT_EPSILON)));
}

// ---- sequence

CCSequence::CCSequence() : m_pActions{nullptr, nullptr}, m_split(0), m_last(-1) {}

// The children are retained in initOneTwo; both pointers are null if it never succeeded.
CCSequence::~CCSequence()
{
    CC_SAFE_RELEASE(m_pActions[0]);
    CC_SAFE_RELEASE(m_pActions[1]);
}

CCSequence* CCSequence::actionOneTwo(CCFiniteTimeAction* pActionOne, CCFiniteTimeAction* pActionTwo)
{
    CCSequence* pSequence = new CCSequence();
    return ccAutoreleasedOrNull(pSequence, pSequence->initOneTwo(pActionOne, pActionTwo));
}

CCFiniteTimeAction* CCSequence::actionWithActions(CCFiniteTimeAction* pAction1, ...)
{
    va_list params;
    va_start(params, pAction1);
    CCFiniteTimeAction* pSequence = foldActions<CCSequence>(pAction1, params);
    va_end(params);
    return pSequence;
}

bool CCSequence::initOneTwo(CCFiniteTimeAction* pActionOne, CCFiniteTimeAction* pActionTwo)
{
    if (!CC_CHECK(pActionOne != NULL) || !CC_CHECK(pActionTwo != NULL))
        return false;
    // The sequence lasts as long as both parts together, which lets startWithTarget express the
    // boundary as a fraction of the whole.
    initWithDuration(pActionOne->getDuration() + pActionTwo->getDuration());
    replaceRetained(m_pActions[0], pActionOne);
    replaceRetained(m_pActions[1], pActionTwo);
    return true;
}

CCObject* CCSequence::copyWithZone(CCZone* pZone)
{
    CCCopyInto<CCSequence> copy(pZone);
    CCActionInterval::copyWithZone(copy.zone());
    // The children are copied too, because they hold the state of their own run; with shared
    // children, original and copy could not run side by side. Testing the first is enough, since
    // initOneTwo sets both or neither.
    if (m_pActions[0])
        copy.object()->initOneTwo(autoreleasedCopy(m_pActions[0]), autoreleasedCopy(m_pActions[1]));
    return copy.object();
}

void CCSequence::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    // The share of the time that belongs to the first action: durations of 1 and 3 give 0.25. The
    // children are not started here; updateTarget starts each one when its turn comes.
    m_split = m_pActions[0] ? m_pActions[0]->getDuration() / m_fDuration : 0;
    // -1 means that no child has been started in this run.
    m_last = -1;
}

void CCSequence::stop()
{
    if (m_pActions[0])
    {
        m_pActions[0]->stop();
        m_pActions[1]->stop();
    }
    CCActionInterval::stop();
}

void CCSequence::updateTarget(ccTime t)
{
    if (!m_pActions[0])
        return;
    int found;
    ccTime u;
    if (t >= m_split)
    {
        found = 1;
        // Rescales t to the second action's own 0 to 1: with a split of 0.25, t of 0.5 becomes
        // 0.25 / 0.75, or one third. A split of 1 leaves the second action no time, so it is taken
        // to its end at once instead of dividing by 0.
        u = m_split == 1 ? 1 : (t - m_split) / (1 - m_split);
    }
    else
    {
        found = 0;
        u = m_split == 0 ? 1 : t / m_split;
    }
    // The first update already lies in the second part: the first action still runs, at once.
    if (m_last == -1 && found == 1)
    {
        m_pActions[0]->startWithTarget(m_pTarget);
        m_pActions[0]->update(1);
        m_pActions[0]->stop();
    }
    if (m_last != found)
    {
        if (m_last != -1)
        {
            // The last update before the change seldom falls exactly on the boundary, so the
            // outgoing action is brought to its final state before it is stopped. The next action
            // then starts from that state.
            m_pActions[m_last]->update(1);
            m_pActions[m_last]->stop();
        }
        m_pActions[found]->startWithTarget(m_pTarget);
    }
    m_pActions[found]->update(u);
    m_last = found;
}

CCActionInterval* CCSequence::reverse()
{
    if (!m_pActions[0])
        return nullptr;
    // Playing backwards means reversing each part and also swapping their order.
    return actionOneTwo(m_pActions[1]->reverse(), m_pActions[0]->reverse());
}

// ---- repeat

CCRepeat::~CCRepeat()
{
    CC_SAFE_RELEASE(m_pInnerAction);
}

CCRepeat* CCRepeat::actionWithAction(CCFiniteTimeAction* pAction, unsigned int times)
{
    CCRepeat* pRepeat = new CCRepeat();
    return ccAutoreleasedOrNull(pRepeat, pRepeat->initWithAction(pAction, times));
}

bool CCRepeat::initWithAction(CCFiniteTimeAction* pAction, unsigned int times)
{
    if (!CC_CHECK(pAction != NULL))
        return false;
    // One stretch of time covers all the runs: 3 runs of 2 seconds give 6.
    initWithDuration(static_cast<ccTime>(times) * pAction->getDuration());
    m_uTimes = times;
    replaceRetained(m_pInnerAction, pAction);
    m_uTotal = 0;
    return true;
}

CCObject* CCRepeat::copyWithZone(CCZone* pZone)
{
    CCCopyInto<CCRepeat> copy(pZone);
    CCActionInterval::copyWithZone(copy.zone());
    if (m_pInnerAction)
        copy.object()->initWithAction(autoreleasedCopy(m_pInnerAction), m_uTimes);
    return copy.object();
}

bool CCRepeat::isDone()
{
    // Completion is decided by the number of finished runs and not by elapsed time, so runs still
    // outstanding after a long frame are carried out before the action ends.
    return m_uTotal == m_uTimes;
}

void CCRepeat::startWithTarget(CCNode* pTarget)
{
    m_uTotal = 0;
    CCActionInterval::startWithTarget(pTarget);
    if (m_pInnerAction)
        m_pInnerAction->startWithTarget(pTarget);
}

void CCRepeat::stop()
{
    if (m_pInnerAction)
        m_pInnerAction->stop();
    CCActionInterval::stop();
}

// One run boundary per update: after a long frame the count catches up over the following frames.
void CCRepeat::updateTarget(ccTime t)
{
    if (!m_pInnerAction)
        return;
    // f counts in runs: its whole part is the runs gone by and its fraction the place in the
    // current one. With 3 runs and t of 0.5, f is 1.5. If no run has been counted yet, the first
    // is completed and the second starts at 0.5.
    const ccTime f = t * static_cast<ccTime>(m_uTimes);
    if (f > static_cast<ccTime>(m_uTotal) + 1)
    {
        // The order matters: the run is brought to its end and stopped before the inner action is
        // started again, so the new run builds on the finished state of the old one.
        m_pInnerAction->update(1);
        ++m_uTotal;
        m_pInnerAction->stop();
        m_pInnerAction->startWithTarget(m_pTarget);
        m_pInnerAction->update(m_uTotal == m_uTimes ? 0 : f - static_cast<ccTime>(m_uTotal));
    }
    else if (t == 1)
    {
        // The strict comparison above leaves the last boundary to this branch. With 3 runs, two
        // counted and t at 1, f is 3, which is not greater than 3; the third run is completed here
        // and isDone becomes true.
        ++m_uTotal;
        m_pInnerAction->update(1);
    }
    else
    {
        m_pInnerAction->update(std::min(fmodf(f, 1), 1.0f));
    }
}

CCActionInterval* CCRepeat::reverse()
{
    if (!m_pInnerAction)
        return nullptr;
    return actionWithAction(m_pInnerAction->reverse(), m_uTimes);
}

// ---- repeat forever

CCRepeatForever::~CCRepeatForever()
{
    CC_SAFE_RELEASE(m_pInnerAction);
}

CCRepeatForever* CCRepeatForever::actionWithAction(CCActionInterval* pAction)
{
    CCRepeatForever* pRepeat = new CCRepeatForever();
    return ccAutoreleasedOrNull(pRepeat, pRepeat->initWithAction(pAction));
}

bool CCRepeatForever::initWithAction(CCActionInterval* pAction)
{
    if (!CC_CHECK(pAction != NULL))
        return false;
    replaceRetained(m_pInnerAction, pAction);
    return true;
}

CCObject* CCRepeatForever::copyWithZone(CCZone* pZone)
{
    CCCopyInto<CCRepeatForever> copy(pZone);
    CCActionInterval::copyWithZone(copy.zone());
    if (m_pInnerAction)
        copy.object()->initWithAction(autoreleasedCopy(m_pInnerAction));
    return copy.object();
}

void CCRepeatForever::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    if (m_pInnerAction)
        m_pInnerAction->startWithTarget(pTarget);
}

// Time is passed straight to the inner action, which keeps its own clock; the elapsed time of this
// wrapper is not advanced here.
void CCRepeatForever::step(ccTime dt)
{
    if (!m_pInnerAction)
        return;
    m_pInnerAction->step(dt);
    if (m_pInnerAction->isDone())
    {
        // The time the inner action ran past its end goes to the restarted run's first (time 0) tick.
        const ccTime diff = dt + m_pInnerAction->getDuration() - m_pInnerAction->getElapsed();
        // The restart and the step after it happen in the same frame. An inner action that uses
        // CCActionInterval::step therefore shows its starting state at once, without an idle frame
        // between runs.
        m_pInnerAction->startWithTarget(m_pTarget);
        m_pInnerAction->step(diff);
    }
}

CCActionInterval* CCRepeatForever::reverse()
{
    if (!m_pInnerAction)
        return nullptr;
    return actionWithAction(m_pInnerAction->reverse());
}

// ---- spawn

CCSpawn::~CCSpawn()
{
    CC_SAFE_RELEASE(m_pOne);
    CC_SAFE_RELEASE(m_pTwo);
}

CCSpawn* CCSpawn::actionOneTwo(CCFiniteTimeAction* pAction1, CCFiniteTimeAction* pAction2)
{
    CCSpawn* pSpawn = new CCSpawn();
    return ccAutoreleasedOrNull(pSpawn, pSpawn->initOneTwo(pAction1, pAction2));
}

CCFiniteTimeAction* CCSpawn::actionWithActions(CCFiniteTimeAction* pAction1, ...)
{
    va_list params;
    va_start(params, pAction1);
    CCFiniteTimeAction* pSpawn = foldActions<CCSpawn>(pAction1, params);
    va_end(params);
    return pSpawn;
}

bool CCSpawn::initOneTwo(CCFiniteTimeAction* pAction1, CCFiniteTimeAction* pAction2)
{
    if (!CC_CHECK(pAction1 != NULL) || !CC_CHECK(pAction2 != NULL))
        return false;
    const ccTime d1 = pAction1->getDuration();
    const ccTime d2 = pAction2->getDuration();
    initWithDuration(std::max(d1, d2));
    // The shorter action is followed by a delay that fills the difference, so both children can be
    // driven by the same fraction. With durations 3 and 1, the second becomes a sequence of itself
    // and a delay of 2. Equal durations need no filling.
    if (d1 > d2)
        pAction2 = CCSequence::actionOneTwo(pAction2, CCDelayTime::actionWithDuration(d1 - d2));
    else if (d2 > d1)
        pAction1 = CCSequence::actionOneTwo(pAction1, CCDelayTime::actionWithDuration(d2 - d1));
    replaceRetained(m_pOne, pAction1);
    replaceRetained(m_pTwo, pAction2);
    return true;
}

CCObject* CCSpawn::copyWithZone(CCZone* pZone)
{
    CCCopyInto<CCSpawn> copy(pZone);
    CCActionInterval::copyWithZone(copy.zone());
    // The stored children already include their delay, so apart from rounding both copies have the
    // same length and are not padded again.
    if (m_pOne)
        copy.object()->initOneTwo(autoreleasedCopy(m_pOne), autoreleasedCopy(m_pTwo));
    return copy.object();
}

void CCSpawn::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    if (m_pOne)
    {
        m_pOne->startWithTarget(pTarget);
        m_pTwo->startWithTarget(pTarget);
    }
}

void CCSpawn::stop()
{
    if (m_pOne)
    {
        m_pOne->stop();
        m_pTwo->stop();
    }
    CCActionInterval::stop();
}

void CCSpawn::updateTarget(ccTime t)
{
    if (m_pOne)
        m_pOne->update(t);
    if (m_pTwo)
        m_pTwo->update(t);
}

CCActionInterval* CCSpawn::reverse()
{
    if (!m_pOne)
        return nullptr;
    // A padded child is a sequence, so its reverse puts the delay first. The shorter action then
    // runs at the end of the reversed spawn, mirroring its place at the beginning.
    return actionOneTwo(m_pOne->reverse(), m_pTwo->reverse());
}

// ---- reverse time

CCReverseTime::~CCReverseTime()
{
    CC_SAFE_RELEASE(m_pOther);
}

CCReverseTime* CCReverseTime::actionWithAction(CCFiniteTimeAction* pAction)
{
    CCReverseTime* pReverse = new CCReverseTime();
    return ccAutoreleasedOrNull(pReverse, pReverse->initWithAction(pAction));
}

bool CCReverseTime::initWithAction(CCFiniteTimeAction* pAction)
{
    if (!CC_CHECK(pAction != NULL))
        return false;
    initWithDuration(pAction->getDuration());
    replaceRetained(m_pOther, pAction);
    return true;
}

CCObject* CCReverseTime::copyWithZone(CCZone* pZone)
{
    CCCopyInto<CCReverseTime> copy(pZone);
    CCActionInterval::copyWithZone(copy.zone());
    if (m_pOther)
        copy.object()->initWithAction(autoreleasedCopy(m_pOther));
    return copy.object();
}

void CCReverseTime::startWithTarget(CCNode* pTarget)
{
    // The inner action is started normally; only the fractions that it receives run backwards.
    CCActionInterval::startWithTarget(pTarget);
    if (m_pOther)
        m_pOther->startWithTarget(pTarget);
}

void CCReverseTime::stop()
{
    if (m_pOther)
        m_pOther->stop();
    CCActionInterval::stop();
}

void CCReverseTime::updateTarget(ccTime t)
{
    // At a quarter of the way the inner action is set to 0.75, and at the end to 0. It must
    // therefore compute its state from the fraction alone.
    if (m_pOther)
        m_pOther->update(1 - t);
}

CCActionInterval* CCReverseTime::reverse()
{
    if (!m_pOther)
        return nullptr;
    // Reversing the reversal gives the original motion, so a copy of the inner action is enough.
    // It is a copy so that the result does not share running state with this one.
    CCFiniteTimeAction* pCopy = autoreleasedCopy(m_pOther);
    // An instant action reversed in time does the same at once; it stays wrapped so the result runs over
    // time.
    if (CCActionInterval* pInterval = dynamic_cast<CCActionInterval*>(pCopy))
        return pInterval;
    return actionWithAction(pCopy);
}

// ---- delay

CCDelayTime* CCDelayTime::actionWithDuration(ccTime d)
{
    CCDelayTime* pDelay = new CCDelayTime();
    return ccAutoreleasedOrNull(pDelay, pDelay->initWithDuration(d));
}

CCObject* CCDelayTime::copyWithZone(CCZone* pZone)
{
    CCCopyInto<CCDelayTime> copy(pZone);
    // The base copy already carries the duration, the only parameter that a delay has.
    CCActionInterval::copyWithZone(copy.zone());
    return copy.object();
}

// Waiting is the same in both directions, so the reverse is a new delay of equal length.
CCActionInterval* CCDelayTime::reverse()
{
    return actionWithDuration(m_fDuration);
}

} // namespace engine2d

// The progress actions.
#include "CCActionProgressTimer.h"

#include "CCActionSupport.h"
#include "CCProgressTimer.h"

namespace engine2d
{

namespace
{
// The result is null for a node of another class and for a null target. The two callers test it,
// so the actions leave such a target alone instead of failing on it.
CCProgressTimer* timerOf(CCNode* pTarget)
{
    return dynamic_cast<CCProgressTimer*>(pTarget);
}

// Linear in time: from 20 to 80 at time 0.25 sets 20 + 60 * 0.25 = 35. Swapped ends simply count
// down.
void setTimerPercentage(CCNode* pTarget, float from, float to, ccTime time)
{
    if (CCProgressTimer* pTimer = timerOf(pTarget))
        pTimer->setPercentage(from + (to - from) * time);
}
} // namespace

CCProgressTo* CCProgressTo::actionWithDuration(ccTime duration, float fPercent)
{
    CCProgressTo* pAction = new CCProgressTo();
    return ccAutoreleasedOrNull(pAction, pAction->initWithDuration(duration, fPercent));
}

bool CCProgressTo::initWithDuration(ccTime duration, float fPercent)
{
    if (!CCActionInterval::initWithDuration(duration))
        return false;
    // Only the end is known here; the start of the range is read from the timer in
    // startWithTarget.
    m_fTo = fPercent;
    return true;
}

CCObject* CCProgressTo::copyWithZone(CCZone* pZone)
{
    CCCopyInto<CCProgressTo> copy(pZone);
    CCActionInterval::copyWithZone(copy.zone());
    copy.object()->initWithDuration(m_fDuration, m_fTo);
    return copy.object();
}

void CCProgressTo::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    if (CCProgressTimer* pTimer = timerOf(pTarget))
    {
        // Read at the start of the run, not at creation, so an action started again goes on from
        // wherever the timer then stands.
        m_fFrom = pTimer->getPercentage();
        // A full timer fills again from empty.
        if (m_fFrom == 100)
            m_fFrom = 0;
    }
}

void CCProgressTo::updateTarget(ccTime time)
{
    setTimerPercentage(m_pTarget, m_fFrom, m_fTo, time);
}

CCProgressFromTo* CCProgressFromTo::actionWithDuration(ccTime duration, float fFromPercentage,
                                                       float fToPercentage)
{
    CCProgressFromTo* pAction = new CCProgressFromTo();
    return ccAutoreleasedOrNull(pAction, pAction->initWithDuration(duration, fFromPercentage, fToPercentage));
}

bool CCProgressFromTo::initWithDuration(ccTime duration, float fFromPercentage, float fToPercentage)
{
    if (!CCActionInterval::initWithDuration(duration))
        return false;
    m_fFrom = fFromPercentage;
    m_fTo = fToPercentage;
    return true;
}

CCObject* CCProgressFromTo::copyWithZone(CCZone* pZone)
{
    CCCopyInto<CCProgressFromTo> copy(pZone);
    CCActionInterval::copyWithZone(copy.zone());
    copy.object()->initWithDuration(m_fDuration, m_fFrom, m_fTo);
    return copy.object();
}

// Unlike CCProgressTo, this does not read the timer: the range begins at the percentage given to
// init, even when that is 100.
void CCProgressFromTo::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
}

void CCProgressFromTo::updateTarget(ccTime time)
{
    setTimerPercentage(m_pTarget, m_fFrom, m_fTo, time);
}

// Makes a new action with the two ends swapped and leaves this one unchanged: 10 to 70 becomes 70
// to 10 over the same duration.
CCActionInterval* CCProgressFromTo::reverse()
{
    return actionWithDuration(m_fDuration, m_fTo, m_fFrom);
}

} // namespace engine2d

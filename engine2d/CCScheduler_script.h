// Hand-written rows of the CCScheduler script bindings.
#ifndef ENGINE2D_CCSCHEDULER_SCRIPT_H
#define ENGINE2D_CCSCHEDULER_SCRIPT_H

#include "CCScheduler.h"
#include "ScriptApiSupport.h"

// The selector type of the bindings, which scripts can name but never make.
using engine2d::SEL_SCHEDULE;

namespace engine2d_script
{

// The scheduler keeps its targets through selectorProtocolRetain, which does nothing for the plain
// SelectorProtocol values that scripts make: such a target is the engine's from then on.
inline void schedulerScheduleSelector(engine2d::CCScheduler* self, SEL_SCHEDULE pfnSelector,
                                      engine2d::SelectorProtocol* pTarget, float fInterval, bool bPaused)
{
    handOverOwned(pTarget);
    self->scheduleSelector(pfnSelector, pTarget, fInterval, bPaused);
}

inline void schedulerScheduleUpdate(engine2d::CCScheduler* self, engine2d::SelectorProtocol* pTarget,
                                    int nPriority, bool bPaused)
{
    handOverOwned(pTarget);
    self->scheduleUpdateForTarget(pTarget, nPriority, bPaused);
}

// The binding takes the target as a const value; the scheduler only compares it.
inline void schedulerUnscheduleUpdate(engine2d::CCScheduler* self, const engine2d::SelectorProtocol* pTarget)
{
    self->unscheduleUpdateForTarget(const_cast<engine2d::SelectorProtocol*>(pTarget));
}

} // namespace engine2d_script

#endif

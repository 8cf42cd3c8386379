// Hand-written rows of the CCScheduler script bindings.
#ifndef ENGINE2D_CCSCHEDULER_SCRIPT_H
#define ENGINE2D_CCSCHEDULER_SCRIPT_H

#include "CCScheduler.h"
#include "ScriptApiSupport.h"

// The selector type of the bindings, which scripts can name but never make.
using engine2d::SEL_SCHEDULE;

namespace engine2d_script
{

// The binding takes the target as a const value; the scheduler only compares it.
inline void schedulerUnscheduleUpdate(engine2d::CCScheduler* self, const engine2d::SelectorProtocol* pTarget)
{
    self->unscheduleUpdateForTarget(const_cast<engine2d::SelectorProtocol*>(pTarget));
}

} // namespace engine2d_script

#endif

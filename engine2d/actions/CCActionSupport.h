// Helpers that the action classes share: the creators' last step and the keeping of inner actions.
#ifndef ENGINE2D_ACTIONS_CCACTIONSUPPORT_H
#define ENGINE2D_ACTIONS_CCACTIONSUPPORT_H

#include "ccCreation.h"
#include "ccMacros.h"

namespace engine2d
{

// A wrapped action is copied deeply; the init that receives the copy retains it.
template <class T> T* autoreleasedCopy(T* pAction)
{
    return static_cast<T*>(pAction->copy()->autorelease());
}

// Stores a new object, retained, in place of the previous one. The previous one is let go through the
// autorelease pool: an init run again from a call-back of the action it replaces must not free that action
// while it runs.
template <class T> void replaceRetained(T*& pSlot, T* pObject)
{
    CC_SAFE_RETAIN(pObject);
    if (pSlot)
        pSlot->autorelease();
    pSlot = pObject;
}

} // namespace engine2d

#endif

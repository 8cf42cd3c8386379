// What the transition sources share beside the base class.
#ifndef ENGINE2D_CCTRANSITION_SUPPORT_H
#define ENGINE2D_CCTRANSITION_SUPPORT_H

#include <initializer_list>

#include "CCActionInterval.h"

namespace engine2d
{

// The actions one after the other (two or more), folded from the left into pairs; null when one is null.
inline CCActionInterval* sequenceOf(std::initializer_list<CCFiniteTimeAction*> actions)
{
    const auto* pNext = actions.begin();
    CCActionInterval* pSequence = CCSequence::actionOneTwo(pNext[0], pNext[1]);
    for (pNext += 2; pNext != actions.end(); ++pNext)
        pSequence = CCSequence::actionOneTwo(pSequence, *pNext);
    return pSequence;
}

} // namespace engine2d

#endif

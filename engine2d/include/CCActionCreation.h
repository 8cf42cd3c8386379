// The creation step that every action's class-level creator shares.
#ifndef ENGINE2D_CCACTIONCREATION_H
#define ENGINE2D_CCACTIONCREATION_H

#include "CCObject.h"

namespace engine2d
{

// pObject after its init: autoreleased when the init succeeded, else released and null.
template <class T> T* ccAutoreleasedIfInitialised(T* pObject, bool bInitialised)
{
    if (!bInitialised)
    {
        pObject->release();
        return nullptr;
    }
    pObject->autorelease();
    return pObject;
}

// An autoreleased copy of pAction, or null for none: what a wrapping action's copy hands to its init.
template <class T> T* ccAutoreleasedCopy(T* pAction)
{
    if (!pAction)
        return nullptr;
    T* pCopy = static_cast<T*>(pAction->copy());
    pCopy->autorelease();
    return pCopy;
}

} // namespace engine2d

#endif

// Hand-written rows of the touch, touch-set, dispatcher and touch-delegate script bindings.
#ifndef ENGINE2D_CCTOUCHDISPATCHER_SCRIPT_H
#define ENGINE2D_CCTOUCHDISPATCHER_SCRIPT_H

#include "CCSet.h"
#include "CCTouch.h"
#include "CCTouchDelegateProtocol.h"
#include "CCTouchDispatcher.h"
#include "CCTouchHandler.h"
#include "ScriptApiSupport.h"

namespace engine2d_script
{

// The copies start with one reference, which is the caller's.
inline engine2d::CCSet* setCopy(engine2d::CCSet* self)
{
    return adoptReturned(self->copy());
}

inline engine2d::CCSet* setMutableCopy(engine2d::CCSet* self)
{
    return adoptReturned(self->mutableCopy());
}

// A dispatcher keeps a delegate through keep and destroy, which do nothing for the plain delegates that
// scripts make: such a delegate is the engine's from then on.
inline void dispatcherAddStandard(engine2d::CCTouchDispatcher* self, engine2d::CCTouchDelegate* pDelegate,
                                  int nPriority)
{
    handOverOwned(pDelegate);
    self->addStandardDelegate(pDelegate, nPriority);
}

inline void dispatcherAddTargeted(engine2d::CCTouchDispatcher* self, engine2d::CCTouchDelegate* pDelegate,
                                  int nPriority, bool bSwallowsTouches)
{
    handOverOwned(pDelegate);
    self->addTargetedDelegate(pDelegate, nPriority, bSwallowsTouches);
}

// On a layer's delegate part, keep and destroy retain and release the layer for the script.
inline void touchDelegateKeep(engine2d::CCTouchDelegate* self)
{
    keepThroughPart(self, &engine2d::CCTouchDelegate::keep);
}

inline void touchDelegateDestroy(engine2d::CCTouchDelegate* self, lua_State* L)
{
    dropThroughPart(L, self, &engine2d::CCTouchDelegate::destroy, "destroy");
}

} // namespace engine2d_script

#endif

// Hand-written rows of the instant and call-func action script bindings.
#ifndef ENGINE2D_CCACTIONINSTANT_SCRIPT_H
#define ENGINE2D_CCACTIONINSTANT_SCRIPT_H

#include "CCActionInstant.h"
#include "ScriptApiSupport.h"
#include "cocoa/CCObject_script.h"

// The selector types of the bindings, which scripts can name but never make.
using engine2d::SEL_CallFunc;
using engine2d::SEL_CallFuncN;
using engine2d::SEL_CallFuncND;
using engine2d::SEL_CallFuncO;

namespace engine2d_script
{

// The action keeps the selector target by pointer: a bare one that the script made is the engine's from now
// on, so the collector never frees it under the action.
inline bool callFuncInitWithTarget(engine2d::CCCallFunc* self, engine2d::SelectorProtocol* pSelectorTarget)
{
    if (pSelectorTarget)
        handOverOwned(pSelectorTarget);
    return self->initWithTarget(pSelectorTarget);
}

} // namespace engine2d_script

#endif

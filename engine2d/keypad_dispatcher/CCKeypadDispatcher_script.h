// Hand-written rows of the keypad bindings: keep and destroy of a layer's keypad part count as the
// script's references, and a handler's delegate is a part of the layer behind it.
#ifndef ENGINE2D_CCKEYPADDISPATCHER_SCRIPT_H
#define ENGINE2D_CCKEYPADDISPATCHER_SCRIPT_H

#include "CCKeypadDelegate.h"
#include "CCKeypadDispatcher.h"
#include "CCKeypadHandler.h"
#include "ScriptApiSupport.h"

namespace engine2d_script
{

inline void keypadKeep(engine2d::CCKeypadDelegate* self)
{
    keepThroughPart(self, &engine2d::CCKeypadDelegate::KeypadKeep);
}

inline void keypadDestroy(engine2d::CCKeypadDelegate* self, lua_State* L)
{
    dropThroughPart(L, self, &engine2d::CCKeypadDelegate::KeypadDestroy, "KeypadDestroy");
}

// A name is required: nil would store an empty name for the kind without saying so.
inline void keypadRegisterScriptHandler(engine2d::CCKeypadDelegate* self, int eventType,
                                        const char* pszFuncName, lua_State* L)
{
    if (!pszFuncName)
        raiseArgumentError(L, "registerScriptKeypadHandler", 3, "string");
    self->registerScriptKeypadHandler(eventType, pszFuncName);
}

inline engine2d::CCKeypadDelegate* keypadHandlerDelegate(engine2d::CCKeypadHandler* self)
{
    engine2d::CCKeypadDelegate* pDelegate = self->getDelegate();
    if (engine2d::CCObject* pOwner = dynamic_cast<engine2d::CCObject*>(pDelegate))
        noteInterior(pOwner, pDelegate);
    return pDelegate;
}

} // namespace engine2d_script

#endif

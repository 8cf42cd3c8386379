// Hand-written rows of the text input script bindings: texts handed to the IME side are read no further
// than they reach.
#ifndef ENGINE2D_CCTEXTINPUT_SCRIPT_H
#define ENGINE2D_CCTEXTINPUT_SCRIPT_H

#include "CCIMEDispatcher.h"
#include "CCTextFieldTTF.h"
#include "ScriptApiSupport.h"

// The IME classes live in the global table under names without the namespace; their rectangles go by the
// bare name "CCRect".
using engine2d::CCIMEDelegate;
using engine2d::CCIMEDispatcher;
using engine2d::CCIMEKeyboardNotificationInfo;
using engine2d::CCRect;

namespace engine2d_script
{

inline void imeDispatchInsertText(CCIMEDispatcher* self, const char* text, int len)
{
    self->dispatchInsertText(text, textLengthWithin(text, len));
}

inline bool textFieldDelegateInsertText(engine2d::CCTextFieldDelegate* self, engine2d::CCTextFieldTTF* sender,
                                        const char* text, int nLen)
{
    return self->onTextFieldInsertText(sender, text ? text : "", textLengthWithin(text, nLen));
}

inline bool textFieldDelegateDeleteBackward(engine2d::CCTextFieldDelegate* self,
                                            engine2d::CCTextFieldTTF* sender, const char* delText, int nLen)
{
    return self->onTextFieldDeleteBackward(sender, delText ? delText : "", textLengthWithin(delText, nLen));
}

} // namespace engine2d_script

#endif

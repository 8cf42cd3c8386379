// A receiver of text input: it joins the IME dispatcher when made and leaves it when destroyed.
#ifndef ENGINE2D_CCIMEDELEGATE_H
#define ENGINE2D_CCIMEDELEGATE_H

#include "CCGeometry.h"

namespace engine2d
{

struct CCIMEKeyboardNotificationInfo
{
    CCRect begin;   // the keyboard's frame before
    CCRect end;     // and after, in world coordinates
    float duration; // seconds
};

class CCIMEDelegate
{
  public:
    virtual ~CCIMEDelegate();

    // Ask the dispatcher to attach or detach this delegate; its answer.
    virtual bool attachWithIME();
    virtual bool detachWithIME();

  protected:
    friend class CCIMEDispatcher;

    CCIMEDelegate();

    virtual bool canAttachWithIME() { return false; }
    virtual void didAttachWithIME() {}
    virtual bool canDetachWithIME() { return false; }
    virtual void didDetachWithIME() {}
    // len bytes at text; the dispatcher passes text only with len > 0.
    virtual void insertText(const char* /*text*/, int /*len*/) {}
    virtual void deleteBackward() {}
    virtual const char* getContentText() { return nullptr; }
    virtual void keyboardWillShow(CCIMEKeyboardNotificationInfo& /*info*/) {}
    virtual void keyboardDidShow(CCIMEKeyboardNotificationInfo& /*info*/) {}
    virtual void keyboardWillHide(CCIMEKeyboardNotificationInfo& /*info*/) {}
    virtual void keyboardDidHide(CCIMEKeyboardNotificationInfo& /*info*/) {}
};

} // namespace engine2d

#endif

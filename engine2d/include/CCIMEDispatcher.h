// The one IME dispatcher: the list of text receivers, the attached one, and the text it is handed.
#ifndef ENGINE2D_CCIMEDISPATCHER_H
#define ENGINE2D_CCIMEDISPATCHER_H

#include "CCIMEDelegate.h"

#include <list>

namespace engine2d
{

class CCIMEDispatcher
{
  public:
    static CCIMEDispatcher* sharedDispatcher();

    // Passed to the attached delegate only; nothing for null text or len <= 0.
    void dispatchInsertText(const char* pText, int nLen);
    void dispatchDeleteBackward();
    // The attached delegate's text, or "" without one.
    const char* getContentText();

    // Every delegate in the list, newest first, attached or not.
    void dispatchKeyboardWillShow(CCIMEKeyboardNotificationInfo& info);
    void dispatchKeyboardDidShow(CCIMEKeyboardNotificationInfo& info);
    void dispatchKeyboardWillHide(CCIMEKeyboardNotificationInfo& info);
    void dispatchKeyboardDidHide(CCIMEKeyboardNotificationInfo& info);

    bool hasAttachedDelegate() const { return m_pAttached != nullptr; }
    // Asks the attached delegate to detach through its own detachWithIME (a text field also gives up the
    // keyboard). True when no delegate is attached afterwards; false when the attached one refused.
    bool detachAttachedDelegate();

  protected:
    friend class CCIMEDelegate;

    void addDelegate(CCIMEDelegate* pDelegate);
    void removeDelegate(CCIMEDelegate* pDelegate);
    bool attachDelegateWithIME(CCIMEDelegate* pDelegate);
    bool detachDelegateWithIME(CCIMEDelegate* pDelegate);

  private:
    CCIMEDispatcher() : m_pAttached(nullptr) {}
    bool isRegistered(CCIMEDelegate* pDelegate) const;
    void notifyAll(void (CCIMEDelegate::*notification)(CCIMEKeyboardNotificationInfo&),
                   CCIMEKeyboardNotificationInfo& info);

    std::list<CCIMEDelegate*> m_delegates; // not owned, newest first
    CCIMEDelegate* m_pAttached;
};

} // namespace engine2d

#endif

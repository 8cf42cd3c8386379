// The IME dispatcher and the delegate's registration with it.
#include "CCIMEDispatcher.h"

#include <algorithm>

namespace engine2d
{

// Every delegate is registered from construction to destruction, which is what lets it attach
// later.
CCIMEDelegate::CCIMEDelegate()
{
    CCIMEDispatcher::sharedDispatcher()->addDelegate(this);
}

CCIMEDelegate::~CCIMEDelegate()
{
    CCIMEDispatcher::sharedDispatcher()->removeDelegate(this);
}

bool CCIMEDelegate::attachWithIME()
{
    return CCIMEDispatcher::sharedDispatcher()->attachDelegateWithIME(this);
}

bool CCIMEDelegate::detachWithIME()
{
    return CCIMEDispatcher::sharedDispatcher()->detachDelegateWithIME(this);
}

// Never destroyed: delegates that live to the end of the program (text fields still in the autorelease pool
// when the statics go) leave it in their destructors.
CCIMEDispatcher* CCIMEDispatcher::sharedDispatcher()
{
    // Built at the first call, so a delegate constructed during static initialisation finds it
    // ready.
    static CCIMEDispatcher* const s_pDispatcher = new CCIMEDispatcher();
    return s_pDispatcher;
}

bool CCIMEDispatcher::isRegistered(CCIMEDelegate* pDelegate) const
{
    return std::find(m_delegates.begin(), m_delegates.end(), pDelegate) != m_delegates.end();
}

void CCIMEDispatcher::addDelegate(CCIMEDelegate* pDelegate)
{
    // Keeps each delegate in the list once, as a second entry would notify it twice. New ones go
    // to the front and are notified first.
    if (pDelegate && !isRegistered(pDelegate))
        m_delegates.push_front(pDelegate);
}

// A destroyed delegate leaves without a detach notification.
void CCIMEDispatcher::removeDelegate(CCIMEDelegate* pDelegate)
{
    if (!pDelegate || !isRegistered(pDelegate))
        return;
    // Must not be left pointing at a delegate that is going away. From ~CCIMEDelegate the derived
    // part is already destroyed, so its overrides could no longer be called.
    if (m_pAttached == pDelegate)
        m_pAttached = nullptr;
    m_delegates.remove(pDelegate);
}

bool CCIMEDispatcher::attachDelegateWithIME(CCIMEDelegate* pDelegate)
{
    if (!pDelegate || !isRegistered(pDelegate))
        return false;
    if (m_pAttached)
    {
        // Both sides are asked before anything changes, so a refusal leaves the current delegate
        // attached. Attaching the one already attached takes this path too: it gets a detach and
        // then an attach notification.
        if (!m_pAttached->canDetachWithIME() || !pDelegate->canAttachWithIME())
            return false;
        CCIMEDelegate* previous = m_pAttached;
        // Cleared before the callback, so the previous delegate sees that nobody is attached.
        m_pAttached = nullptr;
        previous->didDetachWithIME();
    }
    else if (!pDelegate->canAttachWithIME())
        return false;
    m_pAttached = pDelegate;
    pDelegate->didAttachWithIME();
    return true;
}

bool CCIMEDispatcher::detachDelegateWithIME(CCIMEDelegate* pDelegate)
{
    // Only the attached delegate can detach, and it may refuse; in both failing cases the
    // attachment stays.
    if (!pDelegate || pDelegate != m_pAttached || !pDelegate->canDetachWithIME())
        return false;
    m_pAttached = nullptr;
    pDelegate->didDetachWithIME();
    return true;
}

bool CCIMEDispatcher::detachAttachedDelegate()
{
    if (m_pAttached)
        m_pAttached->detachWithIME();
    // Goes by the state afterwards: true when nothing was attached to begin with, false when the
    // delegate refused or another one attached during the callback.
    return !m_pAttached;
}

// Text goes to the attached delegate alone and is dropped when there is none.
void CCIMEDispatcher::dispatchInsertText(const char* pText, int nLen)
{
    if (pText && nLen > 0 && m_pAttached)
        m_pAttached->insertText(pText, nLen);
}

void CCIMEDispatcher::dispatchDeleteBackward()
{
    if (m_pAttached)
        m_pAttached->deleteBackward();
}

const char* CCIMEDispatcher::getContentText()
{
    const char* text = m_pAttached ? m_pAttached->getContentText() : nullptr;
    // Callers get an empty string, not null, when nobody is attached or the delegate has no text.
    return text ? text : "";
}

// A copy of the list: a notified delegate may add or remove delegates.
void CCIMEDispatcher::notifyAll(void (CCIMEDelegate::*notification)(CCIMEKeyboardNotificationInfo&),
                                CCIMEKeyboardNotificationInfo& info)
{
    const std::list<CCIMEDelegate*> delegates = m_delegates;
    // The check compares addresses only, so a delegate destroyed during the round is skipped
    // without being touched. One added during the round is not in the copy and waits for the next
    // notification.
    for (CCIMEDelegate* pDelegate : delegates)
        if (isRegistered(pDelegate))
            (pDelegate->*notification)(info);
}

// The keyboard dispatches reach all registered delegates, attached or not. They share one info
// object, so a change made by one is seen by the next.
void CCIMEDispatcher::dispatchKeyboardWillShow(CCIMEKeyboardNotificationInfo& info)
{
    notifyAll(&CCIMEDelegate::keyboardWillShow, info);
}

void CCIMEDispatcher::dispatchKeyboardDidShow(CCIMEKeyboardNotificationInfo& info)
{
    notifyAll(&CCIMEDelegate::keyboardDidShow, info);
}

void CCIMEDispatcher::dispatchKeyboardWillHide(CCIMEKeyboardNotificationInfo& info)
{
    notifyAll(&CCIMEDelegate::keyboardWillHide, info);
}

void CCIMEDispatcher::dispatchKeyboardDidHide(CCIMEKeyboardNotificationInfo& info)
{
    notifyAll(&CCIMEDelegate::keyboardDidHide, info);
}

} // namespace engine2d

// Keypad dispatch: the director's back handler first, then every delegate and its named script function.
#include "CCKeypadDispatcher.h"

#include "CCKeypadHandler.h"
#include "ccMacros.h"
#include "keypad_dispatcher/CCDirectorBackHandler.h"
#include "touch_dispatcher/CCDispatchHold.h"

namespace engine2d
{

// The director's definition replaces this one; a program without a director has no back handler.
__attribute__((weak)) bool CCDirectorExcuteBackHandler()
{
    return false;
}

namespace
{

// Null until first use and again after a purge, so a later sharedDispatcher() call builds a new
// one.
CCKeypadDispatcher* s_pSharedDispatcher = nullptr;

} // namespace

CCKeypadDispatcher::CCKeypadDispatcher()
    : m_pDelegates(new CCMutableArray<CCKeypadHandler*>()), m_bLocked(false)
{
    m_pendingChanges.reserve(8);
}

CCKeypadDispatcher::~CCKeypadDispatcher()
{
    m_pDelegates->release();
    // Adds that are still waiting hold a handler reference that belongs to this list; waiting
    // removals carry a null handler.
    for (PendingChange& change : m_pendingChanges)
        CC_SAFE_RELEASE(change.pHandler);
}

CCKeypadDispatcher* CCKeypadDispatcher::sharedDispatcher()
{
    if (!s_pSharedDispatcher)
        s_pSharedDispatcher = new CCKeypadDispatcher();
    return s_pSharedDispatcher;
}

void CCKeypadDispatcher::purgeSharedDispatcher()
{
    CC_SAFE_RELEASE_NULL(s_pSharedDispatcher);
}

void CCKeypadDispatcher::addDelegate(CCKeypadDelegate* pDelegate)
{
    if (pDelegate)
        forceAddDelegate(pDelegate);
}

void CCKeypadDispatcher::removeDelegate(CCKeypadDelegate* pDelegate)
{
    if (pDelegate)
        forceRemoveDelegate(pDelegate);
}

// During a dispatch even the forced changes wait for its end, as the others do.
void CCKeypadDispatcher::forceAddDelegate(CCKeypadDelegate* pDelegate)
{
    CCKeypadHandler* pHandler = new CCKeypadHandler();
    if (!pHandler->initWithDelegate(pDelegate))
    {
        pHandler->release();
        return;
    }
    // The handler's first reference passes to the waiting list here; applyPendingChanges releases
    // it once the array has the handler.
    if (m_bLocked)
    {
        m_pendingChanges.push_back(PendingChange{pHandler, nullptr});
        return;
    }
    m_pDelegates->addObject(pHandler);
    pHandler->release();
}

void CCKeypadDispatcher::forceRemoveDelegate(CCKeypadDelegate* pDelegate)
{
    if (m_bLocked)
        m_pendingChanges.push_back(PendingChange{nullptr, pDelegate});
    else
        removeHandlerOf(pDelegate);
}

// Takes away the first match only. Adding does not look for duplicates, so a delegate added twice
// is told twice and needs two removals.
void CCKeypadDispatcher::removeHandlerOf(CCKeypadDelegate* pDelegate)
{
    for (CCKeypadHandler* pHandler : *m_pDelegates)
    {
        if (pHandler && pHandler->getDelegate() == pDelegate)
        {
            m_pDelegates->removeObject(pHandler);
            // Leave at once: the removal has changed the array that the loop is walking.
            return;
        }
    }
}

void CCKeypadDispatcher::applyPendingChanges()
{
    // Changes are applied in the order they were asked for, so a new delegate added and then
    // removed within one dispatch ends up unregistered.
    std::vector<PendingChange> changes;
    changes.swap(m_pendingChanges);
    for (PendingChange& change : changes)
    {
        if (change.pHandler)
        {
            m_pDelegates->addObject(change.pHandler);
            change.pHandler->release();
        }
        else
        {
            removeHandlerOf(change.pDelegate);
        }
    }
}

void CCKeypadDispatcher::tellDelegates(const std::vector<CCKeypadHandler*>& handlers, int nMsgType)
{
    // Past this test the type is one of two, which is why the plain else below can mean menu.
    if (nMsgType != kTypeBackClicked && nMsgType != kTypeMenuClicked)
        return;
    for (CCKeypadHandler* pHandler : handlers)
    {
        CCKeypadDelegate* pDelegate = pHandler->getDelegate();
        if (nMsgType == kTypeBackClicked)
            pDelegate->keyBackClicked();
        else
            pDelegate->keyMenuClicked();
        if (pDelegate->isKeypadScriptHandlerExist(nMsgType))
            pDelegate->excuteScriptTouchHandler(nMsgType);
    }
}

bool CCKeypadDispatcher::dispatchKeypadMSG(int nMsgType)
{
    // An event raised from inside a delegate waits for the running dispatch, which would otherwise apply
    // its deferred changes too early; the outer call delivers it, in order.
    m_queuedMessages.push_back(nMsgType);
    if (m_bLocked)
        return true;
    // A delegate may purge the shared dispatcher while it is being told; this reference keeps the
    // object alive until the queue is empty.
    retain();
    while (!m_queuedMessages.empty())
    {
        const int nNext = m_queuedMessages.front();
        m_queuedMessages.pop_front();
        deliver(nNext);
    }
    release();
    return true;
}

void CCKeypadDispatcher::deliver(int nMsgType)
{
    // Delivery runs over a copy taken before the callbacks: a delegate removed meanwhile is still
    // told this event, and one added meanwhile first hears the next.
    std::vector<CCKeypadHandler*> handlers;
    for (CCKeypadHandler* pHandler : *m_pDelegates)
    {
        if (pHandler)
            handlers.push_back(pHandler);
    }
    CCDispatchHold<CCKeypadHandler> hold;
    hold.hold(handlers);
    m_bLocked = true;
    // Only a back event asks the director; when its script handler consumes the event, no delegate
    // is told.
    if (nMsgType != kTypeBackClicked || !CCDirectorExcuteBackHandler())
        tellDelegates(handlers, nMsgType);
    // Unlocked before the changes are applied, so an add or remove set off by them acts on the
    // array directly.
    m_bLocked = false;
    applyPendingChanges();
}

} // namespace engine2d

// Touch dispatch: priority order, claiming and swallowing, and changes deferred while a dispatch runs.
#include "CCTouchDispatcher.h"

#include "CCSet.h"
#include "CCTouch.h"
#include "CCTouchHandler.h"
#include "ccMacros.h"
#include "touch_dispatcher/CCDispatchHold.h"

namespace engine2d
{

namespace
{

// A dispatcher made without init has no lists: it holds and reaches nothing.
template <class T> std::vector<T> leadingRun(CCMutableArray<T>* pArray)
{
    // The copy lets callers change the array while they walk its former contents. It takes no
    // references, so a caller that runs delegate code must hold the handlers itself, as dispatch
    // does.
    std::vector<T> items;
    unsigned int uCount = pArray ? pArray->count() : 0;
    items.reserve(uCount);
    for (unsigned int i = 0; i < uCount; ++i)
        items.push_back(pArray->getObjectAtIndex(i));
    return items;
}

} // namespace

CCTouchDispatcher* CCTouchDispatcher::sharedDispatcher()
{
    // Created and initialised on first use; later calls return the same object.
    static CCTouchDispatcher* s_pDispatcher = nullptr;
    if (!s_pDispatcher)
    {
        s_pDispatcher = new CCTouchDispatcher();
        s_pDispatcher->init();
    }
    return s_pDispatcher;
}

CCTouchDispatcher::CCTouchDispatcher()
    : m_pTargetedHandlers(nullptr), m_pStandardHandlers(nullptr), m_bLocked(false), m_bDispatchEvents(false),
      m_sHandlerHelperData()
{
}

CCTouchDispatcher::~CCTouchDispatcher()
{
    CC_SAFE_RELEASE(m_pTargetedHandlers);
    CC_SAFE_RELEASE(m_pStandardHandlers);
    // A queued Add still owns the reference its handler was created with. The other kinds carry a
    // null handler, which the macro skips.
    for (PendingChange& change : m_pendingChanges)
        CC_SAFE_RELEASE(change.pHandler);
    // Each queued set is a copy made by touches(), which this object owns until it is delivered.
    for (QueuedTouches& queued : m_queuedTouches)
        queued.pTouches->release();
}

bool CCTouchDispatcher::init()
{
    // Changes queued by a running dispatch point into the current lists.
    if (!CC_CHECK(!m_bLocked))
        return false;
    // Calling init again drops the handlers registered so far, as both lists start anew.
    CC_SAFE_RELEASE(m_pTargetedHandlers);
    CC_SAFE_RELEASE(m_pStandardHandlers);
    m_bDispatchEvents = true;
    m_pTargetedHandlers = new HandlerArray(8);
    m_pStandardHandlers = new HandlerArray(4);
    m_bLocked = false;
    m_pendingChanges.reserve(8);
    // Each slot's type equals its index, so the index given to touches() is also the phase that
    // dispatch reads back.
    for (int i = 0; i < ccTouchMax; ++i)
        m_sHandlerHelperData[i].m_type = i;
    return true;
}

// Keeps the list sorted by rising priority and free of duplicate delegates. A delegate already in
// the list keeps its old handler and priority.
void CCTouchDispatcher::forceAddHandler(CCTouchHandler* pHandler, HandlerArray* pArray)
{
    if (!pArray)
        return;
    unsigned int uLower = 0;
    for (CCTouchHandler* pRegistered : leadingRun(pArray))
    {
        if (pRegistered->getDelegate() == pHandler->getDelegate())
            return;
        // Counting only strictly lower priorities puts a new handler ahead of its equals: adding 0
        // to -1, 0, 5 gives index 1, before the existing 0.
        if (pRegistered->getPriority() < pHandler->getPriority())
            ++uLower;
    }
    pArray->insertObjectAtIndex(pHandler, uLower);
}

// Takes over the caller's reference to the new handler. Unlocked, it is released once the list has
// had its chance to keep the handler; locked, it passes to the pending change and is released when
// that is applied.
void CCTouchDispatcher::addHandler(CCTouchHandler* pHandler, HandlerArray* pArray)
{
    if (m_bLocked)
    {
        m_pendingChanges.push_back(PendingChange{PendingChange::Add, pHandler, pArray, nullptr});
        return;
    }
    forceAddHandler(pHandler, pArray);
    pHandler->release();
}

// Standard handlers get touches as a whole set, after the targeted handlers have had their turn.
void CCTouchDispatcher::addStandardDelegate(CCTouchDelegate* pDelegate, int nPriority)
{
    if (!pDelegate)
        return;
    pDelegate->m_eTouchDelegateType = ccTouchDelegateStandardBit;
    CCStandardTouchHandler* pHandler = new CCStandardTouchHandler();
    pHandler->initWithDelegate(pDelegate, nPriority);
    addHandler(pHandler, m_pStandardHandlers);
}

// Targeted handlers are asked about each touch separately. With bSwallowsTouches set, a touch the
// delegate claims reaches neither later targeted handlers nor the standard ones.
void CCTouchDispatcher::addTargetedDelegate(CCTouchDelegate* pDelegate, int nPriority, bool bSwallowsTouches)
{
    if (!pDelegate)
        return;
    pDelegate->m_eTouchDelegateType = ccTouchDelegateTargetedBit;
    CCTargetedTouchHandler* pHandler = new CCTargetedTouchHandler();
    pHandler->initWithDelegate(pDelegate, nPriority, bSwallowsTouches);
    addHandler(pHandler, m_pTargetedHandlers);
}

// During a dispatch the removal only joins the queue, so the delegate can still be called until
// that dispatch ends.
void CCTouchDispatcher::removeDelegate(CCTouchDelegate* pDelegate)
{
    if (!pDelegate)
        return;
    if (m_bLocked)
        m_pendingChanges.push_back(PendingChange{PendingChange::Remove, nullptr, nullptr, pDelegate});
    else
        forceRemoveDelegate(pDelegate);
}

void CCTouchDispatcher::removeAllDelegates()
{
    if (m_bLocked)
        m_pendingChanges.push_back(PendingChange{PendingChange::RemoveAll, nullptr, nullptr, nullptr});
    else
        forceRemoveAllDelegates();
}

void CCTouchDispatcher::setPriority(int, CCTouchDelegate*) {}

// A delegate may be in both lists, so both are searched. forceAddHandler allows it only once per
// list, which is why the inner loop can stop at the first match.
void CCTouchDispatcher::forceRemoveDelegate(CCTouchDelegate* pDelegate)
{
    for (HandlerArray* pArray : {m_pStandardHandlers, m_pTargetedHandlers})
    {
        for (CCTouchHandler* pHandler : leadingRun(pArray))
        {
            if (pHandler->getDelegate() == pDelegate)
            {
                pArray->removeObject(pHandler);
                break;
            }
        }
    }
}

void CCTouchDispatcher::forceRemoveAllDelegates()
{
    for (HandlerArray* pArray : {m_pStandardHandlers, m_pTargetedHandlers})
        if (pArray)
            pArray->removeAllObjects();
}

void CCTouchDispatcher::applyPendingChanges()
{
    std::vector<PendingChange> changes;
    // Swapping empties the member first, so the loop walks a list that no further request can
    // extend.
    changes.swap(m_pendingChanges);
    // Changes run in the order they were asked for: an Add followed by RemoveAll leaves nothing,
    // the reverse leaves the added handler.
    for (PendingChange& change : changes)
    {
        switch (change.kind)
        {
        case PendingChange::Add:
            forceAddHandler(change.pHandler, change.pArray);
            // Gives up the creation reference that addHandler left with the queued change; if the
            // delegate was already listed, the handler was not inserted and this is its release
            // too.
            change.pHandler->release();
            break;
        case PendingChange::Remove:
            forceRemoveDelegate(change.pDelegate);
            break;
        case PendingChange::RemoveAll:
            forceRemoveAllDelegates();
            break;
        }
    }
}

// Offers each touch to the handlers in priority order. The claims made in the began phase are kept
// in the handlers and decide who gets that touch when it moves, ends or is cancelled. pUnclaimed
// may be null when nobody needs the remainder.
void CCTouchDispatcher::dispatchTargeted(const std::vector<CCTouchHandler*>& handlers, CCSet* pTouches,
                                         CCSet* pUnclaimed, CCEvent* pEvent, int nPhase)
{
    // Walks a copy, since a delegate may take touches out of the set while it is being served.
    std::vector<CCObject*> touches(pTouches->begin(), pTouches->end());
    for (CCObject* pObject : touches)
    {
        CCTouch* pTouch = static_cast<CCTouch*>(pObject);
        for (CCTouchHandler* pBase : handlers)
        {
            CCTargetedTouchHandler* pHandler = static_cast<CCTargetedTouchHandler*>(pBase);
            CCTouchDelegate* pDelegate = pHandler->getDelegate();
            CCSet* pClaimed = pHandler->getClaimedTouches();
            bool bTookPart = false;
            if (nPhase == CCTOUCHBEGAN)
            {
                // The delegate's answer decides the claim. A handler that declines here is passed
                // over in the later phases of this touch.
                bTookPart = pDelegate->ccTouchBegan(pTouch, pEvent);
                if (bTookPart)
                    pClaimed->addObject(pTouch);
            }
            else if (pClaimed->containsObject(pTouch))
            {
                bTookPart = true;
                if (nPhase == CCTOUCHMOVED)
                {
                    pDelegate->ccTouchMoved(pTouch, pEvent);
                }
                else if (nPhase == CCTOUCHENDED)
                {
                    pDelegate->ccTouchEnded(pTouch, pEvent);
                    // The claim ends with the touch, after the delegate has been told; cancelling
                    // does the same below.
                    pClaimed->removeObject(pTouch);
                }
                else
                {
                    pDelegate->ccTouchCancelled(pTouch, pEvent);
                    pClaimed->removeObject(pTouch);
                }
            }
            // Swallowing needs a claim as well as the flag. If handler A declines a touch and B
            // claims and swallows it, a later handler C never sees it, and it leaves the set meant
            // for the standard handlers.
            if (bTookPart && pHandler->isSwallowsTouches())
            {
                if (pUnclaimed)
                    pUnclaimed->removeObject(pTouch);
                break;
            }
        }
    }
}

// Every handler gets the same set object, so touches that one delegate removes from it are gone
// for the next.
void CCTouchDispatcher::dispatchStandard(const std::vector<CCTouchHandler*>& handlers, CCSet* pTouches,
                                         CCEvent* pEvent, int nPhase)
{
    for (CCTouchHandler* pHandler : handlers)
    {
        CCTouchDelegate* pDelegate = pHandler->getDelegate();
        switch (nPhase)
        {
        case CCTOUCHBEGAN:
            pDelegate->ccTouchesBegan(pTouches, pEvent);
            break;
        case CCTOUCHMOVED:
            pDelegate->ccTouchesMoved(pTouches, pEvent);
            break;
        case CCTOUCHENDED:
            pDelegate->ccTouchesEnded(pTouches, pEvent);
            break;
        default:
            pDelegate->ccTouchesCancelled(pTouches, pEvent);
            break;
        }
    }
}

void CCTouchDispatcher::touches(CCSet* pTouches, CCEvent* pEvent, unsigned int uIndex)
{
    if (uIndex >= ccTouchMax || !pTouches)
        return;
    // Touches raised by a handler wait for the running dispatch, which would otherwise apply its deferred
    // changes too early; the outer call delivers them, in order.
    if (m_bLocked)
    {
        m_queuedTouches.push_back(QueuedTouches{pTouches->mutableCopy(), pEvent, uIndex});
        return;
    }
    // A handler may release the last outside reference to the dispatcher; this one keeps it alive
    // until the queue has been emptied.
    retain();
    dispatch(pTouches, pEvent, uIndex);
    while (!m_queuedTouches.empty())
    {
        // The entry is copied and popped before it is dispatched, because handlers may queue more
        // touches meanwhile. Those join the end and are delivered by this same loop.
        QueuedTouches next = m_queuedTouches.front();
        m_queuedTouches.pop_front();
        dispatch(next.pTouches, next.pEvent, next.uIndex);
        next.pTouches->release();
    }
    release();
}

// Runs one phase over a snapshot of both lists: targeted handlers first, then the standard ones
// with whatever was not swallowed. Additions and removals asked for meanwhile take effect only at
// the end.
void CCTouchDispatcher::dispatch(CCSet* pTouches, CCEvent* pEvent, unsigned int uIndex)
{
    // Must be set before any delegate runs, since addHandler, the remove methods and touches() all
    // look at it to decide whether to queue.
    m_bLocked = true;
    std::vector<CCTouchHandler*> targeted = leadingRun(m_pTargetedHandlers);
    std::vector<CCTouchHandler*> standard = leadingRun(m_pStandardHandlers);
    {
        CCDispatchHold<CCTouchHandler> hold;
        hold.hold(targeted);
        hold.hold(standard);
        // A handler may release the set it is given, or take touches out of it.
        hold.holdObject(pTouches);
        for (CCObject* pTouch : *pTouches)
            hold.holdObject(pTouch);
        // Swallowed touches leave a copy, so the caller's set stays as it was.
        CCSet* pCopy = !targeted.empty() && !standard.empty() ? pTouches->mutableCopy() : nullptr;
        int nPhase = m_sHandlerHelperData[uIndex].m_type;
        if (!targeted.empty())
            dispatchTargeted(targeted, pTouches, pCopy, pEvent, nPhase);
        // Without a copy, one of the two lists is empty, so the original set can serve directly.
        CCSet* pRemaining = pCopy ? pCopy : pTouches;
        // When every touch has been swallowed, the standard handlers are not called at all.
        if (!standard.empty() && pRemaining->count() > 0)
            dispatchStandard(standard, pRemaining, pEvent, nPhase);
        CC_SAFE_RELEASE(pCopy);
        m_bLocked = false;
        // Applied while the hold is still in scope, so handlers removed here, and their
        // engine-object delegates, are released only after the lists have settled.
        applyPendingChanges();
    }
}

// The flag starts false and is set by init; while it is false, touches are dropped, not queued.
// The other three entry points follow the same rule.
void CCTouchDispatcher::touchesBegan(CCSet* pTouches, CCEvent* pEvent)
{
    if (m_bDispatchEvents)
        touches(pTouches, pEvent, CCTOUCHBEGAN);
}

void CCTouchDispatcher::touchesMoved(CCSet* pTouches, CCEvent* pEvent)
{
    if (m_bDispatchEvents)
        touches(pTouches, pEvent, CCTOUCHMOVED);
}

void CCTouchDispatcher::touchesEnded(CCSet* pTouches, CCEvent* pEvent)
{
    if (m_bDispatchEvents)
        touches(pTouches, pEvent, CCTOUCHENDED);
}

// Delegates are told through the last branch of each dispatch method, and targeted handlers give
// up their claims just as they do at a normal end.
void CCTouchDispatcher::touchesCancelled(CCSet* pTouches, CCEvent* pEvent)
{
    if (m_bDispatchEvents)
        touches(pTouches, pEvent, CCTOUCHCANCELLED);
}

} // namespace engine2d

// Timers and the shared scheduler.
#include "CCScheduler.h"

#include <cstring>

#include "support/data_support/AddressTable.h"

// The targets' keys are pointers, looked up for every node that enters or leaves the scene: the high half of
// their address's mix (the table takes the low bits of the hash) instead of the default's byte mixing, which
// the other keys (script function names) keep.
#define HASH_FUNCTION(keyptr, keylen, hashv)                                                                 \
    do                                                                                                       \
    {                                                                                                        \
        if ((keylen) == sizeof(void*))                                                                       \
        {                                                                                                    \
            const void* key_;                                                                                \
            std::memcpy(&key_, (keyptr), sizeof key_);                                                       \
            (hashv) = static_cast<unsigned>(engine2d::mixAddress(key_) >> 32);                               \
        }                                                                                                    \
        else                                                                                                 \
            HASH_JEN(keyptr, keylen, hashv);                                                                 \
    } while (0)
#include <uthash.h>
#include <utlist.h>

#include "CCArray.h"
#include "CCScriptSupport.h"
#include "support/data_support/ccCArray.h"
#include "ccMacros.h"

namespace engine2d
{

// An update target in one of the three priority lists.
struct _listEntry
{
    // The DL_ macros of utlist need these names. The head's prev points to the tail, so appending
    // needs no walk; the tail's next is null.
    _listEntry* prev;
    _listEntry* next;
    // Not retained for this entry. The reference is taken in priorityIn and given back in
    // removeUpdateFromHash, together with the hash element.
    SelectorProtocol* target;
    int priority;
    bool paused;
    // Set when the target is unscheduled during a walk of the lists. tickUpdates skips such an
    // entry, removeMarkedUpdates frees it, and scheduling the target again before that clears the
    // mark.
    bool markedForDeletion;
};

// Finds the list entry of a target without walking the lists. Each list entry has exactly one such
// element, and the two are created and freed together.
struct _hashUpdateEntry
{
    // Address of the scheduler's head pointer, not a copy of it: DL_DELETE has to change the head
    // when the first entry goes.
    _listEntry** list;
    _listEntry* entry;
    SelectorProtocol* target;
    UT_hash_handle hh;
};

// All selector timers of one target. The element exists as long as it has timers, except that the
// one being ticked outlives its last timer until tickSelectors has moved past it.
struct _hashSelectorEntry
{
    ccArray* timers;
    SelectorProtocol* target;
    // Position of the walk in timers, meaningful while this element is the current target.
    // unscheduleSelector lowers it when a timer at or before it goes.
    unsigned int timerIndex;
    // Set just for the time its update runs, null otherwise. This is how the unschedule methods
    // recognise a timer that is on the call stack.
    CCTimer* currentTimer;
    // True once an unschedule call has taken an extra reference to currentTimer; tickSelectors
    // gives that reference back after the update. The flag keeps a second call from retaining
    // twice.
    bool currentTimerSalvaged;
    bool paused;
    UT_hash_handle hh;
};

// A timer for a script function found by name. The hash key is the character data inside the
// timer's m_scriptFunc, so the timer must live at least as long as the element is in the hash.
struct _hashScriptFuncEntry
{
    CCTimer* timer;
    bool paused;
    bool markedForDeletion;
    UT_hash_handle hh;
};

namespace
{

// Holds the reference that new gave; purgeSharedScheduler releases it.
CCScheduler* s_pSharedScheduler = nullptr;

// Asked for at each firing instead of being stored, so a changed engine is picked up. The result
// may be null, which CCTimer::update tests.
CCScriptEngineProtocol* scriptEngine()
{
    return CCScriptEngineManager::sharedScriptEngineManager()->getScriptEngine();
}

// Selectors are member operations of subclasses whose SelectorProtocol part is not their first base
// (CCObject is). The call is well defined, but GCC's vptr check tests the adjusted object against
// SelectorProtocol and would report it.
__attribute__((no_sanitize("vptr"))) void callSelector(SelectorProtocol* pTarget, SEL_SCHEDULE pfnSelector,
                                                       ccTime dt)
{
    (pTarget->*pfnSelector)(dt);
}

} // namespace

// ---- CCTimer

CCTimer::CCTimer()
    : m_pfnSelector(nullptr), m_fInterval(0.0f), m_pTarget(nullptr), m_fElapsed(0.0f), m_nScriptHandler(0)
{
}

CCTimer* CCTimer::timerWithTarget(SelectorProtocol* pTarget, SEL_SCHEDULE pfnSelector)
{
    return timerWithTarget(pTarget, pfnSelector, 0.0f);
}

// The timer comes back autoreleased: a caller that keeps it beyond the current pool must retain
// it.
CCTimer* CCTimer::timerWithTarget(SelectorProtocol* pTarget, SEL_SCHEDULE pfnSelector, ccTime fSeconds)
{
    CCTimer* pTimer = new CCTimer();
    pTimer->initWithTarget(pTarget, pfnSelector, fSeconds);
    pTimer->autorelease();
    return pTimer;
}

CCTimer* CCTimer::timerWithScriptFuncName(const char* pszFuncName, ccTime fSeconds)
{
    CCTimer* pTimer = new CCTimer();
    pTimer->initWithScriptFuncName(pszFuncName, fSeconds);
    pTimer->autorelease();
    return pTimer;
}

bool CCTimer::initWithTarget(SelectorProtocol* pTarget, SEL_SCHEDULE pfnSelector)
{
    return initWithTarget(pTarget, pfnSelector, 0.0f);
}

bool CCTimer::initWithTarget(SelectorProtocol* pTarget, SEL_SCHEDULE pfnSelector, ccTime fSeconds)
{
    m_pTarget = pTarget;
    m_pfnSelector = pfnSelector;
    m_fInterval = fSeconds;
    // Marks a timer that has not seen a tick yet. The first update turns it into 0 without adding
    // dt.
    m_fElapsed = -1.0f;
    return true;
}

bool CCTimer::initWithScriptFuncName(const char* pszFuncName, ccTime fSeconds)
{
    // A null name is stored as an empty one, and update then makes no call by name.
    m_scriptFunc = pszFuncName ? pszFuncName : "";
    m_fInterval = fSeconds;
    m_fElapsed = -1.0f;
    return true;
}

bool CCTimer::initWithScriptHandler(int nHandler, ccTime fSeconds)
{
    m_nScriptHandler = nHandler;
    m_fInterval = fSeconds;
    m_fElapsed = -1.0f;
    return true;
}

void CCTimer::update(ccTime dt)
{
    // The tick in which a timer starts is not counted.
    if (m_fElapsed == -1.0f)
        m_fElapsed = 0.0f;
    else
        m_fElapsed += dt;
    // With interval 1.0 and ticks of 0.4, elapsed runs 0, 0.4, 0.8, 1.2, so the fourth tick fires
    // and passes on 1.2. An interval of 0 fires on every tick, the first time with 0.
    if (m_fElapsed < m_fInterval)
        return;

    // The callback may unschedule this very timer. The scheduler then keeps the object alive until
    // update returns, because m_fElapsed is still read and written below.
    if (m_pTarget && m_pfnSelector)
        callSelector(m_pTarget, m_pfnSelector, m_fElapsed);
    CCScriptEngineProtocol* pEngine = scriptEngine();
    if (pEngine && !m_scriptFunc.empty())
        pEngine->executeScheduleHandler(m_scriptFunc.c_str(), m_fElapsed);
    if (pEngine && m_nScriptHandler)
        pEngine->executeScheduleByRefId(m_nScriptHandler, m_fElapsed);
    // Starts again from zero, so the part beyond the interval is not carried over: after firing at
    // 1.2 for an interval of 1.0, the next wait is a full 1.0.
    m_fElapsed = 0.0f;
}

// ---- CCScheduler: life

CCScheduler::CCScheduler()
    : m_fTimeScale(1.0f), m_pUpdatesNegList(nullptr), m_pUpdates0List(nullptr), m_pUpdatesPosList(nullptr),
      m_pHashForUpdates(nullptr), m_pHashForSelectors(nullptr), m_pCurrentTarget(nullptr),
      m_bCurrentTargetSalvaged(false), m_bUpdateHashLocked(false), m_pScriptHandlerEntries(nullptr),
      m_pHashForScriptFunctions(nullptr), m_bTicking(false)
{
    CC_CHECK(s_pSharedScheduler == NULL);
}

CCScheduler::~CCScheduler()
{
    // A tick holds its own reference, so no tick is running here and the entries are freed at once
    // instead of being marked. Timers of named script functions are not covered by this call and
    // get their own loop.
    unscheduleAllSelectors();
    _hashScriptFuncEntry* pFunc = nullptr;
    _hashScriptFuncEntry* pTmp = nullptr;
    HASH_ITER(hh, m_pHashForScriptFunctions, pFunc, pTmp)
    {
        removeScriptFunc(pFunc);
    }
    // After a purge the pointer is already null or belongs to a newer scheduler, which must not
    // lose it.
    if (s_pSharedScheduler == this)
        s_pSharedScheduler = nullptr;
    if (m_pScriptHandlerEntries)
        m_pScriptHandlerEntries->release();
}

CCScheduler* CCScheduler::sharedScheduler()
{
    if (!s_pSharedScheduler)
        s_pSharedScheduler = new CCScheduler();
    return s_pSharedScheduler;
}

void CCScheduler::purgeSharedScheduler()
{
    if (s_pSharedScheduler)
    {
        CCScheduler* pScheduler = s_pSharedScheduler;
        // Cleared before the release: targets destroyed along the way may ask for the shared
        // scheduler and must not get the dying one. During a tick the release does not destroy it
        // yet, since tick holds a reference.
        s_pSharedScheduler = nullptr;
        pScheduler->release();
    }
}

// ---- update targets

void CCScheduler::removeUpdateFromHash(_listEntry* pEntry)
{
    // Frees the list entry as well, so pEntry is dangling once this returns. Walks that call it
    // must have saved the next entry beforehand.
    _hashUpdateEntry* pElement = nullptr;
    HASH_FIND_PTR(m_pHashForUpdates, &pEntry->target, pElement);
    if (!pElement)
        return;
    DL_DELETE(*pElement->list, pElement->entry);
    delete pElement->entry;
    HASH_DEL(m_pHashForUpdates, pElement);
    // The target goes last: its destructor may call back into the scheduler.
    SelectorProtocol* pTarget = pElement->target;
    delete pElement;
    pTarget->selectorProtocolRelease();
}

void CCScheduler::priorityIn(_listEntry** ppList, SelectorProtocol* pTarget, int nPriority, bool bPaused)
{
    _listEntry* pEntry = new _listEntry();
    pEntry->target = pTarget;
    pEntry->priority = nPriority;
    pEntry->paused = bPaused;
    pEntry->markedForDeletion = false;

    // Before the first entry of a higher priority: equal priorities keep the order of scheduling.
    _listEntry* pHigher = *ppList;
    // With priorities 1, 3, 3 in the list, a new 2 stops at the first 3 and goes between 1 and 3,
    // while a new 3 runs off the end and is appended.
    while (pHigher && pHigher->priority <= nPriority)
        pHigher = pHigher->next;
    if (pHigher)
        DL_PREPEND_ELEM(*ppList, pHigher, pEntry);
    else
        DL_APPEND(*ppList, pEntry);

    _hashUpdateEntry* pElement = new _hashUpdateEntry();
    pElement->target = pTarget;
    pElement->list = ppList;
    pElement->entry = pEntry;
    pTarget->selectorProtocolRetain();
    // uthash does not look for duplicates here. The caller must have made sure that the target has
    // no element yet, as scheduleUpdateForTarget does.
    HASH_ADD_PTR(m_pHashForUpdates, target, pElement);
}

void CCScheduler::scheduleUpdateForTarget(SelectorProtocol* pTarget, int nPriority, bool bPaused)
{
    if (!CC_CHECK(pTarget != NULL))
        return;
    _hashUpdateEntry* pElement = nullptr;
    HASH_FIND_PTR(m_pHashForUpdates, &pTarget, pElement);
    if (pElement)
    {
        // A target that is already scheduled keeps its place, priority and paused state; what
        // changes is that a pending removal is called off. This covers a target unscheduled and
        // scheduled again within one tick.
        pElement->entry->markedForDeletion = false;
        return;
    }
    // The sign picks the list, and tickUpdates walks negative, zero, positive. So -1 runs before 0
    // and 0 before 1, while each list only has to be sorted within itself.
    if (nPriority == 0)
        priorityIn(&m_pUpdates0List, pTarget, nPriority, bPaused);
    else if (nPriority < 0)
        priorityIn(&m_pUpdatesNegList, pTarget, nPriority, bPaused);
    else
        priorityIn(&m_pUpdatesPosList, pTarget, nPriority, bPaused);
}

void CCScheduler::unscheduleUpdateForTarget(SelectorProtocol* pTarget)
{
    if (!pTarget)
        return;
    _hashUpdateEntry* pElement = nullptr;
    HASH_FIND_PTR(m_pHashForUpdates, &pTarget, pElement);
    if (!pElement)
        return;
    // A running walk has already saved a pointer to its next entry. Freeing that entry from a
    // callback would leave the walk on dead memory, so the entry is just marked while the lists
    // are locked.
    if (m_bUpdateHashLocked)
        pElement->entry->markedForDeletion = true;
    else
        removeUpdateFromHash(pElement->entry);
}

// ---- selector timers

void CCScheduler::removeHashElement(_hashSelectorEntry* pElement)
{
    // Must not be called for the element tickSelectors is working on until its hh.next has been
    // read, hence the tests of m_pCurrentTarget in the unschedule methods.
    HASH_DEL(m_pHashForSelectors, pElement);
    ccArrayDestroy(pElement->timers);
    SelectorProtocol* pTarget = pElement->target;
    delete pElement;
    // Balances the retain in scheduleSelector. If this destroys the target and its destructor
    // unschedules itself, the lookup no longer finds this element.
    pTarget->selectorProtocolRelease();
}

void CCScheduler::scheduleSelector(SEL_SCHEDULE pfnSelector, SelectorProtocol* pTarget, ccTime fInterval,
                                   bool bPaused)
{
    if (!CC_CHECK(pfnSelector))
        return;
    if (!CC_CHECK(pTarget))
        return;

    _hashSelectorEntry* pElement = nullptr;
    HASH_FIND_PTR(m_pHashForSelectors, &pTarget, pElement);
    if (!pElement)
    {
        ccArray* pTimers = ccArrayCreate(10);
        if (!CC_CHECK(pTimers))
            return;
        pElement = new _hashSelectorEntry();
        pElement->timers = pTimers;
        pElement->target = pTarget;
        // One reference per target, however many timers it gets.
        pTarget->selectorProtocolRetain();
        pElement->paused = bPaused;
        HASH_ADD_PTR(m_pHashForSelectors, target, pElement);
    }
    else
    {
        // The paused state belongs to the target, not to the single timer. A differing bPaused is
        // reported, and the element keeps the state it has.
        CC_CHECK(pElement->paused == bPaused);
    }

    for (unsigned int i = 0; i < pElement->timers->num; ++i)
    {
        CCTimer* pTimer = static_cast<CCTimer*>(pElement->timers->items[i]);
        if (pTimer->m_pfnSelector == pfnSelector)
        {
            // Scheduling the same selector again changes the interval but not the elapsed time. A
            // timer at 0.8 of 1.0 that is set to 0.5 fires on its next update.
            pTimer->m_fInterval = fInterval;
            return;
        }
    }

    CCTimer* pTimer = new CCTimer();
    pTimer->initWithTarget(pTarget, pfnSelector, fInterval);
    ccArrayAppend(pElement->timers, pTimer);
    // The array holds its own reference, so removing the timer from the array is enough to free
    // it.
    pTimer->release();
}

void CCScheduler::unscheduleSelector(SEL_SCHEDULE pfnSelector, SelectorProtocol* pTarget)
{
    if (!pfnSelector || !pTarget)
        return;
    _hashSelectorEntry* pElement = nullptr;
    HASH_FIND_PTR(m_pHashForSelectors, &pTarget, pElement);
    if (!pElement)
        return;
    for (unsigned int i = 0; i < pElement->timers->num; ++i)
    {
        CCTimer* pTimer = static_cast<CCTimer*>(pElement->timers->items[i]);
        if (pTimer->m_pfnSelector != pfnSelector)
            continue;
        // A timer that unschedules itself lives until its update returns.
        if (pTimer == pElement->currentTimer && !pElement->currentTimerSalvaged)
        {
            pElement->currentTimer->retain();
            pElement->currentTimerSalvaged = true;
        }
        // Later timers move down by one. If the walk is at 2 and timer 1 goes, timerIndex drops to
        // 1, and the walk's increment brings it back to 2, where the former timer 3 now stands.
        ccArrayRemoveAt(pElement->timers, i);
        // Keeps the running walk from skipping the timer that moved into this place (wraps from 0).
        if (pElement == m_pCurrentTarget && pElement->timerIndex >= i)
            pElement->timerIndex--;
        if (pElement->timers->num == 0)
        {
            // tickSelectors still reads the current element after the callback, so it is flagged
            // here and freed there.
            if (m_pCurrentTarget == pElement)
                m_bCurrentTargetSalvaged = true;
            else
                removeHashElement(pElement);
        }
        // scheduleSelector allows one timer per selector and target, so there is nothing more to
        // find. The element may also be gone by now, which rules out another round of the loop.
        return;
    }
}

void CCScheduler::unscheduleAllSelectorsForTarget(SelectorProtocol* pTarget)
{
    if (!pTarget)
        return;
    _hashSelectorEntry* pElement = nullptr;
    HASH_FIND_PTR(m_pHashForSelectors, &pTarget, pElement);
    if (pElement)
    {
        // The running timer may have left the array already through unscheduleSelector. It needs
        // the extra reference only if it is still there, because clearing the array would
        // otherwise destroy it in the middle of its update.
        if (pElement->currentTimer && !pElement->currentTimerSalvaged &&
            ccArrayContainsObject(pElement->timers, pElement->currentTimer))
        {
            pElement->currentTimer->retain();
            pElement->currentTimerSalvaged = true;
        }
        ccArrayClear(pElement->timers);
        if (m_pCurrentTarget == pElement)
            m_bCurrentTargetSalvaged = true;
        else
            removeHashElement(pElement);
    }
    // removeHashElement may have dropped the last reference to the target. That does no harm here:
    // the pointer serves as a lookup key, and if an update entry exists it holds a reference of
    // its own.
    unscheduleUpdateForTarget(pTarget);
}

void CCScheduler::unscheduleAllSelectors()
{
    _hashSelectorEntry* pElement = nullptr;
    _hashSelectorEntry* pNextElement = nullptr;
    // HASH_ITER saves the next element before the body runs, which is needed because the body
    // frees the current one.
    HASH_ITER(hh, m_pHashForSelectors, pElement, pNextElement)
    {
        unscheduleAllSelectorsForTarget(pElement->target);
    }

    _listEntry* pEntry = nullptr;
    _listEntry* pTmp = nullptr;
    // Targets with selector timers have lost their update entries above. This loop reaches those
    // that had an update and no timers.
    for (_listEntry** ppList : {&m_pUpdates0List, &m_pUpdatesNegList, &m_pUpdatesPosList})
    {
        DL_FOREACH_SAFE(*ppList, pEntry, pTmp)
        {
            unscheduleUpdateForTarget(pEntry->target);
        }
    }

    if (!m_pScriptHandlerEntries)
        return;
    // tickScriptEntries walks this array by index, so during a tick the entries stay in place and
    // are marked. removeMarkedScriptEntries takes them out when the tick ends.
    if (m_bTicking)
    {
        for (unsigned int i = 0; i < m_pScriptHandlerEntries->count(); ++i)
            static_cast<CCSchedulerScriptHandlerEntry*>(m_pScriptHandlerEntries->objectAtIndex(i))
                ->markForDeletion();
    }
    else
        m_pScriptHandlerEntries->removeAllObjects();
}

// ---- pausing

void CCScheduler::setTargetPaused(SelectorProtocol* pTarget, bool bPaused)
{
    // A target can be in either hash, in both or in neither, so each is looked up and a miss is no
    // error.
    _hashSelectorEntry* pElement = nullptr;
    HASH_FIND_PTR(m_pHashForSelectors, &pTarget, pElement);
    if (pElement)
        pElement->paused = bPaused;
    _hashUpdateEntry* pUpdate = nullptr;
    HASH_FIND_PTR(m_pHashForUpdates, &pTarget, pUpdate);
    if (pUpdate)
        pUpdate->entry->paused = bPaused;
}

void CCScheduler::pauseTarget(SelectorProtocol* pTarget)
{
    if (!CC_CHECK(pTarget != NULL))
        return;
    setTargetPaused(pTarget, true);
}

void CCScheduler::resumeTarget(SelectorProtocol* pTarget)
{
    if (!CC_CHECK(pTarget != NULL))
        return;
    setTargetPaused(pTarget, false);
}

bool CCScheduler::isTargetPaused(SelectorProtocol* pTarget)
{
    if (!CC_CHECK(pTarget != NULL))
        return false;
    _hashSelectorEntry* pElement = nullptr;
    HASH_FIND_PTR(m_pHashForSelectors, &pTarget, pElement);
    return pElement && pElement->paused;
}

// ---- script timers

int CCScheduler::scheduleScriptFunc(int nHandler, ccTime fInterval, bool bPaused)
{
    if (!m_pScriptHandlerEntries)
    {
        m_pScriptHandlerEntries = new CCArray();
        m_pScriptHandlerEntries->initWithCapacity(20);
    }
    // Owned by the array alone, so that removing it releases the script handler at once.
    CCSchedulerScriptHandlerEntry* pEntry = new CCSchedulerScriptHandlerEntry();
    pEntry->initWithHandler(nHandler, fInterval, bPaused);
    m_pScriptHandlerEntries->addObject(pEntry);
    // Reading the id afterwards is fine, because the array's reference keeps the entry alive.
    pEntry->release();
    return pEntry->getEntryId();
}

void CCScheduler::unscheduleScriptEntry(int nScheduleScriptEntryID)
{
    if (!m_pScriptHandlerEntries)
        return;
    for (int i = static_cast<int>(m_pScriptHandlerEntries->count()) - 1; i >= 0; --i)
    {
        CCSchedulerScriptHandlerEntry* pEntry =
            static_cast<CCSchedulerScriptHandlerEntry*>(m_pScriptHandlerEntries->objectAtIndex(i));
        if (pEntry->getEntryId() == nScheduleScriptEntryID)
        {
            // Marks even when no tick is running. The entry stops firing at once, but stays in the
            // array until the end of the next tick.
            pEntry->markForDeletion();
            return;
        }
    }
}

void CCScheduler::scheduleScriptFunc(const char* pszFuncName, ccTime fInterval, bool bPaused)
{
    if (!CC_CHECK(pszFuncName))
        return;
    _hashScriptFuncEntry* pElement = nullptr;
    HASH_FIND_STR(m_pHashForScriptFunctions, pszFuncName, pElement);
    if (pElement)
    {
        CC_CHECK(pElement->paused == bPaused);
        // Revives an entry that was unscheduled earlier in the same tick. It goes on with its old
        // timer, so interval and elapsed time stay as they were.
        pElement->markedForDeletion = false;
        return;
    }
    pElement = new _hashScriptFuncEntry();
    pElement->timer = new CCTimer();
    pElement->timer->initWithScriptFuncName(pszFuncName, fInterval);
    pElement->paused = bPaused;
    pElement->markedForDeletion = false;
    // Keyed by the timer's own copy of the name.
    const std::string& name = pElement->timer->m_scriptFunc;
    // uthash stores the pointer to the key and not a copy. The timer's m_scriptFunc must therefore
    // not be changed while the element is in the hash.
    HASH_ADD_KEYPTR(hh, m_pHashForScriptFunctions, name.c_str(), name.size(), pElement);
}

void CCScheduler::unscheduleScriptFunc(const char* pszFuncName)
{
    if (!pszFuncName)
        return;
    _hashScriptFuncEntry* pElement = nullptr;
    HASH_FIND_STR(m_pHashForScriptFunctions, pszFuncName, pElement);
    if (!pElement)
        return;
    // tickScriptFuncs reads hh.next after the callback returns, so an element must not be freed
    // while a tick is running.
    if (m_bTicking)
        pElement->markedForDeletion = true;
    else
        removeScriptFunc(pElement);
}

void CCScheduler::removeScriptFunc(_hashScriptFuncEntry* pElement)
{
    // Taken out first, because the key's characters go away with the timer released next.
    HASH_DEL(m_pHashForScriptFunctions, pElement);
    pElement->timer->release();
    delete pElement;
}

// ---- tick

void CCScheduler::tickUpdates(ccTime dt)
{
    _listEntry* pEntry = nullptr;
    _listEntry* pTmp = nullptr;
    for (_listEntry** ppList : {&m_pUpdatesNegList, &m_pUpdates0List, &m_pUpdatesPosList})
    {
        // The next entry is saved before update runs. An entry that a callback inserts directly
        // behind the current one therefore waits for the next tick, while one placed further on is
        // still reached in this tick.
        DL_FOREACH_SAFE(*ppList, pEntry, pTmp)
        {
            if (!pEntry->paused && !pEntry->markedForDeletion)
                pEntry->target->update(dt);
        }
    }
}

void CCScheduler::tickSelectors(ccTime dt)
{
    // uthash links new elements at the end of this order, so a target first scheduled from a
    // callback is still reached in the same tick.
    for (_hashSelectorEntry* pElement = m_pHashForSelectors; pElement;)
    {
        // Tells the unschedule methods which element has to survive and whose timerIndex needs
        // adjusting.
        m_pCurrentTarget = pElement;
        m_bCurrentTargetSalvaged = false;
        // Read once before the timers run: if one of them pauses its own target, the remaining
        // timers still get this tick.
        if (!pElement->paused)
        {
            // The count is read again in each round, since callbacks can add and remove timers. A
            // timer added to this target is reached in the same tick, where its first update just
            // starts it.
            for (pElement->timerIndex = 0; pElement->timerIndex < pElement->timers->num;
                 ++pElement->timerIndex)
            {
                pElement->currentTimer = static_cast<CCTimer*>(pElement->timers->items[pElement->timerIndex]);
                pElement->currentTimerSalvaged = false;
                pElement->currentTimer->update(dt);
                // Gives back the reference taken by the unschedule call; this usually destroys the
                // timer.
                if (pElement->currentTimerSalvaged)
                    pElement->currentTimer->release();
                pElement->currentTimer = nullptr;
            }
        }
        // Read after the callbacks: they may have removed other elements, never this one.
        _hashSelectorEntry* pNext = static_cast<_hashSelectorEntry*>(pElement->hh.next);
        // The flag alone is not enough: a callback may unschedule the last timer and then schedule
        // a new one, and the element is needed again.
        if (m_bCurrentTargetSalvaged && pElement->timers->num == 0)
            removeHashElement(pElement);
        pElement = pNext;
    }
    // From here on, unscheduling frees elements directly again.
    m_pCurrentTarget = nullptr;
}

void CCScheduler::tickScriptEntries(ccTime dt)
{
    if (!m_pScriptHandlerEntries)
        return;
    // Newest first. Entries are only marked during the tick, so the walk never meets a released one.
    for (int i = static_cast<int>(m_pScriptHandlerEntries->count()) - 1; i >= 0; --i)
    {
        // Entries added by a callback go to the end of the array, behind the falling index, and so
        // wait for the next tick.
        CCSchedulerScriptHandlerEntry* pEntry =
            static_cast<CCSchedulerScriptHandlerEntry*>(m_pScriptHandlerEntries->objectAtIndex(i));
        if (!pEntry->isMarkedForDeletion() && !pEntry->isPaused())
            pEntry->getTimer()->update(dt);
    }
}

void CCScheduler::tickScriptFuncs(ccTime dt)
{
    // The step to hh.next happens after the callback, which is why unscheduleScriptFunc marks
    // entries during a tick.
    for (_hashScriptFuncEntry* pElement = m_pHashForScriptFunctions; pElement;
         pElement = static_cast<_hashScriptFuncEntry*>(pElement->hh.next))
    {
        if (!pElement->paused && !pElement->markedForDeletion)
            pElement->timer->update(dt);
    }
}

void CCScheduler::removeMarkedUpdates()
{
    _listEntry* pEntry = nullptr;
    _listEntry* pTmp = nullptr;
    for (_listEntry** ppList : {&m_pUpdatesNegList, &m_pUpdates0List, &m_pUpdatesPosList})
    {
        DL_FOREACH_SAFE(*ppList, pEntry, pTmp)
        {
            // Releasing the target may run its destructor. The lists are still locked, so anything
            // it unschedules is marked and the saved next entry stays valid.
            if (pEntry->markedForDeletion)
                removeUpdateFromHash(pEntry);
        }
    }
}

void CCScheduler::removeMarkedScriptEntries()
{
    if (!m_pScriptHandlerEntries)
        return;
    // Runs backwards so that a removal shifts only entries already visited. With four entries,
    // taking out 2 moves 3 down to 2, and the walk goes on with 1.
    for (int i = static_cast<int>(m_pScriptHandlerEntries->count()) - 1; i >= 0; --i)
    {
        CCSchedulerScriptHandlerEntry* pEntry =
            static_cast<CCSchedulerScriptHandlerEntry*>(m_pScriptHandlerEntries->objectAtIndex(i));
        if (pEntry->isMarkedForDeletion())
            m_pScriptHandlerEntries->removeObjectAtIndex(i);
    }
}

void CCScheduler::removeMarkedScriptFuncs()
{
    _hashScriptFuncEntry* pElement = nullptr;
    _hashScriptFuncEntry* pTmp = nullptr;
    HASH_ITER(hh, m_pHashForScriptFunctions, pElement, pTmp)
    {
        if (pElement->markedForDeletion)
            removeScriptFunc(pElement);
    }
}

void CCScheduler::tick(ccTime dt)
{
    // A script may call tick from a callback; a nested walk would free entries under the outer one.
    if (!CC_CHECK(!m_bTicking))
        return;
    // A callback may purge the shared scheduler; this one stays alive until its tick ends.
    retain();
    m_bTicking = true;
    m_bUpdateHashLocked = true;
    // A scale of 0.5 turns a dt of 0.1 into 0.05 for every kind of timer below; 0 stops time while
    // the callbacks of update targets still run.
    if (m_fTimeScale != 1.0f)
        dt *= m_fTimeScale;

    // Update targets run first, then selector timers, then script timers, so a selector sees the
    // state that this tick's updates have left.
    tickUpdates(dt);
    tickSelectors(dt);
    tickScriptEntries(dt);
    removeMarkedUpdates();
    // The list walks are over, so a named script function that unschedules an update target below
    // removes it at once.
    m_bUpdateHashLocked = false;
    tickScriptFuncs(dt);

    // Cleared before the sweeps. Script entries and functions that get unscheduled from now on no
    // longer need marks to protect a running walk.
    m_bTicking = false;
    removeMarkedScriptEntries();
    removeMarkedScriptFuncs();
    // May destroy this scheduler if it was purged during the tick, so no member may be touched
    // after it.
    release();
}

} // namespace engine2d

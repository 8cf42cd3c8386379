// The shared action manager and its per-target records.
#include "CCActionManager.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "CCAction.h"
#include "CCNode.h"
#include "CCScheduler.h"
#include "ccMacros.h"
#include "cocoa/CCObjectArena.h"
#include "support/data_support/ccCArray.h"

namespace engine2d
{

namespace
{
const unsigned int kFirstCapacity = 4;
} // namespace

// One per target, zero-filled, in the engine's object arena (72 bytes). What a step reads and writes comes
// first, in its first 64 bytes.
struct _hashElement
{
    // Its storage is firstActions until a fifth action moves it to the heap.
    ccArray actions;
    CCObject* firstActions[kFirstCapacity];
    CCObject* target;
    // The action being stepped by update; decreased when an earlier action is removed, so none is skipped.
    unsigned int stepIndex;
    bool paused;
    // While true, actions[stepIndex] is the action being stepped, unless that has been removed: then
    // steppingActionHeld is set and the action carries one extra reference until its step returns.
    bool stepping;
    bool steppingActionHeld;
    // The record's place in the manager's order of update.
    unsigned int orderIndex;
};

namespace
{

CCActionManager* gSharedManager = nullptr;

CCAction* actionAt(_hashElement* pElement, unsigned int uIndex)
{
    return static_cast<CCAction*>(pElement->actions.items[uIndex]);
}

unsigned int actionCount(const _hashElement* pElement)
{
    return pElement->actions.num;
}

_hashElement* newElement()
{
    _hashElement* pElement = new (CCObjectArena::allocateBlock(sizeof(_hashElement))) _hashElement();
    pElement->actions.items = pElement->firstActions;
    pElement->actions.capacity = kFirstCapacity;
    return pElement;
}

void freeElement(_hashElement* pElement)
{
    if (pElement->actions.items != pElement->firstActions)
        free(pElement->actions.items);
    CCObjectArena::freeBlock(pElement, sizeof(_hashElement));
}

// Doubles the storage when it is full; false when the heap has no room.
bool makeRoomForAction(ccArray* pActions, CCObject** pFirstActions)
{
    if (pActions->num < pActions->capacity)
        return true;
    const unsigned int uCapacity = pActions->capacity * 2;
    const bool bInline = pActions->items == pFirstActions;
    void* pItems = bInline ? malloc(uCapacity * sizeof(CCObject*))
                           : realloc(pActions->items, uCapacity * sizeof(CCObject*));
    if (!pItems)
        return false;
    if (bInline)
        memcpy(pItems, pFirstActions, pActions->num * sizeof(CCObject*));
    pActions->items = static_cast<CCObject**>(pItems);
    pActions->capacity = uCapacity;
    return true;
}

// The records are stepped in order: the one kFetchAhead places on comes into the cache, and the one half as
// far, fetched a while ago, brings in its target (the node's fields and a sprite's dirty flags) and its first
// action with the lines below it: an action's inner actions are made before it, so in the object arena they
// lie just below it.
const std::size_t kFetchAhead = 16;
const int kTargetLines = 5;
const int kLinesBelowAction = 4;

// The record at the index, or null past the end or in a hole.
const _hashElement* recordAt(const std::vector<_hashElement*>& order, std::size_t uIndex)
{
    return uIndex < order.size() ? order[uIndex] : nullptr;
}

// Inlined into the walk: GCC takes a function that only loads and prefetches for one without effects and
// drops its calls.
__attribute__((always_inline)) inline void prefetchAhead(const std::vector<_hashElement*>& order,
                                                         std::size_t uIndex)
{
    if (const _hashElement* pFar = recordAt(order, uIndex + kFetchAhead))
    {
        __builtin_prefetch(pFar);
        __builtin_prefetch(reinterpret_cast<const char*>(pFar) + 63);
    }
    const _hashElement* pNear = recordAt(order, uIndex + kFetchAhead / 2);
    if (!pNear)
        return;
    const char* pTarget = reinterpret_cast<const char*>(pNear->target);
    for (int line = 0; line < kTargetLines; ++line)
        __builtin_prefetch(pTarget + line * 64);
    if (pNear->actions.num == 0)
        return;
    // As an address: the lines below lie outside the action object.
    const std::uintptr_t action = reinterpret_cast<std::uintptr_t>(pNear->actions.items[0]);
    for (int line = -kLinesBelowAction; line <= 0; ++line)
        __builtin_prefetch(reinterpret_cast<const void*>(action + line * 64));
}

// The stepping action leaves its record only after its step has returned.
void holdSteppingAction(_hashElement* pElement)
{
    actionAt(pElement, pElement->stepIndex)->retain();
    pElement->steppingActionHeld = true;
}

// The action at the index is the one being stepped and still unheld.
bool isUnheldSteppingAction(const _hashElement* pElement, unsigned int uIndex)
{
    return pElement->stepping && !pElement->steppingActionHeld && uIndex == pElement->stepIndex;
}

} // namespace

CCActionManager::CCActionManager()
    : m_uOrderHoles(0), m_bWalking(false), m_pCurrentTarget(nullptr), m_bCurrentTargetSalvaged(false)
{
    CC_CHECK(gSharedManager == NULL);
}

CCActionManager::~CCActionManager()
{
    removeAllActions();
    if (gSharedManager == this)
        gSharedManager = nullptr;
}

CCActionManager* CCActionManager::sharedManager()
{
    if (!gSharedManager)
    {
        CCActionManager* pManager = new CCActionManager();
        gSharedManager = pManager;
        if (!pManager->init())
        {
            gSharedManager = nullptr;
            pManager->release();
        }
    }
    return gSharedManager;
}

void CCActionManager::purgeSharedManager()
{
    CCActionManager* pManager = gSharedManager;
    if (!pManager)
        return;
    CCScheduler::sharedScheduler()->unscheduleUpdateForTarget(pManager);
    // Forgotten before the release: a scheduler that is ticking keeps the old one alive a little longer.
    gSharedManager = nullptr;
    pManager->release();
}

bool CCActionManager::hasSharedManager()
{
    return gSharedManager != nullptr;
}

bool CCActionManager::init()
{
    CCScheduler::sharedScheduler()->scheduleUpdateForTarget(this, 0, false);
    // Run again, it empties the table through the removals: its records hold their targets and actions, and
    // a record being stepped stays until its pass ends.
    removeAllActions();
    return true;
}

_hashElement* CCActionManager::findElement(CCObject* pTarget)
{
    _hashElement** ppRecord = m_records.find(pTarget);
    return ppRecord ? *ppRecord : nullptr;
}

void CCActionManager::insertElement(_hashElement* pElement)
{
    m_records[pElement->target] = pElement;
    pElement->orderIndex = static_cast<unsigned int>(m_order.size());
    m_order.push_back(pElement);
}

void CCActionManager::eraseElement(_hashElement* pElement)
{
    m_order[pElement->orderIndex] = nullptr;
    ++m_uOrderHoles;
    compactOrder();
    m_records.erase(pElement->target);
}

void CCActionManager::deleteHashElement(_hashElement* pElement)
{
    ccArrayClear(&pElement->actions);
    eraseElement(pElement);
    // Released after the record has left the table: a dying target that asks for its actions finds none.
    CCObject* pTarget = pElement->target;
    freeElement(pElement);
    pTarget->release();
}

void CCActionManager::compactOrder()
{
    if (m_bWalking || m_uOrderHoles * 2 < m_order.size())
        return;
    unsigned int uKept = 0;
    for (_hashElement* pElement : m_order)
    {
        if (!pElement)
            continue;
        pElement->orderIndex = uKept;
        m_order[uKept++] = pElement;
    }
    m_order.resize(uKept);
    m_uOrderHoles = 0;
}

void CCActionManager::dropEmptiedElement(_hashElement* pElement)
{
    if (pElement == m_pCurrentTarget)
        m_bCurrentTargetSalvaged = true;
    else
        deleteHashElement(pElement);
}

void CCActionManager::addAction(CCAction* pAction, CCNode* pTarget, bool paused)
{
    if (!CC_CHECK(pAction != NULL) || !CC_CHECK(pTarget != NULL))
        return;
    CCObject* pKey = pTarget;
    _hashElement* pElement = findElement(pKey);
    if (pElement && !CC_CHECK(!ccArrayContainsObject(&pElement->actions, pAction)))
        return;
    if (!pElement)
    {
        pElement = newElement();
        pElement->paused = paused;
        pKey->retain();
        pElement->target = pKey;
        insertElement(pElement);
    }
    // Only a record of four actions or more can lack the room.
    if (!makeRoomForAction(&pElement->actions, pElement->firstActions))
        return;
    ccArrayAppend(&pElement->actions, pAction);
    pAction->startWithTarget(pTarget);
}

void CCActionManager::removeActionAtIndex(unsigned int uIndex, _hashElement* pElement)
{
    if (isUnheldSteppingAction(pElement, uIndex))
        holdSteppingAction(pElement);
    ccArrayRemoveAt(&pElement->actions, uIndex);
    // From 0 this wraps round to "before the first", which the stepping loop's increment brings back to 0;
    // compared as one more, that wrapped value lies before every index.
    if (pElement->stepIndex + 1 > uIndex)
        --pElement->stepIndex;
    if (actionCount(pElement) == 0)
        dropEmptiedElement(pElement);
}

void CCActionManager::removeAllActions()
{
    const bool bWasWalking = m_bWalking;
    m_bWalking = true;
    for (std::size_t i = 0; i < m_order.size(); ++i)
    {
        if (m_order[i])
            removeAllActionsFromTarget(m_order[i]->target);
    }
    m_bWalking = bWasWalking;
    compactOrder();
}

void CCActionManager::removeAllActionsFromTarget(CCObject* pTarget)
{
    if (!pTarget)
        return;
    _hashElement* pElement = findElement(pTarget);
    if (!pElement)
        return;
    if (isUnheldSteppingAction(pElement, pElement->stepIndex))
        holdSteppingAction(pElement);
    ccArrayClear(&pElement->actions);
    dropEmptiedElement(pElement);
}

void CCActionManager::removeAction(CCAction* pAction)
{
    if (!pAction)
        return;
    CCObject* pTarget = pAction->getOriginalTarget();
    _hashElement* pElement = pTarget ? findElement(pTarget) : nullptr;
    if (!pElement)
        return;
    unsigned int uIndex = ccArrayIndexOf(&pElement->actions, pAction);
    if (uIndex != kCCArrayNotFound)
        removeActionAtIndex(uIndex, pElement);
}

void CCActionManager::removeActionByTag(int tag, CCObject* pTarget)
{
    if (!CC_CHECK(tag != kCCActionTagInvalid) || !CC_CHECK(pTarget != NULL))
        return;
    _hashElement* pElement = findElement(pTarget);
    if (!pElement)
        return;
    for (unsigned int i = 0; i < actionCount(pElement); ++i)
    {
        CCAction* pAction = actionAt(pElement, i);
        if (pAction->getTag() == tag && pAction->getOriginalTarget() == pTarget)
        {
            removeActionAtIndex(i, pElement);
            return;
        }
    }
}

CCAction* CCActionManager::getActionByTag(int tag, CCObject* pTarget)
{
    if (!CC_CHECK(tag != kCCActionTagInvalid))
        return nullptr;
    _hashElement* pElement = pTarget ? findElement(pTarget) : nullptr;
    if (!pElement)
        return nullptr;
    for (unsigned int i = 0; i < actionCount(pElement); ++i)
    {
        if (actionAt(pElement, i)->getTag() == tag)
            return actionAt(pElement, i);
    }
    return nullptr;
}

unsigned int CCActionManager::numberOfRunningActionsInTarget(CCObject* pTarget)
{
    _hashElement* pElement = pTarget ? findElement(pTarget) : nullptr;
    return pElement ? actionCount(pElement) : 0;
}

void CCActionManager::pauseTarget(CCObject* pTarget)
{
    if (_hashElement* pElement = pTarget ? findElement(pTarget) : nullptr)
        pElement->paused = true;
}

void CCActionManager::resumeTarget(CCObject* pTarget)
{
    if (_hashElement* pElement = pTarget ? findElement(pTarget) : nullptr)
        pElement->paused = false;
}

// The count is read again before each step: a step may add or remove actions of this record.
void CCActionManager::stepElement(_hashElement* pElement, ccTime dt)
{
    for (pElement->stepIndex = 0; pElement->stepIndex < actionCount(pElement); ++pElement->stepIndex)
    {
        CCAction* pAction = actionAt(pElement, pElement->stepIndex);
        pElement->stepping = true;
        pElement->steppingActionHeld = false;
        pAction->step(dt);
        if (!pElement->steppingActionHeld && pAction->isDone())
        {
            pAction->stop();
            // Unless stop removed it: not the stepping action any more, so the removal releases it at once.
            if (!pElement->steppingActionHeld)
            {
                pElement->stepping = false;
                removeAction(pAction);
            }
        }
        pElement->stepping = false;
        if (pElement->steppingActionHeld)
            pAction->release();
    }
}

// Records added during the pass are stepped in it too; those deleted leave a hole, closed after the pass.
void CCActionManager::update(ccTime dt)
{
    const bool bWasWalking = m_bWalking;
    m_bWalking = true;
    for (std::size_t i = 0; i < m_order.size(); ++i)
    {
        prefetchAhead(m_order, i);
        _hashElement* pElement = m_order[i];
        if (!pElement)
            continue;
        m_pCurrentTarget = pElement;
        m_bCurrentTargetSalvaged = false;
        if (!pElement->paused)
            stepElement(pElement, dt);
        // A record that lost its actions and gained new ones in the same pass stays.
        if (m_bCurrentTargetSalvaged && actionCount(pElement) == 0)
            deleteHashElement(pElement);
    }
    m_pCurrentTarget = nullptr;
    m_bWalking = bWasWalking;
    compactOrder();
}

} // namespace engine2d

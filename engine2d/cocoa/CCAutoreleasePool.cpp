// Autorelease pools and the pool stack. Pools survive objects that die early or are added mid-drain.
#include "CCAutoreleasePool.h"

#include <new>
#include <utility>

#include "ccMacros.h"
#include "support/data_support/ccCArray.h"

namespace engine2d
{

namespace
{

// Head of the list of live pools; plain data, so it outlives every static destructor.
CCAutoreleasePool* s_pFirstLivePool = nullptr;

// Room for the autoreleases of a quiet frame; a busy one doubles it (from 1 MB on without copying).
const unsigned int kFirstEntries = 64;

// Short of memory a pool fails as operator new does.
ccCArray* newEntries()
{
    ccCArray* pEntries = ccCArrayCreate(kFirstEntries);
    if (!pEntries)
        throw std::bad_alloc();
    return pEntries;
}

CCObject* entryAt(const ccCArray* pEntries, unsigned int uIndex)
{
    return static_cast<CCObject*>(pEntries->items[uIndex]);
}

} // namespace

struct CCAutoreleasePool::Drain
{
    ccCArray* pEntries;
    Drain* pOuter;
};

CCAutoreleasePool::CCAutoreleasePool()
    : m_pObjectArray(newEntries()), m_pDrain(nullptr), m_pPrevPool(nullptr), m_pNextPool(s_pFirstLivePool)
{
    if (s_pFirstLivePool)
        s_pFirstLivePool->m_pPrevPool = this;
    s_pFirstLivePool = this;
}

CCAutoreleasePool::~CCAutoreleasePool()
{
    // Releasing may autorelease into this pool again; drain until it stays empty.
    while (m_pObjectArray->num > 0)
        drain();
    ccCArrayDestroy(m_pObjectArray);

    if (m_pPrevPool)
        m_pPrevPool->m_pNextPool = m_pNextPool;
    else
        s_pFirstLivePool = m_pNextPool;
    if (m_pNextPool)
        m_pNextPool->m_pPrevPool = m_pPrevPool;
}

void CCAutoreleasePool::markEntryRemoved(CCObject* pObject)
{
    --pObject->m_uPoolEntries;
    pObject->m_bPoolManaged = pObject->m_uPoolEntries > 0;
}

// The entry stands for the reference the caller gives up, so the add takes none of its own. A dying object
// (count 0) fails the checks of an add that retains (the retain's and the count's) and changes nothing.
void CCAutoreleasePool::addObject(CCObject* pObject)
{
    if (!CC_CHECK(pObject))
        return;
    if (pObject->m_uRefrence == 0)
    {
        pObject->retain();
        CC_CHECK(pObject->m_uRefrence > 1);
        return;
    }
    if (m_pObjectArray->num == m_pObjectArray->capacity && !ccCArrayGrow(m_pObjectArray, 1))
        return;
    m_pObjectArray->items[m_pObjectArray->num++] = pObject;
    ++pObject->m_uPoolEntries;
    pObject->m_bPoolManaged = true;
}

// Takes one entry of the object out of the array, or else out of a running drain, without release.
bool CCAutoreleasePool::takeBackEntry(CCObject* pObject)
{
    const unsigned int uIndex = ccCArrayIndexOf(m_pObjectArray, pObject);
    if (uIndex != kCCArrayNotFound)
    {
        ccCArrayRemoveAt(m_pObjectArray, uIndex);
        return true;
    }
    for (Drain* pDrain = m_pDrain; pDrain; pDrain = pDrain->pOuter)
    {
        const unsigned int uDrained = ccCArrayIndexOf(pDrain->pEntries, pObject);
        if (uDrained != kCCArrayNotFound)
        {
            pDrain->pEntries->items[uDrained] = nullptr;
            return true;
        }
    }
    return false;
}

void CCAutoreleasePool::removeObject(CCObject* pObject)
{
    if (pObject && takeBackEntry(pObject))
        markEntryRemoved(pObject);
}

void CCAutoreleasePool::forgetEntriesOf(CCObject* pObject)
{
    while (takeBackEntry(pObject))
        markEntryRemoved(pObject);
}

void CCAutoreleasePool::forgetObjectInAllPools(CCObject* pObject)
{
    for (CCAutoreleasePool* pPool = s_pFirstLivePool; pPool && pObject->m_uPoolEntries > 0;
         pPool = pPool->m_pNextPool)
        pPool->forgetEntriesOf(pObject);
}

// Releases the entries taken out of the array: objects autoreleased meanwhile go to the (now empty)
// array for the next clear, and an object that dies early takes its entry out of those taken. The drained
// storage is kept when nothing came meanwhile, so a pool cleared every frame keeps its room.
void CCAutoreleasePool::drain()
{
    Drain drain{m_pObjectArray, m_pDrain};
    m_pObjectArray = newEntries();
    m_pDrain = &drain;
    for (unsigned int i = 0; i < drain.pEntries->num; ++i)
    {
        CCObject* pObject = entryAt(drain.pEntries, i);
        if (!pObject)
            continue;
        drain.pEntries->items[i] = nullptr;
        markEntryRemoved(pObject);
        pObject->release();
    }
    m_pDrain = drain.pOuter;
    drain.pEntries->num = 0;
    if (m_pObjectArray->num == 0)
        std::swap(m_pObjectArray, drain.pEntries);
    ccCArrayDestroy(drain.pEntries);
}

void CCAutoreleasePool::clear()
{
    if (m_pObjectArray->num == 0)
        return;
    // A release below may pop this very pool off the stack; keep it alive until the drain ends.
    retain();
    drain();
    release();
}

CCPoolManager::CCPoolManager()
    : m_pPoolStack(new CCMutableArray<CCAutoreleasePool*>()), m_pCurReleasePool(nullptr)
{
}

CCPoolManager::~CCPoolManager()
{
    finalize();
    m_pCurReleasePool = nullptr;
    m_pPoolStack->removeObjectAtIndex(0);
    delete m_pPoolStack;
    m_pPoolStack = nullptr;
}

CCPoolManager* CCPoolManager::getInstance()
{
    static CCPoolManager s_sharedPoolManager;
    return &s_sharedPoolManager;
}

void CCPoolManager::finalize()
{
    if (!m_pPoolStack)
        return;
    for (unsigned int i = 0; i < m_pPoolStack->count(); ++i)
        m_pPoolStack->getObjectAtIndex(i)->clear();
}

void CCPoolManager::push()
{
    if (!m_pPoolStack)
        m_pPoolStack = new CCMutableArray<CCAutoreleasePool*>();
    CCAutoreleasePool* pPool = new CCAutoreleasePool();
    m_pCurReleasePool = pPool;
    m_pPoolStack->addObject(pPool);
    pPool->release();
}

void CCPoolManager::pop()
{
    if (!m_pCurReleasePool)
        return;
    CCAutoreleasePool* pPool = m_pCurReleasePool;
    pPool->clear();
    if (m_pPoolStack->count() > 1 && m_pPoolStack->getLastObject() == pPool)
    {
        // The pool below becomes current before the popped one dies, so its destructor's
        // autoreleases land there.
        m_pPoolStack->removeObject(pPool, false);
        m_pCurReleasePool = m_pPoolStack->getLastObject();
        pPool->release();
    }
}

void CCPoolManager::removeObject(CCObject* pObject)
{
    if (!CC_CHECK(m_pCurReleasePool))
        return;
    m_pCurReleasePool->removeObject(pObject);
}

void CCPoolManager::addObject(CCObject* pObject)
{
    getCurReleasePool()->addObject(pObject);
}

CCAutoreleasePool* CCPoolManager::getCurReleasePool()
{
    if (!m_pCurReleasePool)
        push();
    CC_CHECK(m_pCurReleasePool);
    return m_pCurReleasePool;
}

// Beside the pools, so that the add into the current pool is compiled into it (several for every sprite).
CCObject* CCObject::autorelease()
{
    CCPoolManager::getInstance()->addObject(this);
    return this;
}

} // namespace engine2d

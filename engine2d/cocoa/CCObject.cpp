// Reference counting, autorelease and the copy protocol of the engine's base object.
#include "CCObject.h"

#include <atomic>

#include "CCAutoreleasePool.h"
#include "CCObjectArena.h"
#include "ccMacros.h"

namespace engine2d
{

namespace
{
// Never reset; wraps silently.
unsigned int s_uLastObjectId = 0;
// Set by the script API's registration, which may run on a worker thread while objects die on the main one.
std::atomic<CCObject::DestroyObserver> s_pfnDestroyObserver{nullptr};
std::atomic<CCObject::NativeDestroyObserver> s_pfnNativeDestroyObserver{nullptr};
} // namespace

CCObject* CCCopying::copyWithZone(CCZone* pZone)
{
    (void)pZone;
    return nullptr;
}

void* CCObject::operator new(std::size_t size)
{
    return CCObjectArena::allocateBlock(size);
}

void CCObject::operator delete(void* pObject, std::size_t size)
{
    CCObjectArena::freeBlock(pObject, size);
}

CCObject::CCObject()
    : m_uObjectId(++s_uLastObjectId), m_uRefrence(1), m_bPoolManaged(false), m_uPoolEntries(0)
{
}

CCObject::~CCObject()
{
    if (const DestroyObserver pfnObserver = s_pfnDestroyObserver.load(std::memory_order_relaxed))
        pfnObserver(this);
    // A pool must never release a dead object, whichever pool of the stack holds it.
    if (m_uPoolEntries > 0)
        CCAutoreleasePool::forgetObjectInAllPools(this);
}

void CCObject::setDestroyObserver(DestroyObserver pfnObserver)
{
    s_pfnDestroyObserver.store(pfnObserver, std::memory_order_relaxed);
}

void CCObject::setNativeDestroyObserver(NativeDestroyObserver pfnObserver)
{
    s_pfnNativeDestroyObserver.store(pfnObserver, std::memory_order_relaxed);
}

void CCObject::nativeDestroyed(const void* pAddress)
{
    if (const NativeDestroyObserver pfnObserver = s_pfnNativeDestroyObserver.load(std::memory_order_relaxed))
        pfnObserver(pAddress);
}

void CCObject::release()
{
    if (!CC_CHECK(m_uRefrence > 0))
        return;
    --m_uRefrence;
    if (m_uRefrence == 0)
        delete this;
}

void CCObject::retain()
{
    if (!CC_CHECK(m_uRefrence > 0))
        return;
    ++m_uRefrence;
}

CCObject* CCObject::copy()
{
    return copyWithZone(nullptr);
}

} // namespace engine2d

// Reference counting, autorelease and the copy protocol of the engine's base object.
#include "CCObject.h"

#include "CCAutoreleasePool.h"
#include "CCObjectArena.h"
#include "ccMacros.h"

namespace engine2d
{

namespace
{
// Never reset; wraps silently.
unsigned int s_uLastObjectId = 0;
CCObject::DestroyObserver s_pfnDestroyObserver = nullptr;
CCObject::NativeDestroyObserver s_pfnNativeDestroyObserver = nullptr;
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
    if (s_pfnDestroyObserver)
        s_pfnDestroyObserver(this);
    // A pool must never release a dead object, whichever pool of the stack holds it.
    if (m_uPoolEntries > 0)
        CCAutoreleasePool::forgetObjectInAllPools(this);
}

void CCObject::setDestroyObserver(DestroyObserver pfnObserver)
{
    s_pfnDestroyObserver = pfnObserver;
}

void CCObject::setNativeDestroyObserver(NativeDestroyObserver pfnObserver)
{
    s_pfnNativeDestroyObserver = pfnObserver;
}

void CCObject::nativeDestroyed(const void* pAddress)
{
    if (s_pfnNativeDestroyObserver)
        s_pfnNativeDestroyObserver(pAddress);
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

CCObject* CCObject::autorelease()
{
    CCPoolManager::getInstance()->addObject(this);
    return this;
}

} // namespace engine2d

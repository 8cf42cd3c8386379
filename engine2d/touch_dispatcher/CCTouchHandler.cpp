// Touch handlers: the dispatcher's records of registered delegates.
#include "CCTouchHandler.h"

#include "CCSet.h"
#include "CCTouchDelegateProtocol.h"

namespace engine2d
{

namespace
{

// The two-phase creation the handler factories share.
template <class Handler, class... Args> Handler* autoreleasedHandler(Args... args)
{
    // The new handler starts with one reference, which autorelease passes to the pool: a caller
    // that wants to keep the handler has to retain it.
    Handler* pHandler = new Handler();
    if (pHandler->initWithDelegate(args...))
    {
        pHandler->autorelease();
        return pHandler;
    }
    // The inits here fail only for a null delegate, before any keep, so the deleted handler has no
    // hold to give back.
    delete pHandler;
    return nullptr;
}

} // namespace

CCTouchHandler::~CCTouchHandler()
{
    // Balances the keep made by initWithDelegate or setDelegate.
    if (m_pDelegate)
        m_pDelegate->destroy();
}

CCTouchHandler* CCTouchHandler::handlerWithDelegate(CCTouchDelegate* pDelegate, int nPriority)
{
    return autoreleasedHandler<CCTouchHandler>(pDelegate, nPriority);
}

bool CCTouchHandler::initWithDelegate(CCTouchDelegate* pDelegate, int nPriority)
{
    if (!pDelegate)
        return false;
    pDelegate->keep();
    m_pDelegate = pDelegate;
    m_nPriority = nPriority;
    m_nEnabledSelectors = 0;
    return true;
}

void CCTouchHandler::setDelegate(CCTouchDelegate* pDelegate)
{
    // The new delegate is kept before the old one is given up. If both are the same object and
    // this handler has its last hold, the opposite order could destroy it before it is stored
    // again. Null is accepted here, unlike in initWithDelegate, and leaves the handler without a
    // delegate.
    if (pDelegate)
        pDelegate->keep();
    if (m_pDelegate)
        m_pDelegate->destroy();
    m_pDelegate = pDelegate;
}

CCStandardTouchHandler* CCStandardTouchHandler::handlerWithDelegate(CCTouchDelegate* pDelegate, int nPriority)
{
    return autoreleasedHandler<CCStandardTouchHandler>(pDelegate, nPriority);
}

// The claimed set exists from construction, so every targeted handler can be dispatched to.
CCTargetedTouchHandler::CCTargetedTouchHandler() : m_bSwallowsTouches(false), m_pClaimedTouches(new CCSet())
{
}

CCTargetedTouchHandler::~CCTargetedTouchHandler()
{
    // Gives back the reference that the constructor got from new.
    m_pClaimedTouches->release();
}

CCTargetedTouchHandler* CCTargetedTouchHandler::handlerWithDelegate(CCTouchDelegate* pDelegate, int nPriority,
                                                                    bool bSwallow)
{
    return autoreleasedHandler<CCTargetedTouchHandler>(pDelegate, nPriority, bSwallow);
}

bool CCTargetedTouchHandler::initWithDelegate(CCTouchDelegate* pDelegate, int nPriority, bool bSwallow)
{
    // The base init goes first, so a null delegate fails before the swallow flag is changed.
    if (!CCTouchHandler::initWithDelegate(pDelegate, nPriority))
        return false;
    m_bSwallowsTouches = bSwallow;
    return true;
}

} // namespace engine2d

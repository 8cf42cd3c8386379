// The keypad handler: keeps its delegate while it is registered.
#include "CCKeypadHandler.h"

#include "CCKeypadDelegate.h"

namespace engine2d
{

// Ties a delegate's keypad reference to the handler's life: initWithDelegate takes it with
// KeypadKeep, and the destructor gives it back with KeypadDestroy.
CCKeypadHandler::~CCKeypadHandler()
{
    if (m_pDelegate)
        m_pDelegate->KeypadDestroy();
}

CCKeypadHandler* CCKeypadHandler::handlerWithDelegate(CCKeypadDelegate* pDelegate)
{
    CCKeypadHandler* pHandler = new CCKeypadHandler();
    if (pHandler->initWithDelegate(pDelegate))
    {
        pHandler->autorelease();
        return pHandler;
    }
    delete pHandler;
    return nullptr;
}

bool CCKeypadHandler::initWithDelegate(CCKeypadDelegate* pDelegate)
{
    if (!pDelegate)
        return false;
    m_pDelegate = pDelegate;
    pDelegate->KeypadKeep();
    return true;
}

void CCKeypadHandler::setDelegate(CCKeypadDelegate* pDelegate)
{
    // The new delegate is kept before the old one is dropped, so setting the same delegate again
    // cannot let its last reference go.
    if (pDelegate)
        pDelegate->KeypadKeep();
    if (m_pDelegate)
        m_pDelegate->KeypadDestroy();
    m_pDelegate = pDelegate;
}

} // namespace engine2d

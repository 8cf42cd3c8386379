// The keypad dispatcher's record of one registered delegate.
#ifndef ENGINE2D_CCKEYPADHANDLER_H
#define ENGINE2D_CCKEYPADHANDLER_H

#include "CCObject.h"

namespace engine2d
{

class CCKeypadDelegate;

// Holds its delegate through the delegate's KeypadKeep() and KeypadDestroy(), not through a reference count.
class CCKeypadHandler : public CCObject
{
  public:
    CCKeypadHandler() : m_pDelegate(nullptr) {}
    ~CCKeypadHandler() override;

    // Autoreleased; null for a null delegate.
    static CCKeypadHandler* handlerWithDelegate(CCKeypadDelegate* pDelegate);
    // False for a null delegate.
    virtual bool initWithDelegate(CCKeypadDelegate* pDelegate);

    CCKeypadDelegate* getDelegate() { return m_pDelegate; }
    void setDelegate(CCKeypadDelegate* pDelegate);

  protected:
    CCKeypadDelegate* m_pDelegate;
};

} // namespace engine2d

#endif

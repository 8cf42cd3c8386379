// The touch dispatcher's record of one registered delegate: targeted (with its claimed touches) or standard.
#ifndef ENGINE2D_CCTOUCHHANDLER_H
#define ENGINE2D_CCTOUCHHANDLER_H

#include "CCObject.h"

namespace engine2d
{

class CCSet;
class CCTouchDelegate;

// Which phases a handler takes; stored in every handler but not consulted by the dispatcher.
enum
{
    ccTouchSelectorBeganBit = 1 << 0,
    ccTouchSelectorMovedBit = 1 << 1,
    ccTouchSelectorEndedBit = 1 << 2,
    ccTouchSelectorCancelledBit = 1 << 3,
    ccTouchSelectorAllBits = ccTouchSelectorBeganBit | ccTouchSelectorMovedBit | ccTouchSelectorEndedBit |
                             ccTouchSelectorCancelledBit,
};

// Holds its delegate through the delegate's keep() and destroy(), not through a reference count.
class CCTouchHandler : public CCObject
{
  public:
    CCTouchHandler() : m_pDelegate(nullptr), m_nPriority(0), m_nEnabledSelectors(0) {}
    ~CCTouchHandler() override;

    // Autoreleased; null for a null delegate.
    static CCTouchHandler* handlerWithDelegate(CCTouchDelegate* pDelegate, int nPriority);
    // False for a null delegate.
    virtual bool initWithDelegate(CCTouchDelegate* pDelegate, int nPriority);

    CCTouchDelegate* getDelegate() { return m_pDelegate; }
    void setDelegate(CCTouchDelegate* pDelegate);
    // Lower priorities are served first.
    int getPriority() { return m_nPriority; }
    void setPriority(int nPriority) { m_nPriority = nPriority; }
    int getEnabledSelectors() { return m_nEnabledSelectors; }
    void setEnabledSelectors(int nValue) { m_nEnabledSelectors = nValue; }

  protected:
    CCTouchDelegate* m_pDelegate;
    int m_nPriority;
    int m_nEnabledSelectors;
};

class CCStandardTouchHandler : public CCTouchHandler
{
  public:
    static CCStandardTouchHandler* handlerWithDelegate(CCTouchDelegate* pDelegate, int nPriority);
};

// Remembers the touches whose began phase its delegate claimed, until their ended or cancelled phase.
class CCTargetedTouchHandler : public CCTouchHandler
{
  public:
    CCTargetedTouchHandler();
    ~CCTargetedTouchHandler() override;

    static CCTargetedTouchHandler* handlerWithDelegate(CCTouchDelegate* pDelegate, int nPriority,
                                                       bool bSwallow);
    using CCTouchHandler::initWithDelegate;
    bool initWithDelegate(CCTouchDelegate* pDelegate, int nPriority, bool bSwallow);

    bool isSwallowsTouches() { return m_bSwallowsTouches; }
    void setSwallowsTouches(bool bSwallowsTouches) { m_bSwallowsTouches = bSwallowsTouches; }
    CCSet* getClaimedTouches() { return m_pClaimedTouches; }

  protected:
    bool m_bSwallowsTouches;
    CCSet* m_pClaimedTouches;
};

} // namespace engine2d

#endif

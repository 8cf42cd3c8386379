// The touch dispatcher: hands each phase of the view's touches to targeted and standard delegates by
// priority.
#ifndef ENGINE2D_CCTOUCHDISPATCHER_H
#define ENGINE2D_CCTOUCHDISPATCHER_H

#include <deque>
#include <vector>

#include "CCMutableArray.h"
#include "CCObject.h"
#include "CCTouchDelegateProtocol.h"

namespace engine2d
{

class CCEvent;
class CCSet;
class CCTouchHandler;

// What the OpenGL view's facade calls, one call per phase, with a null event.
class EGLTouchDelegate
{
  public:
    virtual void touchesBegan(CCSet* pTouches, CCEvent* pEvent) = 0;
    virtual void touchesMoved(CCSet* pTouches, CCEvent* pEvent) = 0;
    virtual void touchesEnded(CCSet* pTouches, CCEvent* pEvent) = 0;
    virtual void touchesCancelled(CCSet* pTouches, CCEvent* pEvent) = 0;
    virtual ~EGLTouchDelegate() {}
};

// The phase a dispatch runs: 0 began, 1 moved, 2 ended, 3 cancelled.
struct ccTouchHandlerHelperData
{
    int m_type;
};

// Targeted handlers take one touch at a time and may claim it at its beginning (and swallow it, so that
// later handlers never see it); standard handlers then take the remaining set. Changes requested while a
// dispatch runs are applied after it, in the order they were requested.
class CCTouchDispatcher : public CCObject, public EGLTouchDelegate
{
  public:
    // Created on the first call; lives until the program ends.
    static CCTouchDispatcher* sharedDispatcher();

    // A dispatcher without handler lists until init (scripts may make their own).
    CCTouchDispatcher();
    ~CCTouchDispatcher() override;

    bool init();

    bool isDispatchEvents() { return m_bDispatchEvents; }
    void setDispatchEvents(bool bDispatchEvents) { m_bDispatchEvents = bDispatchEvents; }

    // A delegate is registered at most once in each of the two lists; null is ignored.
    void addStandardDelegate(CCTouchDelegate* pDelegate, int nPriority);
    void addTargetedDelegate(CCTouchDelegate* pDelegate, int nPriority, bool bSwallowsTouches);
    void removeDelegate(CCTouchDelegate* pDelegate);
    void removeAllDelegates();
    // Priorities cannot be changed: this does nothing.
    void setPriority(int nPriority, CCTouchDelegate* pDelegate);

    // Removes the delegate's handler from the standard list, then from the targeted one, at once.
    void forceRemoveDelegate(CCTouchDelegate* pDelegate);
    void forceRemoveAllDelegates();

    // Dispatches one phase (index 0-3; any other changes nothing).
    void touches(CCSet* pTouches, CCEvent* pEvent, unsigned int uIndex);

    void touchesBegan(CCSet* pTouches, CCEvent* pEvent) override;
    void touchesMoved(CCSet* pTouches, CCEvent* pEvent) override;
    void touchesEnded(CCSet* pTouches, CCEvent* pEvent) override;
    void touchesCancelled(CCSet* pTouches, CCEvent* pEvent) override;

  private:
    typedef CCMutableArray<CCTouchHandler*> HandlerArray;

    // A change requested during a dispatch.
    struct PendingChange
    {
        enum Kind
        {
            Add,
            Remove,
            RemoveAll
        } kind;
        CCTouchHandler* pHandler;   // Add: retained until applied
        HandlerArray* pArray;       // Add: the list it joins
        CCTouchDelegate* pDelegate; // Remove
    };

    // Touches of a phase raised during a dispatch, delivered when it ends.
    struct QueuedTouches
    {
        CCSet* pTouches; // an own copy
        CCEvent* pEvent;
        unsigned int uIndex;
    };

    void dispatch(CCSet* pTouches, CCEvent* pEvent, unsigned int uIndex);
    // Takes over the caller's reference to the new handler.
    void addHandler(CCTouchHandler* pHandler, HandlerArray* pArray);
    void forceAddHandler(CCTouchHandler* pHandler, HandlerArray* pArray);
    void applyPendingChanges();
    void dispatchTargeted(const std::vector<CCTouchHandler*>& handlers, CCSet* pTouches, CCSet* pUnclaimed,
                          CCEvent* pEvent, int nPhase);
    void dispatchStandard(const std::vector<CCTouchHandler*>& handlers, CCSet* pTouches, CCEvent* pEvent,
                          int nPhase);

    HandlerArray* m_pTargetedHandlers;
    HandlerArray* m_pStandardHandlers;
    bool m_bLocked;
    std::vector<PendingChange> m_pendingChanges;
    std::deque<QueuedTouches> m_queuedTouches;
    bool m_bDispatchEvents;
    ccTouchHandlerHelperData m_sHandlerHelperData[ccTouchMax];
};

} // namespace engine2d

#endif

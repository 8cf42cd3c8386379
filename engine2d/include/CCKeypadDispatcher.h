// The keypad dispatcher: delivers the back and menu events to every registered keypad delegate.
#ifndef ENGINE2D_CCKEYPADDISPATCHER_H
#define ENGINE2D_CCKEYPADDISPATCHER_H

#include <deque>
#include <vector>

#include "CCKeypadDelegate.h"
#include "CCMutableArray.h"
#include "CCObject.h"

namespace engine2d
{

class CCKeypadHandler;

// Delegates are served in registration order. Changes requested while an event is delivered are applied
// after it, in the order they were requested.
class CCKeypadDispatcher : public CCObject
{
  public:
    CCKeypadDispatcher();
    ~CCKeypadDispatcher() override;

    static CCKeypadDispatcher* sharedDispatcher();
    // Releases the singleton; the next sharedDispatcher() makes a new one.
    static void purgeSharedDispatcher();

    // Null is ignored. A delegate may be registered more than once; it is then told once per registration.
    void addDelegate(CCKeypadDelegate* pDelegate);
    // Removes one registration of the delegate; null is ignored.
    void removeDelegate(CCKeypadDelegate* pDelegate);
    // The same without the null test; during a dispatch these wait for its end too.
    void forceAddDelegate(CCKeypadDelegate* pDelegate);
    void forceRemoveDelegate(CCKeypadDelegate* pDelegate);

    // kTypeBackClicked goes to the director's script back handler first, which may consume it. A message
    // raised during a dispatch is delivered when that dispatch ends, in the order raised. Always true.
    bool dispatchKeypadMSG(int nMsgType);

  private:
    // A change requested during a dispatch.
    struct PendingChange
    {
        CCKeypadHandler* pHandler;   // an addition: made at once, so its delegate is kept until applied
        CCKeypadDelegate* pDelegate; // a removal
    };

    void removeHandlerOf(CCKeypadDelegate* pDelegate);
    void tellDelegates(const std::vector<CCKeypadHandler*>& handlers, int nMsgType);
    void applyPendingChanges();
    void deliver(int nMsgType);

    CCMutableArray<CCKeypadHandler*>* m_pDelegates;
    bool m_bLocked;
    std::vector<PendingChange> m_pendingChanges;
    std::deque<int> m_queuedMessages;
};

} // namespace engine2d

#endif

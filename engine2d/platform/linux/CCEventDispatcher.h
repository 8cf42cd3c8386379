// The event dispatcher: queues the window's keyboard, mouse and trackpad input and hands it to delegates
// by priority, once per frame.
#ifndef ENGINE2D_PLATFORM_CCEVENTDISPATCHER_H
#define ENGINE2D_PLATFORM_CCEVENTDISPATCHER_H

#include <list>
#include <mutex>

#include "InputEvent.h"

namespace engine2d
{

class CCObject;

// A delegate's methods return true to keep the event from the delegates after it; a method it does not
// override takes no part. A delegate that is an engine object is retained while it is registered.
class CCKeyboardEventDelegate
{
  public:
    virtual ~CCKeyboardEventDelegate() {}
    virtual bool ccKeyUp(const platform::InputEvent&) { return false; }
    virtual bool ccKeyDown(const platform::InputEvent&) { return false; }
    virtual bool ccFlagsChanged(const platform::InputEvent&) { return false; }
};

class CCMouseEventDelegate
{
  public:
    virtual ~CCMouseEventDelegate() {}
    virtual bool ccMouseDown(const platform::InputEvent&) { return false; }
    virtual bool ccMouseMoved(const platform::InputEvent&) { return false; }
    virtual bool ccMouseDragged(const platform::InputEvent&) { return false; }
    virtual bool ccMouseUp(const platform::InputEvent&) { return false; }
    virtual bool ccRightMouseDown(const platform::InputEvent&) { return false; }
    virtual bool ccRightMouseDragged(const platform::InputEvent&) { return false; }
    virtual bool ccRightMouseUp(const platform::InputEvent&) { return false; }
    virtual bool ccOtherMouseDown(const platform::InputEvent&) { return false; }
    virtual bool ccOtherMouseDragged(const platform::InputEvent&) { return false; }
    virtual bool ccOtherMouseUp(const platform::InputEvent&) { return false; }
    virtual bool ccScrollWheel(const platform::InputEvent&) { return false; }
    virtual bool ccMouseEntered(const platform::InputEvent&) { return false; }
    virtual bool ccMouseExited(const platform::InputEvent&) { return false; }
};

class CCTouchEventDelegate
{
  public:
    virtual ~CCTouchEventDelegate() {}
    virtual bool ccTouchesBeganWithEvent(const platform::InputEvent&) { return false; }
    virtual bool ccTouchesMovedWithEvent(const platform::InputEvent&) { return false; }
    virtual bool ccTouchesEndedWithEvent(const platform::InputEvent&) { return false; }
    virtual bool ccTouchesCancelledWithEvent(const platform::InputEvent&) { return false; }
};

// Lower priorities are served first; among equal priorities, the earlier registration. Everything runs on
// the main thread; the queue alone is locked (recursively, so a delegate may queue while it is handed out).
class CCEventDispatcher
{
  public:
    // Room in the queue for one frame's events.
    static constexpr int QUEUE_EVENT_MAX = 128;

    static CCEventDispatcher* sharedDispatcher();

    // While off, events reach no delegate (queued ones are still taken out of the queue).
    bool getDispatchEvents() { return m_bDispatchEvents; }
    void setDispatchEvents(bool bDispatchEvents) { m_bDispatchEvents = bDispatchEvents; }

    void addKeyboardDelegate(CCKeyboardEventDelegate* pDelegate, int nPriority);
    void addMouseDelegate(CCMouseEventDelegate* pDelegate, int nPriority);
    void addTouchDelegate(CCTouchEventDelegate* pDelegate, int nPriority);
    // The first registration of the delegate.
    void removeKeyboardDelegate(CCKeyboardEventDelegate* pDelegate);
    void removeMouseDelegate(CCMouseEventDelegate* pDelegate);
    void removeTouchDelegate(CCTouchEventDelegate* pDelegate);
    void removeAllKeyboardDelegates();
    void removeAllMouseDelegates();
    void removeAllTouchDelegates();

    // Copies the event to the end of the queue; a full queue drops it with a log line.
    void queueEvent(const platform::InputEvent& event);
    // Hands out the queued events in order, those queued meanwhile included, and empties the queue.
    void dispatchQueuedEvents();
    int queuedEventCount();

    // Delivers one event to the delegates of its kind now.
    void dispatchEvent(const platform::InputEvent& event);

    CCEventDispatcher(const CCEventDispatcher&) = delete;
    CCEventDispatcher& operator=(const CCEventDispatcher&) = delete;

  private:
    template <class Delegate> struct Entry
    {
        Delegate* pDelegate;
        CCObject* pObject; // the delegate as an engine object, retained; null for another kind of object
        int nPriority;
    };
    template <class Delegate> using DelegateList = std::list<Entry<Delegate>>;

    CCEventDispatcher();

    template <class Delegate>
    static void addDelegate(DelegateList<Delegate>& list, Delegate* pDelegate, int nPriority);
    template <class Delegate> static void removeDelegate(DelegateList<Delegate>& list, Delegate* pDelegate);
    template <class Delegate> static void removeAllDelegates(DelegateList<Delegate>& list);
    template <class Delegate>
    void deliver(DelegateList<Delegate>& list, bool (Delegate::*method)(const platform::InputEvent&),
                 const platform::InputEvent& event);

    bool m_bDispatchEvents;
    DelegateList<CCKeyboardEventDelegate> m_keyboardDelegates;
    DelegateList<CCMouseEventDelegate> m_mouseDelegates;
    DelegateList<CCTouchEventDelegate> m_touchDelegates;

    std::recursive_mutex m_queueLock;
    platform::InputEvent m_queue[QUEUE_EVENT_MAX];
    int m_nQueuedEvents;
};

} // namespace engine2d

#endif

// The event dispatcher's delegate lists and its queue.
#include "CCEventDispatcher.h"

#include <vector>

#include "CCCommon.h"
#include "CCObject.h"

namespace engine2d
{

using platform::InputEvent;
using platform::InputKind;

namespace
{

// Carries input events to the delegates registered for them, either at once or through a
// fixed-size queue emptied later. The route tables pair each event kind with a delegate method,
// and the table that holds the kind also decides which of the three delegate lists is walked. The
// lists are kept sorted by priority and hold a reference on each delegate that is a CCObject. Only
// the queue is locked; the lists must stay on one thread.
template <class Delegate> struct Route
{
    InputKind kind;
    bool (Delegate::*method)(const InputEvent&);
};

const Route<CCKeyboardEventDelegate> kKeyboardRoutes[] = {
    {InputKind::KeyUp, &CCKeyboardEventDelegate::ccKeyUp},
    {InputKind::KeyDown, &CCKeyboardEventDelegate::ccKeyDown},
    {InputKind::FlagsChanged, &CCKeyboardEventDelegate::ccFlagsChanged},
};

const Route<CCMouseEventDelegate> kMouseRoutes[] = {
    {InputKind::MouseDown, &CCMouseEventDelegate::ccMouseDown},
    {InputKind::MouseMoved, &CCMouseEventDelegate::ccMouseMoved},
    {InputKind::MouseDragged, &CCMouseEventDelegate::ccMouseDragged},
    {InputKind::MouseUp, &CCMouseEventDelegate::ccMouseUp},
    {InputKind::RightMouseDown, &CCMouseEventDelegate::ccRightMouseDown},
    {InputKind::RightMouseDragged, &CCMouseEventDelegate::ccRightMouseDragged},
    {InputKind::RightMouseUp, &CCMouseEventDelegate::ccRightMouseUp},
    {InputKind::OtherMouseDown, &CCMouseEventDelegate::ccOtherMouseDown},
    {InputKind::OtherMouseDragged, &CCMouseEventDelegate::ccOtherMouseDragged},
    {InputKind::OtherMouseUp, &CCMouseEventDelegate::ccOtherMouseUp},
    {InputKind::ScrollWheel, &CCMouseEventDelegate::ccScrollWheel},
    {InputKind::MouseEntered, &CCMouseEventDelegate::ccMouseEntered},
    {InputKind::MouseExited, &CCMouseEventDelegate::ccMouseExited},
};

// SDL reports no cancelled touches, so nothing routes to ccTouchesCancelledWithEvent.
const Route<CCTouchEventDelegate> kTouchRoutes[] = {
    {InputKind::TouchesBegan, &CCTouchEventDelegate::ccTouchesBeganWithEvent},
    {InputKind::TouchesMoved, &CCTouchEventDelegate::ccTouchesMovedWithEvent},
    {InputKind::TouchesEnded, &CCTouchEventDelegate::ccTouchesEndedWithEvent},
};

// Returns the delegate method for the kind, or null if the table has no such row, which lets
// dispatchEvent go on to the next table. N is deduced from the array, so a new row needs no change
// here.
template <class Delegate, size_t N>
bool (Delegate::*methodFor(const Route<Delegate> (&routes)[N], InputKind kind))(const InputEvent&)
{
    for (const Route<Delegate>& route : routes)
    {
        if (route.kind == kind)
            return route.method;
    }
    return nullptr;
}

} // namespace

CCEventDispatcher* CCEventDispatcher::sharedDispatcher()
{
    static CCEventDispatcher s_dispatcher;
    return &s_dispatcher;
}

CCEventDispatcher::CCEventDispatcher() : m_bDispatchEvents(true), m_queue(), m_nQueuedEvents(0) {}

template <class Delegate>
void CCEventDispatcher::addDelegate(DelegateList<Delegate>& list, Delegate* pDelegate, int nPriority)
{
    if (!pDelegate)
        return;
    // A cross-cast: it finds the CCObject part of a delegate that inherits from both classes and
    // gives null for the rest. A delegate without that part is not retained, so its owner must
    // remove it before destroying it.
    CCObject* pObject = dynamic_cast<CCObject*>(pDelegate);
    if (pObject)
        pObject->retain();
    // Stops at the first entry with a larger number: adding priority 0 to 0, 0, 5 puts the new
    // entry third. Duplicates are not looked for, so a delegate added twice is called twice and
    // needs two removals.
    auto later = list.begin();
    while (later != list.end() && later->nPriority <= nPriority)
        ++later;
    list.insert(later, Entry<Delegate>{pDelegate, pObject, nPriority});
}

template <class Delegate>
void CCEventDispatcher::removeDelegate(DelegateList<Delegate>& list, Delegate* pDelegate)
{
    for (auto entry = list.begin(); entry != list.end(); ++entry)
    {
        if (entry->pDelegate == pDelegate)
        {
            // Copied out because erase destroys the entry. The release comes last, since it may
            // destroy the delegate, whose destructor may call back into this list.
            CCObject* pObject = entry->pObject;
            list.erase(entry);
            if (pObject)
                pObject->release();
            // The iterator is no longer valid after the erase, so the loop must not go on.
            return;
        }
    }
}

template <class Delegate> void CCEventDispatcher::removeAllDelegates(DelegateList<Delegate>& list)
{
    DelegateList<Delegate> removed;
    // The member list is emptied before anything is released, so a destructor that registers or
    // removes delegates works on a consistent list, and what it registers is kept.
    removed.swap(list);
    for (const Entry<Delegate>& entry : removed)
    {
        if (entry.pObject)
            entry.pObject->release();
    }
}

void CCEventDispatcher::addKeyboardDelegate(CCKeyboardEventDelegate* pDelegate, int nPriority)
{
    addDelegate(m_keyboardDelegates, pDelegate, nPriority);
}

void CCEventDispatcher::addMouseDelegate(CCMouseEventDelegate* pDelegate, int nPriority)
{
    addDelegate(m_mouseDelegates, pDelegate, nPriority);
}

void CCEventDispatcher::addTouchDelegate(CCTouchEventDelegate* pDelegate, int nPriority)
{
    addDelegate(m_touchDelegates, pDelegate, nPriority);
}

void CCEventDispatcher::removeKeyboardDelegate(CCKeyboardEventDelegate* pDelegate)
{
    removeDelegate(m_keyboardDelegates, pDelegate);
}

void CCEventDispatcher::removeMouseDelegate(CCMouseEventDelegate* pDelegate)
{
    removeDelegate(m_mouseDelegates, pDelegate);
}

void CCEventDispatcher::removeTouchDelegate(CCTouchEventDelegate* pDelegate)
{
    removeDelegate(m_touchDelegates, pDelegate);
}

void CCEventDispatcher::removeAllKeyboardDelegates()
{
    removeAllDelegates(m_keyboardDelegates);
}

void CCEventDispatcher::removeAllMouseDelegates()
{
    removeAllDelegates(m_mouseDelegates);
}

void CCEventDispatcher::removeAllTouchDelegates()
{
    removeAllDelegates(m_touchDelegates);
}

// The walk goes over the entries as they were when it began, each kept alive for the walk, so a delegate
// may register or remove delegates from inside its method.
template <class Delegate>
void CCEventDispatcher::deliver(DelegateList<Delegate>& list, bool (Delegate::*method)(const InputEvent&),
                                const InputEvent& event)
{
    std::vector<Entry<Delegate>> entries(list.begin(), list.end());
    // Copying an entry copies only its pointers, so the references are taken by hand. The last
    // loop gives every one back, whether or not a delegate stopped the event.
    for (const Entry<Delegate>& entry : entries)
    {
        if (entry.pObject)
            entry.pObject->retain();
    }
    for (const Entry<Delegate>& entry : entries)
    {
        // True ends the walk. A delegate removed by an earlier one during this walk still gets the
        // event, because the copy is what is walked.
        if ((entry.pDelegate->*method)(event))
            break;
    }
    for (const Entry<Delegate>& entry : entries)
    {
        if (entry.pObject)
            entry.pObject->release();
    }
}

void CCEventDispatcher::dispatchEvent(const InputEvent& event)
{
    if (!m_bDispatchEvents)
        return;
    // A kind is listed in one table at most, so the order of the tests does not matter. A kind
    // found in none, such as Quit, reaches no delegate.
    if (auto method = methodFor(kKeyboardRoutes, event.kind))
        deliver(m_keyboardDelegates, method, event);
    else if (auto method = methodFor(kMouseRoutes, event.kind))
        deliver(m_mouseDelegates, method, event);
    else if (auto method = methodFor(kTouchRoutes, event.kind))
        deliver(m_touchDelegates, method, event);
}

void CCEventDispatcher::queueEvent(const InputEvent& event)
{
    std::lock_guard<std::recursive_mutex> lock(m_queueLock);
    // The oldest events win: with 128 waiting, the next one is dropped and the queue stays as it
    // is.
    if (m_nQueuedEvents >= QUEUE_EVENT_MAX)
    {
        CCLogMessage("CCEventDispatcher: recompile. Increment QUEUE_EVENT_MAX value");
        return;
    }
    m_queue[m_nQueuedEvents++] = event;
}

void CCEventDispatcher::dispatchQueuedEvents()
{
    // Held while the delegates run, so another thread that queues an event waits until the whole
    // queue has been handed out.
    std::lock_guard<std::recursive_mutex> lock(m_queueLock);
    // The count is read again each round, which is how events queued by a delegate are still
    // reached. Slots are not reused until the reset below, so 100 waiting events leave room for 28
    // more during the pass.
    for (int i = 0; i < m_nQueuedEvents; ++i)
    {
        // The delegates get a reference to this copy, not to a queue slot that could be written
        // again.
        InputEvent event = m_queue[i];
        dispatchEvent(event);
    }
    m_nQueuedEvents = 0;
}

int CCEventDispatcher::queuedEventCount()
{
    std::lock_guard<std::recursive_mutex> lock(m_queueLock);
    // Asked from inside a delegate during the hand-out, this still counts the events already
    // delivered, as the count is reset only at the end.
    return m_nQueuedEvents;
}

} // namespace engine2d

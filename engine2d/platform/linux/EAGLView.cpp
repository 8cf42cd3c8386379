// The OpenGL view over the SDL window.
#include "EAGLView.h"

#include "AlertHooks.h"
#include "CCEGLView.h"
#include "CCEventDispatcher.h"
#include "CCIMEDispatcher.h"
#include "CCSet.h"
#include "CCTouch.h"
#include "EditingInput.h"
#include "HelperProcess.h"
#include "InputEvent.h"
#include "SdlWindow.h"

#include <SDL.h>

#include <cstring>

namespace engine2d
{

namespace
{

// Joins the SDL window to the engine: it passes on the window's size, context and buffer swap, and
// turns input records into touches, text edits and queued events. handleEvent offers a record to
// the alert hook, then to the input filter, and then sorts it by kind. The mouse acts as a single
// touch, made on press, moved by drags and given up on release, and sent through the shared
// CCEGLView. The window can go before the view does, so the methods that use it check for it
// first.
EAGLView* s_pSharedView = nullptr;

// The touches of one phase go to the facade in a set of their own.
void sendTouch(CCTouch* pTouch, void (CCEGLView::*phase)(CCSet*))
{
    CCSet* pSet = new CCSet();
    pSet->addObject(pTouch);
    (CCEGLView::sharedView()->*phase)(pSet);
    // Drops the reference made above; a receiver that wants the set after the call has to retain
    // it.
    pSet->release();
}

} // namespace

std::unique_ptr<EAGLView> EAGLView::viewWithSettings(const platform::WindowSettings& settings)
{
    std::unique_ptr<platform::SdlWindow> window = platform::SdlWindow::open(settings);
    if (!window)
        return nullptr;
    return std::unique_ptr<EAGLView>(new EAGLView(std::move(window)));
}

EAGLView::EAGLView(std::unique_ptr<platform::SdlWindow> window)
    : m_window(std::move(window)), m_pEventDelegate(nullptr), m_pfnInputFilter(nullptr),
      m_pInputFilterArgument(nullptr), m_uIndexBitsUsed(0), m_pTouches()
{
    // The view made last is the shared one.
    s_pSharedView = this;
}

EAGLView::~EAGLView()
{
    removeFromWindow();
    // A slot is still filled here when a press never got its release.
    for (CCTouch*& pTouch : m_pTouches)
    {
        if (pTouch)
            pTouch->release();
        pTouch = nullptr;
    }
    // A view made later may have taken the place, and then keeps it.
    if (s_pSharedView == this)
        s_pSharedView = nullptr;
}

EAGLView* EAGLView::sharedEGLView()
{
    return s_pSharedView;
}

int EAGLView::getWidth()
{
    return m_window ? m_window->width() : 0;
}

int EAGLView::getHeight()
{
    return m_window ? m_window->height() : 0;
}

void EAGLView::makeContextCurrent()
{
    if (m_window)
        m_window->makeCurrent();
}

void EAGLView::flushBuffer()
{
    if (m_window)
        m_window->swapBuffers();
}

void EAGLView::reshape()
{
    if (!m_window)
        return;
    // The context comes first, so that GL calls made in answer to the new size reach this window.
    makeContextCurrent();
    CCEGLView::sharedView()->windowResized(
        CCSize(static_cast<float>(getWidth()), static_cast<float>(getHeight())));
}

// Claims the lowest free slot: with bits 0101 set it answers 1 and leaves 0111. The slot stays
// taken until removeUsedIndexBit; -1 means all are in use.
int EAGLView::getUnUsedIndex()
{
    for (int i = 0; i < kMaxTouches; ++i)
    {
        if (!(m_uIndexBitsUsed & (1u << i)))
        {
            m_uIndexBitsUsed |= 1u << i;
            return i;
        }
    }
    return -1;
}

void EAGLView::removeUsedIndexBit(int nIndex)
{
    // The range check also keeps out the -1 of getUnUsedIndex, as a shift by a negative count is
    // undefined.
    if (nIndex >= 0 && nIndex < kMaxTouches)
        m_uIndexBitsUsed &= ~(1u << nIndex);
}

// The argument is handed back to the filter with each record, so what it points to must last as
// long as the filter is set. A null filter turns filtering off.
void EAGLView::setInputFilter(InputFilter pfnFilter, void* pArgument)
{
    m_pfnInputFilter = pfnFilter;
    m_pInputFilterArgument = pArgument;
}

void EAGLView::handleEvent(const platform::InputEvent& event)
{
    const platform::AlertHooks& alert = platform::alertHooks();
    // A hook or filter that answers true consumes the record, whatever its kind: a resize taken
    // here never reaches reshape.
    if (alert.handleInput && alert.handleInput(event))
        return;
    if (m_pfnInputFilter && m_pfnInputFilter(event, m_pInputFilterArgument))
        return;
    switch (event.kind)
    {
    case platform::InputKind::MouseDown:
        mouseDown(event);
        break;
    case platform::InputKind::MouseDragged:
        mouseDragged(event);
        break;
    case platform::InputKind::MouseUp:
        mouseUp(event);
        break;
    case platform::InputKind::WindowResized:
        reshape();
        break;
    case platform::InputKind::TextInput:
        textInput(event);
        break;
    case platform::InputKind::KeyDown:
        // A key press goes both ways: it edits the attached text field and is still queued for the
        // delegate.
        editingKey(event);
        if (m_pEventDelegate)
            m_pEventDelegate->queueEvent(event);
        break;
    case platform::InputKind::None:
    case platform::InputKind::Quit:
        break;
    default:
        if (m_pEventDelegate)
            m_pEventDelegate->queueEvent(event);
        break;
    }
}

bool EAGLView::becomeFirstResponder()
{
    SDL_StartTextInput();
    return true;
}

bool EAGLView::resignFirstResponder()
{
    SDL_StopTextInput();
    return true;
}

void EAGLView::textInput(const platform::InputEvent& event)
{
    // The length is in bytes and bounded by the array, so text that fills it without a terminator
    // is not read past its end.
    const size_t length = strnlen(event.text, sizeof(event.text));
    CCIMEDispatcher::sharedDispatcher()->dispatchInsertText(event.text, static_cast<int>(length));
}

// Backspace deletes and return ends the input, as the input method's own keys would; a paste into the
// one-line field is the clipboard's first line (its line break would end the input).
void EAGLView::editingKey(const platform::InputEvent& event)
{
    CCIMEDispatcher* dispatcher = CCIMEDispatcher::sharedDispatcher();
    if (!dispatcher->hasAttachedDelegate())
        return;
    switch (platform::editingKeyOf(event))
    {
    case platform::EditingKey::Backspace:
        dispatcher->dispatchDeleteBackward();
        break;
    case platform::EditingKey::Return:
        dispatcher->dispatchInsertText("\n", 1);
        break;
    case platform::EditingKey::Paste:
    {
        // An empty or unreadable clipboard gives an empty line, which is dispatched with length 0.
        const std::string line = platform::clipboardLine();
        dispatcher->dispatchInsertText(line.c_str(), static_cast<int>(line.size()));
        break;
    }
    // Copy, the arrows and the other editing keys do nothing here; they reach the delegate through
    // handleEvent's queue.
    default:
        break;
    }
}

// Null while no press is open, which makes mouseDragged and mouseUp ignore strays.
CCTouch* EAGLView::mouseTouch()
{
    auto entry = m_touchesIntergerDict.find(kMouseKey);
    return entry == m_touchesIntergerDict.end() ? nullptr : m_pTouches[entry->second];
}

// SDL's window coordinates already have their origin at the top left, as touches do: y is not flipped
// here but once, by the director's convertToGL.
void EAGLView::mouseDown(const platform::InputEvent& event)
{
    auto entry = m_touchesIntergerDict.find(kMouseKey);
    int nIndex;
    if (entry != m_touchesIntergerDict.end())
    {
        // A press without a release: the same touch begins again.
        nIndex = entry->second;
    }
    else
    {
        nIndex = getUnUsedIndex();
        // With no free slot the press is dropped, and its drags and release with it, since
        // mouseTouch then finds no entry.
        if (nIndex < 0)
            return;
        // The slot owns this reference until mouseUp or the destructor releases it.
        m_pTouches[nIndex] = new CCTouch();
        m_touchesIntergerDict[kMouseKey] = nIndex;
    }
    CCTouch* pTouch = m_pTouches[nIndex];
    pTouch->SetTouchInfo(0, event.x, event.y);
    sendTouch(pTouch, &CCEGLView::touchesBegan);
}

void EAGLView::mouseDragged(const platform::InputEvent& event)
{
    CCTouch* pTouch = mouseTouch();
    if (!pTouch)
        return;
    pTouch->SetTouchInfo(0, event.x, event.y);
    sendTouch(pTouch, &CCEGLView::touchesMoved);
}

void EAGLView::mouseUp(const platform::InputEvent& event)
{
    CCTouch* pTouch = mouseTouch();
    if (!pTouch)
        return;
    pTouch->SetTouchInfo(0, event.x, event.y);
    // The index is read before the erase, because a lookup with [] afterwards would insert a new
    // entry with index 0.
    int nIndex = m_touchesIntergerDict[kMouseKey];
    m_touchesIntergerDict.erase(kMouseKey);
    // Slot, map entry and bit are cleared before the touch is sent, so code run by touchesEnded
    // already finds the mouse without a touch. The local pointer carries the slot's reference
    // until the release below.
    m_pTouches[nIndex] = nullptr;
    removeUsedIndexBit(nIndex);
    sendTouch(pTouch, &CCEGLView::touchesEnded);
    pTouch->release();
}

unsigned long EAGLView::x11Window() const
{
    return m_window ? m_window->x11Window() : 0;
}

// The helpers' windows are children of the game window: they go first, or the helpers complain at exit.
void EAGLView::removeFromWindow()
{
    // A second call, such as the destructor's after an earlier removal, finds no window and stops
    // no helpers.
    if (m_window)
        platform::HelperProcess::stopAll();
    m_window.reset();
}

} // namespace engine2d

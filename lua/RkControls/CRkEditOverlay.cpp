/*
 * Owns the text entry windows and routes input and drawing to them. Adding a window hooks the
 * overlay into the view's input filter and the director's after-draw callback; from there input
 * arrives in handleInput and frames in draw. Both start by giving up the focus if an engine text
 * field has attached. The focus is held as a tag and resolved to a window when needed, and the
 * order of m_entries decides both which window is drawn on top and which one gets a press.
 */
#include "CRkEditOverlay.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "CCDirector.h"
#include "CCIMEDispatcher.h"
#include "EAGLView.h"
#include "EditingInput.h"

namespace RkCxControl
{

using engine2d::EAGLView;
using namespace engine2d::platform;

namespace
{

// A plain function, so its address also tells attachToView whether the filter is already
// installed.
bool filterViewInput(const InputEvent& event, void* pOverlay)
{
    return static_cast<CRkEditOverlay*>(pOverlay)->handleInput(event);
}

bool contains(const engine2d::CCRect& rect, float x, float y)
{
    // The right and bottom edges are outside: at x 10 and width 100, a press at 110 misses, so two
    // windows side by side never both claim it.
    return x >= rect.origin.x && x < rect.origin.x + rect.size.width && y >= rect.origin.y &&
           y < rect.origin.y + rect.size.height;
}

} // namespace

CRkEditOverlay& CRkEditOverlay::shared()
{
    static CRkEditOverlay s_overlay;
    return s_overlay;
}

// The director keeps one entry per callback, so attaching again changes nothing.
void CRkEditOverlay::attachToView()
{
    EAGLView* pView = EAGLView::sharedEGLView();
    // Runs on each add, so if there was no view yet for one window, a later add installs the
    // filter.
    if (pView && pView->inputFilter() != filterViewInput)
        pView->setInputFilter(filterViewInput, this);
    engine2d::CCDirector::sharedDirector()->addAfterDrawCallback(drawAfterScene, this);
}

void CRkEditOverlay::add(std::unique_ptr<CRkEditWindow> window)
{
    if (!window)
        return;
    m_entries.push_back(Entry{std::move(window), std::make_unique<CRkEditPainter>()});
    attachToView();
}

CRkEditWindow* CRkEditOverlay::find(long tag) const
{
    for (const Entry& entry : m_entries)
        if (entry.window->tag() == tag)
            return entry.window.get();
    return nullptr;
}

void CRkEditOverlay::remove(long tag)
{
    // The focus must end before the erase, because endFocus still calls endEditing on the window.
    if (tag == m_nFocused)
        endFocus();
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [tag](const Entry& entry) { return entry.window->tag() == tag; }),
                    m_entries.end());
}

CRkEditWindow* CRkEditOverlay::focusedWindow() const
{
    return m_nFocused == -1 ? nullptr : find(m_nFocused);
}

// The keys go to one taker: an attached engine text field gives them up first, or the window gets none.
void CRkEditOverlay::focus(long tag)
{
    // A press in the window that already has the focus must not end and restart its editing.
    if (tag == m_nFocused)
        return;
    // The old window loses the focus first, so if the engine field then refuses to detach, no
    // window has it.
    endFocus();
    if (!engine2d::CCIMEDispatcher::sharedDispatcher()->detachAttachedDelegate())
        return;
    m_nFocused = tag;
    if (EAGLView* pView = EAGLView::sharedEGLView())
        pView->becomeFirstResponder();
}

// Typed text stays on while an engine text field is attached to the input method.
void CRkEditOverlay::endFocus()
{
    // Looked up before the tag is cleared, since focusedWindow reads m_nFocused.
    CRkEditWindow* pWindow = focusedWindow();
    m_nFocused = -1;
    if (!pWindow)
        return;
    pWindow->endEditing();
    EAGLView* pView = EAGLView::sharedEGLView();
    if (pView && !engine2d::CCIMEDispatcher::sharedDispatcher()->hasAttachedDelegate())
        pView->resignFirstResponder();
}

void CRkEditOverlay::yieldToAttachedField()
{
    if (m_nFocused != -1 && engine2d::CCIMEDispatcher::sharedDispatcher()->hasAttachedDelegate())
        endFocus();
}

bool CRkEditOverlay::handlePress(float x, float y)
{
    // Newest first, the reverse of the drawing order, so the window on top wins where two overlap.
    // Hidden or disabled windows are passed over and the press can reach one beneath.
    for (auto entry = m_entries.rbegin(); entry != m_entries.rend(); ++entry)
    {
        const CRkEditWindow& window = *entry->window;
        if (!window.isHidden() && window.isEnabled() && contains(window.frame(), x, y))
        {
            focus(window.tag());
            // Set even if focus was refused: the press still belongs to the window, and so do its
            // drag and release.
            m_bPressUsed = true;
            return true;
        }
    }
    endFocus();
    return false;
}

bool CRkEditOverlay::handleKey(const InputEvent& event, CRkEditWindow& window)
{
    // The keys that only move the caret or delete.
    static const struct
    {
        EditingKey key;
        void (CRkEditWindow::*edit)();
    } kCaretKeys[] = {
        {EditingKey::Backspace, &CRkEditWindow::deleteBackward},
        {EditingKey::Delete, &CRkEditWindow::deleteForward},
        {EditingKey::Left, &CRkEditWindow::moveLeft},
        {EditingKey::Right, &CRkEditWindow::moveRight},
        {EditingKey::Up, &CRkEditWindow::moveUp},
        {EditingKey::Down, &CRkEditWindow::moveDown},
        {EditingKey::Home, &CRkEditWindow::moveHome},
        {EditingKey::End, &CRkEditWindow::moveEnd},
    };
    const EditingKey key = editingKeyOf(event);
    if (key == EditingKey::None)
        return typesText(event);
    // The release of an editing key is used up without editing, so one press edits once.
    if (event.kind != InputKind::KeyDown)
        return true;
    // A key that is not in the table changes nothing here and goes on to the Return, Copy and
    // Paste cases.
    for (const auto& entry : kCaretKeys)
        if (entry.key == key)
            (window.*entry.edit)();
    if (key == EditingKey::Return)
    {
        // endFocus leaves the window in m_entries, so the reference stays valid.
        if (window.isOneLine())
            endFocus();
        else
            window.insertText("\n");
    }
    // A password never leaves its field.
    else if (key == EditingKey::Copy && window.kind() != RkEditKind::SecureField)
        setClipboardText(window.getTextString());
    else if (key == EditingKey::Paste)
        window.insertText(window.isOneLine() ? clipboardLine() : clipboardText());
    return true;
}

bool CRkEditOverlay::handleInput(const InputEvent& event)
{
    // Must come before focusedWindow is read, or this record could still go to a window that has
    // to give up the keys.
    yieldToAttachedField();
    CRkEditWindow* pFocused = focusedWindow();
    // A window that was hidden or disabled while it had the focus loses it.
    if (pFocused && (pFocused->isHidden() || !pFocused->isEnabled()))
    {
        endFocus();
        pFocused = nullptr;
    }
    switch (event.kind)
    {
    case InputKind::MouseDown:
        m_bPressUsed = false;
        return handlePress(event.x, event.y);
    case InputKind::MouseDragged:
        return m_bPressUsed;
    case InputKind::MouseUp:
        // Answers for the press that is ending and clears the flag in one step.
        return std::exchange(m_bPressUsed, false);
    case InputKind::TextInput:
        if (!pFocused)
            return false;
        // The length is bounded by the size of the field, so text that fills it without a closing
        // zero is not read past its end.
        pFocused->insertText(std::string(event.text, strnlen(event.text, sizeof(event.text))));
        return true;
    case InputKind::KeyDown:
    case InputKind::KeyUp:
        return pFocused && handleKey(event, *pFocused);
    default:
        return false;
    }
}

void CRkEditOverlay::draw()
{
    // Repeated here so the caret disappears on the next frame even when no input arrives.
    yieldToAttachedField();
    const float viewHeight = engine2d::CCDirector::sharedDirector()->getWinSize().height;
    for (const Entry& entry : m_entries)
        entry.painter->draw(*entry.window, entry.window->tag() == m_nFocused, viewHeight);
}

void CRkEditOverlay::drawAfterScene(void* pOverlay)
{
    static_cast<CRkEditOverlay*>(pOverlay)->draw();
}

} // namespace RkCxControl

/*
 * Makes a script's calls act on a window owned by the overlay: init builds the window, tags it
 * from a counter shared by all handles and hands it over, and later calls look it up by that tag,
 * so no pointer is held that could outlive it.
 */
#include "CRkEdit.h"

#include <memory>

#include "CRkEditOverlay.h"

namespace RkCxControl
{

namespace
{

int s_nNextTag = CRkEdit::kFirstTag;

} // namespace

CRkEdit::CRkEdit() : m_nTag(0) {}

bool CRkEdit::init(bool multiLine, bool password, engine2d::ccColor4B*, engine2d::ccColor4B*)
{
    auto window = std::make_unique<CRkEditWindow>(password, multiLine);
    window->setTag(s_nNextTag);
    // The first handle gets 3541, the next 3542.
    m_nTag = s_nNextTag++;
    CRkEditOverlay::shared().add(std::move(window));
    return true;
}

CRkEditWindow* CRkEdit::window() const
{
    // 0 means init has not run; tags count up from 3541.
    return m_nTag == 0 ? nullptr : CRkEditOverlay::shared().find(m_nTag);
}

void CRkEdit::setRect(engine2d::CCRect r)
{
    if (CRkEditWindow* pWindow = window())
        pWindow->setRkEditFrame(r);
}

void CRkEdit::setText(const char* text)
{
    // Null text empties the window.
    if (CRkEditWindow* pWindow = window())
        pWindow->setTextString(text ? text : "");
}

std::string CRkEdit::GetEditText()
{
    CRkEditWindow* pWindow = window();
    return pWindow ? pWindow->getTextString() : std::string();
}

void CRkEdit::setVisible(bool bVisible)
{
    if (CRkEditWindow* pWindow = window())
        pWindow->setHidden(!bVisible);
}

void CRkEdit::setEnabled(bool bEnabled)
{
    if (CRkEditWindow* pWindow = window())
        pWindow->setEnabled(bEnabled);
}

void CRkEdit::setMaxText(int nMax)
{
    if (CRkEditWindow* pWindow = window())
        pWindow->setMaxInputNum(nMax);
}

void CRkEdit::setInputNumber()
{
    if (CRkEditWindow* pWindow = window())
        pWindow->setInputNum();
}

void CRkEdit::SetTextSize(int nSize)
{
    if (CRkEditWindow* pWindow = window())
        pWindow->setTextFontSize(nSize);
}

void CRkEdit::hiddenTextPanel() {}

void CRkEdit::release()
{
    // The tag is kept, so later calls look it up, find no window and do nothing.
    if (m_nTag != 0)
        CRkEditOverlay::shared().remove(m_nTag);
}

} // namespace RkCxControl

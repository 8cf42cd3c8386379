#include "CRkEditPainter.h"

#include <algorithm>
#include <cmath>

#include <GL/gl.h>

#include "CCDirector.h"
#include "CRkEditWindow.h"

namespace RkCxControl
{

using namespace engine2d;

namespace
{

const char* const kFontName = "Arial";
const float kPadding = 2;
const ccColor4B kWhite = {255, 255, 255, 255};
const ccColor4B kBlack = {0, 0, 0, 255};

CCLabelTTF* blackLabel(const std::string& text, int fontSize)
{
    CCLabelTTF* pLabel = CCLabelTTF::labelWithString(text.c_str(), kFontName, static_cast<float>(fontSize));
    if (!pLabel)
        return nullptr;
    pLabel->retain();
    pLabel->setColor(ccc3(0, 0, 0));
    pLabel->setAnchorPoint(CCPoint(0, 0));
    return pLabel;
}

float lineHeight(int fontSize)
{
    return static_cast<float>(std::max(fontSize, 1)) * 1.25f;
}

// Points to window pixels, rounded outwards.
void clipTo(const CCRect& rect)
{
    const float scale = CCDirector::sharedDirector()->getContentScaleFactor();
    glEnable(GL_SCISSOR_TEST);
    glScissor(static_cast<GLint>(rect.origin.x * scale), static_cast<GLint>(rect.origin.y * scale),
              static_cast<GLsizei>(rect.size.width * scale + 0.5f),
              static_cast<GLsizei>(rect.size.height * scale + 0.5f));
}

} // namespace

CRkEditPainter::CRkEditPainter()
    : m_pBox(CCLayerColor::layerWithColor(kWhite)), m_pCaret(CCLayerColor::layerWithColor(kBlack)),
      m_nShownSize(0), m_nShownLines(0), m_pCaretPrefix(nullptr)
{
    m_pBox->retain();
    m_pCaret->retain();
}

CRkEditPainter::~CRkEditPainter()
{
    clearLines();
    if (m_pCaretPrefix)
        m_pCaretPrefix->release();
    m_pBox->release();
    m_pCaret->release();
}

void CRkEditPainter::clearLines()
{
    for (CCLabelTTF* pLine : m_lines)
        if (pLine)
            pLine->release();
    m_lines.clear();
}

void CRkEditPainter::refreshLines(const std::string& shown, int fontSize, bool bOneLine, size_t maxLines)
{
    if (shown == m_strShown && fontSize == m_nShownSize && maxLines == m_nShownLines && !m_lines.empty())
        return;
    clearLines();
    m_strShown = shown;
    m_nShownSize = fontSize;
    m_nShownLines = maxLines;
    size_t begin = 0;
    while (m_lines.size() < maxLines)
    {
        const size_t end = bOneLine ? std::string::npos : shown.find('\n', begin);
        const std::string line =
            shown.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        m_lines.push_back(line.empty() ? nullptr : blackLabel(line, fontSize));
        if (end == std::string::npos)
            break;
        begin = end + 1;
    }
}

// The width of the caret line's text before the caret.
float CRkEditPainter::caretOffset(const std::string& shown, size_t caret, int fontSize)
{
    const size_t newline = caret == 0 ? std::string::npos : shown.rfind('\n', caret - 1);
    const size_t begin = newline == std::string::npos ? 0 : newline + 1;
    const std::string prefix = shown.substr(begin, caret - begin);
    if (prefix.empty())
        return 0;
    if (!m_pCaretPrefix || prefix != m_strCaretPrefix || fontSize != m_nShownSize)
    {
        if (m_pCaretPrefix)
            m_pCaretPrefix->release();
        m_pCaretPrefix = blackLabel(prefix, fontSize);
        m_strCaretPrefix = prefix;
    }
    return m_pCaretPrefix ? m_pCaretPrefix->getContentSize().width : 0;
}

void CRkEditPainter::draw(const CRkEditWindow& window, bool bFocused, float viewHeight)
{
    const CCRect& frame = window.frame();
    if (window.isHidden() || frame.size.width <= 0 || frame.size.height <= 0)
        return;
    // The window's top is frame.origin.y below the top of the view; GL's y goes up from the bottom.
    const CCRect box(frame.origin.x, viewHeight - (frame.origin.y + frame.size.height), frame.size.width,
                     frame.size.height);
    clipTo(box);
    m_pBox->setPosition(box.origin);
    m_pBox->setContentSize(box.size);
    m_pBox->visit();

    const std::string shown = window.displayText();
    const size_t caret = window.displayCaret();
    const int fontSize = window.fontSize() > 0 ? window.fontSize() : CRkEditWindow::kDefaultFontSize;
    const bool bOneLine = window.isOneLine();
    const float step = lineHeight(fontSize);
    // The lines below the window's bottom edge are cut away: they get no labels (a large paste has many).
    refreshLines(shown, fontSize, bOneLine, static_cast<size_t>(std::ceil(box.size.height / step)) + 1);
    const float caretX = caretOffset(shown, caret, fontSize);
    const size_t caretLine = static_cast<size_t>(std::count(shown.begin(), shown.begin() + caret, '\n'));
    // A one-line field scrolls sideways to keep the caret in view and centres its line.
    const float shiftX = bOneLine ? std::min(0.0f, box.size.width - 2 * kPadding - caretX) : 0;
    const float top =
        bOneLine ? box.origin.y + (box.size.height + step) / 2 : box.origin.y + box.size.height - kPadding;
    for (size_t i = 0; i < m_lines.size(); ++i)
    {
        if (!m_lines[i])
            continue;
        const float lineBottom = top - step * static_cast<float>(i + 1);
        const float textHeight = m_lines[i]->getContentSize().height;
        m_lines[i]->setPosition(
            CCPoint(box.origin.x + kPadding + shiftX, lineBottom + (step - textHeight) / 2));
        m_lines[i]->visit();
    }
    if (bFocused && window.isEnabled())
    {
        const float lineBottom = top - step * static_cast<float>(caretLine + 1);
        m_pCaret->setPosition(CCPoint(box.origin.x + kPadding + shiftX + caretX, lineBottom));
        m_pCaret->setContentSize(CCSize(1, step));
        m_pCaret->visit();
    }
    glDisable(GL_SCISSOR_TEST);
}

} // namespace RkCxControl

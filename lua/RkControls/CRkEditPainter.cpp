/*
 * Draws a window from its current state on every call, keeping only the labels and layers between
 * frames. The frame is turned into GL coordinates and becomes the clip, then the box, the lines
 * and the caret are drawn inside it. refreshLines has to run before caretOffset, which takes the
 * caret's place from the lines just measured. That place then sets the sideways shift shared by
 * the lines and the caret.
 */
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

const float kPadding = 2;
const ccColor4B kWhite = {255, 255, 255, 255};
const ccColor4B kBlack = {0, 0, 0, 255};

float lineHeight(int fontSize)
{
    // Size 20 gives 25. The minimum of 1 keeps the step above zero, as draw divides by it.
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
    : m_pBox(CCLayerColor::layerWithColor(kWhite)), m_pCaret(CCLayerColor::layerWithColor(kBlack))
{
    // Held until the destructor releases them.
    m_pBox->retain();
    m_pCaret->retain();
}

CRkEditPainter::~CRkEditPainter()
{
    m_pBox->release();
    m_pCaret->release();
}

void CRkEditPainter::refreshLines(const std::string& shown, int fontSize, bool bOneLine, size_t maxLines)
{
    size_t count = 0;
    for (size_t begin = 0; count < maxLines; ++count)
    {
        // Text "a\n\nb" gives three lines, the middle one empty; empty text still gives one. Line
        // objects are reused by index, so an unchanged line is not measured again.
        const size_t end = bOneLine ? std::string::npos : shown.find('\n', begin);
        if (count == m_lines.size())
            m_lines.push_back(std::make_unique<CRkEditLine>());
        m_lines[count]->setText(
            shown.substr(begin, end == std::string::npos ? std::string::npos : end - begin), fontSize);
        if (end == std::string::npos)
        {
            // The break skips the loop's own increment, so the last line is counted here.
            ++count;
            break;
        }
        begin = end + 1;
    }
    m_lines.resize(count);
}

float CRkEditPainter::caretOffset(const std::string& shown, size_t caret, bool bOneLine, size_t caretLine,
                                  int fontSize)
{
    // In "ab\ncd" with the caret at 4, the newline is at 2, the line begins at 3 and the caret is
    // 1 byte into it. A caret at 0 is handled apart because caret - 1 would wrap round and search
    // the whole text.
    const size_t newline = bOneLine || caret == 0 ? std::string::npos : shown.rfind('\n', caret - 1);
    const size_t begin = newline == std::string::npos ? 0 : newline + 1;
    if (caretLine < m_lines.size())
        return m_lines[caretLine]->caretX(caret - begin);
    m_caretLine.setText(shown.substr(begin, shown.find('\n', caret) - begin), fontSize);
    return m_caretLine.caretX(caret - begin);
}

void CRkEditPainter::draw(const CRkEditWindow& window, bool bFocused, float viewHeight)
{
    const CCRect& frame = window.frame();
    // Returns before the scissor test is switched on.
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
    // With a step of 25, a box 90 high keeps ceil(3.6) + 1 = 5 lines.
    const float step = lineHeight(fontSize);
    // The lines below the window's bottom edge are cut away: they get no labels (a large paste has many).
    refreshLines(shown, fontSize, bOneLine, static_cast<size_t>(std::ceil(box.size.height / step)) + 1);
    const size_t caretLine =
        bOneLine ? 0 : static_cast<size_t>(std::count(shown.begin(), shown.begin() + caret, '\n'));
    const float caretX = caretOffset(shown, caret, bOneLine, caretLine, fontSize);
    // The lines scroll sideways to keep the caret in view; a one-line field centres its line.
    const float shiftX = std::min(0.0f, box.size.width - 2 * kPadding - caretX);
    // In a box 100 wide with the caret at 150, shiftX is 100 - 4 - 150 = -54, which puts the caret
    // at 98, just inside the right padding.
    const float lineX = box.origin.x + kPadding + shiftX;
    const float top =
        bOneLine ? box.origin.y + (box.size.height + step) / 2 : box.origin.y + box.size.height - kPadding;
    // With that shift of -54, the part asked for runs from 52 to 152 in the line, matching the
    // box's edges.
    for (size_t i = 0; i < m_lines.size(); ++i)
        m_lines[i]->draw(lineX, top - step * static_cast<float>(i + 1), step, -kPadding - shiftX,
                         box.size.width - kPadding - shiftX);
    if (bFocused && window.isEnabled())
    {
        const float lineBottom = top - step * static_cast<float>(caretLine + 1);
        m_pCaret->setPosition(CCPoint(lineX + caretX, lineBottom));
        m_pCaret->setContentSize(CCSize(1, step));
        m_pCaret->visit();
    }
    // Left on, the scissor would cut whatever is drawn next to this box.
    glDisable(GL_SCISSOR_TEST);
}

} // namespace RkCxControl

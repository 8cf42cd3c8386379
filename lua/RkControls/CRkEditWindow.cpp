/*
 * Holds and edits the UTF-8 text of one entry window and its caret, a byte offset that edits and
 * moves keep on a character boundary. Typing and both deletes go through replaceRange, which first
 * asks shouldChange about digits, then replaces the bytes and lets textDidChange cut to the limit.
 * setTextString stores its text without either rule, and endEditing cuts a digits-only field once
 * more. The moves change only the caret, using the character helpers and the line bounds. A
 * password field keeps its real text; displayText and displayCaret turn it into bullets.
 */
#include "CRkEditWindow.h"

#include <algorithm>

namespace RkCxControl
{

using engine2d::CCRect;

namespace
{

const char* const kBullet = "\xE2\x80\xA2";

bool isContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Lengths count characters: every byte that does not continue a UTF-8 sequence starts one.
size_t characterCount(const std::string& text, size_t from = 0, size_t to = std::string::npos)
{
    to = std::min(to, text.size());
    size_t count = 0;
    for (size_t i = from; i < to; ++i)
        if (!isContinuationByte(text[i]))
            ++count;
    return count;
}

// The byte offset after n characters from `from` (or the end).
size_t advance(const std::string& text, size_t from, size_t n)
{
    size_t i = from;
    // Each round passes one lead byte and its continuation bytes: in "aéb", two characters from 0
    // lead to byte 3.
    while (i < text.size() && n > 0)
    {
        ++i;
        while (i < text.size() && isContinuationByte(text[i]))
            ++i;
        --n;
    }
    return i;
}

size_t previousBoundary(const std::string& text, size_t offset)
{
    if (offset == 0)
        return 0;
    // Steps back over continuation bytes to the lead byte: in "aéb", offset 3 gives 1, because
    // byte 2 is inside the é.
    size_t i = offset - 1;
    while (i > 0 && isContinuationByte(text[i]))
        --i;
    return i;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

CRkEditWindow::CRkEditWindow(bool password, bool multiLine)
    : m_kind(multiLine  ? RkEditKind::TextView
             : password ? RkEditKind::SecureField
                        : RkEditKind::Field),
      m_nMaxNum(-1), m_nTag(-1), m_bInputNumType(false), m_bHidden(false), m_bEnabled(true),
      m_nFontSize(kDefaultFontSize), m_rectFrame(engine2d::CCRectZero), m_frame(engine2d::CCRectZero),
      m_caret(0)
{
}

void CRkEditWindow::setRkEditFrame(const CCRect& r)
{
    m_rectFrame = r;
    m_frame = r;
}

CCRect CRkEditWindow::controlFrame() const
{
    const float extra = isOneLine() ? 1.0f : 0.0f;
    return CCRect(0, 0, m_frame.size.width, m_frame.size.height + extra);
}

void CRkEditWindow::setHidden(bool bHidden)
{
    // m_rectFrame is left alone when hiding, so showing can bring the last place back.
    m_bHidden = bHidden;
    if (bHidden)
        m_frame = engine2d::CCRectZero;
    else
        setRkEditFrame(m_rectFrame);
}

void CRkEditWindow::setTextString(const std::string& text)
{
    m_strText = text;
    m_caret = m_strText.size();
}

std::string CRkEditWindow::displayText() const
{
    if (m_kind != RkEditKind::SecureField)
        return m_strText;
    std::string bullets;
    for (size_t i = characterCount(m_strText); i > 0; --i)
        bullets += kBullet;
    return bullets;
}

size_t CRkEditWindow::displayCaret() const
{
    if (m_kind != RkEditKind::SecureField)
        return m_caret;
    // Each character is drawn as a three-byte bullet, so the caret is scaled: in "aéb", caret 3
    // has two characters before it and gives 6.
    return characterCount(m_strText, 0, m_caret) * std::char_traits<char>::length(kBullet);
}

void CRkEditWindow::setMaxInputNum(int n)
{
    // Zero and negative values leave the earlier limit in place. Text that is already longer is
    // cut only at the next edit.
    if (n > 0)
        m_nMaxNum = n;
}

bool CRkEditWindow::shouldChange(const std::string& replacement) const
{
    // An empty replacement is a deletion, which the digits rule must let through.
    if (!m_bInputNumType || replacement.empty())
        return true;
    return std::all_of(replacement.begin(), replacement.end(), isDigit);
}

// Compared as unsigned, so the -1 of no limit never cuts. A limit of 1 keeps the newest character: the last
// one, also of a pasted text.
void CRkEditWindow::textDidChange()
{
    const size_t length = characterCount(m_strText);
    const size_t limit = static_cast<unsigned>(m_nMaxNum);
    if (length <= limit)
        return;
    // With limit 3, "abcde" becomes "abc"; with limit 1, "a" with "b" typed after it becomes "b".
    if (limit == 1)
        m_strText.erase(0, previousBoundary(m_strText, m_strText.size()));
    else
        m_strText.erase(advance(m_strText, 0, limit));
    m_caret = m_strText.size();
}

bool CRkEditWindow::replaceRange(size_t from, size_t to, const std::string& text)
{
    if (!shouldChange(text))
        return false;
    m_strText.replace(from, to - from, text);
    // Set before the length rule, which moves the caret to the end of the text when it cuts.
    m_caret = from + text.size();
    textDidChange();
    return true;
}

bool CRkEditWindow::insertText(const std::string& replacement)
{
    return replaceRange(m_caret, m_caret, replacement);
}

void CRkEditWindow::deleteBackward()
{
    if (m_caret > 0)
        replaceRange(previousBoundary(m_strText, m_caret), m_caret, std::string());
}

void CRkEditWindow::deleteForward()
{
    if (m_caret < m_strText.size())
        replaceRange(m_caret, advance(m_strText, m_caret, 1), std::string());
}

void CRkEditWindow::moveLeft()
{
    m_caret = previousBoundary(m_strText, m_caret);
}

void CRkEditWindow::moveRight()
{
    m_caret = advance(m_strText, m_caret, 1);
}

size_t CRkEditWindow::lineStart(size_t offset) const
{
    // Offset 0 has to return here, since offset - 1 would wrap round and search the whole text.
    if (isOneLine() || offset == 0)
        return 0;
    const size_t newline = m_strText.rfind('\n', offset - 1);
    return newline == std::string::npos ? 0 : newline + 1;
}

size_t CRkEditWindow::lineEnd(size_t offset) const
{
    if (isOneLine())
        return m_strText.size();
    const size_t newline = m_strText.find('\n', offset);
    return newline == std::string::npos ? m_strText.size() : newline;
}

void CRkEditWindow::moveToColumnOfLine(size_t lineBegin, size_t column)
{
    // advance counts a newline as a character and can run into later lines, so the line's end caps
    // it. Moving up from the end of "ab\ncdef" asks for column 4 and stops at 2.
    m_caret = std::min(advance(m_strText, lineBegin, column), lineEnd(lineBegin));
}

// Up and down keep the character column; in a one-line field they go to the start and the end.
void CRkEditWindow::moveUp()
{
    const size_t begin = lineStart(m_caret);
    if (begin == 0)
    {
        m_caret = 0;
        return;
    }
    // begin - 1 is the newline that ends the line above, so lineStart from there finds that line's
    // beginning.
    moveToColumnOfLine(lineStart(begin - 1), characterCount(m_strText, begin, m_caret));
}

void CRkEditWindow::moveDown()
{
    const size_t end = lineEnd(m_caret);
    if (end == m_strText.size())
    {
        m_caret = end;
        return;
    }
    moveToColumnOfLine(end + 1, characterCount(m_strText, lineStart(m_caret), m_caret));
}

void CRkEditWindow::moveHome()
{
    m_caret = lineStart(m_caret);
}

void CRkEditWindow::moveEnd()
{
    m_caret = lineEnd(m_caret);
}

void CRkEditWindow::endEditing()
{
    if (!m_bInputNumType || !isOneLine())
        return;
    const auto firstOther =
        std::find_if(m_strText.begin(), m_strText.end(), [](char c) { return !isDigit(c); });
    // "12a4" becomes "12", and a caret at 4 is pulled back to 2 so that it stays inside the text.
    m_strText.erase(firstOther, m_strText.end());
    m_caret = std::min(m_caret, m_strText.size());
}

} // namespace RkCxControl

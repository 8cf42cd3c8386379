// One text entry window over the game view: a one-line field, a password field or a multi-line view, with
// its place, its text and caret, the length limit and the digits-only mode. Drawn by CRkEditPainter; input
// reaches it through CRkEditOverlay.
#ifndef RKCONTROLS_CRKEDITWINDOW_H
#define RKCONTROLS_CRKEDITWINDOW_H

#include <cstddef>
#include <string>

#include "CCGeometry.h"

namespace RkCxControl
{

enum class RkEditKind
{
    Field,
    SecureField,
    TextView,
};

class CRkEditWindow
{
  public:
    // The system font's usual size.
    static constexpr int kDefaultFontSize = 13;

    // A text view when multiLine, else a password field when password, else a field; zero frame, no limit.
    CRkEditWindow(bool password, bool multiLine);

    RkEditKind kind() const { return m_kind; }
    bool isOneLine() const { return m_kind != RkEditKind::TextView; }

    // r is in game-view points with y measured from the top of the view down to the top of the control.
    // Kept for showing again; the window takes it unless hidden.
    void setRkEditFrame(const engine2d::CCRect& r);
    // The window's place: the zero rectangle while hidden.
    const engine2d::CCRect& frame() const { return m_frame; }
    // The control inside the window: the window's size, one point higher for the one-line kinds.
    engine2d::CCRect controlFrame() const;
    void setHidden(bool bHidden);
    bool isHidden() const { return m_bHidden; }

    void setTextString(const std::string& text);
    const std::string& getTextString() const { return m_strText; }
    // What is drawn: the text, or one bullet per character for the password field.
    std::string displayText() const;
    // The caret as a byte offset into displayText().
    size_t displayCaret() const;

    void setEnabled(bool bEnabled) { m_bEnabled = bEnabled; }
    bool isEnabled() const { return m_bEnabled; }
    void setTextFontSize(int nSize) { m_nFontSize = nSize; }
    int fontSize() const { return m_nFontSize; }
    // Stored only when n > 0.
    void setMaxInputNum(int n);
    int maxInputNum() const { return m_nMaxNum; }
    void setInputNum() { m_bInputNumType = true; }
    bool isInputNum() const { return m_bInputNumType; }
    void setTag(long nTag) { m_nTag = nTag; }
    long tag() const { return m_nTag; }

    // Typed or pasted text at the caret: refused as a whole in digits-only mode unless all digits, then the
    // length rule. False when refused.
    bool insertText(const std::string& replacement);
    void deleteBackward();
    void deleteForward();
    void moveLeft();
    void moveRight();
    void moveUp();
    void moveDown();
    void moveHome();
    void moveEnd();
    // Editing ends (return in a field, focus lost): in digits-only mode a field's text is cut before its
    // first byte that is not a digit.
    void endEditing();

  private:
    // Replaces [from, to) (byte offsets) with text, if the digits rule lets it; the caret follows.
    bool replaceRange(size_t from, size_t to, const std::string& text);
    bool shouldChange(const std::string& replacement) const;
    void textDidChange();
    size_t lineStart(size_t offset) const;
    size_t lineEnd(size_t offset) const;
    void moveToColumnOfLine(size_t lineBegin, size_t column);

    RkEditKind m_kind;
    int m_nMaxNum;
    long m_nTag;
    bool m_bInputNumType;
    bool m_bHidden;
    bool m_bEnabled;
    int m_nFontSize;
    engine2d::CCRect m_rectFrame;
    engine2d::CCRect m_frame;
    std::string m_strText;
    size_t m_caret; // byte offset, on a character boundary
};

} // namespace RkCxControl

#endif

// Draws one text entry window in GL over the scene: a white box, the text in black (bullets for a password
// field) and, while it has the focus, a caret.
#ifndef RKCONTROLS_CRKEDITPAINTER_H
#define RKCONTROLS_CRKEDITPAINTER_H

#include <string>
#include <vector>

#include "CCLabelTTF.h"
#include "CCLayer.h"

namespace RkCxControl
{

class CRkEditWindow;

class CRkEditPainter
{
  public:
    CRkEditPainter();
    ~CRkEditPainter();

    // In the director's drawing state; viewHeight is the game view's height in points.
    void draw(const CRkEditWindow& window, bool bFocused, float viewHeight);

    CRkEditPainter(const CRkEditPainter&) = delete;
    CRkEditPainter& operator=(const CRkEditPainter&) = delete;

  private:
    // Labels are made again only when the shown text, the font size or the caret's line start changes; only
    // for the first maxLines lines, the ones the window can show.
    void refreshLines(const std::string& shown, int fontSize, bool bOneLine, size_t maxLines);
    float caretOffset(const std::string& shown, size_t caret, int fontSize);
    void clearLines();

    engine2d::CCLayerColor* m_pBox;
    engine2d::CCLayerColor* m_pCaret;
    std::vector<engine2d::CCLabelTTF*> m_lines;
    std::string m_strShown;
    int m_nShownSize;
    size_t m_nShownLines;
    engine2d::CCLabelTTF* m_pCaretPrefix;
    std::string m_strCaretPrefix;
};

} // namespace RkCxControl

#endif

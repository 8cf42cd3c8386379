// Draws one text entry window in GL over the scene: a white box, the text in black (bullets for a password
// field) and, while it has the focus, a caret.
#ifndef RKCONTROLS_CRKEDITPAINTER_H
#define RKCONTROLS_CRKEDITPAINTER_H

#include <memory>
#include <string>
#include <vector>

#include "CCLayer.h"
#include "CRkEditLine.h"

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
    // Only the first maxLines lines, the ones the window can show, are kept.
    void refreshLines(const std::string& shown, int fontSize, bool bOneLine, size_t maxLines);
    // The caret's place in points from the left edge of its line.
    float caretOffset(const std::string& shown, size_t caret, bool bOneLine, size_t caretLine, int fontSize);

    engine2d::CCLayerColor* m_pBox;
    engine2d::CCLayerColor* m_pCaret;
    std::vector<std::unique_ptr<CRkEditLine>> m_lines;
    // The caret's line when it is below the lines kept.
    CRkEditLine m_caretLine;
};

} // namespace RkCxControl

#endif

// A script's handle on one text entry window: it keeps only the window's tag and finds the window again on
// every call; calls on a handle whose window is gone do nothing.
#ifndef RKCONTROLS_CRKEDIT_H
#define RKCONTROLS_CRKEDIT_H

#include <string>

#include "CCGeometry.h"
#include "ccTypes.h"

namespace RkCxControl
{

class CRkEditWindow;

class CRkEdit
{
  public:
    // The tag of the first window; each init takes the next.
    static constexpr int kFirstTag = 3541;

    CRkEdit();
    // The window stays.
    ~CRkEdit() {}

    // Makes the window (white, black text; the colours are not used) over the game view; always true.
    bool init(bool multiLine, bool password, engine2d::ccColor4B* backColor = nullptr,
              engine2d::ccColor4B* foreColor = nullptr);
    // r: game-view points, y from the top of the view to the top of the control.
    void setRect(engine2d::CCRect r);
    void setText(const char* text);
    // UTF-8; empty without a window.
    std::string GetEditText();
    void setVisible(bool bVisible);
    void setEnabled(bool bEnabled);
    void setMaxText(int nMax);
    // Digits-only mode on; nothing turns it off.
    void setInputNumber();
    void SetTextSize(int nSize);
    // Nothing on this platform.
    void hiddenTextPanel();
    // Takes the window off the game view.
    void release();

    int tag() const { return m_nTag; }

  private:
    CRkEditWindow* window() const;

    int m_nTag;
};

} // namespace RkCxControl

#endif

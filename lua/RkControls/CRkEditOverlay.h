// The text entry windows of the game view, by tag: drawn over the scene after each frame's scene, in the
// order they were made (the newest on top); the one with the focus takes the typed text and the editing keys.
#ifndef RKCONTROLS_CRKEDITOVERLAY_H
#define RKCONTROLS_CRKEDITOVERLAY_H

#include <memory>
#include <vector>

#include "CRkEditPainter.h"
#include "CRkEditWindow.h"

namespace engine2d
{
namespace platform
{
struct InputEvent;
} // namespace platform
} // namespace engine2d

namespace RkCxControl
{

class CRkEditOverlay
{
  public:
    static CRkEditOverlay& shared();

    // Takes the window; from then on the shared view's input passes the overlay first and the director draws
    // the overlay after each frame's scene.
    void add(std::unique_ptr<CRkEditWindow> window);
    // Null when no window has the tag.
    CRkEditWindow* find(long tag) const;
    void remove(long tag);
    // -1 when no window has the focus.
    long focusedTag() const { return m_nFocused; }

    // A left press in a visible, enabled window is used (with its drag and release) and focuses it once an
    // attached engine text field detached (one that refuses keeps the keys); a press elsewhere ends the focus
    // and goes on. While a window has the focus, typed text and the keys it uses go to it and no further; a
    // field that attaches meanwhile ends the focus. A paste into a one-line window is the clipboard's first
    // line. True when the record was used.
    bool handleInput(const engine2d::platform::InputEvent& event);
    // Draws every window; the director's after-draw callback.
    void draw();
    static void drawAfterScene(void* pOverlay);

  private:
    struct Entry
    {
        std::unique_ptr<CRkEditWindow> window;
        std::unique_ptr<CRkEditPainter> painter;
    };

    void attachToView();
    bool handlePress(float x, float y);
    bool handleKey(const engine2d::platform::InputEvent& event, CRkEditWindow& window);
    void focus(long tag);
    void endFocus();
    // Ends the focus when an engine text field attached after the window took it.
    void yieldToAttachedField();
    CRkEditWindow* focusedWindow() const;

    std::vector<Entry> m_entries;
    long m_nFocused = -1;
    bool m_bPressUsed = false;
};

} // namespace RkCxControl

#endif

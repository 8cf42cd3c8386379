// Test helpers for what nodes use of the engine: the real director set up as a test needs it, and a grid
// that records its calls.
#ifndef ENGINE2D_TESTS_ENGINE_DOUBLES_H
#define ENGINE2D_TESTS_ENGINE_DOUBLES_H

#include <string>
#include <vector>

#include "CCGeometry.h"
#include "CCGrid.h"

namespace engine2d
{
namespace testing
{

// Sets the real director's window size and content scale factor. On first use the director gets a hidden
// 960x640 view (a window of its own, in auto-scale mode, so 960x640 is its design size). The director's GL
// calls run in that view's context; the context that was current stays current.
struct DirectorState
{
    struct ContentScaleFactor
    {
        ContentScaleFactor& operator=(float fScaleFactor);
    };
    // Any other size than 960x640 switches to no-scale mode, where the window size is the window's own.
    struct WindowSize
    {
        WindowSize& operator=(const CCSize& size);
    };

    ContentScaleFactor contentScaleFactor;
    WindowSize winSize;

    static DirectorState& current();
    // 960x640 points at a content scale factor of 1.
    static void reset();
};

// A grid effect that records preDraw and postDraw in the grid log.
class RecordingGrid : public CCGridBase
{
  public:
    void setActive(bool bActive) { m_bActive = bActive; }
    void preDraw() override;
    void postDraw(CCNode* pTarget) override;
};

// preDraw and postDraw calls of every grid, as "preDraw" and "postDraw".
std::vector<std::string>& gridLog();

} // namespace testing
} // namespace engine2d

#endif

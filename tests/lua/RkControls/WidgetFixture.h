// Widgets in the running scene of the real director on a hidden 960x640 view: touches go in as mouse input
// through the view, frames are stepped by hand, and a frame's pixels are read back before the swap.
#ifndef RKCONTROLS_TESTS_WIDGET_FIXTURE_H
#define RKCONTROLS_TESTS_WIDGET_FIXTURE_H

#include <cstdint>
#include <vector>

#include "CCScene.h"
#include "CCTexture2D.h"
#include "Pixels.h"
#include "ViewFixture.h"

namespace RkCxControl
{
namespace testing
{

using engine2d::testing::Rgb;

// An autoreleased opaque texture of one colour, width x height points (padded to powers of two).
engine2d::CCTexture2D* solidTexture(unsigned width, unsigned height, Rgb color);

class WidgetTest : public engine2d::testing::ViewTest
{
  protected:
    void SetUp() override;
    void TearDown() override;

    // Points in GL coordinates (origin at the lower left); each call runs one frame.
    void press(float x, float y);
    void moveTo(float x, float y);
    void release(float x, float y);
    void tap(float x, float y);
    // Press at from, move to to, release there.
    void drag(float fromX, float fromY, float toX, float toY);
    // A touch that begins at the point and is cancelled, handed to the touch dispatcher as the view would.
    void pressAndCancel(float x, float y);
    // Frames enough for the list's 0.66-second scroll to end.
    void settle();

    // Draws one frame and keeps its pixels; pixel() reads them, GL coordinates in pixels.
    void drawFrame();
    Rgb pixel(int x, int y) const;

    engine2d::CCScene* scene = nullptr;

  private:
    static void keepPixels(void* pFixture);
    std::vector<std::uint8_t> m_frame;
};

} // namespace testing
} // namespace RkCxControl

#endif

// The widget tests' view, input and read-back.
#include "WidgetFixture.h"

#include <SDL.h>

#include "InputEvent.h"
#include "SdlInput.h"

namespace RkCxControl
{
namespace testing
{

namespace
{

int viewX(float x)
{
    return static_cast<int>(x);
}

// SDL's window coordinates have y down from the top of the 640-point view.
int viewY(float y)
{
    // A point at y 600 becomes 40. The cast drops the fraction, so y 0.5 gives 639, the last row.
    return static_cast<int>(640 - y);
}

} // namespace

void WidgetTest::SetUp()
{
    ViewTest::SetUp();
    scene = engine2d::CCScene::node();
    director->runWithScene(scene);
    // One frame lets the director make the scene the running one before the test body adds to it.
    step();
}

void WidgetTest::TearDown()
{
    scene = nullptr;
    ViewTest::TearDown();
}

void WidgetTest::press(float x, float y)
{
    engine2d::testing::pushMouseButton(engine2d::platform::MouseButtonLeft, true, viewX(x), viewY(y));
    step();
}

void WidgetTest::moveTo(float x, float y)
{
    // The mask reports the left button as held, which makes the motion a drag of the touch begun
    // by press().
    engine2d::testing::pushMouseMotion(viewX(x), viewY(y), SDL_BUTTON_LMASK);
    step();
}

void WidgetTest::release(float x, float y)
{
    engine2d::testing::pushMouseButton(engine2d::platform::MouseButtonLeft, false, viewX(x), viewY(y));
    step();
}

void WidgetTest::tap(float x, float y)
{
    press(x, y);
    release(x, y);
}

void WidgetTest::drag(float fromX, float fromY, float toX, float toY)
{
    press(fromX, fromY);
    moveTo(toX, toY);
    release(toX, toY);
}

void WidgetTest::settle()
{
    // To cover the 0.66-second scroll in 50 frames, each step has to advance the time by at least
    // 0.0132 s.
    for (int i = 0; i < 50; ++i)
        step();
}

void WidgetTest::keepPixels(void* pFixture)
{
    // The callback is static and gets the fixture back through the pointer that drawFrame()
    // registered.
    auto* self = static_cast<WidgetTest*>(pFixture);
    self->m_frame = engine2d::testing::readRgba(0, 0, 960, 640);
}

void WidgetTest::drawFrame()
{
    // Emptying the old pixels first lets the check at the end tell a frame that was not drawn from
    // an earlier one.
    m_frame.clear();
    director->addAfterDrawCallback(keepPixels, this);
    step();
    // Removal takes the same function and pointer as the registration; left in place, the callback
    // would read pixels on each later frame and outlive the fixture.
    director->removeAfterDrawCallback(keepPixels, this);
    ASSERT_FALSE(m_frame.empty()) << "no frame was drawn";
}

Rgb WidgetTest::pixel(int x, int y) const
{
    // Rows are 960 pixels of four bytes, the bottom row first: pixel (10, 2) starts at (2 * 960 +
    // 10) * 4 = 7720. Past the end of the buffer, or before drawFrame(), the answer is black.
    const size_t i = (static_cast<size_t>(y) * 960 + static_cast<size_t>(x)) * 4;
    if (i + 2 >= m_frame.size())
        return Rgb{0, 0, 0};
    return Rgb{m_frame[i], m_frame[i + 1], m_frame[i + 2]};
}

} // namespace testing
} // namespace RkCxControl

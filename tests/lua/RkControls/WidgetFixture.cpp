// The widget tests' view, input and read-back.
#include "WidgetFixture.h"

#include <SDL.h>

#include "CCSet.h"
#include "CCTouch.h"
#include "CCTouchDispatcher.h"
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
    return static_cast<int>(640 - y);
}

unsigned powerOfTwo(unsigned side)
{
    unsigned pot = 1;
    while (pot < side)
        pot *= 2;
    return pot;
}

} // namespace

engine2d::CCTexture2D* solidTexture(unsigned width, unsigned height, Rgb color)
{
    const unsigned wide = powerOfTwo(width), high = powerOfTwo(height);
    std::vector<std::uint8_t> rgba;
    for (unsigned i = 0; i < wide * high; ++i)
        rgba.insert(rgba.end(), {color.r, color.g, color.b, 255});
    auto* texture = new engine2d::CCTexture2D();
    texture->initWithData(rgba.data(), engine2d::kCCTexture2DPixelFormat_RGBA8888, wide, high,
                          engine2d::CCSize(static_cast<float>(width), static_cast<float>(height)));
    texture->autorelease();
    return texture;
}

void WidgetTest::SetUp()
{
    ViewTest::SetUp();
    scene = engine2d::CCScene::node();
    director->runWithScene(scene);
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

void WidgetTest::pressAndCancel(float x, float y)
{
    auto* touch = new engine2d::CCTouch(0, static_cast<float>(viewX(x)), static_cast<float>(viewY(y)));
    engine2d::CCSet touches;
    touches.addObject(touch);
    touch->release();
    engine2d::CCTouchDispatcher::sharedDispatcher()->touchesBegan(&touches, nullptr);
    step();
    engine2d::CCTouchDispatcher::sharedDispatcher()->touchesCancelled(&touches, nullptr);
    step();
}

void WidgetTest::settle()
{
    for (int i = 0; i < 50; ++i)
        step();
}

void WidgetTest::keepPixels(void* pFixture)
{
    auto* self = static_cast<WidgetTest*>(pFixture);
    self->m_frame = engine2d::testing::readRgba(0, 0, 960, 640);
}

void WidgetTest::drawFrame()
{
    m_frame.clear();
    director->addAfterDrawCallback(keepPixels, this);
    step();
    director->removeAfterDrawCallback(keepPixels, this);
    ASSERT_FALSE(m_frame.empty()) << "no frame was drawn";
}

Rgb WidgetTest::pixel(int x, int y) const
{
    const size_t i = (static_cast<size_t>(y) * 960 + static_cast<size_t>(x)) * 4;
    if (i + 2 >= m_frame.size())
        return Rgb{0, 0, 0};
    return Rgb{m_frame[i], m_frame[i + 1], m_frame[i + 2]};
}

} // namespace testing
} // namespace RkCxControl

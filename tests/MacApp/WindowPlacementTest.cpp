// Where the game window goes on the first display.
#include <gtest/gtest.h>

#include "AppWindow.h"

namespace
{

TEST(WindowPlacementTest, CentredOnTheScreenWithTheTitleBarCountedEachSideTruncatedTowardZero)
{
    struct Case
    {
        int screenWidth, screenHeight;
        int x, y;
    };
    const Case cases[] = {
        {1440, 900, 240, 119},                     // 119 = int(238 * 0.5)
        {961, 900, 0, 119},                        // int(0.5)
        {1280, 800, 160, 69},  {960, 640, 0, -11}, // int(-11) of a screen smaller than the window
        {959, 661, 0, 0},                          // int(-0.5) is 0, not -1
        {0, 0, -480, -331},                        // no display
    };
    for (const Case& c : cases)
    {
        const WindowOrigin origin = windowOrigin(c.screenWidth, c.screenHeight);
        EXPECT_EQ(c.x, origin.x) << c.screenWidth << "x" << c.screenHeight;
        EXPECT_EQ(c.y, origin.y) << c.screenWidth << "x" << c.screenHeight;
    }
}

} // namespace

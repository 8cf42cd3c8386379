// Reading the framebuffer back and comparing colours with the tolerance that software rasterisers need.
#ifndef ENGINE2D_TESTS_PIXELS_H
#define ENGINE2D_TESTS_PIXELS_H

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

namespace engine2d
{
namespace testing
{

// The window's alpha channel differs between drivers, so window pixels compare by colour only.
struct Rgb
{
    std::uint8_t r;
    std::uint8_t g;
    std::uint8_t b;
};

bool operator==(Rgb left, Rgb right);
std::ostream& operator<<(std::ostream& out, Rgb color);

// llvmpipe rounds blends and interpolation by a step or two.
const int kPixelTolerance = 2;

// x and y are GL window coordinates in pixels: the origin is at the lower left.
Rgb readPixel(int x, int y);
// RGBA bytes of a rectangle, rows from the bottom up, no row padding.
std::vector<std::uint8_t> readRgba(int x, int y, int width, int height);

bool colorNear(Rgb actual, Rgb expected, int tolerance = kPixelTolerance);
::testing::AssertionResult pixelNear(int x, int y, Rgb expected, int tolerance = kPixelTolerance);
// Every pixel of the rectangle; the failure names the first wrong pixel and how many are wrong.
::testing::AssertionResult regionNear(int x, int y, int width, int height, Rgb expected,
                                      int tolerance = kPixelTolerance);

} // namespace testing
} // namespace engine2d

#endif

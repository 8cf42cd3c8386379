/*
 * Reads pixels back from the GL context that is current on the calling thread and compares them
 * with an expected colour. Both assertions go through regionNear(), for which a single pixel is a
 * region of 1 by 1, and colorNear() judges each pixel in it.
 */
#include "Pixels.h"

#include <GL/gl.h>

#include <cstdlib>

namespace engine2d
{
namespace testing
{

bool operator==(Rgb left, Rgb right)
{
    return left.r == right.r && left.g == right.g && left.b == right.b;
}

std::ostream& operator<<(std::ostream& out, Rgb color)
{
    // Without the casts a uint8_t prints as a character.
    return out << "(" << int(color.r) << ", " << int(color.g) << ", " << int(color.b) << ")";
}

std::vector<std::uint8_t> readRgba(int x, int y, int width, int height)
{
    std::vector<std::uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    // RGBA rows are multiples of 4 bytes, so only an alignment of 8 left by other code would pad
    // them and overrun the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

Rgb readPixel(int x, int y)
{
    std::vector<std::uint8_t> pixel = readRgba(x, y, 1, 1);
    return Rgb{pixel[0], pixel[1], pixel[2]};
}

bool colorNear(Rgb actual, Rgb expected, int tolerance)
{
    // The channels subtract as int: 10 against 12 gives -2, not a wrapped 254, and passes with a
    // tolerance of 2.
    return std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
           std::abs(actual.b - expected.b) <= tolerance;
}

::testing::AssertionResult pixelNear(int x, int y, Rgb expected, int tolerance)
{
    return regionNear(x, y, 1, 1, expected, tolerance);
}

::testing::AssertionResult regionNear(int x, int y, int width, int height, Rgb expected, int tolerance)
{
    std::vector<std::uint8_t> pixels = readRgba(x, y, width, height);
    int wrong = 0;
    int firstX = 0;
    int firstY = 0;
    Rgb first{0, 0, 0};
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
        {
            // In a region 10 wide, row 1 and column 2 start at byte (1 * 10 + 2) * 4 = 48.
            const std::uint8_t* p = &pixels[(static_cast<size_t>(row) * width + column) * 4];
            Rgb actual{p[0], p[1], p[2]};
            if (colorNear(actual, expected, tolerance))
                continue;
            // Rows run from the bottom up, so the first mismatch is the leftmost one of the lowest
            // wrong row.
            if (wrong++ == 0)
            {
                firstX = x + column;
                firstY = y + row;
                first = actual;
            }
        }
    if (wrong == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << wrong << " of " << width * height << " pixels differ from " << expected << " by more than "
           << tolerance << "; first at (" << firstX << ", " << firstY << "): " << first;
}

} // namespace testing
} // namespace engine2d

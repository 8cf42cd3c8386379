// The one conversion of a floating-point value to an integer type, defined for every value: the engine's own
// conversions and the script API's numbers use it alike.
#ifndef ENGINE2D_CC_NUMBER_CONVERSION_H
#define ENGINE2D_CC_NUMBER_CONVERSION_H

#include <cmath>
#include <cstdint>
#include <type_traits>

namespace engine2d
{

// The low bits of the value truncated toward zero (-1 gives 4294967295 as an unsigned int, 300 gives 44 as
// an 8-bit value); NaN and the infinities give 0.
template <class T> T ccIntegerOf(double value)
{
    static_assert(std::is_integral_v<T>, "an integer type");
    if (!std::isfinite(value))
        return 0;
    const double whole = std::trunc(value);
    // fmod is exact: the magnitude modulo 2^64 always fits, and negation wraps in unsigned arithmetic.
    const uint64_t magnitude = static_cast<uint64_t>(std::fmod(std::fabs(whole), 18446744073709551616.0));
    return static_cast<T>(whole < 0 ? uint64_t(0) - magnitude : magnitude);
}

} // namespace engine2d

#endif

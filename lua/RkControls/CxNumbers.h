// Float-to-integer conversions of the widgets that never leave the defined range.
#ifndef RKCONTROLS_CXNUMBERS_H
#define RKCONTROLS_CXNUMBERS_H

#include <climits>
#include <cmath>
#include <cstdint>

namespace RkCxControl
{

// Truncated toward zero; not a number gives 0 and values outside int's range its nearest end.
inline int truncToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

// Truncated toward zero and wrapped into a signed 8-bit value; a value that is not finite gives 0.
inline std::int8_t wrapToInt8(double value)
{
    if (!std::isfinite(value))
        return 0;
    const double wrapped = std::fmod(std::trunc(value), 256.0);
    return static_cast<std::int8_t>(static_cast<std::uint8_t>(static_cast<int>(wrapped) & 0xFF));
}

// The nearest integer of |value|, halves rounded up.
inline int nearAbs(double value)
{
    return truncToInt(std::fabs(value) + 0.5);
}

} // namespace RkCxControl

#endif

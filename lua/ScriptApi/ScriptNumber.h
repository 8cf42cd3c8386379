// A Lua number on its way to a native parameter: the conversion to each arithmetic type is defined for
// every value, out-of-range and negative ones included.
#ifndef SCRIPT_NUMBER_H
#define SCRIPT_NUMBER_H

#include <cfloat>
#include <cmath>
#include <limits>
#include <type_traits>

#include "ccNumberConversion.h"

namespace engine2d_script
{

class ScriptNumber
{
  public:
    explicit ScriptNumber(double value) : m_value(value) {}

    // Integers take the low bits of the value truncated toward zero (-1 gives 4294967295 as an unsigned
    // int, 300 gives 44 as an 8-bit value); NaN and the infinities give 0. Floats round to single precision,
    // and values beyond its range become infinities.
    template <class T, class = std::enable_if_t<std::is_arithmetic_v<T>>> operator T() const
    {
        if constexpr (std::is_same_v<T, bool>)
            return m_value != 0;
        else if constexpr (std::is_integral_v<T>)
            return engine2d::ccIntegerOf<T>(m_value);
        else if constexpr (std::is_same_v<T, float>)
            return toFloat();
        else
            return static_cast<T>(m_value);
    }

  private:
    float toFloat() const
    {
        if (m_value > FLT_MAX)
            return std::numeric_limits<float>::infinity();
        if (m_value < -FLT_MAX)
            return -std::numeric_limits<float>::infinity();
        return static_cast<float>(m_value);
    }

    double m_value;
};

} // namespace engine2d_script

#endif

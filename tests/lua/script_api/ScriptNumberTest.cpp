// Number conversions of script arguments: defined for negative, fractional, huge and non-finite values.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

#include "ScriptNumber.h"

namespace
{

using engine2d_script::ScriptNumber;

// Converts doubles through ScriptNumber by way of as<T>, also where a plain cast would be
// undefined: integer targets wrap to their width and take 0 for NaN and infinities, while floating
// targets keep NaN and overflow to infinity.
template <class T> T as(double value)
{
    return static_cast<T>(ScriptNumber(value));
}

TEST(ScriptNumber, IntegersTakeTheLowBitsOfTheTruncatedValue)
{
    const double inf = std::numeric_limits<double>::infinity();
    // -2.9 is cut to -2, whose low 32 bits are 4294967294 and low 8 bits 254; 300 leaves 300 - 256
    // = 44 as a byte.
    struct Row
    {
        double value;
        unsigned int asUnsigned;
        int asInt;
        unsigned char asByte;
    } rows[] = {
        {-1, 4294967295u, -1, 255},
        {2.9, 2, 2, 2},
        {-2.9, 4294967294u, -2, 254},
        {300, 300, 300, 44},
        {4294967296.0 + 5, 5, 5, 5},
        {-4294967296.0 * 3 - 1, 4294967295u, -1, 255},
        {1e300, 0, 0, 0}, // 1e300 is a multiple of 2^64
        {std::nan(""), 0, 0, 0},
        {inf, 0, 0, 0},
        {-inf, 0, 0, 0},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(row.asUnsigned, as<unsigned int>(row.value)) << row.value;
        EXPECT_EQ(row.asInt, as<int>(row.value)) << row.value;
        EXPECT_EQ(row.asByte, as<unsigned char>(row.value)) << row.value;
    }
    // 2^53 + 1 has no exact double, so the literal rounds to 2^53 on both sides; the value still
    // needs more than 32 bits.
    EXPECT_EQ(uint64_t(9007199254740993.0), as<uint64_t>(9007199254740993.0));
    EXPECT_EQ(int64_t(-9007199254740992), as<int64_t>(-9007199254740992.0));
}

TEST(ScriptNumber, FloatsRoundToSinglePrecisionAndOverflowToInfinity)
{
    EXPECT_EQ(0.1f, as<float>(0.1));
    EXPECT_EQ(std::numeric_limits<float>::infinity(), as<float>(1e300));
    EXPECT_EQ(-std::numeric_limits<float>::infinity(), as<float>(-1e300));
    EXPECT_EQ(FLT_MAX, as<float>(FLT_MAX));
    EXPECT_TRUE(std::isnan(as<float>(std::nan(""))));
    EXPECT_EQ(0.1, as<double>(0.1));
}

} // namespace

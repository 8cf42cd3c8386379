// 64-bit integers and byte strings handed between the client and its scripts.
#include "CInt64.h"
#include "CLuaString.h"

#include <gtest/gtest.h>

#include <string>

using RkDataLogic::CInt64;
using RkDataLogic::CLuaString;

TEST(CInt64, UnsignedArithmeticWithSignExtendedInts)
{
    CInt64 five(5);
    CInt64 d = five - 7;
    EXPECT_EQ(18446744073709551614ull, d.GetValue());
    EXPECT_EQ("-2", d.str());
    EXPECT_EQ(6u, (five - (-1)).GetValue());
    EXPECT_EQ(15u, (five * 3).GetValue());
    EXPECT_EQ(2u, (five / 2).GetValue());
    EXPECT_EQ(1u, five.mod(2).GetValue());
    EXPECT_EQ(12u, (five + CInt64(7)).GetValue());
    EXPECT_EQ(35u, (five * CInt64(7)).GetValue());
    EXPECT_EQ(3u, CInt64(10).mod(CInt64(7)).GetValue());
    EXPECT_EQ(0u, (CInt64(~0ull) + 1).GetValue()); // modulo 2^64
    // Division by -1 divides by 2^64 - 1.
    EXPECT_EQ(0u, (CInt64(1ull << 62) / -1).GetValue());
    EXPECT_EQ(1u, (CInt64(~0ull) / -1).GetValue());
}

TEST(CInt64, ZeroDivisorGivesZero)
{
    EXPECT_EQ(0u, (CInt64(9) / 0).GetValue());
    EXPECT_EQ(0u, (CInt64(9) / CInt64()).GetValue());
    EXPECT_EQ(0u, CInt64(9).mod(0).GetValue());
    EXPECT_EQ(0u, CInt64(9).mod(CInt64()).GetValue());
}

TEST(CInt64, UnsignedComparisonsAndSignedText)
{
    CInt64 big(1ull << 63);
    CInt64 one(1);
    EXPECT_TRUE(big > one);
    EXPECT_TRUE(one < big);
    EXPECT_TRUE(one <= one);
    EXPECT_TRUE(big >= big);
    EXPECT_FALSE(big <= one);
    EXPECT_TRUE(one == CInt64(1));
    EXPECT_TRUE(one.equal(CInt64(1)));
    EXPECT_EQ("-9223372036854775808", big.str());
    EXPECT_EQ("0", CInt64().str());
    EXPECT_EQ("1234567890123", CInt64(1234567890123ull).str());

    CInt64 assigned;
    assigned = -3;
    EXPECT_EQ(18446744073709551613ull, assigned.GetValue());
    assigned = big;
    EXPECT_TRUE(assigned == big);
}

TEST(CInt64, FromScriptNumber)
{
    struct
    {
        double number;
        uint64_t value;
    } cases[] = {
        {0, 0},
        {42.9, 42},
        {-1.5, ~0ull},
        {9007199254740992.0, 9007199254740992ull},
        {1e300, 0},
        {-1e300, 0},
        {0.0 / 0.0, 0},
        {-9223372036854775808.0, 9223372036854775808ull},
        {9223372036854775808.0, 9223372036854775808ull},
        {18446744073709549568.0, 18446744073709549568ull},
        {18446744073709551616.0, 0},
    };
    for (auto& c : cases)
        EXPECT_EQ(c.value, CInt64::FromNumber(c.number).GetValue()) << c.number;
}

TEST(CLuaString, BytesAndText)
{
    CLuaString withZeros(std::string("ab\0cd", 5));
    EXPECT_EQ(5, withZeros.getSize());
    EXPECT_STREQ("ab", withZeros.getCString());
    EXPECT_EQ(0, withZeros.getCString()[5]);

    CLuaString copy(withZeros);
    EXPECT_EQ(5, copy.getSize());

    CLuaString text("hello");
    text.setString(nullptr);
    EXPECT_STREQ("hello", text.getCString());
    text.setString("");
    EXPECT_EQ(0, text.getSize());
    EXPECT_STREQ("", CLuaString().getCString());
    EXPECT_EQ(0, CLuaString(static_cast<const char*>(nullptr)).getSize());
}

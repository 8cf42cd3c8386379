// Suites whose CTest entries check_entries.py reads: one larger than an entry holds, one of a few
// parameterised cases, one with a disabled case.
#include <gtest/gtest.h>

TEST(SplitSuiteTest, First)
{
    SUCCEED();
}

TEST(SplitSuiteTest, Second)
{
    SUCCEED();
}

TEST(SplitSuiteTest, Third)
{
    SUCCEED();
}

TEST(SplitSuiteTest, DISABLED_Skipped)
{
    FAIL() << "a disabled case ran";
}

TEST(SplitSuiteTest, Fourth)
{
    SUCCEED();
}

TEST(SplitSuiteTest, Fifth)
{
    SUCCEED();
}

class SplitParamTest : public ::testing::TestWithParam<int>
{
};

TEST_P(SplitParamTest, Runs)
{
    EXPECT_GE(GetParam(), 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, SplitParamTest, ::testing::Values(0, 1));

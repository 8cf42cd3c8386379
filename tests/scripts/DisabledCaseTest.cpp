// A suite with a case disabled the GoogleTest way: its CTest entry runs the other case only.
#include <gtest/gtest.h>

TEST(DisabledCaseTest, RunsBesideADisabledCase)
{
    SUCCEED();
}

TEST(DisabledCaseTest, DISABLED_IsNotRun)
{
    FAIL() << "a disabled case ran";
}

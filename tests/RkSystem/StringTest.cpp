// Formatting string used to build the HTTP client's texts.
#include "CRkString.h"

#include <gtest/gtest.h>

#include <string>

using RkSystem::CRkString;

TEST(CRkString, FormatAndCut)
{
    CRkString text;
    text.Format("%s=%d", "id", 42);
    EXPECT_STREQ("id=42", text.c_str());
    EXPECT_EQ(5, text.GetLength());

    std::string wide(2000, 'w');
    // The full text would be 2008 characters. It is cut to 1032, all from the argument, so the
    // digits never appear.
    text.Format("%s12345678", wide.c_str()); // a 10-character format
    EXPECT_EQ(1032, text.GetLength());
    EXPECT_EQ(std::string(1032, 'w'), text.c_str());

    text.Format("short");
    EXPECT_STREQ("short", text.c_str());
}

TEST(CRkString, BufferAndRelease)
{
    CRkString text;
    char* buffer = text.GetBuf(8);
    EXPECT_EQ(8, text.GetLength());
    EXPECT_EQ(0, buffer[7]);
    buffer[0] = 'o';
    buffer[1] = 'k';
    // -1 takes the length up to the first zero byte, here 2; a count of 0 or more, as below, sets
    // it directly.
    text.RelBuf(-1);
    EXPECT_STREQ("ok", text.c_str());
    EXPECT_EQ(2, text.GetLength());
    text.GetBuf(1); // long enough already: unchanged
    EXPECT_EQ(2, text.GetLength());
    text.RelBuf(1);
    EXPECT_STREQ("o", text.c_str());
}

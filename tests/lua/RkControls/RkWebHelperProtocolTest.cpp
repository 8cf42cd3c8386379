// The messages between the client and the web page helper: fields that hold tabs, newlines and backslashes
// survive, bad escapes and overlong lines are refused.
#include <gtest/gtest.h>

#include "RkWebHelperProtocol.h"

namespace RkCxControl
{
namespace testing
{
namespace
{

TEST(WebHelperProtocolTest, FieldsSurviveTheirTripThroughOneLine)
{
    const RkWebFields fields = {"title", "", "a\tb", "line\nbreak", "back\\slash", "\\t", "中文"};
    const std::string line = encodeWebMessage(fields);
    EXPECT_EQ(line.find('\n'), line.size() - 1) << "one line";
    RkWebFields decoded;
    ASSERT_TRUE(decodeWebMessage(line.substr(0, line.size() - 1), decoded));
    EXPECT_EQ(decoded, fields);
    for (const char* bad : {"a\\", "a\\x", "\\\\\\"})
        EXPECT_FALSE(decodeWebMessage(bad, decoded)) << bad;
}

TEST(WebHelperProtocolTest, LinesComeWholeAcrossReadsAndOverlongOnesAreDropped)
{
    RkWebLineReader reader;
    std::string line;
    reader.append("fir", 3);
    EXPECT_FALSE(reader.nextLine(line));
    const std::string rest = "st\nsecond\n\nthi";
    reader.append(rest.data(), rest.size());
    for (const char* expected : {"first", "second", ""})
    {
        ASSERT_TRUE(reader.nextLine(line));
        EXPECT_EQ(line, expected);
    }
    EXPECT_FALSE(reader.nextLine(line));

    // An overlong line is dropped even while it still arrives; the next one comes whole.
    const std::string chunk(RkWebLineReader::kMaxLine / 2 + 1, 'x');
    for (int i = 0; i < 3; ++i)
    {
        reader.append(chunk.data(), chunk.size());
        EXPECT_FALSE(reader.nextLine(line));
    }
    reader.append("\nafter\n", 7);
    ASSERT_TRUE(reader.nextLine(line));
    EXPECT_EQ(line, "after");
    EXPECT_EQ(reader.droppedLines(), 1u);
}

} // namespace
} // namespace testing
} // namespace RkCxControl

// Message reader: answer header, bound-checked reads, nested records, malformed answers.
#include "CInt64.h"
#include "CLuaString.h"
#include "CNetReader.h"
#include "CNetWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using RkDataLogic::CInt64;
using RkDataLogic::CLuaString;
using RkDataLogic::CNetReader;
using RkDataLogic::CNetWriter;

namespace
{

// Little-endian bytes as the server writes them.
struct Bytes
{
    std::string data;

    Bytes& i32(int value)
    {
        for (int i = 0; i < 4; ++i)
            data += static_cast<char>((static_cast<unsigned>(value) >> (8 * i)) & 0xFF);
        return *this;
    }
    Bytes& raw(const std::string& bytes)
    {
        data += bytes;
        return *this;
    }
    Bytes& text(const std::string& bytes) { return i32(static_cast<int>(bytes.size())).raw(bytes); }
    // A record: its length (its own 4 bytes included), then the content.
    Bytes& record(const Bytes& content)
    {
        return i32(static_cast<int>(content.data.size()) + 4).raw(content.data);
    }
};

// A whole answer: total size, result, RmId, error message, action id, server time, body.
std::vector<char> answer(const std::string& body, const std::string& serverTime = "",
                         const std::string& error = "", int result = 0, int rmId = 0, int actionId = 0)
{
    Bytes content;
    content.i32(result).i32(rmId).text(error).i32(actionId).text(serverTime).raw(body);
    Bytes whole;
    whole.i32(static_cast<int>(content.data.size()) + 4).raw(content.data);
    return std::vector<char>(whole.data.begin(), whole.data.end());
}

// Heap blocks of exactly the given size, so a read past them is caught.
std::vector<char> exact(const std::string& bytes)
{
    return std::vector<char>(bytes.begin(), bytes.end());
}

std::string captured(const std::function<void()>& action)
{
    testing::internal::CaptureStdout();
    action();
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// Starts a fresh message and returns its id.
int freshMessageId()
{
    std::string url = CNetWriter::getInstance()->generatePostData();
    CNetWriter::resetData();
    return std::stoi(url.substr(url.find("MsgId%3d") + 8)) + 1;
}

const std::string kOutOfBounds = " Failed: \xB3\xA4\xB6\xC8\xD4\xBD\xBD\xE7";

class NetReaderTest : public ::testing::Test
{
  protected:
    void TearDown() override { delete CNetReader::getInstance(); }

    bool push(const std::vector<char>& bytes)
    {
        return reader->pushNetStream(bytes.data(), static_cast<int>(bytes.size()));
    }

    CNetReader* reader = CNetReader::getInstance();
};

} // namespace

TEST_F(NetReaderTest, HeaderOnlyAnswerLeavesServerTimeAndWriterAlone)
{
    ASSERT_TRUE(push(answer("", "T0")));
    int idBefore = freshMessageId();
    std::vector<char> bytes = answer("", "", "", 5, 6, 7);
    ASSERT_EQ(24u, bytes.size());
    ASSERT_TRUE(push(bytes));
    EXPECT_EQ(5, reader->getResult());
    EXPECT_EQ(6, reader->getRmId());
    EXPECT_EQ(7, reader->getActionID());
    EXPECT_EQ(0, reader->getErrMsg()->getSize());
    EXPECT_STREQ("T0", reader->getStrStime()->getCString());
    EXPECT_EQ(idBefore + 1, freshMessageId());
    EXPECT_EQ(kOutOfBounds + " CNetStreamExport: getInt\n",
              captured([&] { EXPECT_EQ(0, reader->getInt()); }));
}

TEST_F(NetReaderTest, HeaderValuesAndServerTimeReachScriptsAndTheWriter)
{
    int idBefore = freshMessageId();
    ASSERT_TRUE(push(answer(Bytes().i32(99).data, "2024-05-06 07:08:09", "bad\0name", -1, -3, 12)));
    EXPECT_EQ(-1, reader->getResult());
    EXPECT_EQ(-3, reader->getRmId());
    EXPECT_EQ(12, reader->getActionID());
    EXPECT_STREQ("bad", reader->getErrMsg()->getCString());
    EXPECT_STREQ("2024-05-06 07:08:09", reader->getStrStime()->getCString());
    EXPECT_EQ(99, reader->getInt());

    std::string url = CNetWriter::getInstance()->generatePostData();
    EXPECT_NE(std::string::npos, url.find("MsgId%3d" + std::to_string(idBefore + 1) + "%26"));
    EXPECT_NE(std::string::npos, url.find("St%3d2024-05-06%2007%3a08%3a09%26sign")) << url;
}

TEST_F(NetReaderTest, NegativeTextLengthsKeepThePreviousValues)
{
    ASSERT_TRUE(push(answer("", "T1", "first")));
    Bytes negative;
    negative.i32(0).i32(0).i32(-1).i32(8).i32(-1);
    std::vector<char> bytes =
        exact(Bytes().i32(static_cast<int>(negative.data.size()) + 4).raw(negative.data).data);
    ASSERT_TRUE(push(bytes));
    EXPECT_STREQ("first", reader->getErrMsg()->getCString());
    EXPECT_STREQ("T1", reader->getStrStime()->getCString());
    EXPECT_EQ(8, reader->getActionID());
}

TEST_F(NetReaderTest, TypedReadsStopExactlyAtTheEnd)
{
    struct Case
    {
        int size;
        std::function<bool(CNetReader*)> read;
        const char* message;
    } cases[] = {
        {1, [](CNetReader* r) { return r->getBYTE() == 1; }, "  CNetStreamExport: getBYTE "},
        {1, [](CNetReader* r) { return r->getCHAR() == 1; }, " CNetStreamExport: getCHAR "},
        {2, [](CNetReader* r) { return r->getWORD() == 0x0201; }, " CNetStreamExport: getWORD"},
        {2, [](CNetReader* r) { return r->getSHORT() == 0x0201; }, " CNetStreamExport: getSHORT "},
        {4, [](CNetReader* r) { return r->getDWORD() == 0x04030201u; }, " CNetStreamExport: getDWORD"},
        {4, [](CNetReader* r) { return r->getInt() == 0x04030201; }, " CNetStreamExport: getInt"},
        {4, [](CNetReader* r) { return r->getFloat() != 0.0f; }, " CNetStreamExport: getFloat"},
        {8, [](CNetReader* r) { return r->getDouble() != 0.0; }, " CNetStreamExport: getDouble"},
        {8, [](CNetReader* r) { return r->getInt64() == 0x0807060504030201LL; },
         " CNetStreamExport: getInt64"},
        {3,
         [](CNetReader* r)
         {
             const char* text = r->getString(3);
             return text && std::string(text) == "\x01\x02\x03";
         },
         " CNetStreamExport: getString"},
        {8,
         [](CNetReader* r)
         {
             std::unique_ptr<CInt64> value(r->getCInt64());
             return value->GetValue() == 0x0807060504030201ULL;
         },
         " CNetStreamExport: getInt64"},
    };
    for (const Case& c : cases)
    {
        std::string body;
        for (int i = 1; i <= c.size; ++i)
            body += static_cast<char>(i);
        // The value ends exactly at the end of the answer.
        ASSERT_TRUE(push(answer(body)));
        EXPECT_TRUE(c.read(reader)) << c.message;
        // One byte short: failure message, zero, nothing moves.
        ASSERT_TRUE(push(answer(body.substr(1))));
        std::string log = captured([&] { EXPECT_FALSE(c.read(reader)) << c.message; });
        EXPECT_EQ(kOutOfBounds + c.message + "\n", log);
        if (c.size > 1)
        {
            EXPECT_EQ(2, reader->getBYTE()) << c.message;
        }
    }
}

TEST_F(NetReaderTest, NestedRecordsAreReadAndSkipped)
{
    Bytes inner;
    inner.i32(2).i32(222).i32(2222); // only the first field is read
    Bytes outer;
    outer.i32(1).record(inner).i32(3);
    Bytes body;
    body.record(outer).record(Bytes().i32(4)).record(Bytes()).i32(5);
    ASSERT_TRUE(push(answer(body.data)));

    ASSERT_TRUE(reader->recordBegin());
    EXPECT_EQ(1, reader->getInt());
    ASSERT_TRUE(reader->recordBegin());
    EXPECT_EQ(2, reader->getInt());
    reader->recordEnd();
    EXPECT_EQ(3, reader->getInt());
    reader->recordEnd();

    // Reading past a record's end is undone by its recordEnd.
    ASSERT_TRUE(reader->recordBegin());
    EXPECT_EQ(4, reader->getInt());
    EXPECT_EQ(4, reader->getInt()); // the next record's length field
    reader->recordEnd();

    // A record of length 4 has no content but stays open.
    EXPECT_FALSE(reader->recordBegin());
    EXPECT_FALSE(reader->isRecordStackEmpty());
    reader->recordEnd();
    EXPECT_TRUE(reader->isRecordStackEmpty());
    EXPECT_EQ(5, reader->getInt());
}

TEST_F(NetReaderTest, MalformedAnswersAreRefused)
{
    struct Case
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"declares 100, 99 arrive", Bytes().i32(100).raw(std::string(95, '\0')).data},
        {"declares 99, 100 arrive", Bytes().i32(99).raw(std::string(96, '\0')).data},
        {"shorter than its size field", std::string("\x03\x00\x00", 3)},
        {"negative size", Bytes().i32(-8).i32(0).data},
    };
    for (const Case& c : cases)
    {
        std::vector<char> bytes = exact(c.bytes);
        std::string log = captured([&] { EXPECT_FALSE(push(bytes)) << c.name; });
        EXPECT_NE(std::string::npos, log.find("wSize error")) << c.name;
        EXPECT_NE(std::string::npos, log.find("pushNetStream return false")) << c.name;
        captured([&] { EXPECT_EQ(0, reader->getBYTE()) << c.name; });
    }

    // An empty answer passes the size check and leaves nothing to read.
    captured([&] { EXPECT_TRUE(reader->pushNetStream("", 0)); });
    captured([&] { EXPECT_EQ(0, reader->getBYTE()); });
}

TEST_F(NetReaderTest, HugeOrNegativeLengthsNeverLeaveTheAnswer)
{
    // Header text lengths past the end: the reads fail, the header goes on with zeros.
    Bytes header;
    header.i32(1).i32(2).i32(0x7FFFFFFF).i32(3).i32(0x7FFFFFF0);
    std::vector<char> bytes =
        exact(Bytes().i32(static_cast<int>(header.data.size()) + 4).raw(header.data).data);
    captured([&] { EXPECT_TRUE(push(bytes)); });
    EXPECT_EQ(1, reader->getResult());
    EXPECT_EQ(3, reader->getActionID());

    ASSERT_TRUE(push(answer(Bytes().i32(7).data)));
    captured(
        [&]
        {
            EXPECT_EQ(nullptr, reader->getString(-1));
            EXPECT_EQ(nullptr, reader->getString(0x7FFFFFFF));
        });
    CLuaString text(std::string("keep"));
    captured([&] { reader->getString(&text, 5); });
    EXPECT_STREQ("keep", text.getCString());
    EXPECT_EQ(7, reader->getInt());
}

TEST_F(NetReaderTest, RecordsThatOverrunAreRefusedWithoutMoving)
{
    struct Case
    {
        const char* name;
        Bytes body;
        bool nested; // the refused record lies inside an open one
        int length;  // the refused length field, still at the cursor
    } cases[] = {
        {"shorter than its length field", Bytes().i32(3).i32(0), false, 3},
        {"negative length", Bytes().i32(-4).i32(0), false, -4},
        {"huge length", Bytes().i32(0x7FFFFFFF).i32(0), false, 0x7FFFFFFF},
        {"one byte past the answer", Bytes().i32(9).i32(0), false, 9},
        {"child overruns its parent", Bytes().i32(12).i32(12).i32(0).i32(0).i32(0), true, 12},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(push(answer(c.body.data))) << c.name;
        if (c.nested)
        {
            ASSERT_TRUE(reader->recordBegin()) << c.name;
        }
        std::string log = captured([&] { EXPECT_FALSE(reader->recordBegin()) << c.name; });
        EXPECT_EQ(kOutOfBounds + " CNetStreamExport: recordBegin \n", log) << c.name;
        EXPECT_EQ(c.nested, !reader->isRecordStackEmpty()) << c.name;
        EXPECT_EQ(c.length, reader->getInt()) << c.name;
        if (c.nested)
            reader->recordEnd();
    }
}

TEST_F(NetReaderTest, UnbalancedRecordsAreLoggedAndIgnored)
{
    ASSERT_TRUE(push(answer(Bytes().i32(11).i32(22).data)));
    EXPECT_EQ(11, reader->getInt());
    std::string log = captured([&] { reader->recordEnd(); });
    EXPECT_NE(std::string::npos, log.find("m_RecordStack.size() > 0")) << log;
    EXPECT_EQ(22, reader->getInt());

    ASSERT_TRUE(push(answer(Bytes().record(Bytes().i32(1)).data)));
    ASSERT_TRUE(reader->recordBegin());
    bool accepted = false;
    log = captured([&] { accepted = push(answer(Bytes().i32(33).data)); });
    EXPECT_TRUE(accepted);
    EXPECT_NE(std::string::npos, log.find("m_RecordStack.empty()")) << log;
    EXPECT_TRUE(reader->isRecordStackEmpty());
    EXPECT_EQ(33, reader->getInt());
}

TEST_F(NetReaderTest, ReaderKeepsItsOwnCopyOfTheAnswer)
{
    auto bytes = std::make_unique<std::vector<char>>(answer(Bytes().text("abc").data));
    ASSERT_TRUE(push(*bytes));
    bytes.reset();
    CLuaString text;
    EXPECT_EQ(3, reader->getInt());
    reader->getString(&text, 3);
    EXPECT_STREQ("abc", text.getCString());
}

TEST_F(NetReaderTest, DeletedReaderIsMadeAfresh)
{
    ASSERT_TRUE(push(answer("", "T5", "error")));
    delete reader;
    reader = CNetReader::getInstance();
    EXPECT_EQ(0, reader->getErrMsg()->getSize());
    EXPECT_EQ(0, reader->getStrStime()->getSize());
}

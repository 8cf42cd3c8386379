// Message writer: header, typed pairs, signature and the encoded request URL.
#include "CClientKeys.h"
#include "CInt64.h"
#include "CNetWriter.h"
#include "ClientKeysLoader.h"
#include "md5.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using RkDataLogic::CInt64;
using RkDataLogic::CNetWriter;
using RkSystem::CClientKeys;

namespace
{

std::string md5Hex(const std::string& text)
{
    char* hex = MD5String(text.c_str());
    std::string digest = hex;
    free(hex);
    return digest;
}

// The parameter string a request URL carries after "?d=".
std::string decodedParams(const std::string& url)
{
    std::string encoded = url.substr(url.find("?d=") + 3);
    std::string text;
    for (size_t i = 0; i < encoded.size(); ++i)
    {
        if (encoded[i] == '%' && i + 2 < encoded.size())
        {
            text += static_cast<char>(std::stoi(encoded.substr(i + 1, 2), nullptr, 16));
            i += 2;
        }
        else
        {
            text += encoded[i];
        }
    }
    return text;
}

// The id in the header of the message being composed (signing it does not change the id).
int currentMessageId()
{
    std::string params = decodedParams(CNetWriter::getInstance()->generatePostData());
    CNetWriter::resetData(); // undo the signature: the next message gets the next id
    return std::stoi(params.substr(6)) + 1;
}

} // namespace

TEST(NetWriterTest, FirstMessageOfARunIsNumberOne)
{
    // Runs in a fresh process: the message state lives as long as the program.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::string url = CNetWriter::getInstance()->generatePostData();
            std::string header = "MsgId=1&Sid=&Uid=0&St=";
            std::string expected = "?d=MsgId%3d1%26Sid%3d%26Uid%3d0%26St%3d%26sign%3d" +
                                   md5Hex(header + CClientKeys::kDefaultSignKey);
            exit(url == expected ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(NetWriterTest, SignedRequestMatchesTheWireFormatByteForByte)
{
    CNetWriter* writer = CNetWriter::getInstance();
    CNetWriter::setUrl("http://game.example/gate");
    CNetWriter::setSessionID("S1");
    CNetWriter::setUserID(CInt64(42));
    CNetWriter::setStime("2024-01-01 10:00");
    std::string id = std::to_string(currentMessageId());

    writer->writeInt32("a", -7);
    writer->writeWord("w", 70000);
    writer->writeInt64("big", -5LL);
    writer->writeInt64("uid", CInt64(1ULL << 63));
    writer->writeFloat("f", 1.5f);
    writer->writeString("name", "a b&c");
    writer->writeString("none", nullptr);
    std::string url = writer->generatePostData();

    std::string params = "MsgId=" + id +
                         "&Sid=S1&Uid=42&St=2024-01-01 10:00&a=-7&w=4464&big=-5"
                         "&uid=-9223372036854775808&f=1.500000&name=a%20b%26c";
    std::string expected = "http://game.example/gate?d=MsgId%3d" + id +
                           "%26Sid%3dS1%26Uid%3d42%26St%3d2024-01-01%2010%3a00%26a%3d-7%26w%3d4464%26big%3d-5"
                           "%26uid%3d-9223372036854775808%26f%3d1.500000%26name%3da%2520b%2526c%26sign%3d" +
                           md5Hex(params + CClientKeys::Instance().GetSignKey());
    EXPECT_EQ(expected, url);
    EXPECT_EQ(std::string::npos, url.find(CClientKeys::Instance().GetSignKey()));
}

TEST(NetWriterTest, SettersStartANewMessageWithTheNextId)
{
    CNetWriter* writer = CNetWriter::getInstance();
    struct Case
    {
        const char* name;
        void (*apply)();
        bool restarts;
    } cases[] = {
        {"session", [] { CNetWriter::setSessionID("S2"); }, true},
        {"user", [] { CNetWriter::setUserID(CInt64(7)); }, true},
        {"time", [] { CNetWriter::setStime("T2"); }, true},
        {"reset", [] { CNetWriter::resetData(); }, true},
        {"null session", [] { CNetWriter::setSessionID(nullptr); }, false},
        {"null time", [] { CNetWriter::setStime(nullptr); }, false},
    };
    for (const Case& c : cases)
    {
        int next = currentMessageId();
        writer->writeInt32("kept", 1);
        c.apply();
        std::string params = decodedParams(writer->generatePostData());
        std::string header = "MsgId=" + std::to_string(c.restarts ? next + 1 : next) + "&";
        EXPECT_EQ(0u, params.find(header)) << c.name << ": " << params;
        EXPECT_EQ(!c.restarts, params.find("&kept=1") != std::string::npos) << c.name;
        CNetWriter::resetData();
    }
    std::string params = decodedParams(writer->generatePostData());
    EXPECT_NE(std::string::npos, params.find("&Sid=S2&Uid=7&St=T2&sign=")) << params;
}

TEST(NetWriterTest, SigningAgainWithoutResetSignsTheSignedString)
{
    CNetWriter* writer = CNetWriter::getInstance();
    CNetWriter::resetData();
    std::string first = decodedParams(writer->generatePostData());
    std::string second = decodedParams(writer->generatePostData());
    const std::string& key = CClientKeys::Instance().GetSignKey();
    EXPECT_EQ(first + "&sign=" + md5Hex(first + key), second);
}

TEST(NetWriterTest, SigningKeyComesFromTheSettings)
{
    CNetWriter* writer = CNetWriter::getInstance();
    const char* key = "0123456789ABCDEF0123456789ABCDEF";
    char path[] = "/tmp/clientkeysXXXXXX";
    int fd = mkstemp(path);
    ASSERT_NE(-1, fd);
    std::string ini = std::string("[Keys]\nSignKey=") + key + "\n";
    ASSERT_EQ(static_cast<ssize_t>(ini.size()), write(fd, ini.data(), ini.size()));
    close(fd);
    int taken = RkDataLogic::LoadClientKeys(path);
    unlink(path);
    ASSERT_EQ(1, taken);
    EXPECT_EQ(key, CClientKeys::Instance().GetSignKey());
    EXPECT_FALSE(CClientKeys::Instance().SetSignKey("0123")); // not 32 hexadecimal digits

    CNetWriter::resetData();
    std::string params = decodedParams(writer->generatePostData());
    CClientKeys::Instance().ResetToDefaults();
    size_t sign = params.rfind("&sign=");
    EXPECT_EQ(md5Hex(params.substr(0, sign) + key), params.substr(sign + 6));
}

TEST(NetWriterTest, ServerValuesAreKeptWhole)
{
    std::string session(3000, 's');
    std::string time(600, 't');
    CNetWriter::setSessionID(session.c_str());
    CNetWriter::setStime(time.c_str());
    CNetWriter::getInstance()->writeString(std::string(400, 'n').c_str(), std::string(500, 'v').c_str());
    std::string params = decodedParams(CNetWriter::getInstance()->generatePostData());
    EXPECT_NE(std::string::npos, params.find("&Sid=" + session + "&Uid="));
    EXPECT_NE(std::string::npos,
              params.find("&St=" + time + "&" + std::string(400, 'n') + "=" + std::string(500, 'v')));
    CNetWriter::setSessionID("");
    CNetWriter::setStime("");
}

TEST(NetWriterTest, UrlEncodeKeepsItsAlphabetAndStaysWithinTheLimit)
{
    CNetWriter* writer = CNetWriter::getInstance();
    struct Case
    {
        std::string source;
        std::string encoded;
    } cases[] = {
        {"AZaz09._-$,;~()", "AZaz09._-$,;~()"},
        {"a b&c=d", "a%20b%26c%3dd"},
        {"\x7f\x80\xff/?%+", "%7f%80%ff%2f%3f%25%2b"},
    };
    for (const Case& c : cases)
    {
        std::vector<char> buffer(3 * c.source.size() + 1, 'x');
        writer->url_encode(c.source.c_str(), buffer.data(), 3 * c.source.size());
        EXPECT_EQ(c.encoded, buffer.data());
        std::vector<char> counted(3 * c.source.size() + 1, 'x');
        EXPECT_EQ(static_cast<int>(c.encoded.size()),
                  writer->url_encode(c.source.data(), static_cast<int>(c.source.size()), counted.data(),
                                     static_cast<int>(3 * c.source.size())));
        EXPECT_EQ(c.encoded, counted.data());
    }

    // Exactly limit + 1 bytes: nothing is written past them.
    for (size_t limit = 0; limit < 8; ++limit)
    {
        std::vector<char> small(limit + 1, 'x');
        int produced = writer->url_encode("a b\xff", 4, small.data(), static_cast<int>(limit));
        EXPECT_LE(produced, static_cast<int>(limit));
        EXPECT_EQ(0, small[produced]);
    }
}

TEST(NetWriterTest, WriteBufAppendsNothing)
{
    CNetWriter* writer = CNetWriter::getInstance();
    CNetWriter::resetData();
    std::string before = decodedParams(writer->generatePostData());
    CNetWriter::resetData();
    testing::internal::CaptureStdout();
    writer->writeBuf("buf", "abc", 3);
    fflush(stdout);
    std::string log = testing::internal::GetCapturedStdout();
    std::string after = decodedParams(writer->generatePostData());
    EXPECT_NE(std::string::npos, log.find("false")) << log;
    EXPECT_NE(std::string::npos, log.find("writeBuf")) << log;
    EXPECT_EQ(std::string::npos, after.find("buf"));
    EXPECT_EQ(std::count(before.begin(), before.end(), '&'), std::count(after.begin(), after.end(), '&'));
}

// base64 decoding and ccNextPOT.
#include "support/base64.h"
#include "support/ccUtils.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine2d;

namespace
{

// These tests decode small texts and compare status, length and bytes, then check rounding up to a
// power of two. The decoder is exercised twice: once writing into a caller's buffer, driven by a
// table, and once allocating its result, which the caller frees with delete[].
struct DecodeCase
{
    const char* text;
    int status;
    std::string bytes;
};

const DecodeCase kDecodeCases[] = {
    {"QUJD", 0, "ABC"},
    {"QUI=", 0, "AB"},
    {"QQ==", 0, "A"},
    {"Q===", 1, ""},
    {"QU", 0, ""},                    // pending characters without "=" are dropped
    {"QUJD\r\n QUJD\t", 0, "ABCABC"}, // line breaks and blanks are skipped
    {"QU*JD", 0, "ABC"},              // so is anything outside the alphabet
    {"QUJDQQ==QUJD", 0, "ABCA"},      // the first "=" ends the walk
    {"+/+/", 0, "\xfb\xff\xbf"},
    {"", 0, ""},
};

TEST(Base64Test, DecodesTheAlphabetAndPadding)
{
    for (const DecodeCase& c : kDecodeCases)
    {
        std::string text = c.text;
        unsigned char out[16] = {};
        // The starting 99 is no row's length, so a decoder that left it unwritten would fail the
        // comparison of bytes, even in rows that expect none.
        unsigned int length = 99;
        int status = base64Decode(reinterpret_cast<const unsigned char*>(text.data()),
                                  static_cast<unsigned int>(text.size()), out, &length);
        EXPECT_EQ(c.status, status) << text;
        EXPECT_EQ(c.bytes, std::string(reinterpret_cast<char*>(out), length)) << text;
    }
}

TEST(Base64Test, AllocatingDecoderGivesNullOnAnError)
{
    const std::string good = "SGVsbG8sIHdvcmxkIQ==";
    unsigned char* out = nullptr;
    unsigned int length = base64DecodeAlloc(reinterpret_cast<const unsigned char*>(good.data()),
                                            static_cast<unsigned int>(good.size()), &out);
    ASSERT_NE(nullptr, out);
    EXPECT_EQ("Hello, world!", std::string(reinterpret_cast<char*>(out), length));
    delete[] out;

    testing::internal::CaptureStdout();
    // The first group decodes to ABC and only the second is bad, so the error comes after output
    // exists. out still holds the old address here, so the null expected below must be written by
    // the call.
    const std::string bad = "QUJDQ===";
    length = base64DecodeAlloc(reinterpret_cast<const unsigned char*>(bad.data()),
                               static_cast<unsigned int>(bad.size()), &out);
    EXPECT_EQ("Base64Utils: error decoding\n", testing::internal::GetCapturedStdout());
    EXPECT_EQ(0u, length);
    EXPECT_EQ(nullptr, out);
}

TEST(NextPotTest, RoundsUpToPowersOfTwo)
{
    // 1025 goes up to 2048, while a power of two stays as it is. Above 0x80000000 the next power
    // does not fit in 32 bits and the result is 0.
    const unsigned int cases[][2] = {{0, 0},          {1, 1},       {2, 2},       {3, 4},
                                     {1000, 1024},    {1024, 1024}, {1025, 2048}, {0x80000000u, 0x80000000u},
                                     {0x80000001u, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(c[1], ccNextPOT(c[0])) << c[0];
}

} // namespace

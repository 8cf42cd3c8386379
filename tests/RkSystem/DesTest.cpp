// Standard DES, the password cipher's DES variant, the password cipher and the text coding.
// The password-cipher vectors come from tools/des_vectors.py, an independent derivation.
#include "CClientKeys.h"
#include "CDes.h"
#include "DesCipher.h"
#include "PasswordCipher.h"
#include "TextCoding.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using RkSystem::CClientKeys;

namespace
{

// Reads two digits at a time, so "1F" becomes 1 * 16 + 15 = 31. A single digit left over at the
// end is ignored.
std::vector<unsigned char> fromHex(const char* hex)
{
    std::vector<unsigned char> bytes;
    for (size_t i = 0; hex[i] && hex[i + 1]; i += 2)
        bytes.push_back(static_cast<unsigned char>(hexDigitValue(hex[i]) * 16 + hexDigitValue(hex[i + 1])));
    return bytes;
}

// Writes upper-case digits because the expected values are compared as text. The byte is unsigned,
// so the shift gives 0 to 15.
std::string toHex(const void* data, size_t length)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (size_t i = 0; i < length; ++i)
    {
        unsigned char b = static_cast<const unsigned char*>(data)[i];
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

// The keys are shared by the whole process. Restoring them in the destructor also covers a test
// that an ASSERT ends early, so the next one starts with the default password key.
struct KeysRestored : testing::Test
{
    ~KeysRestored() override { CClientKeys::Instance().ResetToDefaults(); }
};

} // namespace

TEST(StandardDes, KnownVectors)
{
    struct
    {
        const char* key;
        const char* plain;
        const char* cipher;
    } cases[] = {
        {"133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"},
        {"0E329232EA6D0D73", "8787878787878787", "0000000000000000"},
        {"0123456789ABCDEF", "4E6F772069732074", "3FA40E8A984D4815"},
        {"0101010101010101", "95F8A5E5DD31D900", "8000000000000000"},
    };
    for (auto& c : cases)
    {
        // A new object for each case, with the key in slot 1; the other tests use slot 0. Decrypt
        // then takes the object's own cipher buffer as input and must return the plain text.
        CDes des;
        std::vector<unsigned char> key = fromHex(c.key), plain = fromHex(c.plain);
        ASSERT_TRUE(des.SetKey(reinterpret_cast<const char*>(key.data()), 1));
        ASSERT_EQ(8, des.Encrypt(plain.data(), 8, 1));
        EXPECT_EQ(c.cipher, toHex(des.GetCipher(), 8)) << c.key;
        EXPECT_STREQ(c.cipher, des.GetBlockHex());
        ASSERT_TRUE(des.Decrypt(des.GetCipher(), 8, 1));
        EXPECT_EQ(c.plain, toHex(des.GetPlain(), 8));
    }
}

TEST(StandardDes, BlockRenderingsSlotsAndLimits)
{
    CDes des;
    std::vector<unsigned char> key = fromHex("133457799BBCDFF1");
    des.SetKey(reinterpret_cast<const char*>(key.data()), 0);
    // There are two key slots, 0 and 1, and any other number is refused.
    EXPECT_FALSE(des.SetKey("12345678", 2));
    std::vector<unsigned char> plain = fromHex("0123456789ABCDEF");
    des.Encrypt(plain.data(), 8, 0);
    // The bits of each byte are written highest first: 0x85 starts the text as 10000101.
    EXPECT_STREQ("1000010111101000000100110101010000001111000010101011010000000101", des.GetBlockBits());
    EXPECT_EQ("85E813540F0AB405", toHex(des.GetBlockBytes(), 8));

    EXPECT_EQ(0, des.Encrypt("x", 1, -1));
    // One byte longer than the limit, so that the refused call below is still given memory that
    // exists.
    std::vector<char> big(CDes::kBufferSize + 1, 'b');
    EXPECT_EQ(0, des.Encrypt(big.data(), CDes::kBufferSize + 1, 0));
    EXPECT_EQ(CDes::kBufferSize, des.Encrypt(big.data(), CDes::kBufferSize, 0));
    // Decrypt refuses a length that Encrypt has just accepted, so the two limits are not the same.
    EXPECT_FALSE(des.Decrypt(big.data(), CDes::kBufferSize, 0));
}

TEST(StandardDes, TextWrappersRoundTrip)
{
    CDes des;
    des.SetKey("secret!!", 0);
    std::string encoded = des.EncryptText("hello, world"); // 12 bytes: two blocks
    // Twelve bytes are filled up with zeros to two blocks of 8. Encrypting this buffer directly
    // must give the same bytes as EncryptText, and DecryptText returns the text without the four
    // zeros.
    std::vector<unsigned char> expected(16, 0);
    memcpy(expected.data(), "hello, world", 12);
    des.Encrypt(expected.data(), 16, 0);
    EXPECT_EQ(percentEncode(des.GetCipher(), 16), encoded);
    EXPECT_EQ("hello, world", des.DecryptText(encoded.c_str()));
}

TEST(PasswordDes, VectorsDerivedFromTheCipherDescription)
{
    // The first key is the default password key in hex. Its first row encrypts a block of zeros,
    // and the result is the ending of each encoded password in the PasswordCipher test. The third
    // row has the key and plain text of the first StandardDes vector but another cipher text.
    struct
    {
        const char* key;
        const char* plain;
        const char* cipher;
    } cases[] = {
        {"6B323D353D387072", "0000000000000000", "7F58A9E3CD104376"},
        {"6B323D353D387072", "6162636465666768", "D1F1372BF30FB33B"},
        {"133457799BBCDFF1", "0123456789ABCDEF", "D172A2135BDCCB97"},
        {"0000000000000000", "0000000000000000", "ACEC93D9A7C03C98"},
    };
    for (auto& c : cases)
    {
        std::vector<unsigned char> key = fromHex(c.key), plain = fromHex(c.plain);
        // The key is not passed to desRunBlock; it stays set until the next desSetKey, so every
        // case sets its own before running a block.
        desSetKey(reinterpret_cast<const char*>(key.data()));
        char block[8];
        // The last argument chooses the direction: 0 encrypts and 1 decrypts.
        desRunBlock(block, reinterpret_cast<const char*>(plain.data()), 0);
        EXPECT_EQ(c.cipher, toHex(block, 8)) << c.key << " " << c.plain;
        desRunBlock(block, block, 1); // in place
        EXPECT_EQ(c.plain, toHex(block, 8));
    }
}

TEST(PasswordDes, DiffersFromStandardDes)
{
    CDes standard;
    standard.SetKey("k2=5=8pr", 0);
    standard.Encrypt("abcdefgh", 8, 0);
    desSetKey("k2=5=8pr");
    char block[8];
    desRunBlock(block, "abcdefgh", 0);
    // Same key and same block, different result: CDes cannot stand in for the password cipher.
    EXPECT_NE(toHex(standard.GetCipher(), 8), toHex(block, 8));
}

TEST_F(KeysRestored, PasswordCipher)
{
    // Each character becomes two bytes, and zeros fill the last block. A text that already ends on
    // a block boundary gets a whole block of zeros, so "pass1234" takes 16 + 8 = 24 bytes. Blocks
    // are encrypted independently, which is why all three results end alike.
    struct
    {
        const char* password;
        const char* encoded;
    } cases[] = {
        {"", "%7FX%A9%E3%CD%10Cv"},                         // 8 bytes of padding alone
        {"abcd", "V%98%BBB%05%14%BD%CB%7FX%A9%E3%CD%10Cv"}, // 8 widened bytes + 8 zero bytes
        {"pass1234", "M%D2%EB%C6K%5Bx%A2%D4%02%9A%E3%3B%91%1B%17%7FX%A9%E3%CD%10Cv"},
    };
    for (auto& c : cases)
        EXPECT_EQ(c.encoded, RkSystem::encryptPassword(c.password)) << c.password;
    // A null password gives an empty text, unlike an empty password, which still yields its
    // padding block.
    EXPECT_EQ("", RkSystem::encryptPassword(nullptr));

    ASSERT_TRUE(CClientKeys::Instance().SetPasswordKey("otherkey"));
    EXPECT_NE("V%98%BBB%05%14%BD%CB%7FX%A9%E3%CD%10Cv", RkSystem::encryptPassword("abcd"));
}

TEST_F(KeysRestored, PasswordKeySetting)
{
    CClientKeys& keys = CClientKeys::Instance();
    EXPECT_EQ("k2=5=8pr", keys.GetPasswordKey());
    // The key must have exactly 8 characters; 5, 9, 0 and null are refused. The cast is needed
    // because a bare nullptr has another type and the list's type could not be deduced.
    for (const char* bad : {"short", "ninechars", "", static_cast<const char*>(nullptr)})
        EXPECT_FALSE(keys.SetPasswordKey(bad));
    // A refused key leaves the current one in place.
    EXPECT_EQ("k2=5=8pr", keys.GetPasswordKey());
    EXPECT_TRUE(keys.SetPasswordKey("12345678"));
    EXPECT_EQ("12345678", keys.GetPasswordKey());
    keys.ResetToDefaults();
    EXPECT_EQ("k2=5=8pr", keys.GetPasswordKey());
}

TEST(TextCoding, PercentEncode)
{
    EXPECT_EQ("a%20b", percentEncode("a b", 3));
    // Only letters and digits stay as they are, so even the dot is escaped. The length is passed
    // explicitly, which lets the zero byte through.
    EXPECT_EQ("%2E%00%FFzZ9", percentEncode(".\0\xFFzZ9", 6));
    EXPECT_EQ("", percentEncode("", 0));
}

TEST(TextCoding, PercentDecode)
{
    // Digits are not checked: "zz" gives 35 * 16 + 35 = 595, which cut to one byte is 83, the
    // letter S. An escape that the length cuts short is dropped entirely.
    struct
    {
        const char* text;
        int length;
        std::string decoded;
    } cases[] = {
        {"a%2Eb", 5, "a.b"},
        {"a.b", 3, "a.b"},
        {"%41%6a", 6, "Aj"},
        {"x%00y", 5, std::string("x\0y", 3)},
        {"ab%4", 4, "ab"}, // escape cut short by the length
        {"ab%", 3, "ab"},
        {"a\0%41", 5, "a"}, // a zero byte ends the text
        {"%zz", 3, std::string(1, char(35 * 16 + 35))},
    };
    for (auto& c : cases)
    {
        // percentDecode allocates the result with a zero byte after its last character, and the
        // caller must free it with delete[].
        char* out = nullptr;
        int length = -1;
        percentDecode(reinterpret_cast<const unsigned char*>(c.text), c.length, &out, &length);
        EXPECT_EQ(c.decoded, std::string(out, static_cast<size_t>(length))) << c.text;
        EXPECT_EQ(0, out[length]);
        delete[] out;
    }
}

TEST(TextCoding, HexDigitsAndWidening)
{
    // Letters simply count on from a = 10, so g is 16 and z is 35, past the hex range. The
    // question mark gives 0, so a result of 0 does not prove that the character was a digit.
    struct
    {
        char c;
        int value;
    } cases[] = {{'0', 0},  {'9', 9},  {'a', 10}, {'f', 15}, {'g', 16},
                 {'A', 10}, {'F', 15}, {'?', 0},  {'z', 35}};
    for (auto& c : cases)
        EXPECT_EQ(c.value, hexDigitValue(c.c)) << c.c;

    // Three characters fill exactly these six bytes, low byte first. The byte 0xE9 must be
    // followed by 0 and not by 0xFF, which a sign extension would produce.
    char wide[6] = {};
    widenText("ab\xE9", wide);
    EXPECT_EQ(std::string("a\0b\0\xE9\0", 6), std::string(wide, 6));
    EXPECT_GE(getClockTicks(), 0);
}

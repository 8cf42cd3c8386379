// MD5 against the RFC 1321 test suite, against md5sum on random files, incremental use and files.
#include "md5.h"

#include "DigestFixtures.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

namespace
{

// Turns a digest text that the caller must release into a std::string. The copy is made before the
// owner frees the text at return. A null result becomes "<null>", so a failed call shows up as an
// ordinary mismatch and can itself be expected, as the test of a missing file does.
std::string take(char* text)
{
    std::unique_ptr<char, decltype(&free)> owned(text, &free);
    return text ? std::string(text) : std::string("<null>");
}

} // namespace

TEST(Md5, Rfc1321TestSuite)
{
    struct
    {
        const char* text;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (auto& c : cases)
        EXPECT_EQ(c.digest, take(MD5String(c.text))) << '"' << c.text << '"';
}

TEST(Md5, PiecewiseUpdatesMatchOneShot)
{
    // 1000 bytes are 15 whole blocks of 64 plus 40 left over, so every run also ends with a partly
    // filled block.
    const std::string text(1000, 'q');
    std::string whole = take(MD5String(text.c_str()));
    // A tail of 55 bytes is the longest that still leaves room for the padding byte and the 8-byte
    // length in its block, and 56 the shortest that does not. 63 to 65 straddle a block's end, and
    // 129 covers two blocks and a byte in one call.
    for (unsigned piece : {1u, 55u, 56u, 63u, 64u, 65u, 129u})
    {
        md5 context;
        for (size_t at = 0; at < text.size(); at += piece)
            context.Update(text.data() + at,
                           static_cast<unsigned>(std::min<size_t>(piece, text.size() - at)));
        context.Finalize();
        EXPECT_EQ(whole, take(PrintMD5(context.Digest()))) << piece;
    }
}

TEST(Md5, InitRestartsContext)
{
    md5 context;
    context.Update("junk", 4);
    // Init has to drop both the four buffered bytes and their count, or the digest would be that
    // of "junkabc".
    context.Init();
    context.Update("abc", 3);
    context.Finalize();
    EXPECT_EQ("900150983cd24fb0d6963f7d28e17f72", take(PrintMD5(context.Digest())));
}

TEST(Md5, Files)
{
    EXPECT_EQ("<null>", take(MD5File("/nonexistent/file")));

    // A writable array is needed, since mkstemp puts the real name over the X's in place.
    char path[] = "/tmp/md5testXXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // Only the name is needed from here on. The file stays behind with no bytes, so its digest is
    // that of the empty message.
    close(fd);
    EXPECT_EQ("d41d8cd98f00b204e9800998ecf8427e", take(MD5File(path)));

    // Longer than one read chunk.
    std::string text(3000, 'z');
    FILE* file = fopen(path, "wb");
    fwrite(text.data(), 1, text.size(), file);
    // Closing flushes the 3000 bytes to the file, which MD5File then reads through its own handle.
    fclose(file);
    EXPECT_EQ(take(MD5String(text.c_str())), take(MD5File(path)));
    unlink(path);
}

TEST(Md5, PrintIsLowerCaseHex)
{
    unsigned char bytes[16];
    // 17 is 0x11, so the bytes run 0x00, 0x11 up to 15 * 17 = 255 = 0xff. The first one shows that
    // small values keep their leading zero.
    for (int i = 0; i < 16; ++i)
        bytes[i] = static_cast<unsigned char>(i * 17);
    EXPECT_EQ("00112233445566778899aabbccddeeff", take(PrintMD5(bytes)));
}

// Lengths around the 64-byte block and the 56-byte padding edge, and files of several megabytes: the
// transform agrees with coreutils on every one, whole and fed in uneven pieces.
TEST(Md5, MatchesMd5sumOnRandomFiles)
{
    engine2d::testing::TempDir dir;
    // 119 and 120 are the padding edge again, one block later: 64 + 55 and 64 + 56.
    const size_t sizes[] = {0,  1,   55,  56,  57,   63,       64,
                            65, 119, 120, 128, 1000, 4096 + 3, 3 * 1024 * 1024 + 17};
    unsigned seed = 1;
    for (size_t size : sizes)
    {
        const std::string bytes = testdigest::randomBytes(size, seed++);
        const std::string path = dir.writeFile("random" + std::to_string(size), bytes);
        const std::string expected = testdigest::md5sumOf(path);
        ASSERT_EQ(32u, expected.size()) << "md5sum did not run";
        EXPECT_EQ(expected, take(MD5File(path.c_str()))) << size;

        md5 context;
        // Piece sizes run 1, 4, 13, 40, 121, 164, 93 and so on, always within 1 to 200. The offset
        // advances by the old piece before the next is computed; the other order would skip or
        // repeat bytes. Size 0 makes no Update call at all.
        for (size_t at = 0, piece = 1; at < size; at += piece, piece = piece * 3 % 200 + 1)
            context.Update(bytes.data() + at, static_cast<unsigned>(std::min(piece, size - at)));
        context.Finalize();
        EXPECT_EQ(expected, take(PrintMD5(context.Digest()))) << size << " in pieces";
    }
}

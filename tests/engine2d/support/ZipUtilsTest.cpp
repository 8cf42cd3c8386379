// CCZ, gzip and in-memory inflate: sizes, buffer growth, caps and damaged input.
#include "ZipUtils.h"

#include "ReaderTestFiles.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>

using namespace engine2d;
using readertest::Bytes;

namespace
{

// Puts the memory, CCZ and gzip inflaters through good, damaged and oversized input. Payloads are
// deflated at run time or come from stored streams; the CCZ header is built here, so that a case
// can declare a false size, type or version. File cases are written into the fixture's temporary
// directory and the path goes to the reader. A refused file answers -1, a refused memory stream
// length 0, both with a null buffer. Buffers from ccInflateMemory are freed with delete[], those
// from the file readers with std::free.
Bytes cczFile(const Bytes& payload, uint32_t declaredLength, uint16_t type = 0, uint16_t version = 2)
{
    // Type and version take two bytes each, high byte first: version 3 becomes 0, 3. With the four
    // zero bytes after them, the length starts at offset 12 and the payload at 16.
    Bytes file = {'C',
                  'C',
                  'Z',
                  '!',
                  static_cast<unsigned char>(type >> 8),
                  static_cast<unsigned char>(type),
                  static_cast<unsigned char>(version >> 8),
                  static_cast<unsigned char>(version),
                  0,
                  0,
                  0,
                  0};
    // Shifting makes the order big-endian whatever the host: 5000 is 0x1388 and becomes 0, 0,
    // 0x13, 0x88.
    for (int shift = 24; shift >= 0; shift -= 8)
        file.push_back(static_cast<unsigned char>(declaredLength >> shift));
    file.insert(file.end(), payload.begin(), payload.end());
    return file;
}

Bytes truncated(Bytes bytes, size_t dropped)
{
    // `dropped` must not exceed the size, or the unsigned difference wraps to a huge length. The
    // parameter is a copy, so the caller's bytes stay whole.
    bytes.resize(bytes.size() - dropped);
    return bytes;
}

// Stored streams made by the usual tools, so that no case deflates 64 MiB itself: cap+1 zero bytes as zlib
// (Python's zlib.compress, level 9) and as gzip (`gzip -9 -n`), and cap bytes of 7 as zlib.
Bytes storedStream(const char* name)
{
    const std::string text = readertest::readText(std::string(TEST_DATA_DIR "/readers/") + name);
    return Bytes(text.begin(), text.end());
}

// The length a zlib or gzip stream inflates to (-1 when it is damaged), counted through a small window.
long inflatedLength(const Bytes& in)
{
    z_stream stream = {};
    // 15 window bits allow the full 32 KiB window; the added 32 makes zlib detect a zlib or gzip
    // header by itself.
    if (inflateInit2(&stream, 15 + 32) != Z_OK)
        return -1;
    stream.next_in = const_cast<Bytef*>(in.data());
    stream.avail_in = static_cast<uInt>(in.size());
    unsigned char window[64 * 1024];
    int status = Z_OK;
    // A cut stream cannot loop for ever: with no input left and no progress made, inflate returns
    // Z_BUF_ERROR, which ends the loop.
    while (status == Z_OK)
    {
        // The window is overwritten on each pass, as total_out keeps the count: 64 MiB and one
        // byte fill 1024 windows and start another.
        stream.next_out = window;
        stream.avail_out = sizeof(window);
        status = inflate(&stream, Z_NO_FLUSH);
    }
    // zlib checks the trailer before it returns Z_STREAM_END, so complete data with a bad checksum
    // still gives -1.
    const long length = status == Z_STREAM_END ? static_cast<long>(stream.total_out) : -1;
    inflateEnd(&stream);
    return length;
}

// Output of ccInflateMemory, freed with delete[].
Bytes inflateMemory(const Bytes& in, int* length)
{
    // A non-null start shows whether the call sets the pointer itself: left alone on failure, it
    // would be taken for a buffer below.
    unsigned char* out = reinterpret_cast<unsigned char*>(1);
    *length = ccInflateMemory(in.data(), static_cast<unsigned int>(in.size()), &out);
    Bytes result;
    if (out)
        result.assign(out, out + *length);
    else
        EXPECT_EQ(0, *length);
    delete[] out;
    return result;
}

TEST(InflateMemoryTest, GrowsTheBufferAndKeepsWhatCameBefore)
{
    const Bytes data = readertest::patternBytes(300 * 1024);
    for (bool gzip : {false, true})
    {
        int length = 0;
        EXPECT_EQ(data, inflateMemory(readertest::deflateBytes(data, gzip), &length)) << gzip;
        EXPECT_EQ(300 * 1024, length);
    }
}

TEST(InflateMemoryTest, RefusesDamagedOrOversizedStreams)
{
    const Bytes data = readertest::patternBytes(300 * 1024);
    const Bytes zlib = readertest::deflateBytes(data);
    Bytes flipped = zlib;
    // XOR with 0xff changes the byte whatever its value. Header and trailer stay intact, so the
    // damage lies in the deflated data.
    flipped[flipped.size() / 2] ^= 0xff;
    const Bytes bomb = storedStream("zeros-above-cap.zlib");
    const Bytes atCap = storedStream("sevens-at-cap.zlib");
    // The stored files are measured first: a damaged one would be refused too, and the cap case
    // would then pass for the wrong reason.
    ASSERT_EQ(kInflatedSizeCap + 1l, inflatedLength(bomb));
    ASSERT_EQ(static_cast<long>(kInflatedSizeCap), inflatedLength(atCap));

    // Dropping 2 bytes cuts into zlib's four-byte checksum: the whole content can still be
    // inflated, and just the missing end of the stream tells that something is wrong.
    const struct
    {
        const char* name;
        Bytes input;
    } cases[] = {
        {"cut short", truncated(zlib, zlib.size() / 2)},
        {"cut before the checksum", truncated(zlib, 2)},
        {"corrupt", flipped},
        {"no header", Bytes(data.begin(), data.begin() + 1000)},
        {"empty", Bytes()},
        {"above the cap", bomb},
    };
    for (const auto& c : cases)
    {
        int length = -1;
        EXPECT_TRUE(inflateMemory(c.input, &length).empty()) << c.name;
        EXPECT_EQ(0, length) << c.name;
    }

    int length = 0;
    // The cap is inclusive: exactly kInflatedSizeCap bytes inflate, while one byte more is refused
    // above.
    EXPECT_EQ(Bytes(kInflatedSizeCap, 7), inflateMemory(atCap, &length));
}

class CompressedFileTest : public ::testing::Test
{
  protected:
    std::string put(const std::string& name, const Bytes& bytes)
    {
        std::string path = m_dir / name;
        readertest::writeFile(path, bytes);
        return path;
    }

    readertest::TempDir m_dir;
};

TEST_F(CompressedFileTest, ReadsCCZFilesUpToVersionTwo)
{
    const Bytes data = readertest::patternBytes(5000);
    for (uint16_t version : {0, 1, 2})
    {
        unsigned char* out = nullptr;
        int length = ccInflateCCZFile(
            put("a.ccz", cczFile(readertest::deflateBytes(data), 5000, 0, version)).c_str(), &out);
        // Has to be fatal: a length of -1 would build a backwards range from `out` below.
        ASSERT_EQ(5000, length) << version;
        EXPECT_EQ(data, Bytes(out, out + length));
        std::free(out);
    }
}

TEST_F(CompressedFileTest, CCZWithALargerDeclaredSizeAnswersThatSizeZeroPadded)
{
    const Bytes data = readertest::patternBytes(5000);
    unsigned char* out = nullptr;
    int length = ccInflateCCZFile(put("a.ccz", cczFile(readertest::deflateBytes(data), 6000)).c_str(), &out);
    ASSERT_EQ(6000, length);
    EXPECT_EQ(data, Bytes(out, out + 5000));
    EXPECT_EQ(Bytes(1000, 0), Bytes(out + 5000, out + 6000));
    std::free(out);
}

TEST_F(CompressedFileTest, RefusesDamagedCCZFiles)
{
    const Bytes data = readertest::patternBytes(5000);
    const Bytes zlib = readertest::deflateBytes(data);
    Bytes wrongMagic = cczFile(zlib, 5000);
    wrongMagic[3] = '?';

    // Most rows spoil one thing and keep the rest valid. The size above the cap is a claim in the
    // header over a small stream, so the refusal must come from the declared number; "not zlib" is
    // a good header over raw bytes.
    const struct
    {
        const char* name;
        Bytes file;
    } cases[] = {
        {"version 3", cczFile(zlib, 5000, 0, 3)},
        {"compression type 1", cczFile(zlib, 5000, 1)},
        {"ten bytes", Bytes(10, 'C')},
        {"header only", cczFile(Bytes(), 5000)},
        {"wrong magic", wrongMagic},
        {"declared size smaller than the data", cczFile(zlib, 4000)},
        {"declared size above the cap", cczFile(zlib, kInflatedSizeCap + 1)},
        {"zlib stream cut short", cczFile(truncated(zlib, zlib.size() / 2), 5000)},
        {"not zlib", cczFile(data, 5000)},
    };
    for (const auto& c : cases)
    {
        unsigned char* out = reinterpret_cast<unsigned char*>(1);
        EXPECT_EQ(-1, ccInflateCCZFile(put("bad.ccz", c.file).c_str(), &out)) << c.name;
        EXPECT_EQ(nullptr, out) << c.name;
    }
    unsigned char* out = nullptr;
    EXPECT_EQ(-1, ccInflateCCZFile((m_dir / "missing.ccz").c_str(), &out));
}

TEST_F(CompressedFileTest, GZipOfExactlyTheFirstReadSize)
{
    const Bytes data = readertest::patternBytes(512 * 1024);
    unsigned char* out = nullptr;
    int length = ccInflateGZipFile(put("a.gz", readertest::deflateBytes(data, true)).c_str(), &out);
    ASSERT_EQ(524288, length);
    EXPECT_EQ(data, Bytes(out, out + length));
    std::free(out);
}

TEST_F(CompressedFileTest, GZipAcrossSeveralBufferGrowths)
{
    // The extra 17 bytes keep the size, 4194321, off a power of two, so the data does not end on a
    // round buffer boundary.
    const Bytes data = readertest::patternBytes(4 * 1024 * 1024 + 17);
    unsigned char* out = nullptr;
    int length = ccInflateGZipFile(put("a.gz", readertest::deflateBytes(data, true)).c_str(), &out);
    ASSERT_EQ(static_cast<int>(data.size()), length);
    EXPECT_EQ(data, Bytes(out, out + length));
    std::free(out);
}

TEST_F(CompressedFileTest, RefusesDamagedGZipFiles)
{
    const Bytes data = readertest::patternBytes(100000);
    const Bytes gzip = readertest::deflateBytes(data, true);
    Bytes flipped = gzip;
    flipped[gzip.size() / 2] ^= 0x55;
    const Bytes bomb = storedStream("zeros-above-cap.gz");
    ASSERT_EQ(kInflatedSizeCap + 1l, inflatedLength(bomb));

    // Dropping 4 bytes of gzip's eight-byte trailer leaves the checksum and loses the length. Raw
    // bytes count as damage too, although zlib's own gzread would pass them through unchanged.
    const struct
    {
        const char* name;
        Bytes file;
    } cases[] = {
        {"cut short", truncated(gzip, gzip.size() / 2)},
        {"cut before the trailer", truncated(gzip, 4)},
        {"corrupt", flipped},
        {"not gzip", data},
        {"empty", Bytes()},
        {"above the cap", bomb},
    };
    for (const auto& c : cases)
    {
        unsigned char* out = reinterpret_cast<unsigned char*>(1);
        EXPECT_EQ(-1, ccInflateGZipFile(put("bad.gz", c.file).c_str(), &out)) << c.name;
        EXPECT_EQ(nullptr, out) << c.name;
    }
    unsigned char* out = nullptr;
    EXPECT_EQ(-1, ccInflateGZipFile((m_dir / "missing.gz").c_str(), &out));
}

} // namespace

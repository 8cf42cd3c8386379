// Memory and file streams: growth, seek, truncate, copies.
#include "Stream.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

using RkSystem::CBaseMemoryStream;
using RkSystem::CFileStream;
using RkSystem::CMemoryStream;
using RkSystem::CStream;

namespace
{

// Reserves a unique name by creating an empty file and removes it at scope end. Tests open it
// again by path, so the object must outlive each use of that path.
class TempFile
{
  public:
    TempFile()
    {
        char pattern[] = "/tmp/streamtestXXXXXX";
        int fd = mkstemp(pattern);
        close(fd);
        m_path = pattern;
    }
    ~TempFile() { unlink(m_path.c_str()); }
    const char* path() const { return m_path.c_str(); }

  private:
    std::string m_path;
};

// Copies the whole stream from the start of its block, whatever the current position, and leaves
// that position alone. The explicit length keeps zero bytes.
std::string contents(CMemoryStream& stream)
{
    return std::string(static_cast<const char*>(stream.GetMemory()), static_cast<size_t>(stream.GetSize()));
}

// A memory stream whose block cannot grow past a limit.
class LimitedMemoryStream : public CMemoryStream
{
  public:
    explicit LimitedMemoryStream(int limit) : m_limit(limit) {}
    // The capacity is passed in and out: the caller reads back what it really got. A refusal is
    // reported by giving the old capacity and the old block, not by null, so the stream goes on
    // with what it had.
    void* Realloc(int& newCapacity) override
    {
        if (newCapacity > m_limit)
        {
            newCapacity = m_nCapacity;
            return m_pMemory;
        }
        return CMemoryStream::Realloc(newCapacity);
    }

  private:
    int m_limit;
};

// The base memory stream leaves size changes and writes to its subclasses.
class ReadOnlyStream : public CBaseMemoryStream
{
  public:
    void SetSize(int) override {}
    int Write(const void*, int) override { return 0; }
};

} // namespace

TEST(MemoryStream, CapacityGrowsInSteps)
{
    struct
    {
        // Capacity goes up in steps of 8192: 8192 bytes fill one step exactly, and one byte more
        // takes 2 * 8192 = 16384.
        int bytes;
        int capacity;
    } cases[] = {{1, 8192}, {8192, 8192}, {8193, 16384}};
    for (auto& c : cases)
    {
        CMemoryStream stream;
        std::vector<char> data(static_cast<size_t>(c.bytes), 'x');
        EXPECT_EQ(c.bytes, stream.Write(data.data(), c.bytes));
        EXPECT_EQ(c.capacity, stream.GetCapacity()) << c.bytes;
        EXPECT_EQ(c.bytes, stream.GetSize());
        EXPECT_EQ(c.bytes, stream.GetPosition());
    }
}

TEST(MemoryStream, SetSizeToCurrentSizeShrinksCapacityExactly)
{
    CMemoryStream stream;
    std::vector<char> data(100, 'a');
    stream.Write(data.data(), 100);
    ASSERT_EQ(8192, stream.GetCapacity());
    // The size does not change here, yet the call is not idle: it trims the 8192 bytes reserved by
    // the write to the 100 in use.
    stream.SetSize(100);
    EXPECT_EQ(100, stream.GetCapacity());
    EXPECT_EQ(std::string(100, 'a'), contents(stream));
}

TEST(MemoryStream, SetSizeTruncatesAndMovesPositionToEnd)
{
    CMemoryStream stream;
    stream.Write("abcdefgh", 8);
    // The position was 8, past the new end, so it is pulled back to 3.
    stream.SetSize(3);
    EXPECT_EQ(3, stream.GetSize());
    EXPECT_EQ(3, stream.GetPosition());
    EXPECT_EQ("abc", contents(stream));
    stream.SetPosition(1);
    // Growing leaves the position at 1. The values of the three added bytes are not checked.
    stream.SetSize(6);
    EXPECT_EQ(1, stream.GetPosition());
    EXPECT_EQ(6, stream.GetSize());
}

TEST(MemoryStream, SeekPastEndThenReadAndWrite)
{
    CMemoryStream stream;
    stream.Write("abcde", 5);
    // Origin 2 counts from the end: 5 + 10 = 15. Seeking alone does not grow the stream; the
    // one-byte write at 15 does, to 16, leaving a gap at 5 to 14.
    EXPECT_EQ(15, stream.Seek(10, 2));
    char byte;
    EXPECT_EQ(0, stream.Read(&byte, 1));
    EXPECT_EQ(1, stream.Write("z", 1));
    EXPECT_EQ(16, stream.GetSize());
    EXPECT_EQ('z', static_cast<const char*>(stream.GetMemory())[15]);
}

TEST(MemoryStream, SeekOrigins)
{
    CMemoryStream stream;
    stream.Write("abcde", 5);
    // Each seek builds on the one before: 2 from the start, 2 + 1 = 3, still 3 after the unknown
    // origin, 5 - 1 = 4 from the end, then 4 - 6 = -2. The negative position is kept as it is, not
    // clamped to 0.
    EXPECT_EQ(2, stream.Seek(2, 0));
    EXPECT_EQ(3, stream.Seek(1, 1));
    EXPECT_EQ(3, stream.Seek(3, 7)); // unknown origin
    EXPECT_EQ(4, stream.Seek(-1, 2));
    EXPECT_EQ(-2, stream.Seek(-6, 1)); // before the start: reads and writes give 0
    char byte;
    EXPECT_EQ(0, stream.Read(&byte, 1));
    EXPECT_EQ(0, stream.Write("q", 1));
}

TEST(MemoryStream, ReadsStopAtEnd)
{
    CMemoryStream stream;
    stream.Write("hello", 5);
    stream.SetPosition(3);
    char buffer[8] = {};
    // Two bytes are left after position 3. The buffer started out zeroed, so they end up as a
    // terminated string.
    EXPECT_EQ(2, stream.Read(buffer, 8));
    EXPECT_STREQ("lo", buffer);
    EXPECT_EQ(0, stream.Read(buffer, -1));
    stream.SetPosition(0);
    // ReadBuffer succeeds only if the full count arrives: 6 of 5 bytes fails, 5 of 5 passes. The
    // position is set back before each try, so neither depends on where the last read stopped.
    EXPECT_FALSE(stream.ReadBuffer(buffer, 6));
    stream.SetPosition(0);
    EXPECT_TRUE(stream.ReadBuffer(buffer, 5));

    CMemoryStream empty;
    EXPECT_TRUE(empty.ReadBuffer(buffer, 0));
    EXPECT_TRUE(empty.WriteBuffer(buffer, 0));
    EXPECT_EQ(0, empty.Write("", 0)); // zero bytes at position 0
}

TEST(MemoryStream, PositionsThatWouldOverflowAreRefused)
{
    CMemoryStream stream;
    stream.Write("abc", 3);
    // Setting a position far past the end is allowed; what is refused is arithmetic that leaves
    // the range of int. Here both the seek by 10 and the end of a 3-byte write would pass INT_MAX,
    // so position and size stay put.
    stream.SetPosition(INT_MAX - 1);
    EXPECT_EQ(INT_MAX - 1, stream.Seek(10, 1));
    EXPECT_EQ(0, stream.Write("abc", 3));
    EXPECT_EQ(3, stream.GetSize());
    stream.SetPosition(INT_MIN + 1);
    EXPECT_EQ(INT_MIN + 1, stream.Seek(-10, 1));
}

TEST(MemoryStream, FailedGrowthKeepsOldBlockAndGivesShortWrite)
{
    LimitedMemoryStream stream(8192);
    std::vector<char> data(8192, 'k');
    // Fills the block to the last byte the limit allows, so any further write needs a growth that
    // is refused.
    ASSERT_EQ(8192, stream.Write(data.data(), 8192));
    void* block = stream.GetMemory();
    EXPECT_EQ(0, stream.Write("more", 4));
    EXPECT_FALSE(stream.WriteBuffer("more", 4));
    EXPECT_EQ(block, stream.GetMemory());
    EXPECT_EQ(8192, stream.GetSize());
    EXPECT_EQ(8192, stream.GetCapacity());
    // SetSize meets the same refusal and must keep the old size, or the stream would claim bytes
    // outside its block.
    stream.SetSize(20000);
    EXPECT_EQ(8192, stream.GetSize());
    EXPECT_EQ(std::string(8192, 'k'), contents(stream));
}

TEST(MemoryStream, ClearFreesEverything)
{
    CMemoryStream stream;
    stream.Write("abc", 3);
    stream.Clear();
    EXPECT_EQ(nullptr, stream.GetMemory());
    EXPECT_EQ(0, stream.GetSize());
    EXPECT_EQ(0, stream.GetCapacity());
    EXPECT_EQ(0, stream.GetPosition());
}

TEST(MemoryStream, CapacityBelowSizeIsRefused)
{
    CMemoryStream stream;
    std::vector<char> data(20000, 'c');
    stream.Write(data.data(), 20000);
    // Both requests are below the 20000 bytes held, so the capacity stays at 3 * 8192 = 24576. The
    // later 40000 is rounded up to 5 * 8192 = 40960.
    stream.SetCapacity(0);
    stream.SetCapacity(8193);
    EXPECT_EQ(24576, stream.GetCapacity());
    EXPECT_EQ(std::string(20000, 'c'), contents(stream));
    stream.SetCapacity(40000);
    EXPECT_EQ(40960, stream.GetCapacity());
}

TEST(BaseMemoryStream, ReadsForeignBlock)
{
    char block[] = "0123456789";
    ReadOnlyStream stream;
    // The size of 10 leaves out the literal's terminating zero. The array is declared before the
    // stream and so outlives it.
    stream.SetPointer(block, 10);
    EXPECT_EQ(10, stream.GetSize());
    stream.SetPosition(7);
    char out[4] = {};
    EXPECT_EQ(3, stream.Read(out, 4));
    EXPECT_STREQ("789", out);
}

TEST(StreamCopy, CountZeroCopiesWholeSourceFromStart)
{
    CMemoryStream source;
    std::vector<char> data(100000);
    // The values change from byte to byte and repeat every 256, so bytes shifted by a few places
    // would not compare equal.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 7);
    source.Write(data.data(), 100000);
    // Moves off the start to show that a count of 0 rewinds the source; otherwise only 99500 bytes
    // would be copied.
    source.SetPosition(500);

    CMemoryStream target;
    EXPECT_EQ(100000, target.CopyFrom(&source, 0));
    EXPECT_EQ(0, memcmp(target.GetMemory(), data.data(), data.size()));

    // A count other than 0 copies from the current position, where 10 of the 50 bytes asked for
    // remain.
    source.SetPosition(99990);
    CMemoryStream tail;
    EXPECT_EQ(10, tail.CopyFrom(&source, 50)); // short read stops the copy
    EXPECT_EQ(0, memcmp(tail.GetMemory(), data.data() + 99990, 10));

    CMemoryStream empty;
    EXPECT_EQ(0, target.CopyFrom(&empty, 0));
    EXPECT_EQ(0, target.CopyFrom(nullptr, 5));
}

TEST(StreamCopy, ShortWriteStopsCopy)
{
    CMemoryStream source;
    std::vector<char> data(10000, 's');
    source.Write(data.data(), 10000);
    LimitedMemoryStream target(8192);
    std::vector<char> prefix(8000, 'p');
    target.Write(prefix.data(), 8000);
    // The target has 8192 - 8000 = 192 bytes free, but a write that cannot grow the block stores
    // nothing rather than a part, so the size stays 8000.
    EXPECT_EQ(0, target.CopyFrom(&source, 0));
    EXPECT_EQ(8000, target.GetSize());
}

TEST(FileStream, WriteSeekTruncateAndReload)
{
    TempFile temp;
    {
        // The inner scope ends this stream before the same path is loaded below.
        CFileStream file;
        ASSERT_EQ(0, file.Open(temp.path(), "wb+"));
        EXPECT_EQ(10, file.Write("0123456789", 10));
        file.SetPosition(4);
        // Asking for the size must not disturb the position, which is checked right after and used
        // by the next read.
        EXPECT_EQ(10, file.GetSize());
        EXPECT_EQ(4, file.GetPosition());
        char buffer[3] = {};
        EXPECT_TRUE(file.ReadBuffer(buffer, 2));
        EXPECT_STREQ("45", buffer);
        EXPECT_EQ(8, file.Seek(-2, 2));
        file.SetSize(6);
        EXPECT_EQ(6, file.GetSize());
        EXPECT_EQ(0, file.Seek(0, 7)); // fseek refuses an unknown origin
    }
    CMemoryStream memory;
    memory.LoadFromFile(temp.path());
    EXPECT_EQ("012345", contents(memory));
    EXPECT_EQ(0, memory.GetPosition());

    // Loading left the position at 0, so a write without this step would replace the first
    // character instead of adding one at the end.
    memory.SetPosition(6);
    memory.Write("!", 1);
    memory.SaveToFile(temp.path());
    CMemoryStream again;
    // Old content and position must both give way to the loaded file, or "stale" would show up in
    // the result.
    again.Write("stale", 5);
    again.LoadFromFile(temp.path());
    EXPECT_EQ("012345!", contents(again));
}

TEST(FileStream, FailedOpensChangeNothing)
{
    CFileStream file;
    // After a failed open the object stays usable: with no handle, size and read both give 0.
    EXPECT_EQ(-1, file.Open("/nonexistent/dir/file", "rb"));
    EXPECT_EQ(nullptr, file.GetHandle());
    EXPECT_EQ(0, file.GetSize());
    char byte;
    EXPECT_EQ(0, file.Read(&byte, 1));

    CMemoryStream memory;
    memory.Write("keep", 4);
    // A failed load must leave the bytes already held, so the file has to be opened before the old
    // content is dropped.
    memory.LoadFromFile("/nonexistent/dir/file");
    memory.SaveToFile("/nonexistent/dir/file");
    EXPECT_EQ("keep", contents(memory));
}

TEST(FileStream, CopyIntoFile)
{
    TempFile temp;
    CMemoryStream source;
    std::vector<char> data(60000, 'f');
    source.Write(data.data(), 60000);
    CFileStream file;
    ASSERT_EQ(0, file.Open(temp.path(), "wb+"));
    EXPECT_EQ(60000, file.CopyFrom(&source, 0));
    EXPECT_EQ(60000, file.GetSize());
}

// A write that fits the file's buffer seems to succeed; on a full disk (/dev/full) the close says it failed,
// and why. A file whose bytes were all stored closes fine.
TEST(FileStream, CloseReportsBytesThatFoundNoRoom)
{
    CFileStream full;
    ASSERT_EQ(0, full.Open("/dev/full", "wb"));
    EXPECT_EQ(10, full.Write("0123456789", 10));
    // Cleared so that the ENOSPC below can only come from Close.
    errno = 0;
    EXPECT_FALSE(full.Close());
    EXPECT_EQ(ENOSPC, errno);
    // The handle is gone even when closing failed, so there is nothing to close a second time.
    EXPECT_EQ(nullptr, full.GetHandle());

    TempFile temp;
    CFileStream file;
    ASSERT_EQ(0, file.Open(temp.path(), "wb"));
    EXPECT_EQ(10, file.Write("0123456789", 10));
    EXPECT_TRUE(file.Close());
    // Closing with no file open counts as success.
    EXPECT_TRUE(file.Close());
}

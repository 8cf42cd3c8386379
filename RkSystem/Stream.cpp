// Byte streams over stdio files and memory blocks.
#include "Stream.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace RkSystem
{

namespace
{

const int kMemoryGrowthStep = 0x2000;
// Upper bound of the buffer in CopyFrom, which allocates less when less is to be copied.
const int kCopyChunk = 0xC000;

bool fitsInt(int64_t value)
{
    return value >= INT_MIN && value <= INT_MAX;
}

} // namespace

// ---- CStream ----

int CStream::GetSize()
{
    // Measures by seeking to the end and back, so a subclass gets its size from Seek alone.
    int position = Seek(0, soFromCurrent);
    int end = Seek(0, soFromEnd);
    Seek(position, soFromBeginning);
    return end;
}

bool CStream::ReadBuffer(void* buffer, int count)
{
    return count == 0 || Read(buffer, count) == count;
}

bool CStream::WriteBuffer(const void* buffer, int count)
{
    return count == 0 || Write(buffer, count) == count;
}

int CStream::CopyFrom(CStream* source, int count)
{
    if (source == nullptr || count < 0 || source->GetSize() == 0)
        return 0;
    if (count == 0)
    {
        source->Seek(0, soFromBeginning);
        count = source->GetSize();
    }
    int bufferSize = std::min(count, kCopyChunk);
    void* buffer = malloc(static_cast<size_t>(bufferSize));
    if (buffer == nullptr)
        return 0;

    int copied = 0;
    while (copied < count)
    {
        // A count of 100,000 is copied as 49,152, 49,152 and 1,696 bytes.
        int chunk = std::min(count - copied, bufferSize);
        int got = source->Read(buffer, chunk);
        int written = got > 0 ? Write(buffer, got) : 0;
        if (written > 0)
            copied += written;
        // A short read means the source has no more to give, and a short write that the target
        // takes no more. After a short write the source has moved further than the returned count.
        if (got < chunk || written < got)
            break;
    }
    free(buffer);
    return copied;
}

// ---- CHandleStream ----

void CHandleStream::SetSize(int newSize)
{
    if (m_hHandle == nullptr || newSize < 0)
        return;
    int position = Seek(newSize, soFromBeginning);
    // Buffered bytes must reach the file before it is cut; flushed later, they could lengthen it
    // again.
    fflush(m_hHandle);
    if (ftruncate(fileno(m_hHandle), position) != 0)
        perror("CHandleStream::SetSize ftruncate");
}

int CHandleStream::Read(void* buffer, int count)
{
    if (m_hHandle == nullptr || count <= 0)
        return 0;
    return static_cast<int>(fread(buffer, 1, static_cast<size_t>(count), m_hHandle));
}

int CHandleStream::Write(const void* buffer, int count)
{
    if (m_hHandle == nullptr || count <= 0)
        return 0;
    return static_cast<int>(fwrite(buffer, 1, static_cast<size_t>(count), m_hHandle));
}

int CHandleStream::Seek(int offset, int origin)
{
    if (m_hHandle == nullptr)
        return 0;
    // Remembered so that a move past INT_MAX can be taken back below.
    long previous = ftell(m_hHandle);
    // The origin goes straight to fseek, so the soFrom values have to equal SEEK_SET, SEEK_CUR and
    // SEEK_END.
    if (fseek(m_hHandle, offset, origin) != 0)
        return 0;
    long position = ftell(m_hHandle);
    if (position >= 0 && position <= INT_MAX)
        return static_cast<int>(position);
    if (previous >= 0 && previous <= INT_MAX && fseek(m_hHandle, previous, SEEK_SET) == 0)
        return static_cast<int>(previous);
    return 0;
}

bool CHandleStream::Flush()
{
    // The stream's error flag stays set after a failed write, so ferror also reports a loss that
    // this fflush no longer sees. Without a handle there is nothing to store, which counts as
    // success.
    return m_hHandle == nullptr || (fflush(m_hHandle) == 0 && ferror(m_hHandle) == 0);
}

// ---- CFileStream ----

CFileStream::~CFileStream()
{
    CloseOrLog();
}

int CFileStream::Open(const char* path, const char* mode)
{
    if (path == nullptr || mode == nullptr)
        return -1;
    // The new file is opened before the old one is closed, so a failed open leaves the current
    // file in use.
    FILE* handle = fopen(path, mode);
    if (handle == nullptr)
        return -1;
    CloseOrLog();
    m_hHandle = handle;
    return 0;
}

void CFileStream::CloseOrLog()
{
    if (!Close())
        perror("CFileStream: a file could not be written whole");
}

bool CFileStream::Close()
{
    bool stored = true;
    // Null and the all-ones pointer both count as no open file, and closing then succeeds.
    if (m_hHandle != nullptr && m_hHandle != reinterpret_cast<FILE*>(~uintptr_t(0)))
    {
        const bool flushed = Flush();
        // fclose may change errno, so the reason for a failed flush is kept and put back. The file
        // is closed even when the flush failed.
        const int flushError = errno;
        stored = fclose(m_hHandle) == 0 && flushed;
        if (!flushed)
            errno = flushError;
    }
    m_hHandle = nullptr;
    return stored;
}

// ---- CBaseMemoryStream ----

void CBaseMemoryStream::SetPointer(void* memory, int size)
{
    m_pMemory = memory;
    m_nSize = size;
}

int CBaseMemoryStream::Read(void* buffer, int count)
{
    if (m_nPosition < 0 || count < 0)
        return 0;
    // Negative when the position lies past the end, which reads as 0 bytes.
    int available = m_nSize - m_nPosition;
    if (available <= 0)
        return 0;
    int n = std::min(available, count);
    memcpy(buffer, static_cast<const char*>(m_pMemory) + m_nPosition, static_cast<size_t>(n));
    m_nPosition += n;
    return n;
}

int CBaseMemoryStream::Seek(int offset, int origin)
{
    int64_t target;
    // The sums are made in 64 bits so that they cannot overflow before the range check. An unknown
    // origin leaves the position alone.
    switch (origin)
    {
    case soFromBeginning:
        target = offset;
        break;
    case soFromCurrent:
        target = int64_t(m_nPosition) + offset;
        break;
    case soFromEnd:
        target = int64_t(m_nSize) + offset;
        break;
    default:
        return m_nPosition;
    }
    if (fitsInt(target))
        m_nPosition = static_cast<int>(target);
    return m_nPosition;
}

// ---- CMemoryStream ----

CMemoryStream::~CMemoryStream()
{
    // Virtual calls made from here reach this class's Realloc, so a subclass that allocates
    // differently has to release its block in its own destructor.
    Clear();
}

void* CMemoryStream::Realloc(int& newCapacity)
{
    // A negative request changes nothing and only reports the current block and capacity.
    if (newCapacity < 0)
    {
        newCapacity = m_nCapacity;
        return m_pMemory;
    }
    // Rounds up to whole steps: 1 becomes 8,192 and 8,193 becomes 16,384. A request equal to the
    // current size is taken exactly, so SetCapacity with that size trims the block to fit.
    if (newCapacity > 0 && newCapacity != m_nSize)
    {
        int64_t rounded =
            (int64_t(newCapacity) + kMemoryGrowthStep - 1) / kMemoryGrowthStep * kMemoryGrowthStep;
        // Near INT_MAX the rounding would overflow; the exact request still fits.
        if (rounded <= INT_MAX)
            newCapacity = static_cast<int>(rounded);
    }
    if (newCapacity == m_nCapacity)
        return m_pMemory;
    if (newCapacity == 0)
    {
        free(m_pMemory);
        return nullptr;
    }
    void* block = m_nCapacity == 0 ? malloc(static_cast<size_t>(newCapacity))
                                   : realloc(m_pMemory, static_cast<size_t>(newCapacity));
    if (block == nullptr)
    {
        // A failed realloc leaves the old block valid, so the old capacity is reported with it and
        // callers can store both results unchecked.
        newCapacity = m_nCapacity;
        return m_pMemory;
    }
    return block;
}

void CMemoryStream::SetCapacity(int capacity)
{
    // A capacity below the size would leave the size pointing past the block.
    if (capacity < m_nSize)
        return;
    // Realloc changes the local capacity through its reference, so the field must be set after the
    // call.
    m_pMemory = Realloc(capacity);
    m_nCapacity = capacity;
}

void CMemoryStream::SetSize(int newSize)
{
    if (newSize < 0)
        return;
    int position = m_nPosition;
    int capacity = newSize;
    m_pMemory = Realloc(capacity);
    m_nCapacity = capacity;
    // A capacity still below the request shows that the allocation failed; size and position then
    // stay as they were.
    if (m_nCapacity < newSize)
        return;
    m_nSize = newSize;
    if (position > newSize)
        Seek(0, soFromEnd);
}

int CMemoryStream::Write(const void* buffer, int count)
{
    if (m_nPosition < 0 || count < 0)
        return 0;
    int64_t end = int64_t(m_nPosition) + count;
    if (end <= 0 || end > INT_MAX)
        return 0;
    int newEnd = static_cast<int>(end);
    if (newEnd > m_nSize)
    {
        // Allocates only when the block is full: of a run of 100-byte writes into an empty stream,
        // the first allocates 8,192 bytes and the 82nd is the next to grow it, to 16,384.
        if (newEnd > m_nCapacity)
        {
            int capacity = newEnd;
            m_pMemory = Realloc(capacity);
            m_nCapacity = capacity;
            if (m_nCapacity < newEnd)
                return 0;
        }
        m_nSize = newEnd;
    }
    // With a count of 0 the block may still be null, so memcpy is skipped.
    if (count > 0)
        memcpy(static_cast<char*>(m_pMemory) + m_nPosition, buffer, static_cast<size_t>(count));
    m_nPosition = newEnd;
    return count;
}

void CMemoryStream::Clear()
{
    int capacity = 0;
    // A request for 0 frees the block and gives back null, so the stream can be used again
    // afterwards.
    m_pMemory = Realloc(capacity);
    m_nCapacity = 0;
    m_nSize = 0;
    m_nPosition = 0;
}

void CMemoryStream::LoadFromStream(CStream& source)
{
    source.Seek(0, soFromBeginning);
    // GetSize restores the position, so the source is still at its start for the Read below.
    int size = source.GetSize();
    SetSize(size);
    // SetSize returns nothing; a size that differs from the request is the sign that the block
    // could not grow.
    if (size > 0 && m_nSize == size)
        source.Read(m_pMemory, size);
}

void CMemoryStream::LoadFromFile(const char* path)
{
    CFileStream file;
    // When the file cannot be opened, the current content stays.
    if (file.Open(path, "rb") == 0)
        LoadFromStream(file);
}

void CMemoryStream::SaveToStream(CStream& target)
{
    // Writes the whole block whatever this stream's position is, starting at the target's own
    // position.
    if (m_nSize > 0)
        target.Write(m_pMemory, m_nSize);
}

void CMemoryStream::SaveToFile(const char* path)
{
    CFileStream file;
    if (file.Open(path, "wb+") == 0)
        SaveToStream(file);
}

} // namespace RkSystem

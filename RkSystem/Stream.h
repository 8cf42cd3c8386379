// Byte streams over stdio files and memory blocks.
#ifndef RKSYSTEM_STREAM_H
#define RKSYSTEM_STREAM_H

#include <cstdio>

namespace RkSystem
{

// Seek origins.
enum
{
    soFromBeginning = 0,
    soFromCurrent = 1,
    soFromEnd = 2
};

// Sizes, positions and counts are signed 32-bit: a stream holds at most INT_MAX bytes.
class CStream
{
  public:
    virtual ~CStream() {}
    // Length of the stream; the position is left where it was.
    virtual int GetSize();
    virtual void SetSize(int newSize) = 0;
    virtual int Read(void* buffer, int count) = 0;
    virtual int Write(const void* buffer, int count) = 0;
    // Returns the new position.
    virtual int Seek(int offset, int origin) = 0;
    // Writes out what is buffered; false when that could not be stored (a full disk), errno telling why.
    virtual bool Flush() { return true; }

    int GetPosition() { return Seek(0, soFromCurrent); }
    void SetPosition(int position) { Seek(position, soFromBeginning); }
    // True when count is 0 or every byte was transferred.
    bool ReadBuffer(void* buffer, int count);
    bool WriteBuffer(const void* buffer, int count);
    // Copies count bytes from the source's position (0: the whole source from its start).
    // Returns the bytes copied; stops early at a short read or write.
    int CopyFrom(CStream* source, int count);
};

// Stream over a stdio handle that it neither opens nor closes.
class CHandleStream : public CStream
{
  public:
    CHandleStream() : m_hHandle(nullptr) {}

    void SetSize(int newSize) override;
    int Read(void* buffer, int count) override;
    int Write(const void* buffer, int count) override;
    // Positions past INT_MAX are refused: the position stays and is returned.
    int Seek(int offset, int origin) override;
    // Also false when an earlier write of the buffer failed.
    bool Flush() override;

    FILE* GetHandle() const { return m_hHandle; }
    void SetHandle(FILE* handle) { m_hHandle = handle; }

  protected:
    FILE* m_hHandle;
};

// Stream over a file that it opens itself and closes on destruction.
class CFileStream : public CHandleStream
{
  public:
    CFileStream() {}
    ~CFileStream() override;
    CFileStream(const CFileStream&) = delete;
    CFileStream& operator=(const CFileStream&) = delete;

    // fopen with the mode; 0 on success, -1 on failure (the handle stays as it was).
    int Open(const char* path, const char* mode);
    // Flushes and closes the file; false when the flush failed (errno telling why) or the close did. The
    // destructor and Open close a file still open and log such a failure.
    bool Close();

  private:
    void CloseOrLog();
};

// Stream over a memory block that it does not own.
class CBaseMemoryStream : public CStream
{
  public:
    CBaseMemoryStream() : m_pMemory(nullptr), m_nSize(0), m_nPosition(0) {}

    int Read(void* buffer, int count) override;
    // No bound check against the size: the position may lie before 0 or past the end.
    // Positions outside the int range are refused.
    int Seek(int offset, int origin) override;

    void* GetMemory() const { return m_pMemory; }
    void SetPointer(void* memory, int size);

  protected:
    void* m_pMemory;
    int m_nSize;
    int m_nPosition;
};

// Growable memory stream owning its block (malloc/realloc/free), grown in steps of 8,192 bytes.
class CMemoryStream : public CBaseMemoryStream
{
  public:
    CMemoryStream() : m_nCapacity(0) {}
    ~CMemoryStream() override;
    CMemoryStream(const CMemoryStream&) = delete;
    CMemoryStream& operator=(const CMemoryStream&) = delete;

    // Keeps the old size when the block cannot grow.
    void SetSize(int newSize) override;
    // A failed allocation keeps the old block and gives a short write (0).
    int Write(const void* buffer, int count) override;
    // Settles the capacity (written back) and returns the block for it; on failure returns the
    // current block and writes back the current capacity.
    virtual void* Realloc(int& newCapacity);

    void SetCapacity(int capacity);
    int GetCapacity() const { return m_nCapacity; }
    void Clear();

    void LoadFromStream(CStream& source);
    void LoadFromFile(const char* path);
    void SaveToStream(CStream& target);
    void SaveToFile(const char* path);

  protected:
    int m_nCapacity;
};

} // namespace RkSystem

#endif

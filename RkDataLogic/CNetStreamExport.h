// Cursor over a game-server answer: bound-checked little-endian reads and nested records.
#ifndef RKDATALOGIC_CNETSTREAMEXPORT_H
#define RKDATALOGIC_CNETSTREAMEXPORT_H

#include <list>
#include <vector>

namespace RkDataLogic
{

// One open record: its length as read (the length field included) and the bytes read of it so far.
struct RECORDINFO
{
    int nLength;
    int nConsumed;
};

class CNetStreamExport
{
  public:
    CNetStreamExport();
    virtual ~CNetStreamExport();
    CNetStreamExport(const CNetStreamExport&) = delete;
    CNetStreamExport& operator=(const CNetStreamExport&) = delete;

    // Takes a copy of the answer, checks its leading total size and skips it.
    virtual bool pushNetStream(const void* buffer, int length);

    // A read past the end prints its failure message, returns 0 and moves nothing.
    unsigned char getBYTE();
    signed char getCHAR();
    unsigned short getWORD();
    short getSHORT();
    unsigned int getDWORD();
    int getInt();
    float getFloat();
    double getDouble();
    long long getInt64();
    // A zero-terminated copy kept until freeStringBuffer or the next call; null on failure.
    char* getString(int count);
    // Fills count bytes and a terminating zero into destination (count + 1 bytes).
    bool getString(char* destination, int count);

    // Opens the record at the cursor; true when it has content. A record that overruns
    // the answer or the record around it is refused: false, nothing opened or moved.
    bool recordBegin();
    // Moves the cursor to the end of the innermost open record and closes it.
    void recordEnd();

    void freeStringBuffer();
    bool isRecordStackEmpty() const { return m_RecordStack.empty(); }

  protected:
    // Bytes left between the cursor and the end of the answer.
    int remaining() const { return m_nSize - m_nPosition; }

  private:
    template <typename T> T read(const char* failure);
    bool canRead(int count) const { return count >= 0 && count <= remaining(); }
    const unsigned char* cursor() const { return m_Data.data() + m_nOffset + m_nPosition; }
    void advance(int count);
    void clearRecords();

    std::list<RECORDINFO*> m_RecordStack;
    std::vector<unsigned char> m_Data; // the answer, owned
    int m_nOffset;                     // where the readable bytes start in m_Data
    int m_nPosition;
    int m_nSize;
    char* m_pStringBuffer;
};

} // namespace RkDataLogic

#endif

// Cursor over a game-server answer.
#include "CNetStreamExport.h"

#include "ccMacros.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>

// Keeps its own copy of one answer and hands out values from it in order. pushNetStream comes
// first: it sets the window of readable bytes behind the leading size field, and the get methods
// move one shared position through that window. While a record is open, advance also counts the
// bytes against the innermost one, and recordEnd uses that count to find where the record stops.
// Reads are limited by the end of the answer, not by the end of the open record.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "answers are read in host byte order");

namespace RkDataLogic
{

namespace
{

// " Failed: " and "length out of bounds" in GBK, as the server's tools expect in logs.
#define OUT_OF_BOUNDS " Failed: \xB3\xA4\xB6\xC8\xD4\xBD\xBD\xE7"

const char kFailBYTE[] = OUT_OF_BOUNDS "  CNetStreamExport: getBYTE ";
const char kFailCHAR[] = OUT_OF_BOUNDS " CNetStreamExport: getCHAR ";
const char kFailWORD[] = OUT_OF_BOUNDS " CNetStreamExport: getWORD";
const char kFailSHORT[] = OUT_OF_BOUNDS " CNetStreamExport: getSHORT ";
const char kFailDWORD[] = OUT_OF_BOUNDS " CNetStreamExport: getDWORD";
const char kFailInt[] = OUT_OF_BOUNDS " CNetStreamExport: getInt";
const char kFailFloat[] = OUT_OF_BOUNDS " CNetStreamExport: getFloat";
const char kFailDouble[] = OUT_OF_BOUNDS " CNetStreamExport: getDouble";
const char kFailInt64[] = OUT_OF_BOUNDS " CNetStreamExport: getInt64";
const char kFailString[] = OUT_OF_BOUNDS " CNetStreamExport: getString";
const char kFailRecord[] = OUT_OF_BOUNDS " CNetStreamExport: recordBegin ";

#undef OUT_OF_BOUNDS

} // namespace

CNetStreamExport::CNetStreamExport() : m_nOffset(0), m_nPosition(0), m_nSize(0), m_pStringBuffer(nullptr) {}

CNetStreamExport::~CNetStreamExport()
{
    clearRecords();
    freeStringBuffer();
}

void CNetStreamExport::clearRecords()
{
    for (RECORDINFO* record : m_RecordStack)
        delete record;
    m_RecordStack.clear();
}

// The size field counts itself: a 20-byte answer starts with 20 and leaves 16 readable bytes. With
// a length of 1 to 3 the field cannot be read, getInt gives 0 and the answer is refused. A length
// of 0 also meets a 0 from getInt, so an empty answer is accepted with nothing to read.
bool CNetStreamExport::pushNetStream(const void* buffer, int length)
{
    // Records a script left open belong to the previous answer.
    if (!CC_CHECK(m_RecordStack.empty()))
        clearRecords();
    if (buffer && length > 0)
        m_Data.assign(static_cast<const unsigned char*>(buffer),
                      static_cast<const unsigned char*>(buffer) + length);
    else
        m_Data.clear();
    m_nOffset = 0;
    m_nPosition = 0;
    m_nSize = static_cast<int>(m_Data.size());

    // Offset, position and size must already span the whole copy here, since getInt checks its
    // bounds against them.
    int totalSize = getInt();
    if (totalSize != length)
    {
        printf(" Failed: CNetStreamExport: pushNetStream , wSize error \n");
        m_Data.clear();
        m_nPosition = 0;
        m_nSize = 0;
        return false;
    }
    // The offset now hides the size field and positions restart at 0, so m_nSize has to shrink by
    // the same 4 bytes to keep remaining() right.
    m_nOffset = m_nSize > 0 ? 4 : 0;
    m_nPosition = 0;
    m_nSize = m_nSize > 0 ? m_nSize - 4 : 0;
    return true;
}

// Charges only the innermost record; the one around it is settled in recordEnd. Callers test
// canRead first, because nothing is checked here.
void CNetStreamExport::advance(int count)
{
    m_nPosition += count;
    if (!m_RecordStack.empty())
        m_RecordStack.back()->nConsumed += count;
}

template <typename T> T CNetStreamExport::read(const char* failure)
{
    T value = T();
    if (!canRead(sizeof(T)))
    {
        printf("%s\n", failure);
        return value;
    }
    // Copied rather than dereferenced, because the cursor may stand at an address that is not
    // aligned for T.
    memcpy(&value, cursor(), sizeof(T));
    advance(sizeof(T));
    return value;
}

unsigned char CNetStreamExport::getBYTE()
{
    return read<unsigned char>(kFailBYTE);
}

signed char CNetStreamExport::getCHAR()
{
    return read<signed char>(kFailCHAR);
}

unsigned short CNetStreamExport::getWORD()
{
    return read<unsigned short>(kFailWORD);
}

short CNetStreamExport::getSHORT()
{
    return read<short>(kFailSHORT);
}

unsigned int CNetStreamExport::getDWORD()
{
    return read<unsigned int>(kFailDWORD);
}

int CNetStreamExport::getInt()
{
    return read<int>(kFailInt);
}

float CNetStreamExport::getFloat()
{
    return read<float>(kFailFloat);
}

double CNetStreamExport::getDouble()
{
    return read<double>(kFailDouble);
}

long long CNetStreamExport::getInt64()
{
    return read<long long>(kFailInt64);
}

char* CNetStreamExport::getString(int count)
{
    // Refuses a negative count as well. The test comes before the old buffer is freed, so the
    // string from the previous call survives a refused read.
    if (!canRead(count))
    {
        printf("%s\n", kFailString);
        return nullptr;
    }
    freeStringBuffer();
    m_pStringBuffer = new (std::nothrow) char[count + 1];
    if (!m_pStringBuffer)
        return nullptr;
    if (count > 0)
        memcpy(m_pStringBuffer, cursor(), count);
    m_pStringBuffer[count] = 0;
    advance(count);
    return m_pStringBuffer;
}

bool CNetStreamExport::getString(char* destination, int count)
{
    if (!destination)
        return false;
    if (!canRead(count))
    {
        printf("%s\n", kFailString);
        return false;
    }
    if (count > 0)
        memcpy(destination, cursor(), count);
    destination[count] = 0;
    advance(count);
    return true;
}

void CNetStreamExport::freeStringBuffer()
{
    delete[] m_pStringBuffer;
    m_pStringBuffer = nullptr;
}

bool CNetStreamExport::recordBegin()
{
    if (!canRead(4))
    {
        printf("%s\n", kFailRecord);
        return false;
    }
    int length = 0;
    memcpy(&length, cursor(), 4);
    int room = remaining();
    // A nested record must fit in what its parent has left: a parent of 20 with 8 consumed leaves
    // 12, so a length of 12 passes and 13 is refused.
    if (!m_RecordStack.empty())
    {
        const RECORDINFO* parent = m_RecordStack.back();
        room = std::min(room, parent->nLength - parent->nConsumed);
    }
    if (length < 4 || length > room)
    {
        printf("%s\n", kFailRecord);
        return false;
    }
    // Must run before the push, so that the length field is charged to the parent; the new record
    // counts the same 4 bytes in its own nConsumed.
    advance(4);
    m_RecordStack.push_back(new RECORDINFO{length, 4});
    // A length of exactly 4 gives false but has opened a record, which still needs its recordEnd.
    return length > 4;
}

void CNetStreamExport::recordEnd()
{
    if (!CC_CHECK(m_RecordStack.size() > 0))
        return;
    // A record never overruns its parent, and reads inside it are counted, so this lands
    // on the record's end inside the answer, backwards too when more was read than it holds.
    RECORDINFO* record = m_RecordStack.back();
    // With a length of 20 and 12 consumed this skips 8 bytes; with 24 consumed it steps back 4.
    m_nPosition += record->nLength - record->nConsumed;
    m_RecordStack.pop_back();
    // The parent already paid for the 4 length bytes in recordBegin, so in total it is charged the
    // record's full length, however much of it was read.
    if (!m_RecordStack.empty())
        m_RecordStack.back()->nConsumed += record->nLength - 4;
    delete record;
}

} // namespace RkDataLogic

// Fuzz target: game-server answers (header and nested records) read the way scripts read them.
// Input: a count n, n operation bytes, then the answer.
#include "FuzzSupport.h"

#include "CInt64.h"
#include "CLuaString.h"
#include "CNetReader.h"

#include <cstring>

using namespace RkDataLogic;

namespace
{

// The reads a script can make, by operation byte modulo their number.
enum Operation
{
    kByte,
    kChar,
    kWord,
    kShort,
    kDword,
    kInt,
    kFloat,
    kDouble,
    kInt64,
    kString, // the next operation byte is the length
    kRecordBegin,
    kRecordEnd,
    // Must stay last, as it is the modulus for operation bytes: with 12 operations, byte 21 means
    // 21 % 12 = 9, kString. Adding or moving an entry changes what saved inputs do.
    kOperationCount
};

// Builds an answer field by field; the appending methods return the object itself so that calls
// chain. Numbers are copied as they lie in memory, so their byte order is the host's.
class Answer
{
  public:
    Answer& i32(int value) { return raw(&value, 4); }
    Answer& i16(short value) { return raw(&value, 2); }
    Answer& f64(double value) { return raw(&value, 8); }
    Answer& text(const std::string& value)
    {
        // The length goes first and no terminator follows: "hello" takes 4 + 5 = 9 bytes.
        return i32(static_cast<int>(value.size())).raw(value.data(), value.size());
    }
    // A record: its length (counting itself) and its content.
    Answer& record(const Answer& content)
    {
        // An empty record is therefore just the number 4, and one holding a single short has
        // length 6.
        return i32(static_cast<int>(content.m_bytes.size() + 4))
            .raw(content.m_bytes.data(), content.m_bytes.size());
    }
    // The whole answer: total size (counting itself), header, body.
    fuzz::Bytes message(const fuzz::Bytes& operations) const
    {
        // The count is a single byte, so at most 255 operations can be passed.
        fuzz::Bytes out = {static_cast<unsigned char>(operations.size())};
        out.insert(out.end(), operations.begin(), operations.end());
        // The operation bytes in front are not part of the answer and are not counted. A header
        // with two empty texts has 20 bytes, which gives a total of 24.
        const int total = static_cast<int>(m_bytes.size() + 4);
        const unsigned char* size = reinterpret_cast<const unsigned char*>(&total);
        out.insert(out.end(), size, size + 4);
        out.insert(out.end(), m_bytes.begin(), m_bytes.end());
        return out;
    }

  private:
    Answer& raw(const void* data, size_t size)
    {
        const unsigned char* bytes = static_cast<const unsigned char*>(data);
        m_bytes.insert(m_bytes.end(), bytes, bytes + size);
        return *this;
    }

    fuzz::Bytes m_bytes;
};

Answer header(int result, const std::string& error, int action, const std::string& serverTime)
{
    Answer answer;
    answer.i32(result).i32(7).text(error).i32(action).text(serverTime);
    return answer;
}

// Carries out the operations in order without checking whether the answer has enough bytes left or
// a record is open; coping with that is the reader's part. The values read are dropped, only
// strings are looked at.
void run(CNetReader& reader, const uint8_t* operations, size_t count)
{
    CLuaString text;
    for (size_t i = 0; i < count; ++i)
    {
        switch (operations[i] % kOperationCount)
        {
        case kByte:
            reader.getByte();
            break;
        case kChar:
            reader.getCHAR();
            break;
        case kWord:
            reader.getWord();
            break;
        case kShort:
            reader.getSHORT();
            break;
        case kDword:
            reader.getDWORD();
            break;
        case kInt:
            reader.getInt();
            break;
        case kFloat:
            reader.getFloat();
            break;
        case kDouble:
            reader.getDouble();
            break;
        case kInt64:
            // The caller owns the returned object, so it is deleted at once.
            delete reader.getCInt64();
            break;
        case kString:
            // Uses up the next operation byte as the length, so the loop does not run it as a
            // read; with no byte left the length is 0.
            reader.getString(&text, i + 1 < count ? operations[++i] : 0);
            // One byte more than the size, to cover the terminator.
            fuzz::requireReadable(text.getCString(), static_cast<size_t>(text.getSize()) + 1, "string read");
            break;
        case kRecordBegin:
            reader.recordBegin();
            break;
        case kRecordEnd:
            reader.recordEnd();
            break;
        }
    }
}

} // namespace

void fuzz::writeSeeds(SeedWriter& seeds)
{
    // In step with the fields of `plain` after its header: -5, 2.5, "hello", 600, and the two ints
    // for kInt64.
    const unsigned char plainReads[] = {kInt, kDouble, kString, 5, kWord, kInt64};
    // Walks `nested`: 42, the inner record with its 3, then "abc". The outer record is closed with
    // its 99 still unread, the empty record is opened and closed, and the last read starts at 77.
    const unsigned char recordReads[] = {kRecordBegin, kInt, kRecordBegin, kShort,       kRecordEnd,
                                         kString,      3,    kRecordEnd,   kRecordBegin, kRecordEnd,
                                         kByte};
    seeds.add("empty-header", header(0, "", 1, "").message({}));
    seeds.add("error-and-time", header(-2, "session expired", 3, "2012-05-01 10:00:00").message({}));
    Answer plain = header(1, "", 12, "1335866400");
    plain.i32(-5).f64(2.5).text("hello").i16(600).i32(1).i32(2);
    seeds.add("plain-values", plain.message(Bytes(plainReads, plainReads + sizeof(plainReads))));
    Answer nested = header(1, "", 20, "");
    Answer inner;
    inner.i16(3);
    Answer outer;
    outer.i32(42).record(inner).text("abc").i32(99);
    nested.record(outer).record(Answer()).i32(77);
    seeds.add("nested-records", nested.message(Bytes(recordReads, recordReads + sizeof(recordReads))));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // Cut to the bytes that are there: in a 10-byte input a first byte of 200 gives 9 operations
    // and an empty answer.
    const size_t count = data[0] < size - 1 ? data[0] : size - 1;
    const uint8_t* operations = data + 1;
    // A copy of exactly the answer's size, so that a read past its end is caught.
    const fuzz::Bytes answer(operations + count, data + size);

    // One reader serves all runs, so records left open would carry over into the next input; the
    // loop at the end closes them.
    CNetReader* reader = CNetReader::getInstance();
    if (reader->pushNetStream(answer.data(), static_cast<int>(answer.size())))
    {
        // Checked before the operations run, terminator included.
        fuzz::requireReadable(reader->getErrMsg()->getCString(), reader->getErrMsg()->getSize() + 1u,
                              "error");
        run(*reader, operations, count);
    }
    // Scripts close what they opened; the next answer starts with no open record.
    while (!reader->isRecordStackEmpty())
        reader->recordEnd();
    return 0;
}

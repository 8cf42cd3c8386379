// The big-endian answer to the update check.
#include "UpdateAnswerDecoder.h"

#include <cstdint>
#include <cstdio>

#include "UpdateNames.h"

namespace RkUpdate
{

namespace
{

// Field numbers of the log line: the integer or length first, the text's bytes second.
struct TextField
{
    int lengthError;
    int bytesError;
    const char* name;
};

const TextField kFileName = {121, 132, "file name"};
const TextField kUnzipDir = {159, 171, "unpack folder"};
const TextField kMd5 = {186, 198, "md5"};
const TextField kUrl = {210, 222, "url"};
const TextField kUpdateInfo = {237, 249, "update info"};
const TextField kDeletePath = {288, 300, "delete path"};
const TextField kProgramUrl = {340, 351, "program url"};
const TextField kProgramInfo = {366, 378, "program info"};

enum IntField
{
    kDownloadFlag = 109,
    kSize = 148,
    kResVer = 263,
    kDeleteCount = 274,
    kProgramFlag = kProgramFlagError
};

// Thrown inside the decoder only, with the number of the failed field.
struct FieldError
{
    int number;
};

class AnswerReader
{
  public:
    AnswerReader(const unsigned char* data, size_t size) : m_data(data), m_left(size) {}

    size_t left() const { return m_left; }

    int32_t readInt(int errorNumber)
    {
        if (m_left < 4)
            throw FieldError{errorNumber};
        const uint32_t value = (uint32_t(m_data[0]) << 24) | (uint32_t(m_data[1]) << 16) |
                               (uint32_t(m_data[2]) << 8) | uint32_t(m_data[3]);
        skip(4);
        return static_cast<int32_t>(value);
    }

    // The bytes as sent, zero bytes included.
    std::string readRawText(const TextField& field)
    {
        const int32_t length = readInt(field.lengthError);
        if (length < 0 || static_cast<size_t>(length) > m_left)
            throw FieldError{field.bytesError};
        std::string text(reinterpret_cast<const char*>(m_data), static_cast<size_t>(length));
        skip(static_cast<size_t>(length));
        return text;
    }

    // Cut at the first zero byte.
    std::string readText(const TextField& field)
    {
        std::string text = readRawText(field);
        return text.substr(0, text.find('\0'));
    }

    // A name for the writable folder, zero bytes included; the first one the name rules refuse is kept in
    // refusal with the rule it breaks (its package is dropped, the answer read on).
    std::string readName(const TextField& field, const std::string& root, bool allowEmpty,
                         std::string& refusal)
    {
        std::string name = readRawText(field);
        const char* rule = refusal.empty() ? refusedNameRule(root, name, allowEmpty) : nullptr;
        if (rule)
            refusal = std::string(field.name) + " \"" + printableName(name) + "\" " + rule;
        return name;
    }

  private:
    void skip(size_t count)
    {
        m_data += count;
        m_left -= count;
    }

    const unsigned char* m_data;
    size_t m_left;
};

// One record; refusal names the first name the rules refuse, if any.
DownLoadInfo readRecord(AnswerReader& reader, const std::string& root, std::string& refusal)
{
    DownLoadInfo info;
    info.bDownload = reader.readInt(kDownloadFlag) != 0;
    info.fileName = reader.readName(kFileName, root, false, refusal);
    info.size = reader.readInt(kSize);
    if (info.size < 0)
        throw FieldError{kSize};
    info.unzipDir = reader.readName(kUnzipDir, root, true, refusal);
    info.md5 = reader.readText(kMd5);
    if (info.md5.size() > kMaxMd5Bytes)
        throw FieldError{kMd5.bytesError};
    info.url = reader.readText(kUrl);
    info.strUpdateInfo = reader.readText(kUpdateInfo);
    info.resVer = reader.readInt(kResVer);
    const int32_t deleteCount = reader.readInt(kDeleteCount);
    for (int32_t i = 0; i < deleteCount; ++i)
        info.deleteList.push_back(reader.readName(kDeletePath, root, false, refusal));
    return info;
}

// A package that names a place outside the writable folder is dropped alone, with its log line.
void readRecords(AnswerReader& reader, const std::string& root, UpdateAnswer& answer)
{
    const int32_t count = reader.readInt(0);
    try
    {
        for (int32_t i = 0; i < count; ++i)
        {
            std::string refusal;
            DownLoadInfo info = readRecord(reader, root, refusal);
            if (refusal.empty())
            {
                answer.packages.push_back(std::move(info));
                continue;
            }
            printf("update decodeNet: package \"%s\" dropped: its %s\n", printableName(info.fileName).c_str(),
                   refusal.c_str());
            answer.refusedPackages.push_back(info.fileName);
        }
    }
    catch (const FieldError&)
    {
        answer.packages.clear();
        answer.refusedPackages.clear();
        throw;
    }
}

void readProgramPart(AnswerReader& reader, UpdateAnswer& answer)
{
    answer.bProgramUpdate = reader.readInt(kProgramFlag) != 0;
    if (reader.left() == 0)
        return;
    answer.strProgramUrl = reader.readText(kProgramUrl);
    if (reader.left() == 0)
        return;
    answer.strProgramInfo = reader.readText(kProgramInfo);
    if (reader.left() > 0)
        printf("UpdateReturn Data Error %s %d\n", __FILE__, __LINE__);
}

} // namespace

int decodeNetData(const unsigned char* data, size_t size, const std::string& writableDir,
                  UpdateAnswer& answer)
{
    printf("decodeNetData begin\n");
    if (data == nullptr || size < 8)
        return 0;
    AnswerReader reader(data, size);
    try
    {
        if (reader.readInt(0) == 0)
            return 0;
        readRecords(reader, writableDir, answer);
        readProgramPart(reader, answer);
    }
    catch (const FieldError& error)
    {
        printf("update decodeNet Error %d\n", error.number);
        return error.number;
    }
    printf("decodeNetData end\n");
    return 0;
}

} // namespace RkUpdate

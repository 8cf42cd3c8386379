// Ini files: sections of key=value pairs, looked up case-insensitively, first match wins.
#include "CIniFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <strings.h>
#include <sys/stat.h>

#include "CCPlatformPaths.h"
#include "CFileHelper.h"

namespace RkDataLogic
{

namespace
{

// Lines longer than this are read in pieces of this length.
const int kLinePiece = 299;
// Records are added in blocks of this many.
const size_t kGrowth = 50;

// Zero is left out, so loops that skip blanks stop at the terminator; bytes from 128 up, as in
// UTF-8 text, are kept.
bool isBlank(unsigned char c)
{
    return c >= 1 && c <= 32;
}

// Trims in place; returns the first kept byte.
char* trim(char* text)
{
    while (isBlank(static_cast<unsigned char>(*text)))
        ++text;
    size_t length = strlen(text);
    while (length > 0 && isBlank(static_cast<unsigned char>(text[length - 1])))
        text[--length] = '\0';
    return text;
}

// The result is built from the pointer trim returns, so it ends at the terminator trim wrote, not
// at the copy's old length.
std::string trimmed(const char* text)
{
    std::string copy(text);
    return trim(&copy[0]);
}

template <typename T> void appendGrowingInBlocks(std::vector<T>& records, T&& record)
{
    try
    {
        // Capacity grows by a fixed step, from 0 to 50 to 100. Growing moves the records, so
        // pointers from FindSection and FindPair must be fetched again after an add.
        if (records.size() == records.capacity())
            records.reserve(records.capacity() + kGrowth);
        records.push_back(std::move(record));
    }
    catch (const std::bad_alloc&)
    {
        printf("Memory allocation error !\n");
        exit(1);
    }
}

} // namespace

// The result of Load is dropped here, so the caller cannot tell a failed load from an empty file.
CIniFile::CIniFile(const char* path)
{
    Load(path);
}

// The whole file is read before anything is cleared, which is what lets a failure keep the old
// content.
int CIniFile::Load(const char* path)
{
    unsigned long size = 0;
    std::unique_ptr<unsigned char[]> bytes(path ? CFileHelper::getFileData(path, "rb", &size) : nullptr);
    // A file that cannot be read whole is not loaded: its part would be taken for all of it. Nor is it
    // written over from what this object holds.
    if (!bytes)
    {
        printf("error cannot load ini file %s\n", path ? path : "(null)");
        struct stat info;
        // Only a path that exists is remembered. After a failed load of a missing file, Save may
        // still create it.
        m_strUnreadPath = path != nullptr && stat(path, &info) == 0 ? path : "";
        return 1;
    }
    m_strUnreadPath.clear();
    m_sections.clear();
    std::string currentSection;
    const char* text = reinterpret_cast<const char*>(bytes.get());
    char line[kLinePiece + 1];
    for (size_t at = 0; at < size;)
    {
        // As fgets reads: up to the line feed, or a piece of kLinePiece bytes.
        size_t length = 0;
        // A 700-byte line comes out as pieces of 299, 299 and 102 bytes, and each is parsed as a
        // line of its own.
        while (length < static_cast<size_t>(kLinePiece) && at + length < size && text[at + length] != '\n')
            ++length;
        // Takes in the line feed, so every pass advances by at least one byte. After a full piece
        // the line feed waits for the next pass, where it parses as a blank line.
        if (length < static_cast<size_t>(kLinePiece) && at + length < size)
            ++length;
        memcpy(line, text + at, length);
        line[length] = '\0';
        at += length;
        ParseLine(line, currentSection);
    }
    return 0;
}

// Works in place on Load's line buffer; currentSection carries the last header from one call to
// the next.
void CIniFile::ParseLine(char* line, std::string& currentSection)
{
    char* text = trim(line);
    if (*text == '\0' || *text == '#' || *text == '/' || *text == ';')
        return;
    size_t length = strlen(text);
    if (length >= 2 && text[0] == '[' && text[length - 1] == ']')
    {
        text[length - 1] = '\0';
        // "[ video ]" gives "video". No section is added until its first pair arrives, so a header
        // without pairs is not written back by Save.
        currentSection = trim(text + 1);
        return;
    }
    // Only the first "=" splits: "a=b=c" is key "a" with value "b=c".
    char* equals = strchr(text, '=');
    if (equals == nullptr)
        return;
    *equals = '\0';
    // Going through Set means a key repeated in the file keeps its first place and spelling but
    // takes the last value.
    Set(currentSection.c_str(), trim(text), trim(equals + 1));
}

int CIniFile::Save(const char* path)
{
    if (path != nullptr && path == m_strUnreadPath)
    {
        printf("CIniFile: %s was not read whole, so it is not written over\n", path);
        return 1;
    }
    // The full text is built first, so the file is replaced in one call. Comment lines of the
    // loaded file were not kept and do not return.
    std::string text;
    for (const Section& section : m_sections)
    {
        text += "[" + section.name + "]\n";
        for (const Pair& pair : section.pairs)
            text += pair.key + "=" + pair.value + "\n";
        text += "\n";
    }
    // A failed or interrupted save leaves the old file whole.
    if (path == nullptr ||
        !engine2d::platform::replaceFile(path, text.data(), text.size(), engine2d::platform::kKeepFileMode))
    {
        if (path != nullptr)
            printf("CIniFile: cannot write %s: %s\n", path, strerror(errno));
        printf("cannot save to INI file: %s\n", path ? path : "(null)");
        return 1;
    }
    return 0;
}

CIniFile::Section* CIniFile::FindSection(const char* name)
{
    for (Section& section : m_sections)
        if (strcasecmp(section.name.c_str(), name) == 0)
            return &section;
    return nullptr;
}

CIniFile::Pair* CIniFile::FindPair(Section& section, const char* key)
{
    for (Pair& pair : section.pairs)
        if (strcasecmp(pair.key.c_str(), key) == 0)
            return &pair;
    return nullptr;
}

// A found value points into the stored string, so use or copy it before the next Set or Load.
const char* CIniFile::Get(const char* section, const char* key, const char* defaultValue)
{
    if (section == nullptr || key == nullptr)
        return defaultValue;
    Section* found = FindSection(section);
    Pair* pair = found ? FindPair(*found, key) : nullptr;
    return pair ? pair->value.c_str() : defaultValue;
}

// The default is text and is parsed like a value. A value that is present but not numeric gives 0,
// not the default; "12px" gives 12.
int CIniFile::GetInt(const char* section, const char* key, const char* defaultText)
{
    const char* text = Get(section, key, defaultText);
    if (text == nullptr)
        return 0;
    long value = strtol(text, nullptr, 10);
    // Where long is wider than int, "3000000000" becomes 2147483647 instead of wrapping.
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

void CIniFile::Set(const char* section, const char* key, const char* value)
{
    if (section == nullptr || key == nullptr || value == nullptr)
        return;
    Section* found = FindSection(section);
    if (found == nullptr)
    {
        appendGrowingInBlocks(m_sections, Section{section, {}});
        found = &m_sections.back();
    }
    if (Pair* pair = FindPair(*found, key))
    {
        // The pair keeps its position and the spelling of its key.
        pair->value = value;
        return;
    }
    appendGrowingInBlocks(found->pairs, Pair{trimmed(key), trimmed(value)});
}

void CIniFile::SetInt(const char* section, const char* key, int value)
{
    char text[16];
    snprintf(text, sizeof(text), "%d", value);
    Set(section, key, text);
}

} // namespace RkDataLogic

// The install journal: a first line, then "key length:bytes" fields, each ending in a line feed.
#include "InstallJournal.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <cstdlib>

#include "CCPlatformPaths.h"

namespace RkUpdate
{

namespace
{

// Turns an InstallJournal into bytes and back, and stores it on disk. encodeJournal writes the
// first line and the fields; decodeJournal walks them with JournalReader, which only splits
// fields, while applyField and the parse helpers check each value and put it into the struct.
// writeJournalFile decodes its own output before it replaces the file, so a key added to the
// encoder alone makes the write fail.
const char* const kFirstLine = "rkupdate install journal 2\n";
// The first form, without the staged files: an install an older client began.
const char* const kFirstFormLine = "rkupdate install journal 1\n";
// The longest field the reader takes: a data path is far shorter, and a damaged length means nothing.
const size_t kMaxFieldBytes = 4096;
// The fields encodeJournal writes first: a journal cut anywhere misses one of them or a line end.
const std::string kRequired[] = {"state", "resVer", "fileName", "unzipDir"};

// The length counts the value's bytes, so a value may itself hold spaces, colons or line feeds.
// For example, state with the value move becomes "state 4:move" and a line feed.
void putField(std::string& out, const char* key, const std::string& value)
{
    out += key;
    out += " " + std::to_string(value.size()) + ":" + value + "\n";
}

// A cursor over the journal's bytes. It moves forward only past text that matched, so a failed
// call leaves it where it was.
class JournalReader
{
  public:
    explicit JournalReader(const std::string& bytes) : m_bytes(bytes), m_at(0) {}

    bool atEnd() const { return m_at == m_bytes.size(); }
    bool expect(const std::string& text)
    {
        if (m_bytes.compare(m_at, text.size(), text) != 0)
            return false;
        m_at += text.size();
        return true;
    }
    // "key length:bytes\n"; false when the bytes are not that.
    bool field(std::string& key, std::string& value)
    {
        // Traced on "state 4:move" at offset 0: the space is at 5, the colon at 7, the value takes
        // bytes 8 to 11, the line feed is byte 12 and the next field starts at 7 + 2 + 4 = 13.
        const size_t space = m_bytes.find(' ', m_at);
        const size_t colon = m_bytes.find(':', m_at);
        if (space == std::string::npos || colon == std::string::npos || colon < space)
            return false;
        key = m_bytes.substr(m_at, space - m_at);
        const std::string digits = m_bytes.substr(space + 1, colon - space - 1);
        // Four digits at most keep atoi far from overflow; a sign or an empty length is refused as
        // well.
        if (digits.empty() || digits.size() > 4 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        const size_t length = static_cast<size_t>(atoi(digits.c_str()));
        // The size test must come before the index: it makes sure that the value and its line feed
        // lie inside the bytes.
        if (length > kMaxFieldBytes || m_bytes.size() - (colon + 1) < length + 1 ||
            m_bytes[colon + 1 + length] != '\n')
            return false;
        value = m_bytes.substr(colon + 1, length);
        m_at = colon + 2 + length;
        return true;
    }

  private:
    // A reference, not a copy: the caller's string must outlive the reader.
    const std::string& m_bytes;
    size_t m_at;
};

bool parseInt(const std::string& text, int& value)
{
    if (text.empty() || text.size() > 10 || text.find_first_not_of("-0123456789") != std::string::npos)
        return false;
    char* end = nullptr;
    const long parsed = strtol(text.c_str(), &end, 10);
    // A minus sign in the wrong place passes the character test above but stops strtol early: for
    // "1-2" end points at the minus, so the text is refused.
    if (*end != '\0' || parsed < -2147483647L - 1 || parsed > 2147483647L)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

// "<number> <text>"
bool parseNumbered(const std::string& value, long long& number, std::string& text)
{
    // Only the first space splits, so the text may hold more of them: "120 a b.png" gives 120 and
    // "a b.png". The first character that is no digit must be that space. An empty text passes
    // here, and the callers refuse it.
    const size_t space = value.find(' ');
    if (space == std::string::npos || space == 0 || space > 19 ||
        value.find_first_not_of("0123456789") < space)
        return false;
    number = strtoll(value.substr(0, space).c_str(), nullptr, 10);
    text = value.substr(space + 1);
    return true;
}

bool parseFailure(const std::string& value, bool skipped, InstallJournal& journal)
{
    long long error = 0;
    std::string change;
    if (!parseNumbered(value, error, change) || error > 4095 || change.empty())
        return false;
    journal.failures.push_back(FailedChange{change, static_cast<int>(error), skipped});
    return true;
}

bool parseStaged(const std::string& value, InstallJournal& journal)
{
    long long size = 0;
    std::string name;
    // decodeJournal sets bSurveyed from the first line before it reads fields, so a staged field
    // in a journal of the first form is refused.
    if (!journal.bSurveyed || !parseNumbered(value, size, name) || name.empty())
        return false;
    journal.staged.push_back(StagedFile{name, static_cast<unsigned long long>(size)});
    return true;
}

bool applyField(const std::string& key, const std::string& value, InstallJournal& journal)
{
    // A known key with an unexpected value, such as a state other than delete or move, matches no
    // branch and ends in the final false. List keys append, which keeps the order of the file.
    if (key == "state" && (value == "delete" || value == "move"))
        journal.bMoving = value == "move";
    else if (key == "resVer")
        return parseInt(value, journal.resVer);
    else if (key == "fileName")
        journal.fileName = value;
    else if (key == "unzipDir")
        journal.unzipDir = value;
    else if (key == "delete")
        journal.deleteList.push_back(value);
    else if (key == "incomplete" && value == "yes")
        journal.bIncomplete = true;
    else if (key == "failed" || key == "skipped")
        return parseFailure(value, key == "skipped", journal);
    else if (key == "staged")
        return parseStaged(value, journal);
    else
        return false;
    return true;
}

} // namespace

std::string encodeJournal(const InstallJournal& journal)
{
    std::string out = journal.bSurveyed ? kFirstLine : kFirstFormLine;
    // These four come first and in the order of kRequired, because decodeJournal compares them one
    // by one.
    putField(out, "state", journal.bMoving ? "move" : "delete");
    putField(out, "resVer", std::to_string(journal.resVer));
    putField(out, "fileName", journal.fileName);
    putField(out, "unzipDir", journal.unzipDir);
    // Written only when set; a journal without this field decodes to false.
    if (journal.bIncomplete)
        putField(out, "incomplete", "yes");
    for (const FailedChange& failure : journal.failures)
        putField(out, failure.skipped ? "skipped" : "failed",
                 std::to_string(failure.error) + " " + failure.change);
    for (const StagedFile& file : journal.staged)
        putField(out, "staged", std::to_string(file.size) + " " + file.name);
    for (const std::string& path : journal.deleteList)
        putField(out, "delete", path);
    return out;
}

bool decodeJournal(const std::string& bytes, InstallJournal& journal)
{
    // Clears what the caller passed in, so no old list entries mix with the new ones. After a
    // false return the journal may be partly filled and must not be used.
    journal = InstallJournal();
    JournalReader reader(bytes);
    journal.bSurveyed = reader.expect(kFirstLine);
    if (!journal.bSurveyed && !reader.expect(kFirstFormLine))
        return false;
    std::string key, value;
    // The name is compared before the value is applied, so a field out of order is refused.
    for (const std::string& name : kRequired)
        if (!reader.field(key, value) || key != name || !applyField(key, value, journal))
            return false;
    // Then the optional ones; a required one is not repeated.
    while (!reader.atEnd())
        if (!reader.field(key, value) ||
            std::find(std::begin(kRequired), std::end(kRequired), key) != std::end(kRequired) ||
            !applyField(key, value, journal))
            return false;
    return true;
}

bool writeJournalFile(const std::string& path, const InstallJournal& journal)
{
    const std::string bytes = encodeJournal(journal);
    // A journal the next start could not read would drop the install it records.
    InstallJournal readBack;
    // The limit covers the whole value, so for a failed change the error number and its space
    // count too. The check comes before the file is touched, so a refused journal leaves the one
    // on disk as it was.
    if (!decodeJournal(bytes, readBack))
    {
        printf("CPackageInstaller: a name of the install is longer than the journal takes (%zu bytes)\n",
               kMaxFieldBytes);
        return false;
    }
    return engine2d::platform::replaceFile(path, bytes.data(), bytes.size(),
                                           engine2d::platform::kKeepFileMode);
}

} // namespace RkUpdate

// The record of an install under way, kept on disk until the install has ended, so that an install cut by a
// kill is completed at the next start.
#ifndef RKUPDATE_INSTALLJOURNAL_H
#define RKUPDATE_INSTALLJOURNAL_H

#include <list>
#include <string>

namespace RkUpdate
{

struct InstallJournal
{
    // False while the listed paths are deleted; true once only the move is left, which may be repeated.
    bool bMoving = false;
    int resVer = 0; // the resource version to record once the install has ended
    std::string fileName;
    std::string unzipDir;
    std::list<std::string> deleteList;
    // A change was skipped (a restart cannot make it): the version is not stored at the end.
    bool bIncomplete = false;
    // The change a start could not make and its errno (0: none): the same failure on the next start is
    // skipped.
    std::string failedChange;
    int failedError = 0;
};

std::string encodeJournal(const InstallJournal& journal);
// False for anything encodeJournal does not make: a damaged or foreign file.
bool decodeJournal(const std::string& bytes, InstallJournal& journal);

// Replaces the file whole (platform::replaceFile), so it is always one whole journal. False when it could
// not be written, or when decodeJournal would not take it back (a field longer than 4,096 bytes; logged).
bool writeJournalFile(const std::string& path, const InstallJournal& journal);

} // namespace RkUpdate

#endif

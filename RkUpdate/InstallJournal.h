// The record of an install under way, kept on disk until the install has ended, so that an install cut by a
// kill is completed at the next start.
#ifndef RKUPDATE_INSTALLJOURNAL_H
#define RKUPDATE_INSTALLJOURNAL_H

#include <list>
#include <string>

namespace RkUpdate
{

// A file the package staged, relative to the unpack folder, and its size.
struct StagedFile
{
    std::string name;
    unsigned long long size;
};

// A change a start could not make, with its errno (0: the tree's check found its path not as the package
// has it), and whether a later start skipped it.
struct FailedChange
{
    std::string change;
    int error;
    bool skipped;
};

struct InstallJournal
{
    // False while the listed paths are deleted; true once only the move is left, which may be repeated.
    bool bMoving = false;
    int resVer = 0; // the resource version to record once the install has ended
    std::string fileName;
    std::string unzipDir;
    std::list<std::string> deleteList;
    // A change was skipped: the version is not stored at the end.
    bool bIncomplete = false;
    // The files the package staged, every one of them; false for a journal of the first form, which does
    // not record them.
    bool bSurveyed = false;
    std::list<StagedFile> staged;
    // Every change that failed at some start, so that its repeat is known.
    std::list<FailedChange> failures;
};

std::string encodeJournal(const InstallJournal& journal);
// False for anything encodeJournal does not make: a damaged or foreign file.
bool decodeJournal(const std::string& bytes, InstallJournal& journal);

// Replaces the file whole (platform::replaceFile), so it is always one whole journal. False when it could
// not be written, or when decodeJournal would not take it back (a field longer than 4,096 bytes; logged).
bool writeJournalFile(const std::string& path, const InstallJournal& journal);

} // namespace RkUpdate

#endif

// Installing a verified package: unpacked into a staging folder first, then the listed paths are deleted
// and the staged files moved into place. A journal in the writable folder records an install under way
// from before its first change until it has ended, so that a kill cannot leave old and new files mixed.
#ifndef RKUPDATE_CPACKAGEINSTALLER_H
#define RKUPDATE_CPACKAGEINSTALLER_H

#include <cstdint>
#include <string>

#include "InstallJournal.h"
#include "UpdateTypes.h"

namespace RkUpdate
{

class CPackageInstaller
{
  public:
    // The sum of the sizes an archive's entries may unpack to.
    static const uint64_t kMaxUnpackedBytes = 1ull << 30;

    // The journal's place below the writable folder; a program upgrade that empties the folder drops it.
    static const char* const kJournalName;

    // The staging folder lies beside the writable folder, out of reach of any name the server gives.
    CPackageInstaller(const std::string& writableDir, const std::string& stagingDir,
                      uint64_t maxUnpackedBytes = kMaxUnpackedBytes);

    // Unpacks the archive into a fresh staging folder; false (and nothing staged) when it is damaged,
    // larger than the limit or holds an entry that would leave the folder.
    bool stage(const std::string& archivePath) const;
    // Records the install (with the resource version to record once it has ended), deletes the package's
    // listed paths, then moves the staged files under its unzipDir. False when a path was refused (nothing
    // changed, no journal) or anything could not be recorded, removed or moved. The journal and the staged
    // files stay until finish().
    bool apply(const DownLoadInfo& package, int resVer) const;
    // At start, before anything reads the resources: completes an install the journal records, from the
    // staged files, and gives its resource version (true). Without a journal, staged files left by a kill
    // before the install began are discarded (false). An install that cannot be completed is logged and
    // ended (false): the recorded version stays, so the package is asked for again.
    bool resume(int& resVer) const;
    // Ends an install once its version is recorded: the journal and the staging folder are removed.
    void finish() const;

  private:
    // The journal's install from where it stopped: the deletions while they are not all done, then the move.
    bool complete(InstallJournal& journal) const;
    bool record(const InstallJournal& journal) const;
    bool moveStaged(const std::string& relative, const std::string& targetRoot) const;
    void discardStaging() const;

    std::string m_strWritableDir;
    std::string m_strStagingDir;
    std::string m_strJournalPath;
    uint64_t m_nMaxUnpackedBytes;
};

} // namespace RkUpdate

#endif

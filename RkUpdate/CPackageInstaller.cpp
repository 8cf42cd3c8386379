// Installing a verified package through a staging folder.
#include "CPackageInstaller.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "CCFolderListing.h"
#include "CFileHelper.h"
#include "UpdateFileSystem.h"
#include "UpdateNames.h"
#include "ZipUnpacker.h"

namespace RkUpdate
{

namespace
{

using engine2d::platform::FolderEntry;

// A missing folder lists as an empty one; false (errno set) when the folder cannot be read.
bool listDirectory(const std::string& path, std::vector<FolderEntry>& entries)
{
    if (engine2d::platform::listFolder(path, entries))
        return true;
    const int error = errno;
    struct stat info;
    if (error == ENOENT && lstat(path.c_str(), &info) != 0 && errno == ENOENT)
        return true;
    errno = error;
    return false;
}

// Anything at the path, a dangling link included.
bool exists(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// An existing real directory, or one made now; a symbolic link or a file in its place fails.
bool ensureDirectory(const std::string& path)
{
    struct stat info;
    if (lstat(path.c_str(), &info) != 0)
        return mkdir(path.c_str(), 0777) == 0;
    errno = S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
    return S_ISDIR(info.st_mode);
}

// syncfs of the file system that holds the folder: every file written or renamed there is on disk.
bool flushFileSystemOf(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool flushed = fd >= 0 && syncfs(fd) == 0;
    const int error = errno;
    if (fd >= 0)
        close(fd);
    if (!flushed)
        printf("CPackageInstaller: cannot flush the file system of %s to disk: %s\n", folder.c_str(),
               strerror(error));
    return flushed;
}

// A folder where a staged file must go, a file where a staged folder must go, no permission: another start
// meets the same.
bool restartCannotMake(int error)
{
    return error == EISDIR || error == ENOTDIR || error == EACCES;
}

} // namespace

const char* const CPackageInstaller::kJournalName = "update/install.journal";

CPackageInstaller::CPackageInstaller(const std::string& writableDir, const std::string& stagingDir,
                                     VersionStore storeVersion, uint64_t maxUnpackedBytes,
                                     size_t changesPerStep, std::chrono::steady_clock::duration stepTime)
    : m_strWritableDir(writableDir), m_strStagingDir(stagingDir),
      m_strJournalPath(writableDir + "/" + kJournalName), m_storeVersion(std::move(storeVersion)),
      m_nMaxUnpackedBytes(maxUnpackedBytes), m_nChangesPerStep(changesPerStep > 0 ? changesPerStep : 1),
      m_stepTime(stepTime)
{
}

bool CPackageInstaller::stage(const std::string& archivePath) const
{
    if (journalStands())
    {
        printf("CPackageInstaller: the install the journal %s records is not complete; %s is not unpacked "
               "before it is\n",
               m_strJournalPath.c_str(), archivePath.c_str());
        return false;
    }
    // Files an older package left there would go into place with this one.
    if (!discardStaging())
    {
        printf("CPackageInstaller: the staging folder %s cannot be emptied; %s is not unpacked\n",
               m_strStagingDir.c_str(), archivePath.c_str());
        return false;
    }
    std::string why;
    if (!RkDataLogic::ZipUnpacker::unpacksWithin(archivePath.c_str(), m_nMaxUnpackedBytes, why))
    {
        printf("CPackageInstaller: the package %s is not unpacked: %s\n", archivePath.c_str(), why.c_str());
        return false;
    }
    if (!createDirs((m_strStagingDir + "/").c_str()) ||
        !RkDataLogic::CFileHelper::unZip(archivePath.c_str(), m_strStagingDir.c_str()))
    {
        printf("CPackageInstaller: %s could not be unpacked into %s\n", archivePath.c_str(),
               m_strStagingDir.c_str());
        discardStaging();
        return false;
    }
    return true;
}

bool CPackageInstaller::flushStaged() const
{
    if (flushFileSystemOf(m_strStagingDir))
        return true;
    discardStaging();
    return false;
}

bool CPackageInstaller::begin(const DownLoadInfo& package, int resVer)
{
    m_bReplaying = false;
    m_strFailed.clear();
    InstallJournal journal;
    journal.resVer = resVer;
    journal.fileName = package.fileName;
    journal.unzipDir = package.unzipDir;
    journal.deleteList = package.deleteList;
    journal.bSurveyed = true;
    if (plan(journal) && survey(std::string()) && record())
        return true;
    if (!m_strFailed.empty())
        printf("CPackageInstaller: cannot %s: %s\n", m_strFailed.c_str(), strerror(m_nFailedError));
    finish();
    return false;
}

bool CPackageInstaller::resume(int& resVer)
{
    unsigned long size = 0;
    const std::unique_ptr<unsigned char[]> data(
        RkDataLogic::CFileHelper::getFileData(m_strJournalPath.c_str(), "rb", &size));
    if (!data)
    {
        if (errno != ENOENT)
        {
            printf("CPackageInstaller: cannot read the install journal %s: %s; the next start tries again\n",
                   m_strJournalPath.c_str(), errno != 0 ? strerror(errno) : "it ended before its size");
            return false;
        }
        discardStaging();
        return false;
    }
    const std::string bytes(reinterpret_cast<const char*>(data.get()), size);
    InstallJournal journal;
    if (!decodeJournal(bytes, journal))
    {
        printf("CPackageInstaller: the install journal %s is damaged; its install is dropped\n",
               m_strJournalPath.c_str());
        finish();
        return false;
    }
    printf("CPackageInstaller: completing the interrupted install of %s\n", journal.fileName.c_str());
    m_bReplaying = true;
    if (!plan(journal))
    {
        finish(); // a refused path: the install can never be completed
        return false;
    }
    Progress progress = kInstalling;
    while (progress == kInstalling)
        progress = step();
    if (progress == kHeld)
    {
        printf("CPackageInstaller: the install of %s could not be completed; the next start tries again\n",
               journal.fileName.c_str());
        return false;
    }
    if (progress == kIncomplete)
        return false;
    resVer = journal.resVer;
    return true;
}

CPackageInstaller::Progress CPackageInstaller::step()
{
    if (m_nNext == m_changes.size())
        return end();
    const auto deadline = std::chrono::steady_clock::now() + m_stepTime;
    for (size_t made = 0; made < m_nChangesPerStep && m_nNext < m_changes.size(); ++made, ++m_nNext)
    {
        if (made > 0 && std::chrono::steady_clock::now() >= deadline)
            break;
        // A copy: placing a folder adds to the changes.
        const Change change = m_changes[m_nNext];
        if (!apply(change) && !skipOrHold(change))
            return kHeld;
    }
    return kInstalling;
}

// The changes from the journal's state on: the deletions while the move has not begun, then the folders
// and files still staged, each folder's listed when it is placed (a large package's listing would hold the
// tick that begins it). False when a path is refused (no change planned).
bool CPackageInstaller::plan(const InstallJournal& journal)
{
    m_journal = journal;
    m_changes.clear();
    m_deletions.clear();
    m_nNext = 0;
    m_bChecked = false;
    m_strTargetRoot = resolveDataPath(m_strWritableDir, journal.unzipDir, true);
    bool accepted = !m_strTargetRoot.empty();
    if (!accepted)
        printf("CPackageInstaller: refused unpack folder %s\n", journal.unzipDir.c_str());
    for (const std::string& name : journal.deleteList)
    {
        const std::string path = resolveDataPath(m_strWritableDir, name, false);
        if (path.empty())
        {
            printf("CPackageInstaller: refused delete path %s\n", name.c_str());
            accepted = false;
        }
        m_deletions.push_back(path);
        if (!journal.bMoving)
            m_changes.push_back(Change{Change::kDelete, path});
    }
    if (!accepted)
    {
        m_changes.clear();
        m_strTargetRoot.clear();
        return false;
    }
    if (m_bReplaying)
        m_changes.insert(m_changes.begin(), Change{Change::kStaged, std::string()});
    if (!journal.bMoving)
        m_changes.push_back(Change{Change::kMarkMoving, std::string()});
    m_changes.push_back(Change{Change::kFolder, std::string()});
    return true;
}

// The files below staging/relative join the journal's staged files, with their sizes.
bool CPackageInstaller::survey(const std::string& relative)
{
    std::vector<FolderEntry> entries;
    const std::string folder = relative.empty() ? m_strStagingDir : m_strStagingDir + "/" + relative;
    if (!engine2d::platform::listFolder(folder, entries))
        return failed("read the staged files in " + folder);
    for (const FolderEntry& entry : entries)
    {
        const std::string name = relative.empty() ? entry.name : relative + "/" + entry.name;
        if (entry.isFolder)
        {
            if (!survey(name))
                return false;
            continue;
        }
        const std::string path = m_strStagingDir + "/" + name;
        struct stat info;
        if (lstat(path.c_str(), &info) != 0)
            return failed("look at the staged file " + path);
        m_journal.staged.push_back(StagedFile{name, static_cast<unsigned long long>(info.st_size)});
    }
    return true;
}

// A journal of the first form does not record the staged files: the check covers those still staged.
bool CPackageInstaller::surveyLeft()
{
    m_journal.staged.clear();
    m_journal.bSurveyed = survey(std::string());
    if (!m_journal.bSurveyed)
        m_journal.staged.clear();
    return m_journal.bSurveyed;
}

// The folders and files in staging/relative join the changes, after it.
bool CPackageInstaller::listStaged(const std::string& relative)
{
    std::vector<FolderEntry> entries;
    const std::string folder = relative.empty() ? m_strStagingDir : m_strStagingDir + "/" + relative;
    if (!listDirectory(folder, entries))
        return failed("read the staged files in " + folder);
    for (const FolderEntry& entry : entries)
    {
        const std::string name = relative.empty() ? entry.name : relative + "/" + entry.name;
        m_changes.push_back(Change{entry.isFolder ? Change::kFolder : Change::kMove, name});
    }
    return true;
}

// A staged folder whose place is free moves whole, in one rename; one whose place holds a folder has what
// it holds listed and moved one by one. The unpack folder is made, with its parents.
bool CPackageInstaller::placeFolder(const std::string& relative, const std::string& target)
{
    if (!relative.empty() && !exists(target))
    {
        if (rename((m_strStagingDir + "/" + relative).c_str(), target.c_str()) == 0)
            return true;
        if (errno != EEXIST && errno != ENOTEMPTY)
            return failed("put " + target + " in place");
    }
    // A folder below the unpack folder is used in place, never through a link.
    if (!(relative.empty() ? createDirs((target + "/").c_str()) : ensureDirectory(target)))
        return failed("make the folder " + target);
    return listStaged(relative);
}

bool CPackageInstaller::apply(const Change& change)
{
    const std::string target = change.path.empty() ? m_strTargetRoot : m_strTargetRoot + "/" + change.path;
    switch (change.kind)
    {
    case Change::kStaged:
        if (isDirectory(m_strStagingDir.c_str()) != 1)
        {
            errno = ENOENT;
            return failed("find the staged files in " + m_strStagingDir);
        }
        return m_journal.bSurveyed || surveyLeft();
    case Change::kDelete:
        return !exists(change.path) || deleteFileOrDirectory(change.path.c_str()) ||
               failed("delete " + change.path);
    case Change::kMarkMoving:
        m_journal.bMoving = true;
        return record();
    case Change::kFolder:
        return placeFolder(change.path, target);
    case Change::kMove:
        return rename((m_strStagingDir + "/" + change.path).c_str(), target.c_str()) == 0 ||
               failed("put " + target + " in place");
    }
    return false;
}

// Keeps what the change could not do and errno, for skipOrHold's line; false.
bool CPackageInstaller::failed(const std::string& what)
{
    m_nFailedError = errno;
    m_strFailed = what;
    return false;
}

std::string CPackageInstaller::changeName(const Change& change)
{
    static const char* const kKindNames[] = {"delete", "folder", "move", "mark", "staged"};
    return std::string(kKindNames[change.kind]) + " " + change.path;
}

// A change that failed is skipped when a restart cannot make it, or when it fails as the journal says an
// earlier start's did; but never the journal's mark, on which the deletions' order rests, nor the staged
// files' presence, without which the deletions would run with nothing to move. False: held.
bool CPackageInstaller::skipOrHold(const Change& change)
{
    const bool skippable = change.kind != Change::kMarkMoving && change.kind != Change::kStaged;
    return skipOrHold(changeName(change), "cannot " + m_strFailed + ": " + strerror(m_nFailedError),
                      m_nFailedError, skippable);
}

// Every failure goes into the journal with its cause, so that the next start knows its repeat whatever the
// number of failing changes. line: what failed and why.
bool CPackageInstaller::skipOrHold(const std::string& name, const std::string& line, int error,
                                   bool skippable)
{
    const bool repeated = std::any_of(m_journal.failures.begin(), m_journal.failures.end(),
                                      [&](const FailedChange& failure)
                                      { return failure.change == name && failure.error == error; });
    if (!skippable || !(restartCannotMake(error) || repeated))
    {
        printf("CPackageInstaller: %s; the install is held until a later start\n", line.c_str());
        noteFailure(name, error, false);
        return false;
    }
    // Said in the journal before anything after it is changed: the version is then not stored.
    m_journal.bIncomplete = true;
    if (!noteFailure(name, error, true))
    {
        printf("CPackageInstaller: %s; the install is held until a later start\n", line.c_str());
        return false;
    }
    printf("CPackageInstaller: %s; %s, so it is skipped\n", line.c_str(),
           repeated ? "an earlier start failed there too" : "a restart cannot make it");
    return true;
}

// Records the failure, once, in the journal; false when the journal could not be written (logged).
bool CPackageInstaller::noteFailure(const std::string& name, int error, bool skipped)
{
    const auto known = std::find_if(m_journal.failures.begin(), m_journal.failures.end(),
                                    [&](const FailedChange& failure)
                                    { return failure.change == name && failure.error == error; });
    if (known == m_journal.failures.end())
        m_journal.failures.push_back(FailedChange{name, error, skipped});
    else
        known->skipped = known->skipped || skipped;
    if (record())
        return true;
    printf("CPackageInstaller: cannot %s: %s\n", m_strFailed.c_str(), strerror(m_nFailedError));
    return false;
}

// The closing rule: true when the tree is as the package has it, or when its first difference ends the
// install without its version (a change was skipped, or an earlier start found the same). False: held.
bool CPackageInstaller::checkTree()
{
    std::string path;
    const std::string difference = firstDifference(path);
    if (difference.empty())
        return true;
    if (m_journal.bIncomplete)
    {
        printf("CPackageInstaller: %s\n", difference.c_str());
        return true;
    }
    return skipOrHold("check " + path, difference, 0, true);
}

// How the first path not as the package has it differs (the path in path); empty when there is none.
std::string CPackageInstaller::firstDifference(std::string& path) const
{
    for (const StagedFile& file : m_journal.staged)
    {
        path = m_strTargetRoot + "/" + file.name;
        struct stat info;
        if (lstat(path.c_str(), &info) != 0)
            return path + " is not in place: " + strerror(errno);
        if (!S_ISREG(info.st_mode))
            return path + " is in place, but not as a regular file";
        if (static_cast<unsigned long long>(info.st_size) != file.size)
            return path + " has " + std::to_string(info.st_size) + " bytes in place, not the package's " +
                   std::to_string(file.size);
    }
    for (const std::string& deletion : m_deletions)
        if (exists(deletion) && !covered(deletion))
        {
            path = deletion;
            return path + " is still there, though the package deletes it";
        }
    return std::string();
}

// A deletion that the package puts back: one of its files, or a folder that holds some.
bool CPackageInstaller::covered(const std::string& deletion) const
{
    const std::string folder = deletion + "/";
    const auto holds = [&](const std::string& path)
    { return path == deletion || path.compare(0, folder.size(), folder) == 0; };
    return holds(m_strTargetRoot) ||
           std::any_of(m_journal.staged.begin(), m_journal.staged.end(),
                       [&](const StagedFile& file) { return holds(m_strTargetRoot + "/" + file.name); });
}

// The listed paths may have taken the journal's folder with them.
bool CPackageInstaller::record()
{
    return (createDirs(m_strJournalPath.c_str()) && writeJournalFile(m_strJournalPath, m_journal)) ||
           failed("write the install journal " + m_strJournalPath);
}

// Every file in place: on disk before the version says so, and the journal goes only once it does. The
// flush waits for whatever else the file system holds unwritten, so it runs on a thread of its own and a
// step waits for it at most the step's time.
CPackageInstaller::Progress CPackageInstaller::end()
{
    if (!m_bChecked)
    {
        if (!checkTree())
            return kHeld;
        m_bChecked = true;
    }
    if (!m_flush.valid())
    {
        const std::string folder = m_strWritableDir;
        m_flush = std::async(std::launch::async, [folder] { return flushFileSystemOf(folder); });
    }
    if (m_flush.wait_for(m_stepTime) != std::future_status::ready)
        return kInstalling;
    // Held while the journal cannot be removed: the next start completes the install from it again.
    if (!m_flush.get() || (!m_journal.bIncomplete && !m_storeVersion(m_journal.resVer)) || !finish())
        return kHeld;
    m_changes.clear();
    m_nNext = 0;
    if (!m_journal.bIncomplete)
        return kInstalled;
    printf("CPackageInstaller: %s is in place but for the changes skipped; its resource version is not "
           "stored, so the next check fetches it again\n",
           m_journal.fileName.c_str());
    return kIncomplete;
}

// The journal first: staged files without a journal are discarded by the next start, a journal without
// its staged files would delete without moving. Kept both when the journal stays.
bool CPackageInstaller::finish() const
{
    if (remove(m_strJournalPath.c_str()) != 0 && errno != ENOENT)
    {
        printf("CPackageInstaller: cannot remove the install journal %s: %s\n", m_strJournalPath.c_str(),
               strerror(errno));
        return false;
    }
    discardStaging();
    return true;
}

bool CPackageInstaller::discardStaging() const
{
    return isDirectory(m_strStagingDir.c_str()) < 0 || removeDirectory(m_strStagingDir.c_str()) == 0;
}

bool CPackageInstaller::journalStands() const
{
    struct stat info;
    return lstat(m_strJournalPath.c_str(), &info) == 0 || errno != ENOENT;
}

} // namespace RkUpdate

// Installing a verified package through a staging folder.
#include "CPackageInstaller.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <vector>

#include "CFileHelper.h"
#include "UpdateFileSystem.h"
#include "UpdateNames.h"
#include "ZipUnpacker.h"

namespace RkUpdate
{

namespace
{

struct DirEntry
{
    std::string name;
    bool isDir;
};

bool listDirectory(const std::string& path, std::vector<DirEntry>& entries)
{
    DIR* dir = opendir(path.c_str());
    if (dir == nullptr)
        return false;
    while (dirent* entry = readdir(dir))
    {
        if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0)
            continue;
        struct stat info;
        const std::string full = path + "/" + entry->d_name;
        entries.push_back(DirEntry{entry->d_name, lstat(full.c_str(), &info) == 0 && S_ISDIR(info.st_mode)});
    }
    closedir(dir);
    return true;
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
    if (lstat(path.c_str(), &info) == 0)
        return S_ISDIR(info.st_mode);
    return mkdir(path.c_str(), 0777) == 0;
}

bool readWholeFile(const std::string& path, std::string& bytes)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    char chunk[4096];
    size_t got;
    while ((got = fread(chunk, 1, sizeof(chunk), file)) > 0)
        bytes.append(chunk, got);
    const bool ok = ferror(file) == 0;
    fclose(file);
    return ok;
}

} // namespace

const char* const CPackageInstaller::kJournalName = "update/install.journal";

CPackageInstaller::CPackageInstaller(const std::string& writableDir, const std::string& stagingDir,
                                     uint64_t maxUnpackedBytes)
    : m_strWritableDir(writableDir), m_strStagingDir(stagingDir),
      m_strJournalPath(writableDir + "/" + kJournalName), m_nMaxUnpackedBytes(maxUnpackedBytes)
{
}

bool CPackageInstaller::stage(const std::string& archivePath) const
{
    discardStaging();
    if (!RkDataLogic::ZipUnpacker::unpacksWithin(archivePath.c_str(), m_nMaxUnpackedBytes))
    {
        printf("CPackageInstaller: %s is no archive or unpacks to more than %llu bytes\n",
               archivePath.c_str(), static_cast<unsigned long long>(m_nMaxUnpackedBytes));
        return false;
    }
    if (!createDirs((m_strStagingDir + "/").c_str()) ||
        !RkDataLogic::CFileHelper::unZip(archivePath.c_str(), m_strStagingDir.c_str()))
    {
        discardStaging();
        return false;
    }
    return true;
}

bool CPackageInstaller::apply(const DownLoadInfo& package, int resVer) const
{
    InstallJournal journal;
    journal.resVer = resVer;
    journal.fileName = package.fileName;
    journal.unzipDir = package.unzipDir;
    journal.deleteList = package.deleteList;
    return complete(journal);
}

bool CPackageInstaller::resume(int& resVer) const
{
    std::string bytes;
    if (!readWholeFile(m_strJournalPath, bytes))
    {
        discardStaging();
        return false;
    }
    InstallJournal journal;
    if (!decodeJournal(bytes, journal))
    {
        printf("CPackageInstaller: the install journal %s is damaged; its install is dropped\n",
               m_strJournalPath.c_str());
        finish();
        return false;
    }
    printf("CPackageInstaller: completing the interrupted install of %s\n", journal.fileName.c_str());
    if (!complete(journal))
    {
        printf("CPackageInstaller: the install of %s could not be completed\n", journal.fileName.c_str());
        finish();
        return false;
    }
    resVer = journal.resVer;
    return true;
}

void CPackageInstaller::finish() const
{
    remove(m_strJournalPath.c_str());
    discardStaging();
}

bool CPackageInstaller::complete(InstallJournal& journal) const
{
    // Every path is resolved before anything changes: one refused path leaves the folder as it was.
    std::vector<std::string> doomed;
    bool ok = true;
    for (const std::string& name : journal.deleteList)
    {
        doomed.push_back(resolveDataPath(m_strWritableDir, name, false));
        if (doomed.back().empty())
        {
            printf("CPackageInstaller: refused delete path %s\n", name.c_str());
            ok = false;
        }
    }
    const std::string targetRoot = resolveDataPath(m_strWritableDir, journal.unzipDir, true);
    if (targetRoot.empty())
    {
        printf("CPackageInstaller: refused unpack folder %s\n", journal.unzipDir.c_str());
        ok = false;
    }
    if (!ok)
        return false;
    if (!journal.bMoving)
    {
        if (!record(journal))
            return false;
        for (const std::string& path : doomed)
            if (exists(path))
                ok = deleteFileOrDirectory(path.c_str()) && ok;
        // Once the move has begun, deleting again would remove files it has put in place: no move before the
        // journal says so.
        journal.bMoving = true;
        if (!record(journal))
            return false;
    }
    return createDirs((targetRoot + "/").c_str()) && moveStaged(std::string(), targetRoot) && ok;
}

// The listed paths may have taken the journal's folder with them.
bool CPackageInstaller::record(const InstallJournal& journal) const
{
    if (createDirs(m_strJournalPath.c_str()) && writeJournalFile(m_strJournalPath, journal))
        return true;
    printf("CPackageInstaller: cannot write the install journal %s\n", m_strJournalPath.c_str());
    return false;
}

void CPackageInstaller::discardStaging() const
{
    if (isDirectory(m_strStagingDir.c_str()) >= 0)
        removeDirectory(m_strStagingDir.c_str());
}

// Moves staging/relative into targetRoot/relative, entry by entry.
bool CPackageInstaller::moveStaged(const std::string& relative, const std::string& targetRoot) const
{
    const std::string from = relative.empty() ? m_strStagingDir : m_strStagingDir + "/" + relative;
    std::vector<DirEntry> entries;
    if (!listDirectory(from, entries))
        return false;
    bool ok = true;
    for (const DirEntry& entry : entries)
    {
        const std::string name = relative.empty() ? entry.name : relative + "/" + entry.name;
        const std::string target = targetRoot + "/" + name;
        if (entry.isDir)
        {
            ok = ensureDirectory(target) && moveStaged(name, targetRoot) && ok;
            continue;
        }
        if (rename((from + "/" + entry.name).c_str(), target.c_str()) != 0)
        {
            printf("CPackageInstaller: cannot move %s into place: %s\n", name.c_str(), strerror(errno));
            ok = false;
        }
    }
    return ok;
}

} // namespace RkUpdate

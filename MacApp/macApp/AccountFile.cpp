// Keeps sys/accountInfos.ini across the program upgrade.
#include "AccountFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>

#include "CCCommon.h"
#include "CCPlatformPaths.h"
#include "CFileHelper.h"
#include "DesktopPaths.h"

using RkDataLogic::CFileHelper;

const char kAccountFileName[] = "sys/accountInfos.ini";

namespace
{

const unsigned kAccountFileMode = 0600;

bool exists(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// The file and its folder are the player's alone.
void makePrivate(const std::string& path)
{
    const std::string folder = engine2d::platform::folderOf(path);
    if (!engine2d::platform::makePrivateDirectory(folder))
        engine2d::CCLogMessage("AppDelegate: could not make %s private: %s", folder.c_str(), strerror(errno));
}

// Moved beside the writable folder, which the upgrade may clear: a rename needs no room on the disk and
// keeps every byte. A missing or empty file has nothing to keep; false when the file is there but could
// not be moved (or not even looked at).
bool setAside(const std::string& path, const std::string& kept)
{
    struct stat info;
    const bool there = lstat(path.c_str(), &info) == 0;
    if ((!there && errno == ENOENT) || (there && info.st_size == 0))
        return true;
    if (there && std::rename(path.c_str(), kept.c_str()) == 0)
        return true;
    engine2d::CCLogMessage("AppDelegate: could not set %s aside: %s", path.c_str(), strerror(errno));
    return false;
}

void putBack(const std::string& kept, const std::string& path)
{
    makePrivate(path);
    if (std::rename(kept.c_str(), path.c_str()) != 0)
    {
        engine2d::CCLogMessage("AppDelegate: could not put %s back: %s; the next start does", path.c_str(),
                               strerror(errno));
        return;
    }
    if (chmod(path.c_str(), kAccountFileMode) != 0)
        engine2d::CCLogMessage("AppDelegate: could not make %s private: %s", path.c_str(), strerror(errno));
}

// The bundle's file for a player who has none yet; a file that cannot be read whole is not copied.
void copyFromBundle(const std::string& path)
{
    const std::string bundled = getBundleFilePath(kAccountFileName);
    unsigned long size = 0;
    std::unique_ptr<unsigned char[]> data(CFileHelper::getFileData(bundled.c_str(), "rb", &size));
    if (!data || size == 0)
        return;
    makePrivate(path);
    if (!engine2d::platform::replaceFile(path, data.get(), size, kAccountFileMode))
        engine2d::CCLogMessage("AppDelegate: could not write %s: %s", path.c_str(), strerror(errno));
}

} // namespace

std::string accountFileKeptCopy()
{
    return getDocumentFilePath("accountInfos.ini.kept");
}

void keepAccountFileAcross(const std::function<void()>& upgrade)
{
    const std::string kept = accountFileKeptCopy();
    const std::string path = CFileHelper::getWritablePath(kAccountFileName);
    // A file set aside by an interrupted earlier start is the one to put back.
    const bool own = exists(kept) || exists(path);
    if (!exists(kept) && !setAside(path, kept))
    {
        engine2d::CCLogMessage("AppDelegate: %s could not be kept, so the program upgrade is not run on this "
                               "start; a later start runs it",
                               kAccountFileName);
        return;
    }
    upgrade();
    if (exists(kept))
        putBack(kept, path);
    else if (!own)
        copyFromBundle(path);
}

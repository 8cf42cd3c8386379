// The launch-time program upgrade.
#include "CProcedureUpgrade.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <sys/stat.h>

#include "CCPlatformPaths.h"
#include "CFileHelper.h"
#include "CIniFile.h"
#include "DesktopPaths.h"
#include "UpdateFileSystem.h"

namespace RkUpdate
{

namespace
{

const char* const kSystemIni = "sys/system.ini";

// Replaced whole: a cut copy would give a version the next start misreads.
bool copyFile(const std::string& from, const std::string& to)
{
    unsigned long size = 0;
    std::unique_ptr<unsigned char[]> data(RkDataLogic::CFileHelper::getFileData(from.c_str(), "rb", &size));
    if (!data)
    {
        printf("fopen error%s\n", to.c_str());
        return false;
    }
    if (engine2d::platform::replaceFile(to, data.get(), size, engine2d::platform::kKeepFileMode))
        return true;
    // Without it the upgrade is not done: the next start clears the folder again.
    printf("CProcedureUpgrade: could not write %s: %s\n", to.c_str(), strerror(errno));
    return false;
}

// A missing version file is a first launch (a link to a missing file is one not made yet). One that is
// there but cannot be read holds a version nobody knows: clearing the folder on it would lose every file
// of the player's there.
bool isMissing(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

} // namespace

bool CProcedureUpgrade::upgrade()
{
    return iosProcedureUpgrade();
}

bool CProcedureUpgrade::iosProcedureUpgrade()
{
    const std::string bundleIni = getBundleFilePath(kSystemIni);
    RkDataLogic::CIniFile bundle;
    if (bundle.Load(bundleIni.c_str()) != 0)
    {
        printf("CProcedureUpgrade: no bundle %s, upgrade skipped\n", bundleIni.c_str());
        return true;
    }
    const int bundleVersion = bundle.GetInt("systemInfo", "version", "-1");

    const std::string writableFolder = getDocumentFilePath(getBundleIdentifier().c_str());
    const std::string docIni = writableFolder + "/" + kSystemIni;
    RkDataLogic::CIniFile installed;
    if (installed.Load(docIni.c_str()) != 0)
    {
        if (!isMissing(docIni))
        {
            printf(
                "CProcedureUpgrade: %s is there but cannot be read whole, so the program upgrade is not run "
                "on this start; a later start runs it\n",
                docIni.c_str());
            return true;
        }
        printf("Doc Ini %s\n", docIni.c_str());
    }
    const int installedVersion = installed.GetInt("systemInfo", "version", "-1");
    if (installedVersion >= bundleVersion)
        return true;

    // A missing folder is as good as an empty one; anything left behind keeps the old version file away.
    if (isDirectory(writableFolder.c_str()) >= 0 && clearDirectory(writableFolder.c_str()) != 0)
    {
        printf("DeleteFolders %s\n", writableFolder.c_str());
        return true;
    }
    if (createDirs(docIni.c_str()))
        copyFile(bundleIni, docIni);
    return true;
}

} // namespace RkUpdate

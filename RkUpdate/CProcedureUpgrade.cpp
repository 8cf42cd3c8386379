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
// Left by a start that held the upgrade on a version file it could not read: the cause, an errno number.
const char* const kHeldNote = "sys/system.ini.held";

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
// there but cannot be read holds a version nobody knows: the upgrade waits a start for it.
bool isMissing(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

// Why the file cannot be read, as an errno number (EIO for a read cut short).
int readFailure(const std::string& path)
{
    unsigned long size = 0;
    errno = 0;
    std::unique_ptr<unsigned char[]> data(RkDataLogic::CFileHelper::getFileData(path.c_str(), "rb", &size));
    return data ? 0 : (errno != 0 ? errno : EIO);
}

// True when the last start held the upgrade for the same cause; otherwise the cause is noted for the next.
bool heldBefore(const std::string& note, int cause)
{
    const std::string text = std::to_string(cause);
    unsigned long size = 0;
    std::unique_ptr<unsigned char[]> data(RkDataLogic::CFileHelper::getFileData(note.c_str(), "rb", &size));
    if (data && std::string(reinterpret_cast<const char*>(data.get()), size) == text)
        return true;
    if (!engine2d::platform::replaceFile(note, text.data(), text.size(), engine2d::platform::kKeepFileMode))
        printf("CProcedureUpgrade: could not write %s: %s\n", note.c_str(), strerror(errno));
    return false;
}

// The note of a hold whose cause has gone.
void dropHeldNote(const std::string& note)
{
    struct stat info;
    if (lstat(note.c_str(), &info) == 0 && remove(note.c_str()) != 0)
        printf("CProcedureUpgrade: could not remove %s: %s\n", note.c_str(), strerror(errno));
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
    const std::string heldNote = writableFolder + "/" + kHeldNote;
    RkDataLogic::CIniFile installed;
    if (installed.Load(docIni.c_str()) != 0)
    {
        // Held once: an unreadable file that stays so would keep the old program's downloads for good. The
        // player's account file is kept across the upgrade by its caller.
        if (!isMissing(docIni))
        {
            const int cause = readFailure(docIni);
            if (!heldBefore(heldNote, cause))
            {
                printf("CProcedureUpgrade: %s is there but cannot be read whole (%s), so the program upgrade "
                       "is not run on this start; the next start that finds it so runs it\n",
                       docIni.c_str(), strerror(cause));
                return true;
            }
            printf("CProcedureUpgrade: %s still cannot be read whole (%s), as on the last start; the program "
                   "upgrade runs\n",
                   docIni.c_str(), strerror(cause));
        }
        else
            printf("Doc Ini %s\n", docIni.c_str());
    }
    else
        dropHeldNote(heldNote);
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

// Keeps sys/accountInfos.ini across the program upgrade.
#include "AccountFile.h"

#include <cstdio>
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
    return stat(path.c_str(), &info) == 0;
}

std::string readWhole(const std::string& path)
{
    unsigned long size = 0;
    std::unique_ptr<unsigned char[]> data(CFileHelper::getFileData(path.c_str(), "rb", &size));
    return data ? std::string(reinterpret_cast<const char*>(data.get()), size) : std::string();
}

// The file and its folder are the player's alone.
bool writeWhole(const std::string& path, const std::string& bytes)
{
    const std::string folder = engine2d::platform::folderOf(path);
    if (!engine2d::platform::makePrivateDirectory(folder))
        engine2d::CCLogMessage("AppDelegate: could not make %s private", folder.c_str());
    if (engine2d::platform::replaceFile(path, bytes.data(), bytes.size(), kAccountFileMode))
        return true;
    engine2d::CCLogMessage("AppDelegate: could not write %s", path.c_str());
    return false;
}

} // namespace

std::string accountFileKeptCopy()
{
    // Beside the writable folder, which the upgrade may clear.
    return getDocumentFilePath("accountInfos.ini.kept");
}

void keepAccountFileAcross(const std::function<void()>& upgrade)
{
    const std::string kept = accountFileKeptCopy();
    const bool interrupted = exists(kept);
    const std::string bytes = readWhole(interrupted ? kept : CFileHelper::getPath(kAccountFileName));
    // Without the copy the upgrade would clear the only file; a start with room does the upgrade.
    if (!bytes.empty() && !interrupted && !writeWhole(kept, bytes))
    {
        engine2d::CCLogMessage(
            "AppDelegate: no copy of %s could be kept, so the program upgrade is not run on "
            "this start; a start with room runs it",
            kAccountFileName);
        return;
    }
    upgrade();
    if (bytes.empty())
        return;
    if (writeWhole(CFileHelper::getWritablePath(kAccountFileName), bytes) && std::remove(kept.c_str()) != 0)
        engine2d::CCLogMessage("AppDelegate: could not remove %s", kept.c_str());
}

// The updater's file-system helpers.
#include "UpdateFileSystem.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "CCFolderListing.h"
#include "CFileHelper.h"
#include "DesktopPaths.h"
#include "FileSystemUtils.h"

namespace RkUpdate
{

namespace
{

// Removes files and directory trees by walking open directory descriptors. removeEntries unlinks
// what a folder holds and hands each subfolder to removeDirectoryAt, which empties it through
// removeEntries again and then removes it. Names are taken relative to the open parent, so
// renaming a folder higher up cannot lead the walk elsewhere; the path text passed beside them
// serves the log lines.
int removeDirectoryAt(int parentFd, const char* name, const std::string& path);

// Removes every entry of the open directory (fd is taken over); symbolic links are unlinked, not followed.
// A listing that fails removes nothing.
int removeEntries(int fd, const std::string& path)
{
    std::vector<engine2d::platform::FolderEntry> entries;
    if (!engine2d::platform::listFolder(fd, entries))
    {
        printf("$$$$Open directory \"%s\": %s (ERROR %d)\n", path.c_str(), strerror(errno), errno);
        close(fd);
        return -1;
    }
    int result = 0;
    for (const engine2d::platform::FolderEntry& entry : entries)
    {
        const char* name = entry.name.c_str();
        if (entry.isFolder)
        {
            // A subfolder that fails is remembered in result, and the loop goes on with the next
            // entry.
            if (removeDirectoryAt(fd, name, path + "/" + name) != 0)
                result = -1;
        }
        else if (unlinkat(fd, name, 0) != 0)
        {
            printf("remove --%s  error: %s\n", name, strerror(errno));
            result = -1;
            break;
        }
    }
    close(fd);
    return result;
}

int openDirectoryAt(int parentFd, const char* name, const std::string& path)
{
    // O_NOFOLLOW makes the open fail if a symbolic link has replaced the folder since it was
    // listed, and O_DIRECTORY does the same for a plain file.
    const int fd = openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        printf("$$$$Open directory \"%s\": %s (ERROR %d)\n", path.c_str(), strerror(errno), errno);
    return fd;
}

int removeDirectoryAt(int parentFd, const char* name, const std::string& path)
{
    const int fd = openDirectoryAt(parentFd, name, path);
    // removeEntries closes fd on success and on failure, so it must not be closed here.
    // AT_REMOVEDIR needs an empty folder, hence the contents go first.
    if (fd < 0 || removeEntries(fd, path) != 0)
        return -1;
    if (unlinkat(parentFd, name, AT_REMOVEDIR) != 0)
    {
        printf("remove --%s  error: %s\n", path.c_str(), strerror(errno));
        return -1;
    }
    return 0;
}

// lstat describes a link itself, so a link to a folder gives false in *isDir and is unlinked like
// a file. *isDir is written only on success.
bool lstatIsDirectory(const char* path, bool* isDir)
{
    struct stat info;
    if (path == nullptr || lstat(path, &info) != 0)
        return false;
    *isDir = S_ISDIR(info.st_mode);
    return true;
}

// With the identifier "app", "/data/app/app" passes, while "/data/app" and "/data/app/app/" do
// not. The strict size test also refuses "/app/app", which has nothing in front of the tail.
bool endsWithWritableFolder(const std::string& path)
{
    const std::string id = getBundleIdentifier();
    const std::string tail = "/" + id + "/" + id;
    return !id.empty() && path.size() > tail.size() &&
           path.compare(path.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

int isDirectory(const char* path)
{
    return RkDataLogic::CFileHelper::getFileState(path);
}

bool createDirs(const char* path)
{
    return RkDataLogic::createDirectoryChain(path, 0777);
}

bool deleteFileOrDirectory(const char* path)
{
    bool isDir = false;
    if (!lstatIsDirectory(path, &isDir))
        return false;
    return isDir ? removeDirectory(path) == 0 : remove(path) == 0;
}

int removeDirectory(const char* path)
{
    bool isDir = false;
    if (!lstatIsDirectory(path, &isDir))
        return -1;
    // AT_FDCWD resolves a relative path against the current directory, so the recursive helper
    // serves the top level too.
    if (isDir)
        return removeDirectoryAt(AT_FDCWD, path, path);
    if (unlink(path) != 0)
    {
        printf("remove %s : %s ,%d\n", path, strerror(errno), errno);
        return -1;
    }
    return 0;
}

int clearDirectory(const char* path)
{
    bool isDir = false;
    if (!lstatIsDirectory(path, &isDir))
        return -1;
    if (!isDir || !endsWithWritableFolder(path))
    {
        printf("clearDirectory refuses %s\n", path);
        return -1;
    }
    // Calling removeEntries directly, not removeDirectoryAt, is what leaves the folder itself in
    // place.
    const int fd = openDirectoryAt(AT_FDCWD, path, path);
    return fd < 0 ? -1 : removeEntries(fd, path);
}

} // namespace RkUpdate

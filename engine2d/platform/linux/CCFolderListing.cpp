// Folder listings that report a failed read instead of ending there.
#include "CCFolderListing.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine2d
{
namespace platform
{

namespace
{

// The entry types where the file system gives them, else lstat's.
bool entryIsFolder(int folderFd, const dirent& entry)
{
    if (entry.d_type != DT_UNKNOWN)
        return entry.d_type == DT_DIR;
    struct stat info;
    return fstatat(folderFd, entry.d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
}

// readdir gives NULL both at the end and on an error: only errno tells them apart.
bool readAll(DIR* dir, std::vector<FolderEntry>& entries)
{
    for (;;)
    {
        errno = 0;
        const dirent* entry = readdir(dir);
        if (entry == nullptr)
            return errno == 0;
        if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
            entries.push_back(FolderEntry{entry->d_name, entryIsFolder(dirfd(dir), *entry)});
    }
}

} // namespace

bool listFolder(int folderFd, std::vector<FolderEntry>& entries)
{
    entries.clear();
    // fdopendir takes the descriptor it is given over: a copy of it, read from the start.
    const int own = fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
    DIR* dir = own >= 0 ? fdopendir(own) : nullptr;
    if (dir == nullptr)
    {
        const int error = errno;
        if (own >= 0)
            close(own);
        errno = error;
        return false;
    }
    rewinddir(dir);
    const bool listed = readAll(dir, entries);
    const int error = errno;
    closedir(dir);
    if (!listed)
        entries.clear();
    errno = error;
    return listed;
}

bool listFolder(const std::string& path, std::vector<FolderEntry>& entries)
{
    entries.clear();
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool listed = listFolder(fd, entries);
    const int error = errno;
    close(fd);
    errno = error;
    return listed;
}

} // namespace platform
} // namespace engine2d

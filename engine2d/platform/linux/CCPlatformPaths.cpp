#include "CCPlatformPaths.h"

#include "CCCommon.h"
#include "CCFolderListing.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#ifndef ENGINE_BUNDLE_ID
#define ENGINE_BUNDLE_ID "com.sonvara.gameclient"
#endif

namespace engine2d
{
namespace platform
{

namespace
{

std::string g_resourceRoot;

std::string withoutTrailingSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string executableDirectory()
{
    char buffer[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0)
        return ".";
    return folderOf(std::string(buffer, static_cast<size_t>(length)));
}

std::string homeDirectory()
{
    const char* home = std::getenv("HOME");
    if (home && *home == '/')
        return withoutTrailingSlash(home);
    std::vector<char> buffer(16384);
    struct passwd entry;
    struct passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return withoutTrailingSlash(found->pw_dir);
    return std::string();
}

bool writeAll(int file, const char* pData, size_t size)
{
    while (size > 0)
    {
        ssize_t written = write(file, pData, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        pData += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// The links a chain may hold, as the kernel allows.
const int kMaxLinks = 40;

// The path that a symbolic link leads to, through every link of a chain, whether the last one exists or
// not; the path itself when it is no link. Empty, the cause in errno, for a loop or a longer chain (ELOOP)
// or a link that cannot be read.
std::string linkTarget(const std::string& path)
{
    std::string current = path;
    for (int followed = 0; followed <= kMaxLinks; ++followed)
    {
        struct stat info;
        if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return current;
        char buffer[PATH_MAX];
        const ssize_t length = readlink(current.c_str(), buffer, sizeof(buffer));
        if (length <= 0 || static_cast<size_t>(length) >= sizeof(buffer))
        {
            errno = length < 0 ? errno : ENAMETOOLONG;
            return std::string();
        }
        const std::string target(buffer, static_cast<size_t>(length));
        current = target[0] == '/' ? target : folderOf(current) + "/" + target;
    }
    errno = ELOOP;
    return std::string();
}

// The rename is on disk only once its folder is.
bool syncFolder(const std::string& folder)
{
    const int handle = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0)
        return false;
    const bool synced = fsync(handle) == 0;
    return close(handle) == 0 && synced;
}

// A new file beside the path, made as open makes files (0666 less the umask); its name in temporary.
int createBeside(const std::string& path, std::string& temporary)
{
    static std::atomic<unsigned> sequence(0);
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        temporary = path + "." + std::to_string(getpid()) + "-" + std::to_string(sequence++) + ".new";
        const int file = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (file >= 0 || errno != EEXIST)
            return file;
    }
    return -1;
}

// A temporary of createBeside for the target's name: "<name>.<pid>-<n>.new"; its process id in pid.
bool isTemporaryOf(const std::string& name, const char* entry, long& pid)
{
    if (std::strncmp(entry, name.c_str(), name.size()) != 0 || entry[name.size()] != '.')
        return false;
    char* end = nullptr;
    pid = std::strtol(entry + name.size() + 1, &end, 10);
    if (end == entry + name.size() + 1 || *end != '-' || pid <= 0)
        return false;
    const char* sequence = end + 1;
    std::strtoul(sequence, &end, 10);
    return end != sequence && std::strcmp(end, ".new") == 0;
}

// The temporaries a killed process left beside the target: those of a process that no longer runs.
void removeLeftTemporaries(const std::string& target)
{
    const std::string folder = folderOf(target);
    const std::string name = target.substr(target.rfind('/') + 1);
    std::vector<FolderEntry> entries;
    if (!listFolder(folder, entries))
    {
        // The file is saved; only the clean-up waits for a later save, as after a failed removal.
        CCLogMessage("replaceFile: cannot look for left temporaries of %s: %s", target.c_str(),
                     std::strerror(errno));
        return;
    }
    for (const FolderEntry& entry : entries)
    {
        long pid = 0;
        const std::string path = folder + "/" + entry.name;
        if (isTemporaryOf(name, entry.name.c_str(), pid) && pid != getpid() &&
            kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH && unlink(path.c_str()) != 0 &&
            errno != ENOENT)
            CCLogMessage("replaceFile: cannot remove the left temporary %s: %s", path.c_str(),
                         std::strerror(errno));
    }
}

// The given mode; with kKeepFileMode the permissions of the file replaced, or for a new one those open gave.
bool setMode(int file, const std::string& target, unsigned int mode)
{
    if (mode != kKeepFileMode)
        return fchmod(file, static_cast<mode_t>(mode)) == 0;
    struct stat old;
    return stat(target.c_str(), &old) != 0 || fchmod(file, old.st_mode & 0777) == 0;
}

} // namespace

const char* bundleIdentifier()
{
    return ENGINE_BUNDLE_ID;
}

std::string resourceRoot()
{
    if (!g_resourceRoot.empty())
        return g_resourceRoot;
    const char* fromEnvironment = std::getenv("ENGINE_RESOURCES");
    if (fromEnvironment && *fromEnvironment)
        return withoutTrailingSlash(fromEnvironment);
    return executableDirectory() + "/Resources";
}

void setResourceRoot(const std::string& path)
{
    g_resourceRoot = withoutTrailingSlash(path);
}

std::string userDataDirectory()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/')
        return withoutTrailingSlash(xdg);
    const std::string home = homeDirectory();
    return home.empty() ? std::string() : home + "/.local/share";
}

bool makeDirectories(const std::string& path)
{
    if (path.empty())
        return false;
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1))
    {
        std::string prefix = path.substr(0, slash);
        if (mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool makePrivateDirectory(const std::string& path)
{
    if (!makeDirectories(folderOf(path)))
        return false;
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && chmod(path.c_str(), 0700) == 0;
}

bool replaceFile(const std::string& path, const void* pData, size_t size, unsigned int mode)
{
    const std::string target = linkTarget(path);
    std::string temporary;
    if (target.empty())
        return false;
    const int file = createBeside(target, temporary);
    if (file < 0)
        return false;
    bool saved = setMode(file, target, mode) && writeAll(file, static_cast<const char*>(pData), size) &&
                 fsync(file) == 0;
    saved = close(file) == 0 && saved;
    saved = saved && std::rename(temporary.c_str(), target.c_str()) == 0;
    // The cause stays in errno for the caller's log line.
    const int error = errno;
    if (!saved)
        unlink(temporary.c_str());
    else
        removeLeftTemporaries(target);
    errno = error;
    return saved && syncFolder(folderOf(target));
}

} // namespace platform
} // namespace engine2d

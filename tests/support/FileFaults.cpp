// The file-system calls, defined ahead of the C library's: each one below the armed folder is counted, and
// the armed one fails with the armed error instead of running.
#include "FileFaults.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace
{

// Plain storage: the calls may come before any constructor of this file has run.
std::atomic<bool> g_armed{false};
std::mutex g_mutex;
char g_folders[2][PATH_MAX]; // as given, and with its links resolved
testfiles::FileCall g_failedCall = testfiles::kFileCallKinds;
int g_failedNth = 0;
int g_error = 0;
bool g_fired = false;
int g_counts[testfiles::kFileCallKinds];

const char* const kCallNames[] = {"open", "read", "write", "fsync", "rename", "unlink", "mkdir"};

template <typename Function> Function next(const char* name)
{
    void* found = dlsym(RTLD_NEXT, name);
    if (found == nullptr)
    {
        fprintf(stderr, "FileFaults: no C library function %s\n", name);
        abort();
    }
    return reinterpret_cast<Function>(found);
}

bool below(const char* path, const char* folder)
{
    const size_t length = strlen(folder);
    return length > 0 && strncmp(path, folder, length) == 0 && (path[length] == '\0' || path[length] == '/');
}

bool inFolders(const char* path)
{
    return below(path, g_folders[0]) || below(path, g_folders[1]);
}

// The path a descriptor is open on; empty when it has none.
bool descriptorPath(int fd, char* path)
{
    char link[64];
    snprintf(link, sizeof(link), "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(link, path, PATH_MAX - 1);
    path[length > 0 ? length : 0] = '\0';
    return length > 0;
}

// The absolute form of a path given to a call, relative ones to the folder of directoryFd.
void absolutePath(int directoryFd, const char* path, char* out)
{
    out[0] = '\0';
    if (path == nullptr)
        return;
    if (path[0] == '/')
    {
        snprintf(out, PATH_MAX, "%s", path);
        return;
    }
    char base[PATH_MAX];
    const bool known =
        directoryFd == AT_FDCWD ? getcwd(base, sizeof(base)) != nullptr : descriptorPath(directoryFd, base);
    const size_t baseLength = strlen(base);
    if (known && baseLength + 1 + strlen(path) < PATH_MAX)
    {
        memcpy(out, base, baseLength);
        out[baseLength] = '/';
        strcpy(out + baseLength + 1, path);
    }
}

// Counts the call when it is on the folders; true when it is the one to fail (errno is then set).
bool failsNow(testfiles::FileCall call, const char* absolute)
{
    if (!g_armed.load() || !inFolders(absolute))
        return false;
    std::lock_guard<std::mutex> lock(g_mutex);
    const int nth = ++g_counts[call];
    if (call != g_failedCall || nth != g_failedNth)
        return false;
    g_fired = true;
    errno = g_error;
    return true;
}

bool shortRead()
{
    return g_error == testfiles::kShortRead;
}

bool pathOnFolders(const char* path)
{
    char absolute[PATH_MAX];
    absolutePath(AT_FDCWD, path, absolute);
    return inFolders(absolute);
}

bool pathFails(testfiles::FileCall call, const char* path, int directoryFd = AT_FDCWD)
{
    if (!g_armed.load())
        return false;
    char absolute[PATH_MAX];
    absolutePath(directoryFd, path, absolute);
    return failsNow(call, absolute);
}

bool descriptorFails(testfiles::FileCall call, int fd)
{
    if (!g_armed.load())
        return false;
    char path[PATH_MAX];
    return descriptorPath(fd, path) && failsNow(call, path);
}

// A stream's failed call sets its error flag, as the C library's own failures do.
bool streamFails(testfiles::FileCall call, FILE* stream)
{
    if (stream == nullptr || !descriptorFails(call, fileno(stream)))
        return false;
    stream->_flags |= _IO_ERR_SEEN;
    return true;
}

} // namespace

namespace testfiles
{

const char* fileCallName(FileCall call)
{
    return call < kFileCallKinds ? kCallNames[call] : "?";
}

void armFileFault(const std::string& folder, FileCall call, int nth, int error)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    snprintf(g_folders[0], PATH_MAX, "%s", folder.c_str());
    if (realpath(folder.c_str(), g_folders[1]) == nullptr)
        snprintf(g_folders[1], PATH_MAX, "%s", folder.c_str());
    g_failedCall = call;
    g_failedNth = nth;
    g_error = error;
    g_fired = false;
    memset(g_counts, 0, sizeof(g_counts));
    g_armed = true;
}

void countFileCalls(const std::string& folder)
{
    armFileFault(folder, kFileCallKinds, 0, 0);
}

void disarmFileFaults()
{
    g_armed = false;
}

int countedFileCalls(FileCall call)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return call < kFileCallKinds ? g_counts[call] : 0;
}

bool fileFaultFired()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_fired;
}

} // namespace testfiles

using testfiles::kCallFsync;
using testfiles::kCallMkdir;
using testfiles::kCallOpen;
using testfiles::kCallRead;
using testfiles::kCallRename;
using testfiles::kCallUnlink;
using testfiles::kCallWrite;

// An optional mode argument follows the flags when a file may be created.
#define OPEN_MODE()                                                                                          \
    va_list arguments;                                                                                       \
    va_start(arguments, flags);                                                                              \
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(arguments, mode_t) : 0;                     \
    va_end(arguments)

extern "C"
{

    int open(const char* path, int flags, ...)
    {
        OPEN_MODE();
        return pathFails(kCallOpen, path) ? -1
                                          : next<int (*)(const char*, int, ...)>("open")(path, flags, mode);
    }

    int open64(const char* path, int flags, ...)
    {
        OPEN_MODE();
        return pathFails(kCallOpen, path) ? -1
                                          : next<int (*)(const char*, int, ...)>("open64")(path, flags, mode);
    }

    int openat(int directoryFd, const char* path, int flags, ...)
    {
        OPEN_MODE();
        return pathFails(kCallOpen, path, directoryFd)
                   ? -1
                   : next<int (*)(int, const char*, int, ...)>("openat")(directoryFd, path, flags, mode);
    }

    int openat64(int directoryFd, const char* path, int flags, ...)
    {
        OPEN_MODE();
        return pathFails(kCallOpen, path, directoryFd)
                   ? -1
                   : next<int (*)(int, const char*, int, ...)>("openat64")(directoryFd, path, flags, mode);
    }

    int creat(const char* path, mode_t mode)
    {
        return pathFails(kCallOpen, path) ? -1 : next<int (*)(const char*, mode_t)>("creat")(path, mode);
    }

    FILE* fopen(const char* path, const char* mode)
    {
        return pathFails(kCallOpen, path) ? nullptr
                                          : next<FILE* (*)(const char*, const char*)>("fopen")(path, mode);
    }

    FILE* fopen64(const char* path, const char* mode)
    {
        return pathFails(kCallOpen, path) ? nullptr
                                          : next<FILE* (*)(const char*, const char*)>("fopen64")(path, mode);
    }

    ssize_t read(int fd, void* buffer, size_t size)
    {
        const bool fails = descriptorFails(kCallRead, fd);
        if (fails && !shortRead())
            return -1;
        return next<ssize_t (*)(int, void*, size_t)>("read")(fd, buffer, fails ? size / 2 : size);
    }

    size_t fread(void* buffer, size_t size, size_t count, FILE* stream)
    {
        const bool fails = stream != nullptr && descriptorFails(kCallRead, fileno(stream));
        if (fails && !shortRead())
        {
            stream->_flags |= _IO_ERR_SEEN;
            return 0;
        }
        return next<size_t (*)(void*, size_t, size_t, FILE*)>("fread")(buffer, size,
                                                                       fails ? count / 2 : count, stream);
    }

    ssize_t write(int fd, const void* buffer, size_t size)
    {
        return descriptorFails(kCallWrite, fd)
                   ? -1
                   : next<ssize_t (*)(int, const void*, size_t)>("write")(fd, buffer, size);
    }

    size_t fwrite(const void* buffer, size_t size, size_t count, FILE* stream)
    {
        return streamFails(kCallWrite, stream) ? 0
                                               : next<size_t (*)(const void*, size_t, size_t, FILE*)>(
                                                     "fwrite")(buffer, size, count, stream);
    }

    int fsync(int fd)
    {
        return descriptorFails(kCallFsync, fd) ? -1 : next<int (*)(int)>("fsync")(fd);
    }

    int fdatasync(int fd)
    {
        return descriptorFails(kCallFsync, fd) ? -1 : next<int (*)(int)>("fdatasync")(fd);
    }

    int syncfs(int fd)
    {
        return descriptorFails(kCallFsync, fd) ? -1 : next<int (*)(int)>("syncfs")(fd);
    }

    // A rename counts once, for the path it moves from or the one it moves to.
    int rename(const char* from, const char* to)
    {
        char absolute[PATH_MAX];
        absolutePath(AT_FDCWD, g_armed.load() && pathOnFolders(from) ? from : to, absolute);
        return failsNow(kCallRename, absolute) ? -1
                                               : next<int (*)(const char*, const char*)>("rename")(from, to);
    }

    int renameat(int fromFd, const char* from, int toFd, const char* to)
    {
        return pathFails(kCallRename, to, toFd)
                   ? -1
                   : next<int (*)(int, const char*, int, const char*)>("renameat")(fromFd, from, toFd, to);
    }

    int unlink(const char* path)
    {
        return pathFails(kCallUnlink, path) ? -1 : next<int (*)(const char*)>("unlink")(path);
    }

    int unlinkat(int directoryFd, const char* path, int flags)
    {
        return pathFails(kCallUnlink, path, directoryFd)
                   ? -1
                   : next<int (*)(int, const char*, int)>("unlinkat")(directoryFd, path, flags);
    }

    int remove(const char* path)
    {
        return pathFails(kCallUnlink, path) ? -1 : next<int (*)(const char*)>("remove")(path);
    }

    int rmdir(const char* path)
    {
        return pathFails(kCallUnlink, path) ? -1 : next<int (*)(const char*)>("rmdir")(path);
    }

    int mkdir(const char* path, mode_t mode)
    {
        return pathFails(kCallMkdir, path) ? -1 : next<int (*)(const char*, mode_t)>("mkdir")(path, mode);
    }

    int mkdirat(int directoryFd, const char* path, mode_t mode)
    {
        return pathFails(kCallMkdir, path, directoryFd)
                   ? -1
                   : next<int (*)(int, const char*, mode_t)>("mkdirat")(directoryFd, path, mode);
    }

} // extern "C"

// The calls that change files or flush them, defined ahead of the C library's: each tells its hook, then
// forwards.
#include "FileChangeHook.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

// Atomic because the calls below may come from several threads.
std::atomic<testfiles::FileChangeHook> g_hook{nullptr};
std::atomic<testfiles::FileSyncHook> g_syncHook{nullptr};

// The hook is loaded once into a local, so clearing it on another thread between the test and the
// call cannot lead to a call through null.
void tell(const char* call, const char* path, int directoryFd = AT_FDCWD)
{
    if (testfiles::FileChangeHook hook = g_hook.load())
        hook(call, path, directoryFd);
}

// O_RDONLY has no bit of its own, so a plain read gives false, while O_RDONLY with O_CREAT gives
// true because it may make a file.
bool changes(int flags)
{
    return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND)) != 0;
}

// "r" and "rb" give false; "w", "ab" and "r+" give true. A null mode counts as no change and is
// left to the C library.
bool changes(const char* mode)
{
    return mode && std::strpbrk(mode, "wa+") != nullptr;
}

// RTLD_NEXT looks past this definition to the following one in the search order. Calling the
// function by its plain name would come back here and recurse without end.
template <typename Function> Function next(const char* name)
{
    void* found = dlsym(RTLD_NEXT, name);
    if (found == nullptr)
    {
        fprintf(stderr, "FileChangeHook: no C library function %s\n", name);
        abort();
    }
    return reinterpret_cast<Function>(found);
}

// The hook runs first, so it sees the moment before the flush has been asked for.
int forwardSync(const char* name, int fd)
{
    if (testfiles::FileSyncHook hook = g_syncHook.load())
        hook(fd);
    return next<int (*)(int)>(name)(fd);
}

} // namespace

namespace testfiles
{

void setFileChangeHook(FileChangeHook hook)
{
    g_hook = hook;
}

void setFileSyncHook(FileSyncHook hook)
{
    g_syncHook = hook;
}

} // namespace testfiles

// An optional mode argument follows the flags when a file may be created.
#define FORWARD_OPEN(name, ...)                                                                              \
    va_list arguments;                                                                                       \
    va_start(arguments, flags);                                                                              \
    mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(arguments, mode_t) : 0;                           \
    va_end(arguments);                                                                                       \
    return next<int (*)(...)>(name)(__VA_ARGS__, mode)

// C linkage keeps the names unmangled, which is what lets calls made elsewhere in the process bind
// to these definitions.
extern "C"
{

    // The hook is told before the outcome is known, so it also hears of opens that then fail.
    int open(const char* path, int flags, ...)
    {
        if (changes(flags))
            tell("open", path);
        FORWARD_OPEN("open", path, flags);
    }

    // Code built for 64-bit file offsets may call the 64 names, which therefore need definitions
    // of their own to be seen.
    int open64(const char* path, int flags, ...)
    {
        if (changes(flags))
            tell("open64", path);
        FORWARD_OPEN("open64", path, flags);
    }

    int openat(int directoryFd, const char* path, int flags, ...)
    {
        // A relative path has meaning only together with this folder, so the hook gets both.
        if (changes(flags))
            tell("openat", path, directoryFd);
        FORWARD_OPEN("openat", directoryFd, path, flags);
    }

    // No flags to test: creat by definition opens for writing, creating or emptying the file.
    int creat(const char* path, mode_t mode)
    {
        tell("creat", path);
        return next<int (*)(const char*, mode_t)>("creat")(path, mode);
    }

    FILE* fopen(const char* path, const char* mode)
    {
        if (changes(mode))
            tell("fopen", path);
        return next<FILE* (*)(const char*, const char*)>("fopen")(path, mode);
    }

    FILE* fopen64(const char* path, const char* mode)
    {
        if (changes(mode))
            tell("fopen64", path);
        return next<FILE* (*)(const char*, const char*)>("fopen64")(path, mode);
    }

    int mkdir(const char* path, mode_t mode)
    {
        tell("mkdir", path);
        return next<int (*)(const char*, mode_t)>("mkdir")(path, mode);
    }

    int rename(const char* from, const char* to)
    {
        // Both names change: one disappears, and the other appears or is replaced. Both are told
        // before the move, while the old file is still in place.
        tell("rename", from);
        tell("rename", to);
        return next<int (*)(const char*, const char*)>("rename")(from, to);
    }

    int unlink(const char* path)
    {
        tell("unlink", path);
        return next<int (*)(const char*)>("unlink")(path);
    }

    // With AT_REMOVEDIR this removes a folder; the hook is not given the flags, so both uses look
    // alike to it.
    int unlinkat(int directoryFd, const char* path, int flags)
    {
        tell("unlinkat", path, directoryFd);
        return next<int (*)(int, const char*, int)>("unlinkat")(directoryFd, path, flags);
    }

    int remove(const char* path)
    {
        tell("remove", path);
        return next<int (*)(const char*)>("remove")(path);
    }

    int rmdir(const char* path)
    {
        tell("rmdir", path);
        return next<int (*)(const char*)>("rmdir")(path);
    }

    int truncate(const char* path, off_t length)
    {
        tell("truncate", path);
        return next<int (*)(const char*, off_t)>("truncate")(path, length);
    }

    int symlink(const char* target, const char* path)
    {
        // Only the new link is a change; the target is merely text stored in it and need not
        // exist.
        tell("symlink", path);
        return next<int (*)(const char*, const char*)>("symlink")(target, path);
    }

    int link(const char* target, const char* path)
    {
        tell("link", path);
        return next<int (*)(const char*, const char*)>("link")(target, path);
    }

    int fsync(int fd)
    {
        return forwardSync("fsync", fd);
    }

    // Shares the hook with fsync, and as that gets only the descriptor, it cannot tell the two
    // apart.
    int fdatasync(int fd)
    {
        return forwardSync("fdatasync", fd);
    }

} // extern "C"

// Stops the run at the first file-system change outside an allowed folder, before it happens. The calls
// that change files are defined here, ahead of the C library's, and forward to it once the path is checked.
#include "WriteGuard.h"

#include "FuzzSupport.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{

std::string g_allowed; // empty while no guard lives

std::string lexicallyNormal(const std::string& path)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size())
    {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part == "..")
        {
            if (!parts.empty())
                parts.pop_back();
        }
        else if (!part.empty() && part != ".")
            parts.push_back(part);
        start = end + 1;
    }
    std::string normal;
    for (const std::string& part : parts)
        normal += "/" + part;
    return normal.empty() ? "/" : normal;
}

std::string absolute(const char* path, int directoryFd = AT_FDCWD)
{
    if (path[0] == '/')
        return path;
    char base[PATH_MAX] = {};
    if (directoryFd == AT_FDCWD)
    {
        if (getcwd(base, sizeof(base)) == nullptr)
            fuzz::fail("getcwd failed");
    }
    else
    {
        const std::string link = "/proc/self/fd/" + std::to_string(directoryFd);
        if (readlink(link.c_str(), base, sizeof(base) - 1) < 0)
            fuzz::fail("cannot name a directory descriptor");
    }
    return std::string(base) + "/" + path;
}

void check(const char* call, const char* path, int directoryFd = AT_FDCWD)
{
    if (g_allowed.empty() || path == nullptr || *path == '\0')
        return;
    const std::string normal = lexicallyNormal(absolute(path, directoryFd));
    if (normal != g_allowed && normal.compare(0, g_allowed.size() + 1, g_allowed + "/") != 0)
    {
        g_allowed.clear(); // libFuzzer writes the failing input next
        fuzz::fail("a file-system change outside the output folder:", std::string(call) + " " + normal);
    }
}

void refuse(const char* call, const char* path)
{
    if (!g_allowed.empty())
        fuzz::fail("a link made while unpacking:", std::string(call) + " " + (path ? path : ""));
}

bool changes(int flags)
{
    return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND)) != 0;
}

bool changes(const char* mode)
{
    return mode && std::strpbrk(mode, "wa+") != nullptr;
}

template <typename Function> Function next(const char* name)
{
    void* found = dlsym(RTLD_NEXT, name);
    if (found == nullptr)
        fuzz::fail("no C library function", name);
    return reinterpret_cast<Function>(found);
}

} // namespace

namespace fuzz
{

WriteGuard::WriteGuard(const std::string& folder)
{
    g_allowed = lexicallyNormal(absolute(folder.c_str()));
}

WriteGuard::~WriteGuard()
{
    g_allowed.clear();
}

} // namespace fuzz

// An optional mode argument follows the flags when a file may be created.
#define FORWARD_OPEN(name, ...)                                                                              \
    va_list arguments;                                                                                       \
    va_start(arguments, flags);                                                                              \
    mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(arguments, mode_t) : 0;                           \
    va_end(arguments);                                                                                       \
    return next<int (*)(...)>(name)(__VA_ARGS__, mode)

extern "C"
{

    int open(const char* path, int flags, ...)
    {
        if (changes(flags))
            check("open", path);
        FORWARD_OPEN("open", path, flags);
    }

    int open64(const char* path, int flags, ...)
    {
        if (changes(flags))
            check("open64", path);
        FORWARD_OPEN("open64", path, flags);
    }

    int openat(int directoryFd, const char* path, int flags, ...)
    {
        if (changes(flags))
            check("openat", path, directoryFd);
        FORWARD_OPEN("openat", directoryFd, path, flags);
    }

    int creat(const char* path, mode_t mode)
    {
        check("creat", path);
        return next<int (*)(const char*, mode_t)>("creat")(path, mode);
    }

    FILE* fopen(const char* path, const char* mode)
    {
        if (changes(mode))
            check("fopen", path);
        return next<FILE* (*)(const char*, const char*)>("fopen")(path, mode);
    }

    FILE* fopen64(const char* path, const char* mode)
    {
        if (changes(mode))
            check("fopen64", path);
        return next<FILE* (*)(const char*, const char*)>("fopen64")(path, mode);
    }

    int mkdir(const char* path, mode_t mode)
    {
        check("mkdir", path);
        return next<int (*)(const char*, mode_t)>("mkdir")(path, mode);
    }

    int rename(const char* from, const char* to)
    {
        check("rename", from);
        check("rename", to);
        return next<int (*)(const char*, const char*)>("rename")(from, to);
    }

    int unlink(const char* path)
    {
        check("unlink", path);
        return next<int (*)(const char*)>("unlink")(path);
    }

    int remove(const char* path)
    {
        check("remove", path);
        return next<int (*)(const char*)>("remove")(path);
    }

    int rmdir(const char* path)
    {
        check("rmdir", path);
        return next<int (*)(const char*)>("rmdir")(path);
    }

    int truncate(const char* path, off_t length)
    {
        check("truncate", path);
        return next<int (*)(const char*, off_t)>("truncate")(path, length);
    }

    int symlink(const char* target, const char* path)
    {
        refuse("symlink", path);
        return next<int (*)(const char*, const char*)>("symlink")(target, path);
    }

    int link(const char* target, const char* path)
    {
        refuse("link", path);
        return next<int (*)(const char*, const char*)>("link")(target, path);
    }

} // extern "C"

// Stops the run at the first file-system change outside an allowed folder, before it happens.
#include "WriteGuard.h"

#include "FileChangeHook.h"
#include "FuzzSupport.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace
{

// Checks each reported file-system change against one allowed folder and fails the run when the
// path lies elsewhere. A guard stores the folder in normal form and installs onChange as the hook;
// onChange refuses links outright and sends other calls to check(). The state is a single global,
// so one guard can live at a time.
std::string g_allowed; // empty while no guard lives

// Works on the text alone, so the path need not exist and links are not followed: "/a/./b/../c/"
// becomes "/a/c", and ".." at the root stays there.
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

// A relative path is taken from the current folder, or from the folder open as directoryFd for
// calls that pass one.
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
        // readlink adds no terminator; the zero-filled buffer and the byte held back provide it.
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
    // The slash is part of the comparison, so with "/s/out" allowed "/s/out/x" passes but
    // "/s/out2/x" does not. The folder itself may be created.
    if (normal != g_allowed && normal.compare(0, g_allowed.size() + 1, g_allowed + "/") != 0)
    {
        g_allowed.clear(); // libFuzzer writes the failing input next
        fuzz::fail("a file-system change outside the output folder:", std::string(call) + " " + normal);
    }
}

// Links are refused wherever they lie, because check() compares text and would not notice a later
// write that goes through a link.
void refuse(const char* call, const char* path)
{
    if (!g_allowed.empty())
        fuzz::fail("a link made while unpacking:", std::string(call) + " " + (path ? path : ""));
}

void onChange(const char* call, const char* path, int directoryFd)
{
    if (strcmp(call, "symlink") == 0 || strcmp(call, "link") == 0)
        refuse(call, path);
    else
        check(call, path, directoryFd);
}

} // namespace

namespace fuzz
{

WriteGuard::WriteGuard(const std::string& folder)
{
    // Set before the hook is installed, so the first reported change already meets a folder to
    // compare with.
    g_allowed = lexicallyNormal(absolute(folder.c_str()));
    testfiles::setFileChangeHook(&onChange);
}

WriteGuard::~WriteGuard()
{
    // The hook goes first, then the folder, the reverse of the constructor.
    testfiles::setFileChangeHook(nullptr);
    g_allowed.clear();
}

} // namespace fuzz

#include "CCPlatformPaths.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#ifndef ENGINE_BUNDLE_ID
#define ENGINE_BUNDLE_ID "com.sonvara.gameclient"
#endif

namespace engine2d {
namespace platform {

namespace {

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
    std::string path(buffer, static_cast<size_t>(length));
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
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
    const char* home = std::getenv("HOME");
    return withoutTrailingSlash(home && *home ? home : "/tmp") + "/.local/share";
}

bool makeDirectories(const std::string& path)
{
    if (path.empty())
        return false;
    for (size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1))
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

} // namespace platform
} // namespace engine2d

// Where the client's writable data and the bundled resources lie on the desktop.
#include "DesktopPaths.h"

#include "CCPlatformPaths.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace platform = engine2d::platform;

// Builds full paths from two roots, the user's data folder and the bundle's resource folder. The
// data root is worked out on the first call and kept in function statics, so later calls return
// the same text; the bundle root is asked for again each time. isSafeRelativePath only judges a
// name and touches no file.
std::string getDocumentPath()
{
    static const std::string data = platform::userDataDirectory();
    static const std::string documentPath = data.empty() ? data : data + "/" + platform::bundleIdentifier();
    return documentPath;
}

std::string getBundleIdentifier()
{
    return platform::bundleIdentifier();
}

std::string getDocumentFilePath(const char* relative)
{
    if (relative == nullptr || *relative == '\0')
    {
        printf("Error szFilePath==null || strlen(szFilePath) == 0, in getDocumentFilePath\n");
        return std::string();
    }
    return getDocumentPath() + (*relative == '/' ? "" : "/") + relative;
}

std::string getResourceFullPath(const char* path)
{
    if (path == nullptr)
        return std::string();
    if (*path == '/')
        return path;
    std::string candidate = platform::resourceRoot() + "/" + path;
    // The bundle is probed on each call, so the answer can change when a file appears there.
    struct stat info;
    return stat(candidate.c_str(), &info) == 0 ? candidate : std::string(path);
}

std::string getBundleFilePath(const char* relative)
{
    std::string bundle = platform::resourceRoot();
    if (relative == nullptr)
        return bundle;
    // Exactly one slash is added where it is missing: "a.png" and "/a.png" both end in "/a.png",
    // and "" returns the bundle folder unchanged.
    if (*relative != '\0' && *relative != '/')
        bundle += "/";
    return bundle + relative;
}

std::string getSecondaryFilePath(const char*, const char*)
{
    return std::string();
}

bool isSafeRelativePath(const char* name)
{
    if (name == nullptr || *name == '\0' || *name == '/')
        return false;
    for (const char* component = name; component != nullptr;)
    {
        const char* slash = strchr(component, '/');
        size_t length = slash ? size_t(slash - component) : strlen(component);
        // Only a component of exactly two dots is refused: "a/../b" fails at its second component,
        // while "a/..b" passes.
        if (length == 2 && component[0] == '.' && component[1] == '.')
            return false;
        component = slash ? slash + 1 : nullptr;
    }
    return true;
}

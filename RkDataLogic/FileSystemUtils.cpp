// The client's small file-system routines: existence tests and directory creation.
#include "FileSystemUtils.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace RkDataLogic
{

// Thin wrappers over the POSIX file calls, plus two ways to create missing directories. Both
// creators walk the path from the left and make each missing prefix, but createDirectoryChain
// stops at the last slash while makeDirs also creates the final component. Results are plain
// booleans, and the two creators log why they failed.
bool fileExists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// stat follows links, so a link to a directory counts as one.
bool isDirectory(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Empty pieces are dropped: "a//b/" gives "a" and "b".
std::vector<std::string> pathComponents(const std::string& name)
{
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    while (start <= name.size())
    {
        std::string::size_type end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        if (end > start)
            parts.push_back(name.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// The first component is glued straight onto root, so root must end with a slash. The root itself
// is not tested, and components that do not exist pass.
bool hasNoLinkBelow(const std::string& root, const std::string& name)
{
    std::string path = root;
    for (const std::string& part : pathComponents(name))
    {
        path += part;
        struct stat info;
        // lstat looks at the link itself; stat would report its target and never show a link.
        if (lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode))
            return false;
        path += "/";
    }
    return true;
}

bool createDirectoryChain(const char* path, unsigned mode)
{
    if (path == nullptr)
    {
        printf("createDirs Error %s %d\n", "(null)", __LINE__);
        return false;
    }
    const std::string text = path;
    for (std::string::size_type slash = text.find('/'); slash != std::string::npos;
         slash = text.find('/', slash + 1))
    {
        // For "a/b/c.txt" the prefixes are "a/" and "a/b/"; the file name is left alone.
        const std::string prefix = text.substr(0, slash + 1);
        if (isDirectory(prefix))
            continue;
        if (mkdir(prefix.c_str(), mode) != 0)
        {
            // Saved before isDirectory, whose stat may overwrite errno. The second test accepts a
            // directory that something else created in the meantime.
            const int error = errno;
            if (isDirectory(prefix))
                continue;
            printf("createDirs Error %s %d: %s\n", path, __LINE__, strerror(error));
            return false;
        }
    }
    return true;
}

bool pathExists(const char* path)
{
    if (path == nullptr)
        return false;
    std::string text = path;
    if (!text.empty() && (text.back() == '/' || text.back() == '\\'))
        text += "*";
    return access(text.c_str(), F_OK) == 0;
}

bool makeDirs(const char* base, const char* relative)
{
    // Joined without a separator, so base has to end with one or relative start with one.
    const std::string path = std::string(base ? base : "") + (relative ? relative : "");
    if (path.size() > 259)
    {
        printf("makeDirs: path longer than 259 characters: %s\n", path.c_str());
        return false;
    }
    // Running up to and including size() makes the last component a prefix too: "/w/a/b" yields
    // "/w", "/w/a" and "/w/a/b". The empty prefix before a leading slash is skipped.
    for (std::string::size_type at = 0; at <= path.size(); ++at)
    {
        if (at < path.size() && path[at] != '/' && path[at] != '\\')
            continue;
        const std::string prefix = path.substr(0, at);
        if (prefix.empty() || pathExists(prefix.c_str()))
            continue;
        if (mkdir(prefix.c_str(), 0755) != 0)
        {
            const int error = errno;
            if (isDirectory(prefix))
                continue;
            printf("makeDirs: cannot make %s: %s\n", prefix.c_str(), strerror(error));
            return false;
        }
    }
    return true;
}

bool renameFile(const char* from, const char* to)
{
    // On POSIX, rename replaces a file already at the target.
    return from != nullptr && to != nullptr && rename(from, to) == 0;
}

bool removeFile(const char* path)
{
    // remove also deletes an empty directory.
    return path != nullptr && remove(path) == 0;
}

} // namespace RkDataLogic

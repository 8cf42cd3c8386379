// What the update server may name: places inside the writable folder, never outside it.
#include "UpdateNames.h"

#include "FileSystemUtils.h"

namespace RkUpdate
{

bool isSafeUpdateName(const std::string& name, bool allowEmpty)
{
    if (name.empty())
        return allowEmpty;
    if (name.find('\0') != std::string::npos || name.find('\\') != std::string::npos)
        return false;
    std::string::size_type start = 0;
    for (;;)
    {
        const std::string::size_type slash = name.find('/', start);
        const std::string part =
            name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        if (slash == std::string::npos)
            return true;
        start = slash + 1;
    }
}

std::string joinDataPath(const std::string& root, const std::string& name, bool allowEmpty)
{
    if (!isSafeUpdateName(name, allowEmpty))
        return std::string();
    const std::string path = name.empty() ? root : root + "/" + name;
    return path.size() > kMaxDataPathBytes ? std::string() : path;
}

std::string resolveDataPath(const std::string& root, const std::string& name, bool allowEmpty)
{
    const std::string path = joinDataPath(root, name, allowEmpty);
    if (path.empty() || !RkDataLogic::hasNoLinkBelow(root + "/", name))
        return std::string();
    return path;
}

} // namespace RkUpdate

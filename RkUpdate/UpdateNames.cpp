// What the update server may name: places inside the writable folder, never outside it.
#include "UpdateNames.h"

#include <vector>

#include "FileSystemUtils.h"

namespace RkUpdate
{

namespace
{

// The name's parts with "" and "." dropped and each ".." taking back the part before it; false when a ".."
// would climb above the folder.
bool normalParts(const std::string& name, std::vector<std::string>& parts)
{
    for (const std::string& part : RkDataLogic::pathComponents(name))
    {
        if (part == ".")
            continue;
        if (part != "..")
            parts.push_back(part);
        else if (parts.empty())
            return false;
        else
            parts.pop_back();
    }
    return true;
}

// The normal form of a name inside the folder ("" for the folder itself); false for one that leaves it.
bool normalName(const std::string& name, std::string& normal)
{
    std::vector<std::string> parts;
    if (name.find('\0') != std::string::npos || (!name.empty() && name[0] == '/') ||
        !normalParts(name, parts))
        return false;
    normal.clear();
    for (const std::string& part : parts)
        normal += (normal.empty() ? "" : "/") + part;
    return true;
}

} // namespace

bool isSafeUpdateName(const std::string& name, bool allowEmpty)
{
    std::string normal;
    return normalName(name, normal) && (allowEmpty || !normal.empty());
}

std::string joinDataPath(const std::string& root, const std::string& name, bool allowEmpty)
{
    std::string normal;
    if (!normalName(name, normal) || (normal.empty() && !allowEmpty))
        return std::string();
    const std::string path = normal.empty() ? root : root + "/" + normal;
    return path.size() > kMaxDataPathBytes ? std::string() : path;
}

std::string resolveDataPath(const std::string& root, const std::string& name, bool allowEmpty)
{
    const std::string path = joinDataPath(root, name, allowEmpty);
    if (path.empty() || !RkDataLogic::hasNoLinkBelow(root + "/", path.substr(root.size())))
        return std::string();
    return path;
}

} // namespace RkUpdate

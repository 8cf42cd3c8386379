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

// The normal form of a name inside the folder ("" for the folder itself); else the rule the name breaks.
const char* normalName(const std::string& name, std::string& normal)
{
    if (name.find('\0') != std::string::npos)
        return "holds a zero byte";
    if (!name.empty() && name[0] == '/')
        return "is absolute";
    std::vector<std::string> parts;
    if (!normalParts(name, parts))
        return "climbs above the writable folder";
    normal.clear();
    for (const std::string& part : parts)
        normal += (normal.empty() ? "" : "/") + part;
    return nullptr;
}

// The path joinDataPath gives; else the rule the name breaks.
const char* checkedPath(const std::string& root, const std::string& name, bool allowEmpty, std::string& path)
{
    std::string normal;
    if (const char* rule = normalName(name, normal))
        return rule;
    if (normal.empty() && !allowEmpty)
        return "is the writable folder itself";
    path = normal.empty() ? root : root + "/" + normal;
    return path.size() > kMaxDataPathBytes ? "makes a path too long to store" : nullptr;
}

} // namespace

bool isSafeUpdateName(const std::string& name, bool allowEmpty)
{
    std::string normal;
    return !normalName(name, normal) && (allowEmpty || !normal.empty());
}

std::string joinDataPath(const std::string& root, const std::string& name, bool allowEmpty)
{
    std::string path;
    return checkedPath(root, name, allowEmpty, path) ? std::string() : path;
}

const char* refusedNameRule(const std::string& root, const std::string& name, bool allowEmpty)
{
    std::string path;
    return checkedPath(root, name, allowEmpty, path);
}

std::string printableName(const std::string& name)
{
    static const char kHex[] = "0123456789abcdef";
    std::string shown;
    for (char c : name)
    {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte == 0)
            shown += "\\0";
        else if (byte < 0x20 || byte == 0x7f)
        {
            shown += "\\x";
            shown += kHex[byte >> 4];
            shown += kHex[byte & 0xf];
        }
        else
            shown += c;
    }
    return shown;
}

std::string resolveDataPath(const std::string& root, const std::string& name, bool allowEmpty)
{
    const std::string path = joinDataPath(root, name, allowEmpty);
    if (path.empty() || !RkDataLogic::hasNoLinkBelow(root + "/", path.substr(root.size())))
        return std::string();
    return path;
}

} // namespace RkUpdate

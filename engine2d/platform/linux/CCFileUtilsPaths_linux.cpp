// Resource names resolved under the resource root, with the "@2x" rules, and names from data files.
#include "CCFileUtils.h"

#include "CCCommon.h"
#include "CCDisplayMetrics.h"
#include "CCImage.h"
#include "CCPlatformPaths.h"
#include "CCString.h"
#include "ccMacros.h"

#include <sys/stat.h>

#include <cstring>
#include <strings.h>
#include <vector>

namespace engine2d
{

namespace
{

// Turns a resource name into a path to open, and rules on which names given inside data files may
// be used. resolve looks under the resource root first, and each of its results passes through
// preferHighResolution, which swaps in an existing "@2x" file at content scale 2. A name from a
// data file is joined to the folder of that file's resolved path once isContainedName accepts it.
// Paths leave as C strings owned by autoreleased CCString objects.
const char* const kRetinaSuffix = "@2x";

bool exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

bool isAbsolute(const std::string& path)
{
    return !path.empty() && path[0] == '/';
}

size_t lastComponentStart(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

bool containsIgnoringCase(const std::string& text, const char* part)
{
    for (size_t i = 0, n = std::strlen(part); i + n <= text.size(); ++i)
        if (strncasecmp(text.c_str() + i, part, n) == 0)
            return true;
    return false;
}

bool isContentScaleTwo()
{
    return platform::contentScaleFactor() == 2.0f;
}

// The name with "@2x" before its last "." (a name without "." gets it at the end).
std::string retinaVariant(const std::string& name)
{
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name + kRetinaSuffix
                                    : name.substr(0, dot) + kRetinaSuffix + name.substr(dot);
}

// Step 5 of the resolution: at content scale 2, an existing "@2x" file beside the result wins. The
// extension of a .ccz or .gz file carries its inner extension (map.pvr.ccz gives map@2x.pvr.ccz).
std::string preferHighResolution(const std::string& result)
{
    if (!isContentScaleTwo())
        return result;
    size_t start = lastComponentStart(result);
    // A dot in a folder name is no extension: in v1.2/map the last dot lies before the start of
    // map, so the result stays as it is.
    size_t dot = result.rfind('.');
    if (dot == std::string::npos || dot < start)
        return result;
    std::string extension = result.substr(dot + 1);
    if (extension == "ccz" || extension == "gz")
    {
        size_t inner = result.rfind('.', dot - 1);
        if (inner != std::string::npos && inner >= start && dot > 0)
            dot = inner;
    }
    if (result.substr(start, dot - start).find(kRetinaSuffix) != std::string::npos)
        return result;
    std::string candidate = result.substr(0, dot) + kRetinaSuffix + result.substr(dot);
    return exists(candidate) ? candidate : result;
}

std::string resolve(const std::string& path)
{
    if (isAbsolute(path))
        return preferHighResolution(path);

    const std::string root = platform::resourceRoot() + "/";
    if (exists(root + path))
        return preferHighResolution(root + path);
    if (!CCImage::getIsScaleEnabled())
        return preferHighResolution(path);

    size_t start = lastComponentStart(path);
    std::string directory = path.substr(0, start);
    std::string name = path.substr(start);
    bool isImage = containsIgnoringCase(name, ".png") || containsIgnoringCase(name, ".jpg");
    if (name.find(kRetinaSuffix) != std::string::npos || !isImage)
        return preferHighResolution(path);

    std::string variant = directory + retinaVariant(name);
    if (exists(root + variant))
        return preferHighResolution(root + path);
    CCLogMessage("miss file %s", variant.c_str());
    return preferHighResolution(path);
}

// The pointer belongs to the autoreleased CCString and dies with it, so a caller that keeps the
// text longer must copy it.
const char* autoreleasedText(const std::string& text)
{
    CCString* holder = new CCString(text.c_str());
    holder->autorelease();
    return holder->m_sString.c_str();
}

// Lexically resolves "." and ".." components; a relative path that climbs out keeps its leading "..".
std::string normalise(const std::string& path)
{
    std::vector<std::string> parts;
    size_t begin = 0;
    while (begin <= path.size())
    {
        size_t end = path.find('/', begin);
        if (end == std::string::npos)
            end = path.size();
        std::string part = path.substr(begin, end - begin);
        if (part == "..")
        {
            // a/b/../../../c gives ../c, while /a/../../b gives /b, because an absolute path
            // cannot climb above its root.
            if (!parts.empty() && parts.back() != "..")
                parts.pop_back();
            else if (!isAbsolute(path))
                parts.push_back(part);
        }
        else if (!part.empty() && part != ".")
        {
            parts.push_back(part);
        }
        begin = end + 1;
    }
    std::string joined = isAbsolute(path) ? "/" : "";
    for (size_t i = 0; i < parts.size(); ++i)
        joined += (i ? "/" : "") + parts[i];
    return joined;
}

bool isInside(const std::string& path, const std::string& folder)
{
    // An empty folder would leave "/" as the prefix below, which every absolute path matches.
    if (folder.empty())
        return false;
    std::string root = normalise(folder);
    // The added slash stops /data/res from matching /data/res-old/a; path must already be
    // normalised.
    return path == root || path.compare(0, root.size() + 1, root + "/") == 0;
}

bool hasParentComponent(const std::string& name)
{
    // The added slashes let one search find ".." at the start, middle or end, but not inside a
    // name such as a..b.
    std::string wrapped = "/" + name + "/";
    return wrapped.find("/../") != std::string::npos;
}

} // namespace

const char* CCFileUtils::resolveBundlePath(const char* relativePath)
{
    if (!CC_CHECK(relativePath))
        return autoreleasedText("");
    return autoreleasedText(resolve(relativePath));
}

std::string& CCFileUtils::stripRetinaSuffix(std::string& path)
{
    if (!isContentScaleTwo())
        return path;
    const size_t start = lastComponentStart(path);
    for (size_t found; (found = path.find(kRetinaSuffix, start)) != std::string::npos;)
        path.erase(found, std::strlen(kRetinaSuffix));
    return path;
}

bool CCFileUtils::isContainedName(const char* fileName, const std::string& directory)
{
    if (!fileName || isAbsolute(fileName))
        return false;
    if (!hasParentComponent(fileName))
        return true;
    std::string joined = normalise(directory.empty() ? fileName : directory + "/" + fileName);
    // A relative directory has no root to compare with, so the joined path may not climb out of it
    // all: from maps/, ../tiles/a.png passes as tiles/a.png, but ../../a.png is refused.
    if (!isAbsolute(directory))
        return joined != ".." && joined.compare(0, 3, "../") != 0;
    return isInside(joined, platform::resourceRoot()) || isInside(joined, writablePath());
}

const char* CCFileUtils::pathRelativeToFile(const char* fileName, const char* otherFile)
{
    if (!CC_CHECK(fileName && otherFile))
        return autoreleasedText("");
    std::string resolved = resolve(otherFile);
    // The directory keeps its trailing slash, or is empty, so the file name can simply be
    // appended.
    std::string directory = resolved.substr(0, lastComponentStart(resolved));
    if (!isContainedName(fileName, directory))
    {
        CCLogMessage("CCFileUtils: refused the file name %s given in %s", fileName, otherFile);
        return autoreleasedText("");
    }
    return autoreleasedText(directory + fileName);
}

} // namespace engine2d

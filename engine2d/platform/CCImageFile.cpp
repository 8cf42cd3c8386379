// Image files: the "@2x" fallback of a missing file and the scale factors it sets from the window.
#include "CCImage.h"

#include "CCCommon.h"
#include "CCDisplayMetrics.h"
#include "CCFileUtils.h"
#include "ccMacros.h"

#include <sys/stat.h>

#include <climits>
#include <cstring>
#include <string>

namespace engine2d
{

namespace
{

bool fileExists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

std::string withRetinaSuffix(const std::string& path)
{
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path;
    return path.substr(0, dot) + "@2x" + path.substr(dot);
}

// Beside the read's message box, which names only the file tried ("@2x" inserted): the image asked for and
// who asked for it. The file's name comes first and the paths last, so that a log line cut short on long
// paths still names the file.
void logUnreadImage(const char* asked, const std::string& tried)
{
    const char* slash = std::strrchr(asked, '/');
    const char* requester = CCFileUtils::RequesterScope::current();
    const std::string askedBy = requester ? std::string(", asked for by ") + requester : "";
    const std::string lookedFor = tried == asked ? "" : " (looked for " + tried + ")";
    CCLogMessage("CCImage: cannot read the image %s%s: %s%s", slash ? slash + 1 : asked, askedBy.c_str(),
                 asked, lookedFor.c_str());
}

} // namespace

void CCImage::setScaleFromWindow()
{
    CCSize window = platform::winSize();
    float width = window.width, height = window.height;
    bool landscape = width > height;
    m_dScaleX = width / (landscape ? 960.0f : 640.0f);
    m_dScaleY = height / (landscape ? 640.0f : 960.0f);
}

bool CCImage::initWithImageFile(const char* path, EImageFormat format)
{
    if (!CC_CHECK(path))
        return false;
    std::string fullPath = CCFileUtils::resolveBundlePath(path);
    if (s_bIsScaleEnabled)
    {
        if (fileExists(fullPath))
        {
            m_dScaleX = m_dScaleY = 1.0;
        }
        else if (fullPath.find("@2x") == std::string::npos)
        {
            fullPath = withRetinaSuffix(fullPath);
            setScaleFromWindow();
        }
    }

    unsigned long size = 0;
    unsigned char* bytes = CCFileUtils::readWholeFile(fullPath.c_str(), "rb", &size);
    if (!bytes)
    {
        logUnreadImage(path, fullPath);
        return false;
    }
    bool decoded = size <= INT_MAX && initWithImageData(bytes, static_cast<int>(size), format);
    delete[] bytes;
    return decoded;
}

} // namespace engine2d

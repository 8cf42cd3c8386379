// The log line of a failed check.
#include "ccMacros.h"

#include <cstring>

#include "CCCommon.h"

namespace engine2d
{

namespace
{

// Source paths are shown from the project root, which lies two folders above this file.
const char* pathInProject(const char* file)
{
    static const char kThisFile[] = __FILE__;
    static const char kThisTail[] = "engine2d/cocoa/ccMacros.cpp";
    const size_t thisLength = sizeof(kThisFile) - 1;
    const size_t tailLength = sizeof(kThisTail) - 1;
    if (!file || thisLength < tailLength)
        return file ? file : "";
    const size_t rootLength = thisLength - tailLength;
    if (std::strncmp(file, kThisFile, rootLength) == 0)
        return file + rootLength;
    return file;
}

} // namespace

bool ccCheckFailed(const char* condition, const char* file, const char* function, int line)
{
    CCLogMessage("check failed: %s, file %s, function %s, line %d", condition ? condition : "",
                 pathInProject(file), function ? function : "", line);
    return false;
}

} // namespace engine2d

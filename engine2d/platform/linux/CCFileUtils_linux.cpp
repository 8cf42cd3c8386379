// Whole-file reads, the writable folder and the file utilities' switches.
#include "CCFileUtils.h"

#include "CCCommon.h"
#include "CCPlatformPaths.h"
#include "ccMacros.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

namespace engine2d
{

namespace
{

// Reads whole files into memory and keeps the process-wide state of the file utilities: the popup
// switch, the resource path buffer and the chain of requester scopes. Reads open and measure
// through openRegularFile, so a folder or device fails before a buffer is allocated. readWholeFile
// can announce a failure in a message box, while ccReadWholeFile and ccLoadFileIntoMemory share
// one stricter read and report through errno. The shared state has no lock.
bool s_bPopupNotify = true;
const CCFileUtils::RequesterScope* s_pInnermostRequester = nullptr;
char s_resourcePath[512];

// A regular file opened and measured; null, the cause in errno, when it cannot be.
FILE* openRegularFile(const char* path, const char* mode, long* length)
{
    FILE* file = std::fopen(path, mode);
    if (!file)
        return nullptr;
    struct stat info;
    const bool measured = fstat(fileno(file), &info) == 0;
    if (!measured || !S_ISREG(info.st_mode) || std::fseek(file, 0, SEEK_END) != 0 ||
        (*length = std::ftell(file)) < 0 || std::fseek(file, 0, SEEK_SET) != 0)
    {
        // errno holds the cause only if a call failed; a folder that fopen accepted sets none, so
        // a code is chosen here. It is saved because fclose may change errno.
        const int error = !measured || S_ISREG(info.st_mode) ? errno
                          : S_ISDIR(info.st_mode)            ? EISDIR
                                                             : EINVAL;
        std::fclose(file);
        errno = error;
        return nullptr;
    }
    return file;
}

} // namespace

unsigned char* CCFileUtils::readWholeFile(const char* path, const char* mode, unsigned long* size)
{
    if (!CC_CHECK(path && mode && size))
        return nullptr;
    long length = 0;
    unsigned char* buffer = nullptr;
    if (FILE* file = openRegularFile(path, mode, &length))
    {
        // At least one byte is allocated, so an empty file gives a non-null buffer and a size of
        // 0. The caller frees it with delete[]; on failure *size is left untouched.
        buffer = new (std::nothrow) unsigned char[length > 0 ? length : 1];
        if (buffer)
            *size = std::fread(buffer, 1, static_cast<size_t>(length), file);
        std::fclose(file);
    }
    if (!buffer && s_bPopupNotify)
    {
        std::string message = std::string("Get data from file(") + path + ") failed!";
        CCMessageBox(message.c_str(), "Notification");
    }
    return buffer;
}

std::string CCFileUtils::writablePath()
{
    // Without a home there is no writable folder (the application does not start then).
    const std::string data = platform::userDataDirectory();
    return data.empty() ? std::string() : data + "/" + platform::bundleIdentifier() + "/";
}

void CCFileUtils::setPopupNotify(bool notify)
{
    s_bPopupNotify = notify;
}

bool CCFileUtils::isPopupNotify()
{
    return s_bPopupNotify;
}

// Scopes form a stack through m_pOuter, so they must end in reverse order of creation. kind must
// not be null, while a null fileName becomes empty text.
CCFileUtils::RequesterScope::RequesterScope(const char* kind, const char* fileName)
    : m_sRequester(std::string(kind) + " " + (fileName ? fileName : "")), m_pOuter(s_pInnermostRequester)
{
    s_pInnermostRequester = this;
}

CCFileUtils::RequesterScope::~RequesterScope()
{
    s_pInnermostRequester = m_pOuter;
}

// The text lives in the innermost scope, so the pointer is valid only while that scope exists.
const char* CCFileUtils::RequesterScope::current()
{
    return s_pInnermostRequester ? s_pInnermostRequester->m_sRequester.c_str() : nullptr;
}

void CCFileUtils::setResource(const char*, const char*)
{
    CC_CHECK(!"setResource is not supported on this platform");
}

void CCFileUtils::setRelativePath(const char*)
{
    CC_CHECK(!"setRelativePath is not supported on this platform");
}

const char* CCFileUtils::setResourcePath(const char* resourcePath)
{
    // Text over 511 characters is cut to fit, and the next call overwrites the buffer that earlier
    // callers still point to.
    std::snprintf(s_resourcePath, sizeof(s_resourcePath), "%s", resourcePath ? resourcePath : "");
    return s_resourcePath;
}

namespace
{

// The one whole-file read of a regular file: a read error or a file that ends before its size is a failed
// read, whose part is not the file. The buffer comes from `allocate` and goes back through `release`.
template <typename Allocate, typename Release>
WholeFileRead readRegularFileWhole(const char* path, const char* mode, Allocate allocate, Release release)
{
    WholeFileRead read;
    FILE* file = path ? openRegularFile(path, mode, &read.length) : nullptr;
    if (!file)
    {
        read.error = path ? errno : EINVAL;
        read.length = -1;
        return read;
    }
    // The limit lets ccLoadFileIntoMemory return the length as an int.
    unsigned char* buffer = read.length <= 0x7fffffff ? allocate(read.length > 0 ? read.length : 1) : nullptr;
    read.got = buffer ? std::fread(buffer, 1, static_cast<size_t>(read.length), file) : 0;
    const bool complete = buffer && read.got == static_cast<size_t>(read.length);
    // A file that ends early leaves the error at 0, and got below length tells it apart. A missing
    // buffer, also for a file over the limit, gives ENOMEM. errno is taken before fclose can
    // change it.
    read.error = complete ? 0 : std::ferror(file) ? errno : buffer ? 0 : ENOMEM;
    std::fclose(file);
    if (complete)
        read.bytes = buffer;
    else if (buffer)
        release(buffer);
    return read;
}

} // namespace

WholeFileRead ccReadWholeFile(const char* path, const char* mode)
{
    WholeFileRead read = readRegularFileWhole(
        path, mode ? mode : "rb", [](long size) { return new (std::nothrow) unsigned char[size]; },
        [](unsigned char* buffer) { delete[] buffer; });
    errno = read.error;
    return read;
}

// The buffer comes from malloc, so the caller releases it with free, not delete[]. An empty file
// returns 0 and a failure -1.
int ccLoadFileIntoMemory(const char* path, unsigned char** out)
{
    if (!CC_CHECK(out))
        return -1;
    const WholeFileRead read = readRegularFileWhole(
        path, "rb", [](long size) { return static_cast<unsigned char*>(std::malloc(size)); }, std::free);
    *out = read.bytes;
    errno = read.error;
    return read.bytes ? static_cast<int>(read.length) : -1;
}

} // namespace engine2d

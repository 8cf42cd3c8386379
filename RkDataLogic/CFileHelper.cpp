// The client's file toolbox.
#include "CFileHelper.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <sys/stat.h>

#include <zlib.h>

#include "CCDirector.h"
#include "CCFileUtils.h"
#include "CCImage.h"
#include "DesktopPaths.h"
#include "FileSystemUtils.h"
#include "PasswordCipher.h"
#include "ZipArchiveFile.h"
#include "ZipUnpacker.h"

namespace RkDataLogic
{

namespace
{

// Turns the game's file names into paths and wraps the folder, buffer and archive work around
// them. getPath picks the folder and the image form from the name and from the screen size that
// setScreenSize stored, then prefers a copy in the data folder to the bundled resource.
// getWritablePath points into the same data folder. The two unzip calls differ in the plan they
// hand to unpackArchive, which does the work for both.
int s_nScreenLongSide = 0;
int s_nScreenShortSide = 0;
const std::string s_strResourceDir = "resource";
std::string s_strSDCardDirPath;
std::string s_strResourcePath;
std::string s_strBundleIdentifier;

const char* const kMediaExtensions[] = {".jpg", ".rkj", ".png",   ".rkp", ".tmx", ".spr",
                                        ".mp3", ".ogg", ".plist", ".pvr", ".ccz"};
const char* const kImageExtensions[] = {".jpg", ".rkj", ".png", ".rkp"};
const char* const kDataExtensions[] = {".tmx", ".pvr", ".ccz", ".plist"};

// The extension may stand anywhere in the name, so "map.png.tmp" counts as media too. Case
// matters.
bool isMediaName(const std::string& name)
{
    for (const char* extension : kMediaExtensions)
        if (name.find(extension) != std::string::npos)
            return true;
    return false;
}

bool isSmallScreen()
{
    if (s_nScreenLongSide == 480 && s_nScreenShortSide == 320)
        return true;
    // A long side of 480 counts as small only with a short side of 320, so 480 by 272 is not small
    // but 400 by 240 is. Before setScreenSize both sides are 0, which is small as well.
    return s_nScreenLongSide != 480 && s_nScreenLongSide < 480 && s_nScreenShortSide < 480;
}

bool isTabletSizedScreen()
{
    return (s_nScreenLongSide == 1024 && s_nScreenShortSide == 768) ||
           (s_nScreenLongSide == 960 && s_nScreenShortSide == 640);
}

bool wantsRetinaForm()
{
    return engine2d::CCDirector::sharedDirector()->getContentScaleFactor() > 1.0f || !isSmallScreen();
}

// name with `marker` before the first of the extensions found in it; empty when it has none of them.
template <std::size_t N>
std::string insertBeforeExtension(const std::string& name, const char* const (&extensions)[N],
                                  const char* marker)
{
    for (const char* extension : extensions)
    {
        const std::string::size_type at = name.find(extension);
        if (at != std::string::npos)
            return name.substr(0, at) + marker + name.substr(at);
    }
    return std::string();
}

std::string retinaForm(const std::string& name)
{
    std::string form = insertBeforeExtension(name, kImageExtensions, "@2x");
    if (form.empty())
        form = insertBeforeExtension(name, kDataExtensions, isTabletSizedScreen() ? "@2x-ipad" : "@2x");
    // Media names in neither list, such as ".spr" or ".mp3", keep their plain form.
    return form.empty() ? name : form;
}

const std::string& bundleIdentifier()
{
    if (s_strBundleIdentifier.empty())
        s_strBundleIdentifier = getBundleIdentifier();
    return s_strBundleIdentifier;
}

// The data copy of a relative path: data folder / bundle identifier / relative.
std::string dataCopyPath(const std::string& relative)
{
    return getDocumentFilePath((bundleIdentifier() + "/" + relative).c_str());
}

} // namespace

// ---- paths ----

void CFileHelper::setScreenSize(int a, int b)
{
    s_nScreenLongSide = a > b ? a : b;
    s_nScreenShortSide = a > b ? b : a;
}

std::string CFileHelper::getPath(const char* name)
{
    if (name == nullptr)
    {
        printf("getPath Input parameter == Null\n");
        return std::string();
    }
    const std::string fileName = name;
    if (!fileName.empty() && fileName[0] == '/')
        return fileName;

    std::string relative = isMediaName(fileName) ? s_strResourceDir : std::string();
    // A name that begins with the resource folder's name is taken as it stands: it gets neither
    // the folder a second time nor an "@2x" form.
    if (fileName.compare(0, s_strResourceDir.size(), s_strResourceDir) == 0)
        relative.clear();
    if (relative.empty())
        relative = fileName;
    else
        relative += "/" + (wantsRetinaForm() ? retinaForm(fileName) : fileName);

    const std::string candidate = dataCopyPath(relative);
    const bool exists = fileExists(candidate);
    // The image loader itself falls back to the "@2x" file when the plain one is missing.
    if (engine2d::CCImage::getIsScaleEnabled() && !exists && candidate.find("@2x") == std::string::npos)
    {
        const std::string::size_type dot = candidate.rfind('.');
        // Returns the plain path although no file lies there; only its "@2x" neighbour was found.
        if (dot != std::string::npos && fileExists(candidate.substr(0, dot) + "@2x" + candidate.substr(dot)))
            return candidate;
    }
    if (exists)
        return candidate;
    // This path is not tested, so the caller may still get the name of a file that does not exist.
    return getResourceFullPath(relative.c_str());
}

std::string CFileHelper::getWritablePath(const char* name)
{
    if (name == nullptr)
        return std::string();
    const std::string path = dataCopyPath(name);
    // An existing file proves that its folders exist, so the chain is made only for a new one.
    if (!fileExists(path))
        createDirs(path.c_str());
    return path;
}

// size must not be null, as it is zeroed before the other arguments are checked. On success the
// reader's buffer passes to the caller; on failure the result is null and size stays 0.
unsigned char* CFileHelper::getFileData(const char* path, const char* mode, unsigned long* size)
{
    *size = 0;
    if (path == nullptr || mode == nullptr)
        return nullptr;
    const engine2d::WholeFileRead read = engine2d::ccReadWholeFile(path, mode);
    if (read.bytes != nullptr)
    {
        *size = read.got;
        return read.bytes;
    }
    // A missing file is for the caller to judge, as is a folder; any other failure is said here.
    if (read.length < 0)
    {
        if (read.error != ENOENT && read.error != EISDIR && read.error != EINVAL)
            printf("CFileHelper: cannot load %s: %s\n", path, strerror(read.error));
    }
    else
        printf("CFileHelper: cannot load %s: %s (%lu of %ld bytes read)\n", path,
               read.error != 0 ? strerror(read.error) : "it ended before its size", read.got, read.length);
    // Set after the printing, which may change errno itself. It is 0 when the file ended early
    // without a system error.
    errno = read.error;
    return nullptr;
}

bool CFileHelper::createDir(const char* path)
{
    // mkdir makes one level only: a missing parent gives false, and so does a folder that exists
    // already.
    return path != nullptr && mkdir(path, 0777) == 0;
}

bool CFileHelper::createDirs(const char* path)
{
    return createDirectoryChain(path, 0777);
}

bool CFileHelper::isDirExists(const char* path)
{
    return path != nullptr && isDirectory(path);
}

int CFileHelper::getFileState(const char* path)
{
    struct stat info;
    if (path == nullptr || stat(path, &info) != 0)
        return -1;
    // 1 is a folder and 0 anything else that exists; stat follows symbolic links, so a link to a
    // folder gives 1.
    return S_ISDIR(info.st_mode) ? 1 : 0;
}

void CFileHelper::setAndroidSDCardDirPath(const char* path)
{
    if (path == nullptr)
        return;
    s_strSDCardDirPath = path;
    // Callers can append a name directly. An empty path becomes "/", so after any non-null call
    // the getter no longer returns null.
    if (s_strSDCardDirPath.empty() || s_strSDCardDirPath.back() != '/')
        s_strSDCardDirPath += "/";
}

const char* CFileHelper::getAndroidSDCardDirPath()
{
    // The pointer leads into the static string and holds only until the path is set again.
    return s_strSDCardDirPath.empty() ? nullptr : s_strSDCardDirPath.c_str();
}

void CFileHelper::setAndroidResourcePath(const char* path)
{
    if (path != nullptr)
        s_strResourcePath = path;
}

std::string CFileHelper::encryptPwd(const char* password)
{
    return RkSystem::encryptPassword(password);
}

// ---- memory buffers and scripts ----

int CFileHelper::unSzipMemory(const char* data, unsigned len, char** out, unsigned* outLen)
{
    *out = nullptr;
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[kInflateCapacity]);
    if (!buffer)
        return Z_MEM_ERROR;
    // Goes in as the buffer's capacity and comes back as the inflated length. Content that does
    // not fit gives Z_BUF_ERROR; the buffer is then freed on return and outLen stays untouched. On
    // success the caller owns the array and must free it with delete[].
    uLongf size = kInflateCapacity;
    const int status =
        uncompress(reinterpret_cast<Bytef*>(buffer.get()), &size, reinterpret_cast<const Bytef*>(data), len);
    if (status != Z_OK)
        return status;
    *out = buffer.release();
    *outLen = static_cast<unsigned>(size);
    return Z_OK;
}

bool CFileHelper::SzipMemory(const void* data, unsigned len, void** out, int* outLen)
{
    *out = nullptr;
    std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[kDeflateCapacity]);
    if (!buffer)
        return false;
    // As in unSzipMemory, capacity in and length out; a result larger than the buffer makes
    // compress fail, and the caller gets false with a null out.
    uLongf size = kDeflateCapacity;
    if (compress(buffer.get(), &size, static_cast<const Bytef*>(data), len) != Z_OK)
        return false;
    *out = buffer.release();
    *outLen = static_cast<int>(size);
    return true;
}

// ---- zip archives ----

namespace
{

// Every entry unpacked, every file written.
bool unpackArchive(const char* zipFile, const std::string& root, const UnzipPlan& plan)
{
    ZipArchive archive(zipFile);
    if (archive.handle() == nullptr)
    {
        printf("CFileHelper::%s refuses the archive %s: %s\n", plan.logName, zipFile,
               archive.problem().c_str());
        return false;
    }
    ZipUnpacker unpacker(archive, root, plan);
    // A run that reaches its end is not enough: one file that could not be created also makes the
    // result false.
    return unpacker.run() && !unpacker.anyFileNotCreated();
}

} // namespace

bool CFileHelper::unZip(const char* zipFile, const char* outDir)
{
    printf("CFileHelper::unZip begin\n");
    bool result = false;
    // Null arguments and an empty output folder are reported; an empty archive name just gives
    // false between the begin and end lines.
    if (zipFile == nullptr || outDir == nullptr || *outDir == '\0')
    {
        printf("CFileHelper::unZip needs an archive and an output folder\n");
    }
    else if (*zipFile != '\0')
    {
        const UnzipPlan plan{"unZip", std::string(), std::string()};
        result = unpackArchive(zipFile, withTrailingSlash(outDir), plan);
    }
    printf("CFileHelper::unZip end\n");
    return result;
}

bool CFileHelper::unZipByFolder(const char* zipFile, const char* prefix, const char* folder,
                                const char* outDir)
{
    if (zipFile == nullptr || prefix == nullptr || folder == nullptr || outDir == nullptr || *outDir == '\0')
        return false;
    const std::string root = withTrailingSlash(outDir);
    // Unlike unZip, this call makes the output folder itself before unpacking.
    if (!isDirectory(root))
        createDirs(root.c_str());
    const UnzipPlan plan{"unZipByFolder", prefix, withTrailingSlash(folder)};
    const bool result = unpackArchive(zipFile, root, plan);
    printf("unZipByFolder unzClose\n");
    if (result)
        printf("unZipByFolder success\n");
    return result;
}

bool CFileHelper::unZipFileToMemory(const char* zipPath, char** out, int* outLen)
{
    *out = nullptr;
    *outLen = 0;
    std::string last;
    if (zipPath == nullptr || *zipPath == '\0' ||
        !ZipUnpacker::readEveryEntry(zipPath, CFileHelper::kMaxInflatedSize, last))
        return false;
    *out = new char[last.size() + 1];
    // The array has one byte more than the content for the closing zero, which outLen leaves out:
    // 5 bytes take 6 and report 5. Empty content still succeeds, with a one-byte array the caller
    // must free with delete[].
    std::memcpy(*out, last.data(), last.size());
    (*out)[last.size()] = '\0';
    *outLen = static_cast<int>(last.size());
    return true;
}

} // namespace RkDataLogic

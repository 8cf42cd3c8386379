// The update check request.
#include "UpdateCheckRequest.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "CFileHelper.h"
#include "CIniFile.h"
#include "md5.h"

namespace RkUpdate
{

namespace
{

const char* const kListName = "update.files";
// A package is hashed through one buffer of this size: its pages stay warm, and a package of any size costs
// no more memory.
const size_t kDigestBlockBytes = 256 * 1024;

// A folder opens for reading too; only a regular file has bytes to hash.
bool isRegularFile(int fd)
{
    struct stat info;
    return fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

// Feeds every byte up to the end of the file; false on a read error.
bool hashAll(int fd, md5& context)
{
    std::unique_ptr<unsigned char[]> block(new unsigned char[kDigestBlockBytes]);
    for (;;)
    {
        const ssize_t got = read(fd, block.get(), kDigestBlockBytes);
        if (got == 0)
            return true;
        if (got < 0 && errno != EINTR)
            return false;
        if (got > 0)
            context.Update(block.get(), static_cast<unsigned>(got));
    }
}

} // namespace

std::list<FileMd5> readFileList(int* filesVersion)
{
    std::list<FileMd5> files;
    const std::string listPath = RkDataLogic::CFileHelper::getPath("update/update.files");
    RkDataLogic::CIniFile ini;
    if (ini.Load(listPath.c_str()) != 0)
    {
        printf("Load=%s\n", listPath.c_str());
        return files;
    }
    *filesVersion = ini.GetInt("files", "version", "0");
    bool listed = false;
    for (int index = 0;; ++index)
    {
        const std::string key = "file" + std::to_string(index);
        const char* name = ini.Get("files", key.c_str(), nullptr);
        if (name == nullptr || std::string(name) == "end")
            break;
        files.push_back(FileMd5{name, std::string()});
        listed = listed || listPath == name;
    }
    if (!listed)
        files.push_back(FileMd5{listPath, std::string()});
    return files;
}

bool fileDigest(const std::string& path, std::string* digest)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    md5 context;
    const bool read = isRegularFile(fd) && hashAll(fd, context);
    close(fd);
    if (!read)
        return false;
    context.Finalize();
    char* text = PrintMD5(context.Digest());
    *digest = text ? text : "";
    free(text);
    return text != nullptr;
}

void computeDigests(std::list<FileMd5>& files)
{
    for (FileMd5& file : files)
    {
        if (file.fileName.empty())
            continue; // sent as nothing
        const std::string path = RkDataLogic::CFileHelper::getPath(file.fileName.c_str());
        if (!fileDigest(path, &file.md5))
            printf("caculMd5 Error=%s %s %d\n", path.c_str(), __FILE__, __LINE__);
    }
}

std::string checkHeader(const CheckIdentity& identity)
{
    char header[256];
    snprintf(header, sizeof(header),
             "nProductID=%d&nProgramVer=%d&nResVer=%d&nMobileType=%d&nWidth=%d&nHeight=%d&CheckFileList=\n",
             identity.nProductID, identity.nProgramVer, identity.nResVer, identity.nMobileType,
             identity.nWidth, identity.nHeight);
    return header;
}

std::string checkBody(const std::string& header, const std::list<FileMd5>& files)
{
    std::string body = header;
    bool first = true;
    for (const FileMd5& file : files)
    {
        if (!first)
            body += "|";
        first = false;
        if (file.fileName.empty())
            continue;
        body += file.fileName.find(kListName) != std::string::npos ? kListName : file.fileName;
        body += ",";
        body += file.md5.empty() ? "0" : file.md5;
    }
    return body;
}

} // namespace RkUpdate

// The update check request.
#include "UpdateCheckRequest.h"

#include <cstdio>
#include <cstdlib>

#include "CFileHelper.h"
#include "CIniFile.h"
#include "md5.h"

namespace RkUpdate
{

namespace
{

// Builds the text of the update check. readFileList yields the names, computeDigests fills in
// their digests in place, and checkBody appends both to the line from checkHeader. A file that
// cannot be read doesn't stop the request: its digest stays empty and turns into "0" in the body.
const char* const kListName = "update.files";

} // namespace

std::list<FileMd5> readFileList(int* filesVersion)
{
    std::list<FileMd5> files;
    const std::string listPath = RkDataLogic::CFileHelper::getPath("update/update.files");
    RkDataLogic::CIniFile ini;
    if (ini.Load(listPath.c_str()) != 0)
    {
        printf("Load=%s\n", listPath.c_str());
        // *filesVersion keeps the value the caller gave it on this path.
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
        // Only an entry equal to the resolved path, letter for letter, counts as the list file.
        listed = listed || listPath == name;
    }
    if (!listed)
        files.push_back(FileMd5{listPath, std::string()});
    return files;
}

bool fileDigest(const std::string& path, std::string* digest)
{
    char* text = MD5File(path.c_str());
    if (text == nullptr)
        return false;
    *digest = text;
    // MD5File hands over a heap buffer, so its text is copied before the release.
    free(text);
    return true;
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
        // The separator is written before the empty-name test, so an empty entry keeps its place:
        // "a", "", "b" without digests give "a,0||b,0".
        if (!first)
            body += "|";
        first = false;
        if (file.fileName.empty())
            continue;
        // The list file goes out under its bare name, which keeps the local folder out of the
        // request.
        body += file.fileName.find(kListName) != std::string::npos ? kListName : file.fileName;
        body += ",";
        body += file.md5.empty() ? "0" : file.md5;
    }
    return body;
}

} // namespace RkUpdate

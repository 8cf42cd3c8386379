// The records of the update: reported local files, packages of the check answer, the decoded answer.
#ifndef RKUPDATE_UPDATETYPES_H
#define RKUPDATE_UPDATETYPES_H

#include <cstdint>
#include <list>
#include <string>

namespace RkUpdate
{

struct FileMd5
{
    std::string fileName;
    std::string md5; // empty: the file was unreadable
};

// One package of the check answer, fields in wire order.
struct DownLoadInfo
{
    bool bDownload = true;
    std::string fileName; // relative to the writable folder
    int64_t size = 0;
    std::string unzipDir; // relative to the writable folder; empty: the folder itself
    std::string md5;
    std::string url;
    std::string strUpdateInfo;
    int resVer = 0;
    std::list<std::string> deleteList;
    int tries = 0; // failed checks so far
};

struct UpdateAnswer
{
    std::list<DownLoadInfo> packages;
    std::list<std::string> refusedPackages; // file names of the records dropped for a name outside the folder
    bool bProgramUpdate = false;
    std::string strProgramUrl;
    std::string strProgramInfo;
};

} // namespace RkUpdate

#endif

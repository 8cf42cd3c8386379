// The update check request: the list file "update.files", the digests of the listed files and the body.
#ifndef RKUPDATE_UPDATECHECKREQUEST_H
#define RKUPDATE_UPDATECHECKREQUEST_H

#include <list>
#include <string>

#include "UpdateTypes.h"

namespace RkUpdate
{

struct CheckIdentity
{
    int nProductID;
    int nProgramVer;
    int nResVer;
    int nMobileType;
    int nWidth;  // longer window side in pixels
    int nHeight; // shorter side
};

// The names listed in section "files" of update/update.files (file0, file1, ...
// up to the first missing key or "end"), then the list file itself by its resolved path unless listed.
// *filesVersion gets its "version". An unloadable file gives an empty list.
std::list<FileMd5> readFileList(int* filesVersion);

// The lower-case hexadecimal MD5 of the whole file, read in bounded blocks (a package of any size takes the
// same small buffer); false when the path is no regular file or a read fails.
bool fileDigest(const std::string& path, std::string* digest);

// Each entry's digest from the file getPath resolves; an unreadable file keeps none.
void computeDigests(std::list<FileMd5>& files);

// The header line, line feed included.
std::string checkHeader(const CheckIdentity& identity);
// The header, then "name,md5" items joined by "|" ("update.files" for the list file, "0" for no digest).
std::string checkBody(const std::string& header, const std::list<FileMd5>& files);

} // namespace RkUpdate

#endif

// Unpacking a zip archive into a folder, entry by entry, refusing entries that would land outside it.
#ifndef RKDATALOGIC_ZIPUNPACKER_H
#define RKDATALOGIC_ZIPUNPACKER_H

#include <string>

#include <unzip.h>

namespace RkDataLogic
{

struct UnzipPlan
{
    const char* logName;
    std::string stripPrefix; // names that contain it lose its length + 1 first characters
    std::string folder;      // only targets that contain it are unpacked
    bool parentForEveryFile; // else only files met before the first directory entry get their folder made
};

class ZipUnpacker
{
  public:
    ZipUnpacker(unzFile zip, const std::string& root, const UnzipPlan& plan);

    // False when the unpack failed; files written before stay.
    bool run();
    // Some file could not be created or written; the other entries were still unpacked.
    bool anyFileNotCreated() const { return m_bWriteFailed; }

  private:
    bool unpackCurrentEntry();
    bool unpackFile(const std::string& target, const std::string& entry, unsigned long expectedSize);

    unzFile m_zip;
    std::string m_root;
    const UnzipPlan& m_plan;
    bool m_bSawDirectoryEntry = false;
    bool m_bWriteFailed = false;
};

// The path with a "/" at its end.
std::string withTrailingSlash(const char* path);

} // namespace RkDataLogic

#endif

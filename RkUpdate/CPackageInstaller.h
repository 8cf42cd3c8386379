// Installing a verified package: unpacked into a staging folder first, then the listed paths are deleted
// and the staged files moved into place.
#ifndef RKUPDATE_CPACKAGEINSTALLER_H
#define RKUPDATE_CPACKAGEINSTALLER_H

#include <cstdint>
#include <string>

#include "UpdateTypes.h"

namespace RkUpdate
{

class CPackageInstaller
{
  public:
    // The sum of the sizes an archive's entries may unpack to.
    static const uint64_t kMaxUnpackedBytes = 1ull << 30;

    // The staging folder lies beside the writable folder, out of reach of any name the server gives.
    CPackageInstaller(const std::string& writableDir, const std::string& stagingDir,
                      uint64_t maxUnpackedBytes = kMaxUnpackedBytes)
        : m_strWritableDir(writableDir), m_strStagingDir(stagingDir), m_nMaxUnpackedBytes(maxUnpackedBytes)
    {
    }

    // Unpacks the archive into a fresh staging folder; false (and nothing staged) when it is damaged,
    // larger than the limit or holds an entry that would leave the folder.
    bool stage(const std::string& archivePath) const;
    // Deletes the package's listed paths, then moves the staged files under its unzipDir; false when a
    // path was refused or anything could not be removed or moved. The staging folder is emptied.
    bool apply(const DownLoadInfo& package) const;
    void discardStaging() const;

  private:
    bool moveStaged(const std::string& relative, const std::string& targetRoot) const;

    std::string m_strWritableDir;
    std::string m_strStagingDir;
    uint64_t m_nMaxUnpackedBytes;
};

} // namespace RkUpdate

#endif

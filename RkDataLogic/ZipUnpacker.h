// Unpacking a zip archive into a folder, entry by entry, refusing entries that would land outside it.
#ifndef RKDATALOGIC_ZIPUNPACKER_H
#define RKDATALOGIC_ZIPUNPACKER_H

#include <string>
#include <utility>
#include <vector>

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

    // What one archive may unpack to: in all, and per entry as a multiple of its packed size (entries up to
    // kRatioFreeBytes excepted: small files may pack well).
    static constexpr unsigned long long kMaxUnpackedBytes = 1ULL << 30;
    static constexpr unsigned long kMaxEntryRatio = 200;
    static constexpr unsigned long kRatioFreeBytes = 1UL << 20;

  private:
    bool unpackCurrentEntry();
    bool unpackFile(const std::string& target, const std::string& entry, const unz_file_info& info);
    // The entry's sizes are within the caps and fit the free space of the folder.
    bool withinLimits(const std::string& entry, const unz_file_info& info) const;
    // The open entry's packed bytes share no byte with an entry unpacked before.
    bool claimPackedBytes(const std::string& entry, const unz_file_info& info);

    unzFile m_zip;
    std::string m_root;
    const UnzipPlan& m_plan;
    bool m_bSawDirectoryEntry = false;
    bool m_bWriteFailed = false;
    unsigned long long m_nUnpacked = 0;
    std::vector<std::pair<unsigned long long, unsigned long long>> m_packedRanges; // [first, end)
};

// The path with a "/" at its end.
std::string withTrailingSlash(const char* path);

} // namespace RkDataLogic

#endif

// Unpacking a zip archive into a folder, entry by entry, refusing entries that would land outside it.
#ifndef RKDATALOGIC_ZIPUNPACKER_H
#define RKDATALOGIC_ZIPUNPACKER_H

#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include <unzip.h>

#include "ZipArchiveFile.h"

namespace RkDataLogic
{

struct UnzipPlan
{
    const char* logName;
    std::string stripPrefix; // names that contain it lose its length + 1 first characters
    std::string folder;      // only targets that contain it are unpacked
};

// One entry of the central directory; sizes and the offset that its header leaves to the zip64 field are
// read from there (minizip keeps the header's).
struct ZipEntry
{
    std::string name;
    unz_file_info info;
    uLong localHeaderAt = 0;
};

class ZipUnpacker
{
  public:
    ZipUnpacker(ZipArchive& archive, const std::string& root, const UnzipPlan& plan);

    // Creates the folder, then looks at every entry before it unpacks any: the entries are those the central
    // directory holds from its offset to its size, also more than the end record counts (a count that
    // wrapped at 16 bits). A damaged directory, fewer entries than the end record counts, a local header
    // that names its entry otherwise, more than kMaxEntries entries, more than kMaxUnpackedBytes in all or
    // than the folder's disk has free, and an entry that is encrypted or packed with a method other than
    // stored and deflate refuse the archive with a log line naming why. Then unpacks each entry; every file's
    // folders are made first ("/" at the end of a name makes a folder whatever the host). A full disk stops
    // the unpack with one line. False when the unpack failed; files written before stay.
    bool run();
    // Some file could not be created or written; the other entries were still unpacked.
    bool anyFileNotCreated() const { return m_bWriteFailed; }

    static constexpr unsigned long long kMaxUnpackedBytes = 1ULL << 30;
    static constexpr unsigned long kMaxEntries = 100000;

    // The sizes the entries of the archive at path declare add up to at most limit; false as well when it
    // does not open as an archive or its directory is damaged, with why saying which.
    static bool unpacksWithin(const char* zipPath, unsigned long long limit, std::string& why);

    // Reads every entry the archive's directory holds, each of at most maxSize bytes, keeping the bytes of
    // the last in last; false when it does not open, holds no entry, or an entry is larger or does not read.
    static bool readEveryEntry(const char* zipPath, unsigned long long maxSize, std::string& last);

  private:
    enum class FolderState
    {
        kReady,
        kLink,   // a symbolic link on the way
        kBlocked // a file on the way, or a folder that could not be made
    };

    bool survey();
    bool fitsTheDisk(unsigned long long total) const;
    bool unpackCurrentEntry(const ZipEntry& found);
    // The folders of the name up to its last "/" below the root; each is looked at once per unpack. error:
    // why a folder is blocked.
    FolderState makeFolders(const std::string& relative, int& error);
    bool unpackFile(const std::string& target, const ZipEntry& entry);
    bool copyEntryData(int fd, const ZipEntry& entry, unsigned long long packedAt, int& writeError);
    // The open entry's packed bytes share no byte with an entry unpacked before.
    bool claimPackedBytes(const ZipEntry& entry, unsigned long long first);
    // Reports a file or folder that cannot be made or written: false (the unpack stops) when the disk is
    // full, else true (the entry is skipped).
    bool skipUnwritable(const char* what, const std::string& target, int line, int error);
    void refuseEntry(const std::string& name, const std::string& why) const;
    void refuseArchive(const std::string& why) const;

    ZipArchive& m_archive;
    unzFile m_zip;
    std::string m_root;
    const UnzipPlan& m_plan;
    bool m_bWriteFailed = false;
    std::map<unsigned long long, unsigned long long> m_packedRanges; // first -> end
    std::unordered_set<std::string> m_readyFolders;                  // relative, without their last "/"
    std::vector<unsigned char> m_extra;
    std::vector<char> m_chunk;
    std::vector<char> m_packed;
};

// The path with a "/" at its end.
std::string withTrailingSlash(const char* path);

} // namespace RkDataLogic

#endif

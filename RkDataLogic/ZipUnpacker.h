// Unpacking a zip archive into a folder, entry by entry, refusing entries that would land outside it.
#ifndef RKDATALOGIC_ZIPUNPACKER_H
#define RKDATALOGIC_ZIPUNPACKER_H

#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include <unzip.h>

namespace RkDataLogic
{

struct UnzipPlan
{
    const char* logName;
    std::string stripPrefix; // names that contain it lose its length + 1 first characters
    std::string folder;      // only targets that contain it are unpacked
};

// One entry of the central directory; sizes that its header leaves to the zip64 field are read from there.
struct ZipEntry
{
    std::string name;
    unz_file_info info;
    bool sizesFromZip64 = false; // minizip then counts with the header's sizes, and checks no CRC
};

class ZipUnpacker
{
  public:
    ZipUnpacker(unzFile zip, const std::string& root, const UnzipPlan& plan);

    // Creates the folder, then looks at every entry before it unpacks any: more than kMaxEntries entries,
    // more than kMaxUnpackedBytes in all or than the folder's disk has free, and an entry that is encrypted
    // or packed with a method other than stored and deflate refuse the archive with a log line naming why.
    // Then unpacks each entry; every file's folders are made first ("/" at the end of a name makes a folder
    // whatever the host). False when the unpack failed; files written before stay.
    bool run();
    // Some file could not be created or written; the other entries were still unpacked.
    bool anyFileNotCreated() const { return m_bWriteFailed; }

    static constexpr unsigned long long kMaxUnpackedBytes = 1ULL << 30;
    static constexpr unsigned long kMaxEntries = 100000;

    // The sizes the entries of the archive at path declare add up to at most limit; false as well when it
    // is no archive or its directory is damaged.
    static bool unpacksWithin(const char* zipPath, unsigned long long limit);

  private:
    enum class FolderState
    {
        kReady,
        kLink,   // a symbolic link on the way
        kBlocked // a file on the way, or a folder that could not be made
    };

    bool survey(unsigned long entryCount);
    bool fitsTheDisk(unsigned long long total) const;
    bool unpackCurrentEntry(const ZipEntry& found);
    // The folders of the name up to its last "/" below the root; each is looked at once per unpack.
    FolderState makeFolders(const std::string& relative);
    bool unpackFile(const std::string& target, const ZipEntry& entry);
    bool copyEntryData(int fd, const ZipEntry& entry, int& writeError);
    // The open entry's packed bytes share no byte with an entry unpacked before.
    bool claimPackedBytes(const ZipEntry& entry);
    void refuseEntry(const std::string& name, const std::string& why) const;
    void refuseArchive(const std::string& why) const;

    unzFile m_zip;
    std::string m_root;
    const UnzipPlan& m_plan;
    bool m_bWriteFailed = false;
    std::map<unsigned long long, unsigned long long> m_packedRanges; // first -> end
    std::unordered_set<std::string> m_readyFolders;                  // relative, without their last "/"
    std::vector<unsigned char> m_extra;
    std::vector<char> m_chunk;
};

// The path with a "/" at its end.
std::string withTrailingSlash(const char* path);

} // namespace RkDataLogic

#endif

// Unpacking zip archives from the update server: entries stay inside the output folder.
#include "ZipUnpacker.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <zlib.h>

#include "FileSystemUtils.h"
#include "ZipArchiveFile.h"

namespace RkDataLogic
{

namespace
{

const unsigned kMaxEntryName = 256;
const unsigned long kMaxExtraField = 0xFFFF;
const unsigned long kSizeInZip64 = 0xFFFFFFFFul;
const unsigned kZip64FieldId = 1;
const unsigned long kWritebackBytes = 1ul << 20;

// Archives come from the update server: an entry may only name a place inside the output folder.
bool isContainedEntryName(const std::string& name)
{
    if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos)
        return false;
    for (const std::string& part : pathComponents(name))
        if (part == "..")
            return false;
    return true;
}

// A name ending in "/" is a folder whatever the host (jar and MS-DOS tools leave the attributes 0); else
// MS-DOS, Macintosh, NTFS and VFAT hosts keep the DOS attribute, the others the Unix mode.
bool isDirectoryEntry(const ZipEntry& entry)
{
    if (!entry.name.empty() && entry.name.back() == '/')
        return true;
    const unsigned long host = (entry.info.version >> 8) & 0xFF;
    if (host == 0 || host == 7 || host == 11 || host == 14)
        return (entry.info.external_fa & 0x10) != 0;
    return (entry.info.external_fa & (1ul << 30)) != 0;
}

unsigned long littleEndian(const unsigned char* bytes, unsigned count)
{
    unsigned long value = 0;
    for (unsigned i = count; i-- > 0;)
        value = (value << 8) | bytes[i];
    return value;
}

// The zip64 field (id 1) holds, in this order, the uncompressed and the compressed size that the header
// marks 0xFFFFFFFF. True when it replaced one.
bool readZip64Sizes(const unsigned char* extra, unsigned long length, unz_file_info& info)
{
    for (unsigned long at = 0; at + 4 <= length;)
    {
        const unsigned long id = littleEndian(extra + at, 2);
        const unsigned long size = littleEndian(extra + at + 2, 2);
        const unsigned char* field = extra + at + 4;
        at += 4 + size;
        if (at > length)
            return false;
        if (id != kZip64FieldId)
            continue;
        bool replaced = false;
        unsigned long used = 0;
        for (uLong* value : {&info.uncompressed_size, &info.compressed_size})
        {
            if (*value != kSizeInZip64 || used + 8 > size)
                continue;
            *value = littleEndian(field + used, 8);
            used += 8;
            replaced = true;
        }
        return replaced;
    }
    return false;
}

bool readEntry(unzFile zip, std::vector<unsigned char>& extra, ZipEntry& entry)
{
    // The last byte stays 0: minizip leaves a name that fills its buffer unterminated.
    char name[kMaxEntryName + 1] = {};
    if (unzGetCurrentFileInfo(zip, &entry.info, name, kMaxEntryName, extra.data(), extra.size(), nullptr,
                              0) != UNZ_OK)
        return false;
    entry.name = name;
    entry.sizesFromZip64 =
        readZip64Sizes(extra.data(), std::min(entry.info.size_file_extra, kMaxExtraField), entry.info);
    return true;
}

// Visits every entry from the first while visit says so; false when it stopped or the directory is damaged.
template <typename Visit> bool eachEntry(unzFile zip, std::vector<unsigned char>& extra, Visit visit)
{
    unz_global_info global;
    if (unzGetGlobalInfo(zip, &global) != UNZ_OK)
        return false;
    if (global.number_entry == 0)
        return true;
    ZipEntry entry;
    int status = unzGoToFirstFile(zip);
    for (; status == UNZ_OK; status = unzGoToNextFile(zip))
        if (!readEntry(zip, extra, entry) || !visit(entry))
            return false;
    return status == UNZ_END_OF_LIST_OF_FILE;
}

struct MethodName
{
    uLong method;
    const char* name;
};

const MethodName kUnreadableMethods[] = {{1, "Shrink"},   {6, "Implode"},    {9, "Deflate64"}, {12, "BZip2"},
                                         {14, "LZMA"},    {93, "Zstandard"}, {95, "XZ"},       {96, "JPEG"},
                                         {97, "WavPack"}, {98, "PPMd"}};

// Why the reader cannot unpack the entry; empty when it can (stored or deflated, not encrypted).
std::string unreadableForm(const unz_file_info& info)
{
    if (info.compression_method == 99)
        return "it is encrypted with AES";
    if ((info.flag & 0x40) != 0)
        return "it is encrypted (strong encryption)";
    if ((info.flag & 1) != 0)
        return "it is encrypted with ZipCrypto";
    if (info.compression_method == 0 || info.compression_method == Z_DEFLATED)
        return std::string();
    std::string method = "method " + std::to_string(info.compression_method);
    for (const MethodName& known : kUnreadableMethods)
        if (known.method == info.compression_method)
            method = std::string(known.name) + " (" + method + ")";
    return "it is packed with " + method + ", which the reader cannot unpack";
}

bool writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0)
    {
        const ssize_t written = write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

ZipUnpacker::ZipUnpacker(unzFile zip, const std::string& root, const UnzipPlan& plan)
    : m_zip(zip), m_root(root), m_plan(plan), m_extra(kMaxExtraField), m_chunk(1 << 16)
{
}

bool ZipUnpacker::run()
{
    unz_global_info global;
    if (unzGetGlobalInfo(m_zip, &global) != UNZ_OK || !createDirectoryChain(m_root.c_str(), 0755) ||
        !survey(global.number_entry))
        return false;
    return eachEntry(m_zip, m_extra, [this](const ZipEntry& entry) { return unpackCurrentEntry(entry); });
}

bool ZipUnpacker::survey(unsigned long entryCount)
{
    if (entryCount > kMaxEntries)
    {
        refuseArchive("it holds " + std::to_string(entryCount) + " entries, more than " +
                      std::to_string(kMaxEntries));
        return false;
    }
    unsigned long long total = 0;
    const bool readable = eachEntry(m_zip, m_extra,
                                    [&](const ZipEntry& entry)
                                    {
                                        const std::string why = unreadableForm(entry.info);
                                        if (!why.empty())
                                        {
                                            refuseEntry(entry.name, why + "; nothing was unpacked");
                                            return false;
                                        }
                                        if (entry.info.uncompressed_size > kMaxUnpackedBytes - total)
                                        {
                                            refuseArchive("it unpacks to more than " +
                                                          std::to_string(kMaxUnpackedBytes) + " bytes");
                                            return false;
                                        }
                                        total += entry.info.uncompressed_size;
                                        return true;
                                    });
    return readable && fitsTheDisk(total);
}

bool ZipUnpacker::fitsTheDisk(unsigned long long total) const
{
    struct statvfs disk;
    if (statvfs(m_root.c_str(), &disk) != 0)
        return true;
    const unsigned long long room = static_cast<unsigned long long>(disk.f_bavail) * disk.f_frsize;
    if (total <= room)
        return true;
    refuseArchive("it unpacks to " + std::to_string(total) + " bytes and the disk has " +
                  std::to_string(room) + " free");
    return false;
}

bool ZipUnpacker::unpackCurrentEntry(const ZipEntry& found)
{
    if (found.info.size_filename > kMaxEntryName)
    {
        printf("CFileHelper::%s entry name longer than %u bytes: %s...\n", m_plan.logName, kMaxEntryName,
               found.name.c_str());
        return false;
    }
    ZipEntry entry = found;
    if (!m_plan.stripPrefix.empty() && entry.name.find(m_plan.stripPrefix) != std::string::npos)
    {
        const std::string::size_type drop = m_plan.stripPrefix.size() + 1;
        entry.name = entry.name.size() > drop ? entry.name.substr(drop) : std::string();
        if (entry.name.empty())
            return true;
    }
    if (!isContainedEntryName(entry.name))
    {
        refuseEntry(found.name, "outside " + m_root);
        return false;
    }
    const std::string target = m_root + entry.name;
    if (!m_plan.folder.empty() && target.find(m_plan.folder) == std::string::npos)
        return true;

    const bool directory = isDirectoryEntry(entry);
    const FolderState folders = makeFolders(directory ? withTrailingSlash(entry.name.c_str()) : entry.name);
    if (folders == FolderState::kLink)
    {
        refuseEntry(found.name, "outside " + m_root);
        return false;
    }
    if (folders == FolderState::kBlocked)
    {
        m_bWriteFailed = true;
        return true;
    }
    return directory || unpackFile(target, entry);
}

ZipUnpacker::FolderState ZipUnpacker::makeFolders(const std::string& relative)
{
    for (std::string::size_type slash = relative.find('/'); slash != std::string::npos;
         slash = relative.find('/', slash + 1))
    {
        const std::string folder = relative.substr(0, slash);
        if (m_readyFolders.count(folder) != 0)
            continue;
        const std::string path = m_root + folder;
        if (mkdir(path.c_str(), 0755) != 0)
        {
            const int cause = errno;
            struct stat info;
            const bool exists = cause == EEXIST && lstat(path.c_str(), &info) == 0;
            if (exists && S_ISLNK(info.st_mode))
                return FolderState::kLink;
            if (!exists || !S_ISDIR(info.st_mode))
            {
                printf("CFileHelper::%s cannot make the folder %s: %s\n", m_plan.logName, path.c_str(),
                       strerror(exists ? ENOTDIR : cause));
                return FolderState::kBlocked;
            }
        }
        m_readyFolders.insert(folder);
    }
    return FolderState::kReady;
}

bool ZipUnpacker::claimPackedBytes(const ZipEntry& entry)
{
    const unsigned long long first = unzGetCurrentFileZStreamPos64(m_zip);
    const unsigned long long end = first + entry.info.compressed_size;
    if (end == first)
        return true;
    // Entries usually come in the order of their bytes: the neighbours of the new range are the only ones
    // it can overlap.
    const auto next = m_packedRanges.lower_bound(first);
    const bool overlapsNext = next != m_packedRanges.end() && next->first < end;
    const bool overlapsPrevious = next != m_packedRanges.begin() && std::prev(next)->second > first;
    if (overlapsNext || overlapsPrevious)
    {
        refuseEntry(entry.name, "it overlaps another entry");
        return false;
    }
    m_packedRanges.emplace_hint(next, first, end);
    return true;
}

// Streams the entry into its file. A damaged entry (read or CRC error, wrong size) fails the unpack and
// leaves no file; a file that cannot be created or written is reported and skipped.
bool ZipUnpacker::unpackFile(const std::string& target, const ZipEntry& entry)
{
    if (unzOpenCurrentFile(m_zip) != UNZ_OK)
    {
        printf("CFileHelper::%s corrupt entry %s\n", m_plan.logName, entry.name.c_str());
        return false;
    }
    if (!claimPackedBytes(entry))
    {
        unzCloseCurrentFile(m_zip);
        return false;
    }
    const int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno == ELOOP)
    {
        unzCloseCurrentFile(m_zip);
        refuseEntry(entry.name, "outside " + m_root);
        return false;
    }
    if (fd < 0)
    {
        printf("%s fopen error name=%s  %d errorMsg=%s\n", m_plan.logName, target.c_str(), __LINE__,
               strerror(errno));
        m_bWriteFailed = true;
        unzCloseCurrentFile(m_zip);
        return true;
    }
    int writeError = 0;
    bool intact = copyEntryData(fd, entry, writeError);
    // A large file starts going to disk now, while the next entries unpack: a flush after the unpack
    // waits the less.
    if (entry.info.uncompressed_size >= kWritebackBytes)
        sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    if (close(fd) != 0 && writeError == 0)
        writeError = errno;
    intact = unzCloseCurrentFile(m_zip) == UNZ_OK && intact;
    if (intact && writeError == 0)
        return true;
    unlink(target.c_str());
    if (writeError == 0)
    {
        printf("CFileHelper::%s corrupt entry %s\n", m_plan.logName, entry.name.c_str());
        return false;
    }
    printf("%s write error name=%s  %d errorMsg=%s\n", m_plan.logName, target.c_str(), __LINE__,
           strerror(writeError));
    m_bWriteFailed = true;
    return true;
}

// Reads the declared size and no more (minizip may count with the header's sizes, see ZipEntry); false for
// damage: a read error, fewer bytes, or a CRC that minizip cannot check and that does not match.
bool ZipUnpacker::copyEntryData(int fd, const ZipEntry& entry, int& writeError)
{
    const unsigned long long expected = entry.info.uncompressed_size;
    unsigned long long total = 0;
    uLong crc = crc32(0, Z_NULL, 0);
    while (total < expected)
    {
        const unsigned want =
            static_cast<unsigned>(std::min<unsigned long long>(m_chunk.size(), expected - total));
        const int got = unzReadCurrentFile(m_zip, m_chunk.data(), want);
        if (got <= 0)
            return false;
        if (entry.sizesFromZip64)
            crc = crc32(crc, reinterpret_cast<const Bytef*>(m_chunk.data()), static_cast<uInt>(got));
        total += static_cast<unsigned long long>(got);
        if (!writeAll(fd, m_chunk.data(), static_cast<std::size_t>(got)))
        {
            writeError = errno;
            return true;
        }
    }
    return !entry.sizesFromZip64 || crc == entry.info.crc;
}

void ZipUnpacker::refuseEntry(const std::string& name, const std::string& why) const
{
    printf("CFileHelper::%s refuses entry %s: %s\n", m_plan.logName, name.c_str(), why.c_str());
}

void ZipUnpacker::refuseArchive(const std::string& why) const
{
    printf("CFileHelper::%s refuses the archive: %s\n", m_plan.logName, why.c_str());
}

bool ZipUnpacker::unpacksWithin(const char* zipPath, unsigned long long limit)
{
    unzFile zip = openZipArchive(zipPath);
    if (zip == nullptr)
        return false;
    std::vector<unsigned char> extra(kMaxExtraField);
    unsigned long long total = 0;
    const bool within = eachEntry(zip, extra,
                                  [&](const ZipEntry& entry)
                                  {
                                      const bool fits = entry.info.uncompressed_size <= limit - total;
                                      total += fits ? entry.info.uncompressed_size : 0;
                                      return fits;
                                  });
    unzClose(zip);
    return within;
}

std::string withTrailingSlash(const char* path)
{
    std::string text = path;
    if (text.empty() || text.back() != '/')
        text += "/";
    return text;
}

} // namespace RkDataLogic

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
const unsigned long kCentralHeaderBytes = 46;
const unsigned long kLocalHeaderOffsetAt = 42; // in the central header
const unsigned long kLocalHeaderBytes = 30;
const unsigned long kLocalNameLengthAt = 26;

// Archives come from the update server: an entry may only name a place inside the output folder. Why the
// name does not; empty when it does.
std::string nameProblem(const std::string& name, const std::string& root)
{
    if (name.find('\\') != std::string::npos)
        return "its name holds a backslash";
    bool outside = name.empty() || name[0] == '/';
    for (const std::string& part : pathComponents(name))
        outside = outside || part == "..";
    return outside ? "outside " + root : std::string();
}

bool diskIsFull(int error)
{
    return error == ENOSPC || error == EDQUOT;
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

// The zip64 field (id 1) holds, in this order, the uncompressed size, the compressed size and the local
// header's offset that the header marks 0xFFFFFFFF.
void readZip64Fields(const unsigned char* extra, unsigned long length, ZipEntry& entry)
{
    for (unsigned long at = 0; at + 4 <= length;)
    {
        const unsigned long id = littleEndian(extra + at, 2);
        const unsigned long size = littleEndian(extra + at + 2, 2);
        const unsigned char* field = extra + at + 4;
        at += 4 + size;
        if (at > length)
            return;
        if (id != kZip64FieldId)
            continue;
        unsigned long used = 0;
        for (uLong* value :
             {&entry.info.uncompressed_size, &entry.info.compressed_size, &entry.localHeaderAt})
        {
            if (*value != kSizeInZip64 || used + 8 > size)
                continue;
            *value = littleEndian(field + used, 8);
            used += 8;
        }
        return;
    }
}

// headerAt: where the entry's central header starts.
bool readEntry(ZipArchive& archive, ZPOS64_T headerAt, std::vector<unsigned char>& extra, ZipEntry& entry)
{
    // The last byte stays 0: minizip leaves a name that fills its buffer unterminated.
    char name[kMaxEntryName + 1] = {};
    unsigned char localHeaderAt[4];
    if (unzGetCurrentFileInfo(archive.handle(), &entry.info, name, kMaxEntryName, extra.data(), extra.size(),
                              nullptr, 0) != UNZ_OK ||
        !archive.readAt(localHeaderAt, sizeof localHeaderAt, headerAt + kLocalHeaderOffsetAt))
        return false;
    entry.name = name;
    entry.localHeaderAt = littleEndian(localHeaderAt, 4);
    readZip64Fields(extra.data(), std::min(entry.info.size_file_extra, kMaxExtraField), entry);
    return true;
}

// The local header's name where it differs from the central header's; empty when they agree, and when the
// local header does not read (opening the entry finds it corrupt then). Readers differ in the name they
// take, so a difference is damage.
std::string otherLocalName(ZipArchive& archive, ZPOS64_T headerAt, const ZipEntry& entry)
{
    unsigned char local[kLocalHeaderBytes];
    if (!archive.readAt(local, sizeof local, entry.localHeaderAt) || memcmp(local, "PK\3\4", 4) != 0)
        return std::string();
    std::string central(entry.info.size_filename, '\0');
    std::string named(littleEndian(local + kLocalNameLengthAt, 2), '\0');
    if (!archive.readAt(&central[0], central.size(), headerAt + kCentralHeaderBytes) ||
        !archive.readAt(&named[0], named.size(), entry.localHeaderAt + kLocalHeaderBytes))
        return std::string();
    return named == central ? std::string() : named;
}

enum class Walk
{
    kWhole,
    kStopped, // visit said so
    kDamaged  // a header that does not read or disagrees, or a directory that holds other than it says
};

// Visits, while visit says so, the entries the central directory holds: from its offset, header after
// header, to its size (minizip would stop at the end record's count). count: the entries visited; why: the
// damage, in the words of a refusal. A count in the end record below the entries is one that wrapped at 16
// bits; above them, entries are missing.
template <typename Visit>
Walk eachEntry(ZipArchive& archive, std::vector<unsigned char>& extra, unsigned long long& count,
               std::string& why, Visit visit)
{
    const ZipDirectoryEnd& directory = archive.directoryEnd();
    const ZPOS64_T end = directory.offset + directory.size;
    unz64_file_pos at = {directory.offset, 0};
    ZipEntry entry;
    for (count = 0; at.pos_in_zip_directory < end && end >= directory.offset; ++count)
    {
        at.num_of_file = count;
        if (unzGoToFilePos64(archive.handle(), &at) != UNZ_OK ||
            !readEntry(archive, at.pos_in_zip_directory, extra, entry))
            break;
        const std::string localName = otherLocalName(archive, at.pos_in_zip_directory, entry);
        if (!localName.empty())
        {
            why = "the local header of entry " + std::to_string(count + 1) + " names " + localName +
                  ", its central header " + entry.name;
            return Walk::kDamaged;
        }
        if (!visit(entry))
            return Walk::kStopped;
        at.pos_in_zip_directory += kCentralHeaderBytes + entry.info.size_filename +
                                   entry.info.size_file_extra + entry.info.size_file_comment;
    }
    if (at.pos_in_zip_directory != end)
    {
        why = "its central directory is damaged at entry " + std::to_string(count + 1);
        return Walk::kDamaged;
    }
    if (count >= directory.entries)
        return Walk::kWhole;
    why = "the end record counts " + std::to_string(directory.entries) +
          " entries, the central directory holds " + std::to_string(count) + ": entries are missing";
    return Walk::kDamaged;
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

// The bytes of an entry, from its packed bytes in the archive: copied when stored, else inflated.
class EntryData
{
  public:
    EntryData(ZipArchive& archive, const ZipEntry& entry, unsigned long long at, std::vector<char>& packed)
        : m_archive(archive), m_packed(packed), m_at(at), m_left(entry.info.compressed_size),
          m_bStored(entry.info.compression_method == 0)
    {
        m_bInflating = !m_bStored && inflateInit2(&m_stream, -MAX_WBITS) == Z_OK;
    }
    ~EntryData()
    {
        if (m_bInflating)
            inflateEnd(&m_stream);
    }
    EntryData(const EntryData&) = delete;
    EntryData& operator=(const EntryData&) = delete;

    // Up to size bytes into out; 0 at the end of the packed bytes or for damage.
    std::size_t read(char* out, std::size_t size);

  private:
    // The next packed bytes, at most size of them, into out; 0 when none are left or they do not read.
    std::size_t readPacked(char* out, std::size_t size);

    ZipArchive& m_archive;
    std::vector<char>& m_packed;
    unsigned long long m_at;
    unsigned long long m_left;
    bool m_bStored;
    bool m_bInflating = false;
    z_stream m_stream = z_stream();
};

std::size_t EntryData::readPacked(char* out, std::size_t size)
{
    const std::size_t take = static_cast<std::size_t>(std::min<unsigned long long>(size, m_left));
    if (take == 0 || !m_archive.readAt(out, take, m_at))
        return 0;
    m_at += take;
    m_left -= take;
    return take;
}

std::size_t EntryData::read(char* out, std::size_t size)
{
    if (m_bStored)
        return readPacked(out, size);
    if (!m_bInflating)
        return 0;
    m_stream.next_out = reinterpret_cast<Bytef*>(out);
    m_stream.avail_out = static_cast<uInt>(size);
    while (m_stream.avail_out == size)
    {
        if (m_stream.avail_in == 0)
        {
            m_stream.avail_in = static_cast<uInt>(readPacked(m_packed.data(), m_packed.size()));
            m_stream.next_in = reinterpret_cast<Bytef*>(m_packed.data());
            if (m_stream.avail_in == 0)
                return 0;
        }
        const int status = inflate(&m_stream, Z_NO_FLUSH);
        if (status == Z_STREAM_END)
            break;
        if (status != Z_OK)
            return 0;
    }
    return size - m_stream.avail_out;
}

} // namespace

ZipUnpacker::ZipUnpacker(ZipArchive& archive, const std::string& root, const UnzipPlan& plan)
    : m_archive(archive), m_zip(archive.handle()), m_root(root), m_plan(plan), m_extra(kMaxExtraField),
      m_chunk(1 << 16), m_packed(1 << 18)
{
}

bool ZipUnpacker::run()
{
    if (m_zip == nullptr || !createDirectoryChain(m_root.c_str(), 0755) || !survey())
        return false;
    unsigned long long count = 0;
    std::string damage; // the survey has read the same directory whole
    return eachEntry(m_archive, m_extra, count, damage,
                     [this](const ZipEntry& entry) { return unpackCurrentEntry(entry); }) == Walk::kWhole;
}

bool ZipUnpacker::survey()
{
    unsigned long long total = 0;
    unsigned long long count = 0;
    std::string damage;
    const Walk walk = eachEntry(m_archive, m_extra, count, damage,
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
    if (walk == Walk::kDamaged)
        refuseArchive(damage);
    if (walk != Walk::kWhole)
        return false;
    if (count > kMaxEntries)
    {
        refuseArchive("it holds " + std::to_string(count) + " entries, more than " +
                      std::to_string(kMaxEntries));
        return false;
    }
    const unsigned long long declared = m_archive.directoryEnd().entries;
    if (count != declared)
        printf(
            "CFileHelper::%s the end record counts %llu entries, the central directory holds %llu: all %llu "
            "are read\n",
            m_plan.logName, declared, count, count);
    return fitsTheDisk(total);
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
    const std::string problem = nameProblem(entry.name, m_root);
    if (!problem.empty())
    {
        refuseEntry(found.name, problem);
        return false;
    }
    const std::string target = m_root + entry.name;
    if (!m_plan.folder.empty() && target.find(m_plan.folder) == std::string::npos)
        return true;

    const bool directory = isDirectoryEntry(entry);
    int error = 0;
    const FolderState folders =
        makeFolders(directory ? withTrailingSlash(entry.name.c_str()) : entry.name, error);
    if (folders == FolderState::kLink)
    {
        refuseEntry(found.name, "outside " + m_root);
        return false;
    }
    if (folders == FolderState::kBlocked)
        return skipUnwritable("fopen", target, __LINE__, error);
    return directory || unpackFile(target, entry);
}

ZipUnpacker::FolderState ZipUnpacker::makeFolders(const std::string& relative, int& error)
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
                error = exists ? ENOTDIR : cause;
                return FolderState::kBlocked;
            }
        }
        m_readyFolders.insert(folder);
    }
    return FolderState::kReady;
}

bool ZipUnpacker::claimPackedBytes(const ZipEntry& entry, unsigned long long first)
{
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
    const unsigned long long packedAt = unzGetCurrentFileZStreamPos64(m_zip);
    if (!claimPackedBytes(entry, packedAt))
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
        const int error = errno;
        unzCloseCurrentFile(m_zip);
        return skipUnwritable("fopen", target, __LINE__, error);
    }
    int writeError = 0;
    bool intact = copyEntryData(fd, entry, packedAt, writeError);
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
    return skipUnwritable("write", target, __LINE__, writeError);
}

bool ZipUnpacker::skipUnwritable(const char* what, const std::string& target, int line, int error)
{
    m_bWriteFailed = true;
    const bool full = diskIsFull(error);
    printf("%s %s error name=%s  %d errorMsg=%s%s\n", m_plan.logName, what, target.c_str(), line,
           strerror(error), full ? "; the unpack stops here, the entries after it are not unpacked" : "");
    return !full;
}

namespace
{

// Reads the entry's declared size and no more, handing each piece to take (false stops the read); false for
// damage: a read or inflate error, fewer bytes, another CRC.
template <typename Take>
bool readDeclaredData(EntryData& data, const ZipEntry& entry, std::vector<char>& chunk, Take take)
{
    const unsigned long long expected = entry.info.uncompressed_size;
    unsigned long long total = 0;
    uLong crc = crc32(0, Z_NULL, 0);
    while (total < expected)
    {
        const std::size_t want =
            static_cast<std::size_t>(std::min<unsigned long long>(chunk.size(), expected - total));
        const std::size_t got = data.read(chunk.data(), want);
        if (got == 0)
            return false;
        crc = crc32(crc, reinterpret_cast<const Bytef*>(chunk.data()), static_cast<uInt>(got));
        total += got;
        if (!take(chunk.data(), got))
            return true;
    }
    return crc == entry.info.crc;
}

} // namespace

// The entry's data is read here, not through minizip, which counts with the header's sizes where the zip64
// field holds them.
bool ZipUnpacker::copyEntryData(int fd, const ZipEntry& entry, unsigned long long packedAt, int& writeError)
{
    EntryData data(m_archive, entry, packedAt, m_packed);
    return readDeclaredData(data, entry, m_chunk,
                            [&](const char* bytes, std::size_t size)
                            {
                                if (writeAll(fd, bytes, size))
                                    return true;
                                writeError = errno;
                                return false;
                            });
}

bool ZipUnpacker::readEveryEntry(const char* zipPath, unsigned long long maxSize, std::string& last)
{
    ZipArchive archive(zipPath);
    if (archive.handle() == nullptr)
        return false;
    std::vector<unsigned char> extra(kMaxExtraField);
    std::vector<char> chunk(1 << 16);
    std::vector<char> packed(1 << 16);
    unsigned long long count = 0;
    std::string damage;
    const Walk walk = eachEntry(
        archive, extra, count, damage,
        [&](const ZipEntry& entry)
        {
            if (entry.info.uncompressed_size > maxSize || unzOpenCurrentFile(archive.handle()) != UNZ_OK)
                return false;
            EntryData data(archive, entry, unzGetCurrentFileZStreamPos64(archive.handle()), packed);
            last.clear();
            const bool intact = readDeclaredData(data, entry, chunk,
                                                 [&](const char* bytes, std::size_t size)
                                                 {
                                                     last.append(bytes, size);
                                                     return true;
                                                 });
            return unzCloseCurrentFile(archive.handle()) == UNZ_OK && intact;
        });
    return walk == Walk::kWhole && count > 0;
}

void ZipUnpacker::refuseEntry(const std::string& name, const std::string& why) const
{
    printf("CFileHelper::%s refuses entry %s: %s\n", m_plan.logName, name.c_str(), why.c_str());
}

void ZipUnpacker::refuseArchive(const std::string& why) const
{
    printf("CFileHelper::%s refuses the archive: %s\n", m_plan.logName, why.c_str());
}

bool ZipUnpacker::unpacksWithin(const char* zipPath, unsigned long long limit, std::string& why)
{
    ZipArchive archive(zipPath);
    why = archive.problem();
    if (archive.handle() == nullptr)
        return false;
    std::vector<unsigned char> extra(kMaxExtraField);
    unsigned long long total = 0;
    unsigned long long count = 0;
    const Walk walk = eachEntry(archive, extra, count, why,
                                [&](const ZipEntry& entry)
                                {
                                    const bool fits = entry.info.uncompressed_size <= limit - total;
                                    total += fits ? entry.info.uncompressed_size : 0;
                                    return fits;
                                });
    if (walk == Walk::kStopped)
        why = "it unpacks to more than " + std::to_string(limit) + " bytes";
    return walk == Walk::kWhole;
}

std::string withTrailingSlash(const char* path)
{
    std::string text = path;
    if (text.empty() || text.back() != '/')
        text += "/";
    return text;
}

} // namespace RkDataLogic

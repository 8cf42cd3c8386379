// Unpacking zip archives from the update server: entries stay inside the output folder.
#include "ZipUnpacker.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

#include "FileSystemUtils.h"

namespace RkDataLogic
{

namespace
{

const unsigned kMaxEntryName = 256;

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

bool isDirectoryEntry(const unz_file_info& info)
{
    // MS-DOS, Macintosh, NTFS and VFAT hosts keep the DOS attribute; the others the Unix mode.
    const unsigned long host = (info.version >> 8) & 0xFF;
    if (host == 0 || host == 7 || host == 11 || host == 14)
        return (info.external_fa & 0x10) != 0;
    return (info.external_fa & (1ul << 30)) != 0;
}

std::string parentOf(const std::string& path)
{
    const std::string::size_type slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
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
    : m_zip(zip), m_root(root), m_plan(plan)
{
}

bool ZipUnpacker::run()
{
    unz_global_info global;
    if (unzGetGlobalInfo(m_zip, &global) != UNZ_OK)
        return false;
    if (global.number_entry == 0)
        return true;
    int status = unzGoToFirstFile(m_zip);
    while (status == UNZ_OK)
    {
        if (!unpackCurrentEntry())
            return false;
        status = unzGoToNextFile(m_zip);
    }
    return status == UNZ_END_OF_LIST_OF_FILE;
}

bool ZipUnpacker::unpackCurrentEntry()
{
    unz_file_info info;
    // The last byte stays 0: minizip leaves a name that fills its buffer unterminated.
    char name[kMaxEntryName + 1] = {};
    if (unzGetCurrentFileInfo(m_zip, &info, name, kMaxEntryName, nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    if (info.size_filename > kMaxEntryName)
    {
        printf("CFileHelper::%s entry name longer than %u bytes: %s...\n", m_plan.logName, kMaxEntryName,
               name);
        return false;
    }
    std::string entry = name;
    if (!m_plan.stripPrefix.empty() && entry.find(m_plan.stripPrefix) != std::string::npos)
    {
        const std::string::size_type drop = m_plan.stripPrefix.size() + 1;
        entry = entry.size() > drop ? entry.substr(drop) : std::string();
        if (entry.empty())
            return true;
    }
    if (!isContainedEntryName(entry) || !hasNoLinkBelow(m_root, entry))
    {
        printf("CFileHelper::%s refuses entry %s: outside %s\n", m_plan.logName, name, m_root.c_str());
        return false;
    }
    const std::string target = m_root + entry;
    if (!m_plan.folder.empty() && target.find(m_plan.folder) == std::string::npos)
        return true;

    if (isDirectoryEntry(info))
    {
        m_bSawDirectoryEntry = true;
        createDirectoryChain((target.back() == '/' ? target : target + "/").c_str(), 0755);
        return true;
    }
    if (m_plan.parentForEveryFile || !m_bSawDirectoryEntry)
        makeDirs(nullptr, parentOf(target).c_str());
    return unpackFile(target, entry, info);
}

bool ZipUnpacker::withinLimits(const std::string& entry, const unz_file_info& info) const
{
    const unsigned long long size = info.uncompressed_size;
    const char* refusal = nullptr;
    struct statvfs disk;
    if (size > kMaxUnpackedBytes - m_nUnpacked)
        refusal = "the archive unpacks to more than its cap";
    else if (size > kRatioFreeBytes &&
             size / (info.compressed_size ? info.compressed_size : 1) >= kMaxEntryRatio)
        refusal = "it unpacks to too many times its packed size";
    else if (statvfs(m_root.c_str(), &disk) == 0 &&
             size > static_cast<unsigned long long>(disk.f_bavail) * disk.f_frsize)
        refusal = "the disk has no room for it";
    if (refusal == nullptr)
        return true;
    printf("CFileHelper::%s refuses entry %s: %s\n", m_plan.logName, entry.c_str(), refusal);
    return false;
}

bool ZipUnpacker::claimPackedBytes(const std::string& entry, const unz_file_info& info)
{
    const unsigned long long first = unzGetCurrentFileZStreamPos64(m_zip);
    const unsigned long long end = first + info.compressed_size;
    if (end == first)
        return true;
    for (const auto& range : m_packedRanges)
    {
        if (first < range.second && range.first < end)
        {
            printf("CFileHelper::%s refuses entry %s: it overlaps another entry\n", m_plan.logName,
                   entry.c_str());
            return false;
        }
    }
    m_packedRanges.emplace_back(first, end);
    return true;
}

// Streams the entry into its file. A damaged entry (read or CRC error, wrong size) fails the unpack and
// leaves no file; a file that cannot be created or written is reported and skipped.
bool ZipUnpacker::unpackFile(const std::string& target, const std::string& entry, const unz_file_info& info)
{
    if (!withinLimits(entry, info) || unzOpenCurrentFile(m_zip) != UNZ_OK)
        return false;
    if (!claimPackedBytes(entry, info))
    {
        unzCloseCurrentFile(m_zip);
        return false;
    }
    const unsigned long expectedSize = info.uncompressed_size;
    const int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
    {
        printf("%s fopen error name=%s  %d errorMsg=%s\n", m_plan.logName, target.c_str(), __LINE__,
               strerror(errno));
        m_bWriteFailed = true;
        unzCloseCurrentFile(m_zip);
        return true;
    }
    bool readFailed = false;
    int writeError = 0;
    unsigned long total = 0;
    std::vector<char> chunk(1 << 16);
    for (;;)
    {
        const int got = unzReadCurrentFile(m_zip, chunk.data(), static_cast<unsigned>(chunk.size()));
        if (got < 0)
            readFailed = true;
        if (got <= 0)
            break;
        total += static_cast<unsigned long>(got);
        // More than the entry declares is damage, and would pass the caps unchecked.
        if (total > expectedSize)
        {
            readFailed = true;
            break;
        }
        if (!writeAll(fd, chunk.data(), static_cast<std::size_t>(got)))
        {
            writeError = errno;
            break;
        }
    }
    if (close(fd) != 0 && writeError == 0)
        writeError = errno;
    // Only an entry read to its end has its CRC checked.
    const bool intact = unzCloseCurrentFile(m_zip) == UNZ_OK && !readFailed && total == expectedSize;
    if (intact && writeError == 0)
    {
        m_nUnpacked += total;
        return true;
    }
    unlink(target.c_str());
    if (writeError == 0)
    {
        printf("CFileHelper::%s corrupt entry %s\n", m_plan.logName, entry.c_str());
        return false;
    }
    printf("%s write error name=%s  %d errorMsg=%s\n", m_plan.logName, target.c_str(), __LINE__,
           strerror(writeError));
    m_bWriteFailed = true;
    return true;
}

std::string withTrailingSlash(const char* path)
{
    std::string text = path;
    if (text.empty() || text.back() != '/')
        text += "/";
    return text;
}

} // namespace RkDataLogic

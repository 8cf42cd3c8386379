// Zip archives read through two buffered windows of their file (pread): minizip's file functions, and the
// end record.
#include "ZipArchiveFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace RkDataLogic
{

// Serves reads of one open file from two memory windows and presents them to minizip as its
// stream. ZipArchive's constructor opens the path, gives the descriptor to a ZipArchiveFile, takes
// the central directory's place from the end record and then lets minizip open the same object
// through the callback table. Minizip's reads and ZipArchive::readAt both go through read(), which
// copies from a window or falls back on pread. They share one position, so a readAt moves the
// place minizip would continue from, and a seek has to come before a read that depends on it.
class ZipArchiveFile
{
  public:
    ZipArchiveFile(int fd, ZPOS64_T size) : m_fd(fd), m_size(size)
    {
        for (Window& window : m_windows)
            window.bytes.resize(kWindowBytes);
    }
    ~ZipArchiveFile() { close(m_fd); }
    // A copy would close the same descriptor a second time.
    ZipArchiveFile(const ZipArchiveFile&) = delete;
    ZipArchiveFile& operator=(const ZipArchiveFile&) = delete;

    unsigned long read(void* buffer, unsigned long size);
    bool seek(ZPOS64_T offset, int origin);
    ZPOS64_T tell() const { return m_position; }
    bool failed() const { return m_bFailed; }
    ZPOS64_T size() const { return m_size; }
    // size bytes at the offset, through the windows; false when fewer could be read.
    bool readExactly(void* buffer, std::size_t size, ZPOS64_T at);

  private:
    // Reads of at least this size bypass the windows: the entries' data, read once.
    static const std::size_t kWindowBytes = 128 * 1024;

    // Two windows: minizip goes back and forth between the central directory at the end and the local
    // headers and data in front, and each keeps its own.
    struct Window
    {
        std::vector<char> bytes;
        ZPOS64_T start = 0;
        std::size_t filled = 0;
        // A window with filled 0 holds no offset, so new windows and ones whose refill failed
        // count as misses.
        bool holds(ZPOS64_T at) const { return at >= start && at < start + filled; }
    };

    Window* windowAt(ZPOS64_T at);
    bool readAt(char* buffer, std::size_t size, ZPOS64_T at, std::size_t& got);

    int m_fd;
    ZPOS64_T m_size;
    ZPOS64_T m_position = 0;
    Window m_windows[2];
    // The window used last; a miss refills the other.
    unsigned m_nRecent = 0;
    // Nothing resets this: after one failed pread, failed() stays true for the life of the object.
    bool m_bFailed = false;
};

// Loops because a request may cross a window's edge: with 10 bytes left in the window, a read of
// 30 copies 10, refills and copies 20. Gives fewer than size bytes at the end of the file or on an
// error.
unsigned long ZipArchiveFile::read(void* buffer, unsigned long size)
{
    char* out = static_cast<char*>(buffer);
    unsigned long done = 0;
    while (done < size)
    {
        Window* window = windowAt(m_position);
        // Bytes that a window already holds are copied first; the bypass is tested again for what
        // remains after them.
        if (window == nullptr && size - done >= kWindowBytes)
        {
            std::size_t got = 0;
            if (!readAt(out + done, size - done, m_position, got))
                break;
            done += got;
            m_position += got;
            continue;
        }
        if (window == nullptr)
        {
            // Flipping the index spares the window used last, so a jump to a distant offset does
            // not throw away the place it came from.
            m_nRecent = 1 - m_nRecent;
            window = &m_windows[m_nRecent];
            window->start = m_position;
            // On failure readAt has set filled to 0, so the window with its new start claims no
            // stale bytes.
            if (!readAt(window->bytes.data(), window->bytes.size(), m_position, window->filled))
                break;
        }
        const std::size_t offset = static_cast<std::size_t>(m_position - window->start);
        const std::size_t take = std::min<std::size_t>(window->filled - offset, size - done);
        memcpy(out + done, window->bytes.data() + offset, take);
        done += take;
        m_position += take;
    }
    return done;
}

ZipArchiveFile::Window* ZipArchiveFile::windowAt(ZPOS64_T at)
{
    for (unsigned i = 0; i < 2; ++i)
        if (m_windows[i].holds(at))
        {
            // A hit counts as use too, which makes the other window the one to be refilled next.
            m_nRecent = i;
            return &m_windows[i];
        }
    return nullptr;
}

bool ZipArchiveFile::seek(ZPOS64_T offset, int origin)
{
    ZPOS64_T base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        base = m_position;
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        base = m_size;
    else if (origin != ZLIB_FILEFUNC_SEEK_SET)
        return false;
    // The sum is unsigned and wraps, so a negative distance passed as a large offset still steps
    // backwards. A position past the end is accepted here; a read there gives 0 bytes.
    m_position = base + offset;
    return true;
}

// False at the end of the file or on an error (which failed() then reports).
bool ZipArchiveFile::readAt(char* buffer, std::size_t size, ZPOS64_T at, std::size_t& got)
{
    got = 0;
    while (got < size)
    {
        // pread may return less than asked, hence the loop, and it leaves the descriptor's own
        // offset alone.
        const ssize_t read = pread(m_fd, buffer + got, size - got, static_cast<off_t>(at + got));
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            m_bFailed = true;
        if (read <= 0)
            break;
        got += static_cast<std::size_t>(read);
    }
    // Bytes read before an error still count as success; the error itself shows in failed().
    return got > 0;
}

// The position moves to the offset even when the read then falls short.
bool ZipArchiveFile::readExactly(void* buffer, std::size_t size, ZPOS64_T at)
{
    m_position = at;
    return read(buffer, size) == size;
}

namespace
{

ZipArchiveFile* archiveOf(voidpf stream)
{
    return static_cast<ZipArchiveFile*>(stream);
}

// The stream is the archive's file, opened before (the opaque pointer).
voidpf ZCALLBACK openArchive(voidpf file, const void*, int mode)
{
    // Null for a mode other than plain reading makes minizip's open fail.
    return (mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) == ZLIB_FILEFUNC_MODE_READ ? file : nullptr;
}

uLong ZCALLBACK readArchive(voidpf, voidpf stream, void* buffer, uLong size)
{
    return archiveOf(stream)->read(buffer, size);
}

uLong ZCALLBACK writeArchive(voidpf, voidpf, const void*, uLong)
{
    return 0;
}

ZPOS64_T ZCALLBACK tellArchive(voidpf, voidpf stream)
{
    return archiveOf(stream)->tell();
}

long ZCALLBACK seekArchive(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    return archiveOf(stream)->seek(offset, origin) ? 0 : -1;
}

// ZipArchive closes the file.
int ZCALLBACK closeArchive(voidpf, voidpf)
{
    return 0;
}

int ZCALLBACK archiveError(voidpf, voidpf stream)
{
    return archiveOf(stream)->failed() ? 1 : 0;
}

const unsigned long kEndRecordBytes = 22;
const unsigned long kMaxEndComment = 0xFFFF;
const unsigned long kZip64LocatorBytes = 20;
const unsigned long kZip64EndBytes = 56;

// The highest byte goes in first: 34 12 (hex) becomes 0x12, then 0x1234. Up to 8 bytes fit.
ZPOS64_T littleEndian(const unsigned char* bytes, unsigned count)
{
    ZPOS64_T value = 0;
    for (unsigned i = count; i-- > 0;)
        value = (value << 8) | bytes[i];
    return value;
}

bool hasSignature(const unsigned char* bytes, const char* signature)
{
    return memcmp(bytes, signature, 4) == 0;
}

} // namespace

ZipArchive::ZipArchive(const char* path)
{
    const int fd = path == nullptr ? -1 : open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        m_strProblem =
            std::string("it cannot be opened (") + strerror(path == nullptr ? EINVAL : errno) + ")";
        return;
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        // No ZipArchiveFile owns the descriptor yet, so it is closed by hand; after the reset
        // below, m_file closes it.
        close(fd);
        m_strProblem = "it is not a regular file";
        return;
    }
    m_file.reset(new ZipArchiveFile(fd, static_cast<ZPOS64_T>(info.st_size)));
    if (!readDirectoryEnd())
        return;
    zlib_filefunc64_def functions = {openArchive, readArchive,  writeArchive, tellArchive,
                                     seekArchive, closeArchive, archiveError, m_file.get()};
    m_zip = unzOpen2_64(path, &functions);
    if (m_zip == nullptr)
        m_strProblem = "its end record or central directory is damaged";
}

ZipArchive::~ZipArchive()
{
    // Runs before the members are destroyed, so m_file is still there when minizip calls its
    // callbacks.
    if (m_zip != nullptr)
        unzClose(m_zip);
}

// Needs m_file, which is set once the constructor has found a regular file.
bool ZipArchive::readAt(void* buffer, std::size_t size, ZPOS64_T offset)
{
    return m_file->readExactly(buffer, size, offset);
}

// The last end record of the file (its comment may hold the signature too), then the zip64 end record
// that a locator just before it points at, as minizip finds them.
bool ZipArchive::readDirectoryEnd()
{
    const ZPOS64_T fileSize = m_file->size();
    const std::size_t tail =
        static_cast<std::size_t>(std::min<ZPOS64_T>(fileSize, kEndRecordBytes + kMaxEndComment));
    std::vector<unsigned char> bytes(tail);
    if (!readAt(bytes.data(), tail, fileSize - tail))
    {
        m_strProblem = "its end cannot be read";
        return false;
    }
    // One past the last offset where a whole record fits: a tail of 100 gives 79, and the loop
    // tests 78 first, whose 22 bytes end at 99.
    std::size_t at = tail < kEndRecordBytes ? 0 : tail - kEndRecordBytes + 1;
    while (at-- > 0 && !hasSignature(&bytes[at], "PK\5\6"))
        ;
    // The loop's final decrement takes 0 to the largest value when nothing matched; a match at
    // offset 0 leaves 0.
    if (at == static_cast<std::size_t>(-1))
    {
        m_strProblem = "it is no zip archive (it holds no end record)";
        return false;
    }
    const unsigned char* end = &bytes[at];
    ZPOS64_T disk = littleEndian(end + 4, 2);
    ZPOS64_T directoryDisk = littleEndian(end + 6, 2);
    m_end.entries = littleEndian(end + 10, 2);
    m_end.size = littleEndian(end + 12, 4);
    m_end.offset = littleEndian(end + 16, 4);
    // From tail offset to file offset: size 100000, tail 65557 and at 65535 give 99978.
    const ZPOS64_T endAt = fileSize - tail + at;
    unsigned char locator[kZip64LocatorBytes];
    unsigned char end64[kZip64EndBytes];
    // The order matters: the first test keeps the subtraction from going below 0, and the
    // locator's signature is checked before its offset is followed. If one step fails, the values
    // of the plain end record stand.
    if (endAt >= kZip64LocatorBytes && readAt(locator, sizeof locator, endAt - kZip64LocatorBytes) &&
        hasSignature(locator, "PK\6\7") && readAt(end64, sizeof end64, littleEndian(locator + 8, 8)) &&
        hasSignature(end64, "PK\6\6"))
    {
        disk = littleEndian(end64 + 16, 4);
        directoryDisk = littleEndian(end64 + 20, 4);
        m_end.entries = littleEndian(end64 + 32, 8);
        m_end.size = littleEndian(end64 + 40, 8);
        m_end.offset = littleEndian(end64 + 48, 8);
    }
    // Disk numbers start at 0, so a one-part archive has 0 in both; the message adds 1 for the
    // reader.
    if (disk == 0 && directoryDisk == 0)
        return true;
    m_strProblem = "it is a split archive (its end record is on disk " + std::to_string(disk + 1) +
                   ", its directory starts on disk " + std::to_string(directoryDisk + 1) +
                   "): only one-part archives are read";
    return false;
}

} // namespace RkDataLogic

// minizip's file functions over two buffered windows of the archive, read with pread.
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

namespace
{

class ZipArchiveFile
{
  public:
    ZipArchiveFile(int fd, ZPOS64_T size) : m_fd(fd), m_size(size)
    {
        for (Window& window : m_windows)
            window.bytes.resize(kWindowBytes);
    }
    ~ZipArchiveFile() { close(m_fd); }
    ZipArchiveFile(const ZipArchiveFile&) = delete;
    ZipArchiveFile& operator=(const ZipArchiveFile&) = delete;

    unsigned long read(void* buffer, unsigned long size);
    bool seek(ZPOS64_T offset, int origin);
    ZPOS64_T tell() const { return m_position; }
    bool failed() const { return m_bFailed; }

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
    bool m_bFailed = false;
};

unsigned long ZipArchiveFile::read(void* buffer, unsigned long size)
{
    char* out = static_cast<char*>(buffer);
    unsigned long done = 0;
    while (done < size)
    {
        Window* window = windowAt(m_position);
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
            m_nRecent = 1 - m_nRecent;
            window = &m_windows[m_nRecent];
            window->start = m_position;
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
    m_position = base + offset;
    return true;
}

// False at the end of the file or on an error (which failed() then reports).
bool ZipArchiveFile::readAt(char* buffer, std::size_t size, ZPOS64_T at, std::size_t& got)
{
    got = 0;
    while (got < size)
    {
        const ssize_t read = pread(m_fd, buffer + got, size - got, static_cast<off_t>(at + got));
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            m_bFailed = true;
        if (read <= 0)
            break;
        got += static_cast<std::size_t>(read);
    }
    return got > 0;
}

ZipArchiveFile* archiveOf(voidpf stream)
{
    return static_cast<ZipArchiveFile*>(stream);
}

voidpf ZCALLBACK openArchive(voidpf, const void* path, int mode)
{
    if (path == nullptr || (mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ)
        return nullptr;
    const int fd = open(static_cast<const char*>(path), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        close(fd);
        return nullptr;
    }
    return new ZipArchiveFile(fd, static_cast<ZPOS64_T>(info.st_size));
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

int ZCALLBACK closeArchive(voidpf, voidpf stream)
{
    delete archiveOf(stream);
    return 0;
}

int ZCALLBACK archiveError(voidpf, voidpf stream)
{
    return archiveOf(stream)->failed() ? 1 : 0;
}

} // namespace

unzFile openZipArchive(const char* path)
{
    zlib_filefunc64_def functions = {openArchive, readArchive,  writeArchive, tellArchive,
                                     seekArchive, closeArchive, archiveError, nullptr};
    return path == nullptr ? nullptr : unzOpen2_64(path, &functions);
}

} // namespace RkDataLogic

// The small file system helper.
#include "SmallFileSystem.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace engine2d
{
namespace testing
{

namespace
{

// Writes up to limit bytes, fewer when the file system is full first.
void writeUpTo(const std::string& path, size_t limit)
{
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (file < 0)
        return;
    const std::string chunk(4096, 'f');
    for (size_t written = 0; written < limit;)
    {
        // The last chunk is trimmed to the limit: 5000 bytes go out as 4096 and 904.
        const ssize_t got = write(file, chunk.data(), std::min(chunk.size(), limit - written));
        if (got <= 0)
            break;
        written += static_cast<size_t>(got);
    }
    close(file);
}

} // namespace

bool privateMountNamespace()
{
    // The static keeps the first result, a failure included. A new namespace inherits mount
    // propagation, so the tree must turn private before anything is mounted, or mounts under a
    // shared root would still reach other processes.
    static const bool made =
        unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return made;
}

SmallFileSystem::SmallFileSystem(const std::string& folder, size_t bytes) : m_folder(folder)
{
    std::error_code ignored;
    // An error here is not reported by itself; without the folder the mount below fails.
    std::filesystem::create_directories(folder, ignored);
    const std::string options = "size=" + std::to_string(bytes);
    m_bMounted = privateMountNamespace() && mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
    if (!m_bMounted)
        std::perror(("SmallFileSystem: cannot mount a tmpfs on " + folder).c_str());
}

SmallFileSystem::~SmallFileSystem()
{
    // MNT_DETACH lets the unmount succeed while files in it are still open.
    if (m_bMounted)
        umount2(m_folder.c_str(), MNT_DETACH);
}

void SmallFileSystem::fill(size_t roomBytes)
{
    const std::string room = m_folder + "/.room";
    // The room is occupied first, so that the filler, which writes until the file system refuses
    // more, cannot take it; removing the placeholder then frees just that part.
    writeUpTo(room, roomBytes);
    writeUpTo(m_folder + "/.filler", SIZE_MAX);
    unlink(room.c_str());
}

void SmallFileSystem::makeRoom()
{
    unlink((m_folder + "/.filler").c_str());
}

} // namespace testing
} // namespace engine2d

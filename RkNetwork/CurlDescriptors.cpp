// The descriptors libcurl opens for a client's transfers, made close-on-exec.
#include "CurlDescriptors.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <map>

namespace RkNetwork
{

namespace
{

// The unix sockets open in this process: descriptor and inode.
std::map<int, ino_t> unixSockets()
{
    std::map<int, ino_t> sockets;
    DIR* folder = opendir("/proc/self/fd");
    if (!folder)
        return sockets;
    const int own = dirfd(folder);
    while (const dirent* entry = readdir(folder))
    {
        char* end = nullptr;
        const long fd = strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || fd == own)
            continue;
        struct stat status;
        int domain = 0;
        socklen_t size = sizeof(domain);
        if (fstat(static_cast<int>(fd), &status) == 0 && S_ISSOCK(status.st_mode) &&
            getsockopt(static_cast<int>(fd), SOL_SOCKET, SO_DOMAIN, &domain, &size) == 0 && domain == AF_UNIX)
            sockets[static_cast<int>(fd)] = status.st_ino;
    }
    closedir(folder);
    return sockets;
}

// The peer of a socket pair's end is the process that made the pair.
bool peerIsThisProcess(int fd)
{
    ucred peer = {};
    socklen_t size = sizeof(peer);
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.pid == getpid();
}

curl_socket_t openSocket(void*, curlsocktype, curl_sockaddr* address)
{
    return socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

} // namespace

// libcurl makes the pair without close-on-exec and offers no way to reach it, so the socket pairs that
// appear while the handle is made are marked. A pair another thread makes in that moment is marked as well,
// which only keeps it from a child too.
CURLM* makeMultiHandle()
{
    const std::map<int, ino_t> before = unixSockets();
    CURLM* multi = curl_multi_init();
    for (const auto& socket : unixSockets())
    {
        const auto old = before.find(socket.first);
        if ((old == before.end() || old->second != socket.second) && peerIsThisProcess(socket.first))
            fcntl(socket.first, F_SETFD, fcntl(socket.first, F_GETFD) | FD_CLOEXEC);
    }
    return multi;
}

void openSocketsCloseOnExec(CURL* handle)
{
    curl_easy_setopt(handle, CURLOPT_OPENSOCKETFUNCTION, &openSocket);
}

} // namespace RkNetwork

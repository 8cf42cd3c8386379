// The descriptors libcurl opens for a client's transfers, made close-on-exec.
#include "CurlDescriptors.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace RkNetwork
{

namespace
{

// The sockets open in this process, as /proc names them ("socket:[inode]"), by descriptor. The descriptors
// themselves are not touched: other threads may be using them.
std::map<int, std::string> openSockets()
{
    std::map<int, std::string> sockets;
    DIR* folder = opendir("/proc/self/fd");
    if (!folder)
        return sockets;
    while (const dirent* entry = readdir(folder))
    {
        char* end = nullptr;
        const long fd = strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0')
            continue;
        char target[64];
        const std::string path = std::string("/proc/self/fd/") + entry->d_name;
        const ssize_t length = readlink(path.c_str(), target, sizeof(target) - 1);
        if (length > 7 && strncmp(target, "socket:", 7) == 0)
            sockets[static_cast<int>(fd)] = std::string(target, static_cast<size_t>(length));
    }
    closedir(folder);
    return sockets;
}

// An end of a socket pair: a unix socket whose peer is this process, which made the pair.
bool isSocketPairEnd(int fd)
{
    int domain = 0;
    socklen_t size = sizeof(domain);
    ucred peer = {};
    socklen_t peerSize = sizeof(peer);
    return getsockopt(fd, SOL_SOCKET, SO_DOMAIN, &domain, &size) == 0 && domain == AF_UNIX &&
           getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &peerSize) == 0 && peer.pid == getpid();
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
    const std::map<int, std::string> before = openSockets();
    CURLM* multi = curl_multi_init();
    for (const auto& socket : openSockets())
    {
        const auto old = before.find(socket.first);
        if ((old == before.end() || old->second != socket.second) && isSocketPairEnd(socket.first))
            fcntl(socket.first, F_SETFD, fcntl(socket.first, F_GETFD) | FD_CLOEXEC);
    }
    return multi;
}

void openSocketsCloseOnExec(CURL* handle)
{
    curl_easy_setopt(handle, CURLOPT_OPENSOCKETFUNCTION, &openSocket);
}

} // namespace RkNetwork

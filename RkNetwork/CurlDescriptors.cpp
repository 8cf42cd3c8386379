// The descriptors libcurl opens for a client's transfers, made close-on-exec.
#include "CurlDescriptors.h"

#include "CCFolderListing.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace RkNetwork
{

namespace
{

// The sockets open in this process, as /proc names them ("socket:[inode]"), by descriptor; false when the
// descriptors cannot be listed. The descriptors themselves are not touched: other threads may be using them.
bool openSockets(std::map<int, std::string>& sockets)
{
    sockets.clear();
    std::vector<engine2d::platform::FolderEntry> entries;
    if (!engine2d::platform::listFolder("/proc/self/fd", entries))
        return false;
    for (const engine2d::platform::FolderEntry& entry : entries)
    {
        char* end = nullptr;
        const long fd = strtol(entry.name.c_str(), &end, 10);
        if (end == entry.name.c_str() || *end != '\0')
            continue;
        char target[64];
        const std::string path = "/proc/self/fd/" + entry.name;
        const ssize_t length = readlink(path.c_str(), target, sizeof(target) - 1);
        if (length > 7 && strncmp(target, "socket:", 7) == 0)
            sockets[static_cast<int>(fd)] = std::string(target, static_cast<size_t>(length));
    }
    return true;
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
    std::map<int, std::string> before, after;
    int error = openSockets(before) ? 0 : errno;
    CURLM* multi = curl_multi_init();
    if (error == 0 && !openSockets(after))
        error = errno;
    if (error != 0)
    {
        printf("CHttpClient: the open descriptors cannot be listed (%s): the transfers' wake-up sockets stay "
               "open in programs the client starts\n",
               strerror(error));
        return multi;
    }
    for (const auto& socket : after)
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

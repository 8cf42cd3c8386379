// Test helper: a 127.0.0.1 port that nothing answers on, held for the holder's life.
#include "UnusedPort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace nettest
{

// Binds a TCP socket to loopback port 0, so the kernel picks a free port, and keeps the descriptor
// open until the destructor releases it.
UnusedPort::UnusedPort(Mode mode) : m_Socket(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)), m_nPort(-1)
{
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    // The first step to fail ends the chain and leaves the port at -1; getsockname comes last,
    // replacing the zero port with the chosen one.
    if (m_Socket >= 0 && bind(m_Socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        (mode != kListening || listen(m_Socket, 64) == 0) &&
        getsockname(m_Socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        m_nPort = ntohs(address.sin_port);
}

UnusedPort::~UnusedPort()
{
    if (m_Socket >= 0)
        close(m_Socket);
}

} // namespace nettest

// Test helper: a 127.0.0.1 port that nothing listens on, held for the holder's life.
#ifndef TESTS_SUPPORT_UNUSEDPORT_H
#define TESTS_SUPPORT_UNUSEDPORT_H

namespace nettest
{

// Binds a socket to a free 127.0.0.1 port and keeps it bound, never listening, until destruction: a
// connection to the port is refused, and no other process can take the port meanwhile. Hold it for as long as
// a case connects there.
class UnusedPort
{
  public:
    UnusedPort();
    ~UnusedPort();
    UnusedPort(const UnusedPort&) = delete;
    UnusedPort& operator=(const UnusedPort&) = delete;

    // The port, -1 when no socket could be bound.
    int port() const { return m_nPort; }

  private:
    int m_Socket;
    int m_nPort;
};

} // namespace nettest

#endif

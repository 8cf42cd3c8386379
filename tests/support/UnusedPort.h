// Test helper: a 127.0.0.1 port that nothing answers on, held for the holder's life.
#ifndef TESTS_SUPPORT_UNUSEDPORT_H
#define TESTS_SUPPORT_UNUSEDPORT_H

namespace nettest
{

// Binds a socket to a free 127.0.0.1 port and keeps it bound until destruction: by default it never listens,
// so a connection to the port is refused, and no other process can take the port meanwhile. Hold it for as
// long as a case connects there.
class UnusedPort
{
  public:
    enum Mode
    {
        kRefusing,  // bound only: connections are refused
        kListening, // listens and never accepts: the kernel completes connections into the backlog
    };
    explicit UnusedPort(Mode mode = kRefusing);
    ~UnusedPort();
    UnusedPort(const UnusedPort&) = delete;
    UnusedPort& operator=(const UnusedPort&) = delete;

    // The port, -1 when no socket could be bound (or made to listen).
    int port() const { return m_nPort; }

  private:
    int m_Socket;
    int m_nPort;
};

} // namespace nettest

#endif

// Test helpers: a real tinyproxy run with a configuration of the test's own, and a proxy that never answers.
#ifndef TESTS_SUPPORT_TESTPROXIES_H
#define TESTS_SUPPORT_TESTPROXIES_H

#include <string>
#include <sys/types.h>
#include <vector>

#include "TempDir.h"
#include "UnusedPort.h"

namespace nettest
{

// tinyproxy on 127.0.0.1 from construction to destruction, run as the test's own process (not a service).
class TinyProxy
{
  public:
    struct Settings
    {
        // The one port a tunnel (CONNECT) may go to; 0: any. Others get 403.
        int connectPort = 0;
        // Basic credentials every request must bring ("user password"); empty: none. Without them: 407.
        std::string basicAuth;
    };
    explicit TinyProxy(const Settings& settings);
    ~TinyProxy();
    TinyProxy(const TinyProxy&) = delete;
    TinyProxy& operator=(const TinyProxy&) = delete;

    // False when tinyproxy did not start listening within 30 s.
    bool running() const { return m_nPort > 0; }
    int port() const { return m_nPort; }
    // "http://127.0.0.1:<port>", with "credentials@" after the scheme when given.
    std::string url(const std::string& credentials = "") const;

  private:
    engine2d::testing::TempDir m_folder;
    pid_t m_Pid;
    int m_nPort;
};

// A proxy (or server) that takes connections and never says a word: a socket that listens and never
// accepts, whose backlog the kernel still completes connections into.
class SilentListener
{
  public:
    int port() const { return m_port.port(); }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port()); }

  private:
    UnusedPort m_port{UnusedPort::kListening};
};

// The four ways a proxy fails a tunnel, for tests of the lines that say why: it refuses the port (403),
// wants credentials (407), is down, or takes the connection and never answers.
struct FailingProxies
{
    struct Case
    {
        std::string proxy;
        std::string cause; // how the log line's cause starts
        bool bSilent;      // the proxy that never answers: the first bound to pass ends it, and names itself
    };

    // False when a proxy did not start.
    bool running() const
    {
        return refusesThePort.running() && wantsCredentials.running() && silent.port() > 0;
    }
    std::vector<Case> cases() const;

    TinyProxy refusesThePort{{443, ""}};
    TinyProxy wantsCredentials{{0, "player secret"}};
    SilentListener silent;
    UnusedPort down;
};

} // namespace nettest

#endif

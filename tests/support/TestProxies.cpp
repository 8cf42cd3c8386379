// Test helpers: a real tinyproxy run with a configuration of the test's own, and a proxy that never answers.
#include "TestProxies.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "LocalHttpServer.h"

extern char** environ;

namespace nettest
{

namespace
{

bool accepts(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    close(fd);
    return connected;
}

std::string configuration(const TinyProxy::Settings& settings, int port, const std::string& pidFile)
{
    std::string text = "Port " + std::to_string(port) +
                       "\nListen 127.0.0.1\nTimeout 60\nMaxClients 50\nLogLevel Warning\nPidFile \"" +
                       pidFile + "\"\n";
    if (settings.connectPort > 0)
        text += "ConnectPort " + std::to_string(settings.connectPort) + "\n";
    if (!settings.basicAuth.empty())
        text += "BasicAuth " + settings.basicAuth + "\n";
    return text;
}

// Runs tinyproxy with the configuration, its output to the log; -1 when it cannot be run.
pid_t spawnTinyProxy(const std::string& config, const std::string& log)
{
    std::vector<std::string> args = {"tinyproxy", "-d", "-c", config};
    std::vector<char*> argv = argvOf(args);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

enum class Start
{
    kListening,
    kExited, // reaped: most likely another process took the port first
    kTimedOut,
};

// Waits for tinyproxy to listen on the port. It writes its pid file only once it holds the port, so a
// listener that answers before that (or once tinyproxy is gone) is another process's.
Start awaitListening(pid_t pid, const std::string& pidFile, int port,
                     std::chrono::steady_clock::time_point deadline)
{
    while (std::chrono::steady_clock::now() < deadline)
    {
        if (waitpid(pid, nullptr, WNOHANG) != 0)
            return Start::kExited;
        if (std::atoi(readFile(pidFile).c_str()) == pid && accepts(port) &&
            waitpid(pid, nullptr, WNOHANG) == 0)
            return Start::kListening;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return Start::kTimedOut;
}

} // namespace

TinyProxy::TinyProxy(const Settings& settings) : m_Pid(-1), m_nPort(-1)
{
    // tinyproxy binds the port itself, so the port is let go before it starts and may be taken meanwhile
    // (ctest -j): then tinyproxy exits and a new port is tried.
    const std::string config = m_folder / "tinyproxy.conf";
    const std::string pidFile = m_folder / "tinyproxy.pid";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (int attempt = 0; attempt < 10 && m_nPort < 0; ++attempt)
    {
        const int port = UnusedPort().port();
        m_folder.writeFile("tinyproxy.conf", configuration(settings, port, pidFile));
        unlink(pidFile.c_str());
        m_Pid = spawnTinyProxy(config, m_folder / "tinyproxy.log");
        if (m_Pid < 0)
            return;
        const Start start = awaitListening(m_Pid, pidFile, port, deadline);
        if (start == Start::kTimedOut)
            return;
        if (start == Start::kListening)
            m_nPort = port;
        else
            m_Pid = -1;
    }
}

TinyProxy::~TinyProxy()
{
    killAndReap(m_Pid);
}

std::string TinyProxy::url(const std::string& credentials) const
{
    return "http://" + (credentials.empty() ? "" : credentials + "@") +
           "127.0.0.1:" + std::to_string(m_nPort);
}

std::vector<FailingProxies::Case> FailingProxies::cases() const
{
    const std::string refused = "http://127.0.0.1:" + std::to_string(down.port());
    const auto tunnel = [](const TinyProxy& proxy, int status)
    {
        return "the proxy " + proxy.url() + " refused the tunnel (CONNECT) with HTTP status " +
               std::to_string(status) + ": ";
    };
    return {
        {refusesThePort.url(), tunnel(refusesThePort, 403), false},
        {wantsCredentials.url(), tunnel(wantsCredentials, 407), false},
        {refused, "no connection through the proxy " + refused + ": Failed to connect to 127.0.0.1 port ",
         false},
        {silent.url(), "no connection through the proxy " + silent.url() + ": ", true},
    };
}

} // namespace nettest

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

std::string configuration(const TinyProxy::Settings& settings, int port)
{
    std::string text =
        "Port " + std::to_string(port) + "\nListen 127.0.0.1\nTimeout 60\nMaxClients 50\nLogLevel Warning\n";
    if (settings.connectPort > 0)
        text += "ConnectPort " + std::to_string(settings.connectPort) + "\n";
    if (!settings.basicAuth.empty())
        text += "BasicAuth " + settings.basicAuth + "\n";
    return text;
}

} // namespace

TinyProxy::TinyProxy(const Settings& settings) : m_Pid(-1), m_nPort(-1)
{
    // tinyproxy binds the port itself: it is let go at once.
    const int port = UnusedPort().port();
    const std::string config = m_folder.writeFile("tinyproxy.conf", configuration(settings, port));
    const std::string log = m_folder / "tinyproxy.log";
    std::vector<std::string> args = {"tinyproxy", "-d", "-c", config};
    std::vector<char*> argv = argvOf(args);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const int failed = posix_spawnp(&m_Pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed)
    {
        m_Pid = -1;
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!accepts(port) && std::chrono::steady_clock::now() < deadline &&
           waitpid(m_Pid, nullptr, WNOHANG) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (accepts(port))
        m_nPort = port;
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

SilentListener::SilentListener() : m_nSocket(socket(AF_INET, SOCK_STREAM, 0)), m_nPort(-1)
{
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (bind(m_nSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        listen(m_nSocket, 64) == 0 &&
        getsockname(m_nSocket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        m_nPort = ntohs(address.sin_port);
}

SilentListener::~SilentListener()
{
    close(m_nSocket);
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

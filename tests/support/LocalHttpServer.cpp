// Test helpers: the local HTTP(S) server of test_server.py and its certificates.
#include "LocalHttpServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

extern char** environ;

namespace nettest
{

namespace
{

// Runs argv to its end; true when it exits with 0.
bool runQuietly(std::vector<std::string> args)
{
    std::vector<char*> argv = argvOf(args);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawnp searches PATH for the program and returns an error number; on failure there is
    // no child to wait for.
    int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed)
        return false;
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal counts as a failure too.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Reads "PORT <n>" from the server's output, waiting at most 20 seconds.
int readPort(int fd)
{
    std::string line;
    char c = 0;
    while (line.size() < 64)
    {
        pollfd watch = {fd, POLLIN, 0};
        // Reading single bytes takes nothing beyond the newline. A timeout, an error or the end of
        // the output (the server exited early) gives -1.
        if (poll(&watch, 1, 20000) <= 0 || read(fd, &c, 1) != 1)
            return -1;
        if (c == '\n')
            break;
        line += c;
    }
    int port = -1;
    return sscanf(line.c_str(), "PORT %d", &port) == 1 ? port : -1;
}

} // namespace

// An empty certFile selects plain HTTP. When the pipe, the spawn or the reading of the port fails,
// m_nPort stays or becomes -1; a server that started but reported no port is still killed by the
// destructor.
LocalHttpServer::LocalHttpServer(const std::string& certFile, const std::string& keyFile,
                                 const std::string& rootDir)
    : m_Pid(-1), m_nPort(-1), m_bTls(!certFile.empty()), m_rootDir(rootDir)
{
    std::vector<std::string> args = {PYTHON3_EXECUTABLE, TEST_SERVER_SCRIPT};
    if (m_bTls)
        args.insert(args.end(), {"--cert", certFile, "--key", keyFile});
    if (!rootDir.empty())
        args.insert(args.end(), {"--root", rootDir});
    std::vector<char*> argv = argvOf(args);

    int out[2];
    if (pipe(out) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    int failed = posix_spawn(&m_Pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its copy of the write end before reading: while it is open, a server
    // that dies gives no end of output, and readPort would sit out its timeout.
    close(out[1]);
    if (failed)
    {
        // After a failed spawn the pid's value is unspecified; -1 makes killAndReap do nothing.
        m_Pid = -1;
        close(out[0]);
        return;
    }
    m_nPort = readPort(out[0]);
    close(out[0]);
}

LocalHttpServer::~LocalHttpServer()
{
    killAndReap(m_Pid);
}

std::string LocalHttpServer::url(const std::string& path) const
{
    return std::string(m_bTls ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_nPort) + path;
}

// Polls the log in the root folder, so a request logged before the call counts as well. The space
// and newline around the path make it match whole: "/a" does not match a line "GET /ab". A log
// that does not exist yet reads as empty.
bool LocalHttpServer::awaitRequest(const std::string& path, int seconds) const
{
    if (m_rootDir.empty())
        return false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    // Each line is "METHOD PATH".
    while (readFile(m_rootDir + "/requests.log").find(" " + path + "\n") == std::string::npos)
    {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

bool makeCertificate(const std::string& dir, const std::string& name, const std::string& altName)
{
    // The key is written without a passphrase (-nodes), so nothing prompts for one.
    return runQuietly({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                       "-nodes", "-days", "2", "-subj", "/CN=" + name, "-addext", "subjectAltName=" + altName,
                       "-keyout", dir + "/" + name + ".key", "-out", dir + "/" + name + ".pem"});
}

std::string patternBytes(size_t count)
{
    std::string bytes;
    // The period 251 is odd, so blocks of a power-of-two size differ: byte 256 is 5, not 0 again.
    for (size_t i = 0; i < count; ++i)
        bytes += static_cast<char>(i % 251);
    return bytes;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The pointers lead into the strings of args, which must outlive the result and stay unchanged
// while it is used.
std::vector<char*> argvOf(std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(&arg[0]);
    argv.push_back(nullptr);
    return argv;
}

void killAndReap(pid_t pid)
{
    // kill with 0 or -1 would signal a whole group of processes, the caller's own among them.
    if (pid <= 0)
        return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

} // namespace nettest

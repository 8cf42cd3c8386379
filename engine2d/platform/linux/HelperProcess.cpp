/*
 * Runs another program as a child process and exchanges bytes with it over a Unix stream socket
 * pair. Starting spawns the child with one end of the pair as a fixed descriptor and keeps the
 * other end, non-blocking, beside the process id. Sending and receiving work on that end, and when
 * either finds the connection gone it goes through the same stop path as the destructor. Stopping
 * closes the socket first, gives the child a limited time to leave, then kills and reaps it. A
 * static list of started objects lets all be stopped together.
 */
#include "HelperProcess.h"

#include "CCCommon.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace engine2d
{
namespace platform
{

namespace
{

// How long a helper that does not leave on its own gets after its socket closed.
constexpr std::chrono::milliseconds kExitWait(2000);

// The pointers lead into the caller's strings, so `arguments` must stay alive and unchanged while
// the result is in use. The program path is not added: the first argument is what the helper sees
// as argv[0].
std::vector<char*> argumentVector(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// Waits until the socket takes bytes, at most waitLeft, which the time waited is taken off; false on
// time-out.
bool waitWritable(int nSocket, std::chrono::steady_clock::duration& waitLeft)
{
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + waitLeft;
    int ready;
    do
    {
        // Rounded up, so 0.4 ms left polls for 1 ms instead of returning at once. Taken from the
        // deadline on each pass, so signals cannot lengthen the wait.
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd watched = {nSocket, POLLOUT, 0};
        ready = poll(&watched, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
    } while (ready < 0 && errno == EINTR);
    waitLeft =
        std::max(deadline - std::chrono::steady_clock::now(), std::chrono::steady_clock::duration::zero());
    // An error or hang-up also counts as ready; the next send then reports it.
    return ready > 0;
}

// True once the helper has ended and is reaped, at most by the deadline.
bool reapBy(pid_t pid, std::chrono::steady_clock::time_point deadline)
{
    for (;;)
    {
        const pid_t done = waitpid(pid, nullptr, WNOHANG);
        // Any error but an interruption means there is no such child left to wait for. Checked
        // before the deadline, so even a zero wait reaps a helper that has already ended.
        if (done == pid || (done < 0 && errno != EINTR))
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        const timespec pause = {0, 10 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
}

} // namespace

HelperProcess::~HelperProcess()
{
    stop();
}

bool HelperProcess::start(const std::string& program, const std::vector<std::string>& arguments)
{
    stop();
    int sockets[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0)
    {
        CCLogMessage("HelperProcess: no socket for %s: %s", program.c_str(), strerror(errno));
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 clears close-on-exec on the copy; everything above it is closed in the helper.
    posix_spawn_file_actions_adddup2(&actions, sockets[1], kHelperSocket);
    posix_spawn_file_actions_addclosefrom_np(&actions, kHelperSocket + 1);
    std::vector<char*> argv = argumentVector(arguments);
    pid_t pid = -1;
    const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While this copy stayed open, the helper's exit would not show as end of stream on the other
    // end.
    close(sockets[1]);
    if (error != 0)
    {
        CCLogMessage("HelperProcess: %s did not start: %s", program.c_str(), strerror(error));
        close(sockets[0]);
        return false;
    }
    // The client's end never blocks: send waits for a bounded time itself.
    fcntl(sockets[0], F_SETFL, fcntl(sockets[0], F_GETFL) | O_NONBLOCK);
    m_nSocket = sockets[0];
    m_pid = pid;
    running().push_back(this);
    return true;
}

// One call may wait several times, all out of `waitLeft`: with 500 ms given and 200 ms waited, 300
// ms remain for the caller's next call too.
HelperProcess::Sent HelperProcess::send(const std::string& bytes,
                                        std::chrono::steady_clock::duration& waitLeft)
{
    size_t sent = 0;
    while (m_nSocket >= 0 && sent < bytes.size())
    {
        // MSG_NOSIGNAL turns a write to a closed socket into an error, where SIGPIPE would by
        // default end the process.
        const ssize_t n = ::send(m_nSocket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n > 0)
            sent += static_cast<size_t>(n);
        else if (errno == EAGAIN && !waitWritable(m_nSocket, waitLeft))
        {
            CCLogMessage("HelperProcess: the helper took no input in the time it was given; it is killed");
            // It reads nothing, so it would not see its socket close either.
            stopWithin(std::chrono::steady_clock::duration::zero());
            return Sent::TimedOut;
        }
        else if (errno != EAGAIN && errno != EINTR)
            stop();
    }
    return m_nSocket >= 0 ? Sent::All : Sent::Ended;
}

// Reads until the socket is empty (true) or closed (false); bytes that came before the close are
// still appended.
bool HelperProcess::receive(std::string& bytes)
{
    char buffer[16384];
    while (m_nSocket >= 0)
    {
        const ssize_t n = recv(m_nSocket, buffer, sizeof(buffer), MSG_DONTWAIT);
        if (n > 0)
            bytes.append(buffer, static_cast<size_t>(n));
        else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        else if (n == 0 || errno != EINTR)
            stop();
    }
    return false;
}

bool HelperProcess::waitForInput(int milliseconds)
{
    // True without a helper, so that the caller goes on to receive(), which reports the end.
    if (m_nSocket < 0)
        return true;
    pollfd watched = {m_nSocket, POLLIN, 0};
    int ready;
    do
        ready = poll(&watched, 1, milliseconds);
    while (ready < 0 && errno == EINTR);
    return ready > 0;
}

void HelperProcess::stop()
{
    stopWithin(kExitWait);
}

void HelperProcess::stopWithin(std::chrono::steady_clock::duration grace)
{
    const auto deadline = std::chrono::steady_clock::now() + grace;
    if (m_nSocket >= 0)
        close(m_nSocket);
    // Ends the loops of send() and receive(), and makes a repeated stop harmless.
    m_nSocket = -1;
    std::vector<HelperProcess*>& helpers = running();
    helpers.erase(std::remove(helpers.begin(), helpers.end(), this), helpers.end());
    if (m_pid > 0 && !reapBy(m_pid, deadline))
    {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    m_pid = -1;
}

void HelperProcess::stopAll()
{
    // stop() takes the helper off the list, which ends the loop and rules out iterating over it.
    // Helpers are waited for in turn, so the waits add up.
    while (!running().empty())
        running().back()->stop();
}

std::vector<HelperProcess*>& HelperProcess::running()
{
    // Never destroyed: the game window may close while static objects are destroyed at exit.
    static std::vector<HelperProcess*>* s_pHelpers = new std::vector<HelperProcess*>();
    return *s_pHelpers;
}

} // namespace platform
} // namespace engine2d

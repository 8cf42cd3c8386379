// A helper program of the client's own, started beside it and spoken to over a socket that the helper holds
// as file descriptor 3. The helper ends when the socket closes; one that asks the kernel for its parent's
// death signal (rkwebhelper does) also ends with the thread that started it, so helpers are started on the
// main thread. Nothing here waits on a helper for long: a helper that stops reading is killed.
#ifndef ENGINE2D_PLATFORM_HELPER_PROCESS_H
#define ENGINE2D_PLATFORM_HELPER_PROCESS_H

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace engine2d
{
namespace platform
{

class HelperProcess
{
  public:
    // The descriptor number of the socket in the helper.
    static constexpr int kHelperSocket = 3;

    HelperProcess() = default;
    ~HelperProcess();
    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;

    // Runs program with the arguments (argv[0] is the program); the helper inherits the environment and no
    // other descriptor than the standard three. False, with a log line, when it cannot start.
    bool start(const std::string& program, const std::vector<std::string>& arguments);
    bool isRunning() const { return m_nSocket >= 0; }

    enum class Sent
    {
        All,
        // The helper did not take the bytes within the time; it was killed.
        TimedOut,
        // The helper has ended (or was not running).
        Ended,
    };
    // Writes all the bytes, waiting while the socket is full at most waitLeft in all; the time waited is
    // taken off waitLeft, so that several sends can share one allowance.
    Sent send(const std::string& bytes, std::chrono::steady_clock::duration& waitLeft);
    // Appends what has arrived, without waiting; false (and the helper stopped) once the helper has ended.
    bool receive(std::string& bytes);
    // Waits until bytes arrive or the helper ends, at most the given time; false on time-out.
    bool waitForInput(int milliseconds);

    // Closes the socket, so the helper ends, and reaps it.
    void stop();
    // Stops every running helper: their windows are placed in the game window, and go before it does.
    static void stopAll();

  private:
    static std::vector<HelperProcess*>& running();
    // Closes the socket and reaps the helper; one that has not left within the time is killed.
    void stopWithin(std::chrono::steady_clock::duration grace);

    int m_nSocket = -1;
    pid_t m_pid = -1;
};

} // namespace platform
} // namespace engine2d

#endif

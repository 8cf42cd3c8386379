#include "BrowserLauncher.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "CCCommon.h"

extern char** environ;

namespace engine2d
{
namespace platform
{

namespace
{

struct Launch
{
    std::string url;
    std::string failureLine;
};

struct RecentCall
{
    std::string url;
    std::chrono::steady_clock::time_point queuedAt;
};

// xdg-open and the browser it may run get the standard descriptors only: the client's files, sockets and
// audio output, close-on-exec or not, are closed in the child before the program runs.
bool spawnWithStandardDescriptors(pid_t* pid, char* const argv[])
{
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return false;
    const bool bStarted = posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1) == 0 &&
                          posix_spawnp(pid, argv[0], &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    return bStarted;
}

// One thread starts the launches in the order they came; each started xdg-open is reaped by a thread of its
// own that blocks until it ends. Never destroyed: the threads run until the program ends.
class Launcher
{
  public:
    static Launcher& shared()
    {
        static Launcher* s_pLauncher = new Launcher();
        return *s_pLauncher;
    }

    void open(const std::string& url, const std::string& failureLine)
    {
        const auto now = std::chrono::steady_clock::now();
        std::lock_guard<std::mutex> lock(m_mutex);
        while (!m_recent.empty() && now - m_recent.front().queuedAt >= kBrowserLaunchBurstWindow)
            m_recent.pop_front();
        for (const RecentCall& call : m_recent)
            if (call.url == url)
                return;
        m_recent.push_back({url, now});
        m_waiting.push_back({url, failureLine});
        ++m_unfinished;
        m_wake.notify_one();
    }

    int count()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_unfinished;
    }

  private:
    Launcher() { std::thread(&Launcher::run, this).detach(); }

    // Starts outside the lock, so that callers never wait for a start.
    void run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;)
        {
            m_wake.wait(lock, [this] { return !m_waiting.empty(); });
            Launch launch = std::move(m_waiting.front());
            m_waiting.pop_front();
            lock.unlock();
            start(std::move(launch));
            lock.lock();
        }
    }

    void start(Launch launch)
    {
        char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(launch.url.c_str()), nullptr};
        pid_t pid = 0;
        if (!spawnWithStandardDescriptors(&pid, argv))
        {
            finish(launch.failureLine, false);
            return;
        }
        try
        {
            std::thread(&Launcher::reap, this, pid, launch.failureLine).detach();
        }
        catch (const std::system_error&)
        {
            // No thread to spare: this one waits, and later launches start after it.
            reap(pid, launch.failureLine);
        }
    }

    // xdg-open hands the address to the browser and ends, or runs the browser itself until it closes; its
    // exit status is the launch's outcome.
    void reap(pid_t pid, const std::string& failureLine)
    {
        int status = 0;
        pid_t done;
        do
            done = waitpid(pid, &status, 0);
        while (done < 0 && errno == EINTR);
        finish(failureLine, done == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    // Logs before the launch stops counting, so that the line is out once count() drops.
    void finish(const std::string& failureLine, bool bOpened)
    {
        if (!bOpened)
            CCLogMessage("%s", failureLine.c_str());
        std::lock_guard<std::mutex> lock(m_mutex);
        --m_unfinished;
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    // Under m_mutex: launches not started yet, calls of the burst window in the order they came, and the
    // launches whose outcome is not known yet.
    std::deque<Launch> m_waiting;
    std::deque<RecentCall> m_recent;
    int m_unfinished = 0;
};

} // namespace

void openUrlInBrowser(const std::string& url, const std::string& failureLine)
{
    Launcher::shared().open(url, failureLine);
}

int browserLaunchesRunning()
{
    return Launcher::shared().count();
}

} // namespace platform
} // namespace engine2d

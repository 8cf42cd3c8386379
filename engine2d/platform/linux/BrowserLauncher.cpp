#include "BrowserLauncher.h"

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>

#include "CCCommon.h"

extern char** environ;

namespace engine2d
{
namespace platform
{

namespace
{

// How often the launcher looks for ended xdg-open processes while some run.
constexpr std::chrono::milliseconds kReapInterval(20);

struct Launch
{
    std::string url;
    std::string failureLine;
    pid_t pid; // 0 while it waits to start
};

// One thread starts the launches in the order they came and reaps their processes. Never destroyed: the
// thread runs until the program ends.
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
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const Launch& launch : m_launches)
            if (launch.url == url)
                return;
        m_launches.push_back({url, failureLine, 0});
        m_wake.notify_one();
    }

    int count()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return static_cast<int>(m_launches.size());
    }

  private:
    Launcher() { std::thread(&Launcher::run, this).detach(); }

    void run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;)
        {
            startWaitingLaunches(lock);
            reapEnded();
            if (m_launches.empty())
                m_wake.wait(lock, [this] { return !m_launches.empty(); });
            else
                m_wake.wait_for(lock, kReapInterval);
        }
    }

    // Started outside the lock, so that callers never wait for a start.
    void startWaitingLaunches(std::unique_lock<std::mutex>& lock)
    {
        for (auto launch = m_launches.begin(); launch != m_launches.end();)
        {
            if (launch->pid != 0)
            {
                ++launch;
                continue;
            }
            const std::string url = launch->url;
            lock.unlock();
            char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
            pid_t pid = 0;
            const bool started = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) == 0;
            lock.lock();
            if (started)
            {
                launch->pid = pid;
                ++launch;
                continue;
            }
            CCLogMessage("%s", launch->failureLine.c_str());
            launch = m_launches.erase(launch);
        }
    }

    // xdg-open hands the address to the browser and ends; its exit status is the launch's outcome.
    void reapEnded()
    {
        for (auto launch = m_launches.begin(); launch != m_launches.end();)
        {
            int status = 0;
            const pid_t done = launch->pid > 0 ? waitpid(launch->pid, &status, WNOHANG) : 0;
            if (done == 0)
            {
                ++launch;
                continue;
            }
            if (done < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
                CCLogMessage("%s", launch->failureLine.c_str());
            launch = m_launches.erase(launch);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::list<Launch> m_launches; // under m_mutex; the launcher's thread changes the entries' pids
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

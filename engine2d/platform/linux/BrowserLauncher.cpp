#include "BrowserLauncher.h"

#include <atomic>
#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

#include "CCCommon.h"

extern char** environ;

namespace engine2d
{
namespace platform
{

namespace
{

std::atomic<int> s_nLaunchesRunning{0};

// xdg-open hands the address to the browser and ends; its exit status is the launch's outcome.
bool endsWell(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

void openUrlInBrowser(const std::string& url, const std::string& failureLine)
{
    char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0)
    {
        CCLogMessage("%s", failureLine.c_str());
        return;
    }
    ++s_nLaunchesRunning;
    // The handler may take its time (it can run the browser itself): the game does not wait for it.
    std::thread(
        [pid, failureLine]
        {
            if (!endsWell(pid))
                CCLogMessage("%s", failureLine.c_str());
            --s_nLaunchesRunning;
        })
        .detach();
}

int browserLaunchesRunning()
{
    return s_nLaunchesRunning;
}

} // namespace platform
} // namespace engine2d

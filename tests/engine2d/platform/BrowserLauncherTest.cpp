// The browser launch through a stand-in xdg-open on PATH: the address as its one argument, its outcome (its
// exit status, or that there is none to start) in the log, and bursts of calls that neither wait nor repeat.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "BrowserLauncher.h"
#include "TempDir.h"

namespace engine2d
{
namespace testing
{
namespace
{

const char kFailureLine[] = "RkWebView: beep: the browser could not open the address";
// Shell metacharacters stay in the one argument: no shell sees it.
const char kUrl[] = "https://127.0.0.1:1/a b?c=1;touch x&d=$(id)";

// Polls until the condition holds or 20 s have passed; whether it held.
bool waitUntil(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

class BrowserLauncherTest : public ::testing::Test
{
  protected:
    void SetUp() override { m_savedPath = getenv("PATH"); }
    void TearDown() override { setenv("PATH", m_savedPath.c_str(), 1); }

    // PATH holds only the folder bin/, with an xdg-open of this shell script there when it is not empty.
    void useXdgOpen(const std::string& script)
    {
        const std::string program = folder.writeFile("bin/xdg-open", "#!/bin/sh\n" + script);
        chmod(program.c_str(), script.empty() ? 0600 : 0700);
        setenv("PATH", (folder / "bin").c_str(), 1);
    }
    // An xdg-open that adds its address to the file launches, then runs until release() (or the folder
    // goes), as one that runs the browser itself does. It finds sleep on the test's own PATH.
    void useXdgOpenThatRuns()
    {
        folder.writeFile("hold", "");
        useXdgOpen("printf '%s\\n' \"$1\" >> \"" + (folder / "launches") + "\"\nPATH=\"" + m_savedPath +
                   "\"\nwhile [ -e \"" + (folder / "hold") + "\" ]; do sleep 0.05; done\n");
    }
    void release() { std::remove((folder / "hold").c_str()); }
    std::string launches() { return fileText("launches"); }
    // What the launch logs until every launch has ended.
    std::string launchLog(const std::string& url = kUrl)
    {
        ::testing::internal::CaptureStdout();
        platform::openUrlInBrowser(url, kFailureLine);
        EXPECT_TRUE(waitUntil([] { return platform::browserLaunchesRunning() == 0; }));
        return ::testing::internal::GetCapturedStdout();
    }
    std::string fileText(const std::string& name)
    {
        std::ifstream in(folder / name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    TempDir folder;
    std::string m_savedPath;
};

TEST_F(BrowserLauncherTest, ALaunchThatEndsWellLogsNothingAndPassesTheAddressWhole)
{
    useXdgOpen("printf '%s|%s' \"$#\" \"$1\" > \"" + (folder / "arguments") + "\"\n");
    EXPECT_EQ(launchLog(), "");
    EXPECT_EQ(platform::browserLaunchesRunning(), 0);
    EXPECT_EQ(fileText("arguments"), std::string("1|") + kUrl);
}

// xdg-open that fails, dies, is missing or cannot be run: the failure line, once.
TEST_F(BrowserLauncherTest, AFailedLaunchLogsTheFailureLine)
{
    const struct
    {
        const char* what;
        const char* script; // empty: a file that cannot be run
        bool bInstalled;
    } cases[] = {
        {"exits with an error", "exit 1\n", true},
        {"is killed", "kill -9 $$\n", true},
        {"cannot be run", "", true},
        {"is not on PATH", "", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        useXdgOpen(c.script);
        if (!c.bInstalled)
            setenv("PATH", (folder / "empty").c_str(), 1);
        // An address of each case's own: a second call to one address within the burst window is dropped.
        EXPECT_EQ(launchLog(std::string(kUrl) + "#" + c.what),
                  std::string("Engine2d: ") + kFailureLine + "\n");
        EXPECT_EQ(platform::browserLaunchesRunning(), 0);
    }
}

// A script's 100 page calls in one frame, to two pages, while the browser command has not ended (it runs
// until the test releases it): the calls come back at once, and each page opens once. Once the burst window
// has passed, a page opens again.
TEST_F(BrowserLauncherTest, ABurstOfCallsWaitsForNoLaunchAndOpensEachPageOnce)
{
    useXdgOpenThatRuns();
    const std::string first = "https://127.0.0.1:1/first";
    const std::string other = "https://127.0.0.1:1/other";
    const auto start = std::chrono::steady_clock::now();
    for (int call = 0; call < 100; ++call)
        platform::openUrlInBrowser(call % 2 ? other : first, kFailureLine);
    const auto returned = std::chrono::steady_clock::now();
    // The calls take microseconds and wait for no start; 1 s is wide for a loaded machine.
    EXPECT_LT(returned - start, std::chrono::seconds(1)) << "the calls waited";
    const std::string both = first + "\n" + other + "\n";
    EXPECT_TRUE(waitUntil([&] { return launches().size() >= both.size(); }));
    EXPECT_EQ(platform::browserLaunchesRunning(), 2) << "one launch of each page, both still running";
    release();
    EXPECT_TRUE(waitUntil([] { return platform::browserLaunchesRunning() == 0; }));
    const std::string seen = launches();
    EXPECT_EQ(seen.size(), both.size()) << seen;
    EXPECT_NE(seen.find(first + "\n"), std::string::npos) << seen;
    EXPECT_NE(seen.find(other + "\n"), std::string::npos) << seen;

    std::this_thread::sleep_until(returned + platform::kBrowserLaunchBurstWindow);
    EXPECT_EQ(launchLog(first), "");
    EXPECT_EQ(launches(), seen + first + "\n");
}

// A player's later click on a link whose browser, run by xdg-open itself, is still open.
TEST_F(BrowserLauncherTest, ACallAfterTheBurstWindowOpensThePageAgainWhileItsLaunchRuns)
{
    useXdgOpenThatRuns();
    const std::string url = "https://127.0.0.1:1/again";
    platform::openUrlInBrowser(url, kFailureLine);
    const auto queued = std::chrono::steady_clock::now();
    ASSERT_TRUE(waitUntil([&] { return launches() == url + "\n"; }));
    std::this_thread::sleep_until(queued + platform::kBrowserLaunchBurstWindow);
    ASSERT_EQ(platform::browserLaunchesRunning(), 1);

    platform::openUrlInBrowser(url, kFailureLine);
    EXPECT_TRUE(waitUntil([&] { return launches() == url + "\n" + url + "\n"; })) << launches();
    EXPECT_EQ(platform::browserLaunchesRunning(), 2);
    release();
    EXPECT_TRUE(waitUntil([] { return platform::browserLaunchesRunning() == 0; }));
}

// An xdg-open that hands the page over and ends at once: a call of the same burst still opens nothing more.
TEST_F(BrowserLauncherTest, ACallWithinTheBurstWindowIsDroppedThoughTheLaunchHasEnded)
{
    useXdgOpen("printf '%s\\n' \"$1\" >> \"" + (folder / "launches") + "\"\n");
    const std::string url = "https://127.0.0.1:1/once";
    const std::string marker = "https://127.0.0.1:1/marker";
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(launchLog(url), "");
    platform::openUrlInBrowser(url, kFailureLine);
    const bool bWithinWindow = std::chrono::steady_clock::now() - start < platform::kBrowserLaunchBurstWindow;
    // Queued after the second call: once it has ended, so has any launch of that call.
    EXPECT_EQ(launchLog(marker), "");
    if (!bWithinWindow)
        GTEST_SKIP() << "the first launch outlasted the burst window";
    EXPECT_EQ(launches(), url + "\n" + marker + "\n");
}

} // namespace
} // namespace testing
} // namespace engine2d

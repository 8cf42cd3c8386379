// The browser launch through a stand-in xdg-open on PATH: the address as its one argument, its outcome (its
// exit status, or that there is none to start) in the log, and bursts of calls that neither wait nor repeat.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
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
    // What the launch logs until its xdg-open has ended.
    std::string launchLog()
    {
        ::testing::internal::CaptureStdout();
        platform::openUrlInBrowser(kUrl, kFailureLine);
        for (int i = 0; i < 1000 && platform::browserLaunchesRunning() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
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
        EXPECT_EQ(launchLog(), std::string("Engine2d: ") + kFailureLine + "\n");
        EXPECT_EQ(platform::browserLaunchesRunning(), 0);
    }
}

// A script's 100 page calls in one frame, to two pages, while the browser command has not ended (it waits for
// the test's word): the calls come back meanwhile, and each page opens once. Once its launch has ended, a
// page opens again.
TEST_F(BrowserLauncherTest, ABurstOfCallsWaitsForNoLaunchAndOpensEachPageOnce)
{
    useXdgOpen("printf '%s\\n' \"$1\" >> \"" + (folder / "launches") + "\"\n" + "while [ ! -e \"" +
               (folder / "release") + "\" ]; do sleep 0.05; done\n");
    const std::string other = "https://127.0.0.1:1/other";
    for (int call = 0; call < 100; ++call)
        platform::openUrlInBrowser(call % 2 ? other : kUrl, kFailureLine);
    EXPECT_GT(platform::browserLaunchesRunning(), 0)
        << "the calls came back before the browser command ended";
    const auto lines = [this] { return fileText("launches"); };
    const std::string both = std::string(kUrl) + "\n" + other + "\n";
    for (int i = 0; i < 3000 && lines().size() < both.size(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    folder.writeFile("release", "");
    for (int i = 0; i < 3000 && platform::browserLaunchesRunning() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::string seen = lines();
    EXPECT_EQ(seen.size(), both.size()) << seen;
    EXPECT_NE(seen.find(std::string(kUrl) + "\n"), std::string::npos) << seen;
    EXPECT_NE(seen.find(other + "\n"), std::string::npos) << seen;

    EXPECT_EQ(launchLog(), "");
    EXPECT_EQ(lines(), seen + kUrl + "\n");
}

} // namespace
} // namespace testing
} // namespace engine2d

// Settings saves under failing calls, a file the player cannot read, and the temporaries a killed save left.
#include "CCUserDefault.h"

#include "CCFileUtils.h"
#include "CCPlatformPaths.h"
#include "FaultSweep.h"
#include "ReaderTestFiles.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace engine2d;

namespace
{

class CCUserDefaultFaultTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The store fixes its path once per process, so every test of this process shares one folder.
        static readertest::TempDir dataHome;
        setenv("XDG_DATA_HOME", dataHome.path().c_str(), 1);
        m_home = dataHome.path();
        ASSERT_TRUE(platform::makeDirectories(CCFileUtils::writablePath()));
        reset("old");
    }

    // The file holding the value, the store made anew.
    static void reset(const char* value)
    {
        CCUserDefault::purgeSharedUserDefault();
        std::remove(filePath().c_str());
        CCUserDefault::sharedUserDefault()->setStringForKey("k", value);
        CCUserDefault::purgeSharedUserDefault();
    }
    static std::string filePath() { return CCFileUtils::writablePath() + "UserDefault.xml"; }
    static CCUserDefault* store() { return CCUserDefault::sharedUserDefault(); }

    std::string m_home;
};

} // namespace

TEST_F(CCUserDefaultFaultTest, EachFailedCallOfASaveLeavesTheOldOrTheNewValueAndSaysSo)
{
    const testfiles::FaultSweep sweep = {
        CCFileUtils::writablePath(), [] { reset("old"); }, [] { store()->setStringForKey("k", "new"); },
        []
        {
            CCUserDefault::purgeSharedUserDefault();
            const std::string value = store()->getStringForKey("k");
            EXPECT_TRUE(value == "old" || value == "new") << value;
        },
        [] { return readertest::readText(filePath()).find(">new<") != std::string::npos; }};
    int failures = 0;
    testfiles::sweepFileFaults(sweep, failures);
    EXPECT_GT(failures, 0);
}

// A save killed midway left its temporary; the next save removes it, and not one of a running process.
TEST_F(CCUserDefaultFaultTest, ASaveRemovesTheTemporariesOfAKilledOne)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        _exit(0);
    ASSERT_EQ(child, waitpid(child, nullptr, 0));
    const std::string left = filePath() + "." + std::to_string(child) + "-0.new";
    const std::string running = filePath() + "." + std::to_string(getppid()) + "-0.new";
    readertest::writeText(left, "<cut");
    readertest::writeText(running, "<being written");
    store()->setStringForKey("k", "new");
    EXPECT_NE(0, access(left.c_str(), F_OK));
    EXPECT_EQ(0, access(running.c_str(), F_OK));
    std::remove(running.c_str());
}

// A start as root left a file another user cannot read: that user's start reads defaults, says so, and
// leaves the file as it is.
TEST_F(CCUserDefaultFaultTest, AFileThePlayerCannotReadIsLeftAsItIs)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can make a file of another user";
    const std::string before = readertest::readText(filePath());
    ASSERT_EQ(0, chmod(filePath().c_str(), 0600));
    // The other user reaches the folder and may write in it, as in its own home.
    for (std::string folder = CCFileUtils::writablePath(); folder.size() >= m_home.size();
         folder = platform::folderOf(folder))
        ASSERT_EQ(0, chmod(folder.c_str(), 0777));
    fflush(stdout);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        CCUserDefault::purgeSharedUserDefault();
        if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0)
            _exit(2);
        ::testing::internal::CaptureStdout();
        const std::string value = store()->getStringForKey("k");
        store()->setStringForKey("k", "new");
        const std::string log = ::testing::internal::GetCapturedStdout();
        const bool said = log.find("cannot be read") != std::string::npos;
        _exit(value.empty() && said ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(before, readertest::readText(filePath()));
    struct stat info;
    ASSERT_EQ(0, stat(filePath().c_str(), &info));
    EXPECT_EQ(0u, info.st_uid) << "still root's file";
}

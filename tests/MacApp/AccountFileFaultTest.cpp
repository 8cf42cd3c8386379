// The account file across a clearing program upgrade with each of its file-system calls failed in turn
// (ENOSPC and EIO), each run followed by a clean start: the file keeps its bytes, and the upgrade is done.
// A version file that cannot be read holds the upgrade.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "AccountFile.h"
#include "AppDelegate.h"
#include "CLuaIni.h"
#include "DesktopPaths.h"
#include "FaultSweep.h"
#include "UpdateTestSupport.h"

using updatetest::readFile;
using updatetest::treeBelow;

namespace fs = std::filesystem;

namespace
{

const std::string kAccounts("[acc]\r\nuser=p\0layer\n\xff", 21);

class AccountFileFaultTest : public updatetest::UpdateTest
{
  protected:
    // A bundle newer than the writable folder's system.ini: the upgrade clears the folder, which holds the
    // old build's downloads.
    void reset(int downloads = 1) const
    {
        std::error_code ignored;
        fs::remove_all(getDocumentPath(), ignored);
        writeBundle("sys/system.ini", "[systemInfo]\nversion=4\n");
        writeWritable("sys/system.ini", "[systemInfo]\nversion=3\n");
        writeWritable("resource/old.png", "old");
        for (int n = 1; n < downloads; ++n)
            writeWritable("resource/downloaded-image-" + std::to_string(n) + ".png", "old");
        writeWritable(kAccountFileName, kAccounts);
    }
    void start() { m_app.doUpdateAction(nullptr, 0); }

    AppDelegate m_app;
};

} // namespace

TEST_F(AccountFileFaultTest, EachFailedCallKeepsTheFileAndAStartWithoutFaultsUpgrades)
{
    const testfiles::FaultSweep sweep = {
        getDocumentPath(), [this] { reset(); }, [this] { start(); },
        [this]
        {
            start();
            EXPECT_EQ(kAccounts, readFile(writable(kAccountFileName)));
            EXPECT_EQ((std::set<std::string>{"sys/", "sys/system.ini", "sys/accountInfos.ini"}),
                      treeBelow(writable()));
            EXPECT_EQ("[systemInfo]\nversion=4\n", readFile(writable("sys/system.ini")));
            EXPECT_FALSE(updatetest::exists(accountFileKeptCopy()));
        },
        nullptr};
    int failures = 0;
    testfiles::sweepFileFaults(sweep, failures);
    EXPECT_GT(failures, 0);
}

// A listing of the clear that fails leaves no version file over what it did not remove: the next start
// clears again. The downloads fill several reads of their folder's listing, so one fails midway.
TEST_F(AccountFileFaultTest, AFailedListingOfTheClearWritesNoVersionFile)
{
    const int kDownloads = 2500;
    const auto upgraded = [this]
    {
        return treeBelow(writable()) ==
                   std::set<std::string>{"sys/", "sys/system.ini", "sys/accountInfos.ini"} &&
               readFile(writable("sys/system.ini")) == "[systemInfo]\nversion=4\n";
    };
    const testfiles::FaultSweep sweep = {
        getDocumentPath(), [this] { reset(kDownloads); }, [this] { start(); },
        [&]
        {
            EXPECT_TRUE(upgraded() || readFile(writable("sys/system.ini")) != "[systemInfo]\nversion=4\n")
                << "a version file over files the clear left";
            start();
            EXPECT_TRUE(upgraded());
            EXPECT_EQ(kAccounts, readFile(writable(kAccountFileName)));
        },
        upgraded};
    int failures = 0;
    testfiles::sweepFileFaults(sweep, {testfiles::kCallList}, failures);
    EXPECT_GT(failures, 0);
}

namespace
{

const char* const kUpgradeHeld = "so the program upgrade is not run on this start";
const std::string kScores = "[best]\nscore=4200\n\n";

size_t countOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class UnreadableVersionFileTest : public AccountFileFaultTest
{
  protected:
    // The folder of an older program with an ini file a script saved.
    void fill()
    {
        reset();
        RkDataLogic::CLuaIni scores;
        scores.Set("best", "score", "4200");
        ASSERT_TRUE(scores.Save("scores.ini"));
        m_before = treeBelow(writable());
    }
    // All but the note of the hold.
    void expectKept()
    {
        std::set<std::string> after = treeBelow(writable());
        after.erase("sys/system.ini.held");
        EXPECT_EQ(m_before, after);
        EXPECT_EQ(kScores, readFile(writable("scores.ini")));
        EXPECT_EQ("old", readFile(writable("resource/old.png")));
        EXPECT_EQ(kAccounts, readFile(writable(kAccountFileName)));
        EXPECT_EQ("[systemInfo]\nversion=3\n", readFile(writable("sys/system.ini")));
    }

    std::set<std::string> m_before;
};

} // namespace

// A version file that is there but cannot be read whole holds a version nobody knows: the start keeps the
// writable folder and says so in one line; a later start that reads it upgrades.
TEST_F(UnreadableVersionFileTest, AFailedReadKeepsTheWritableFolderForTheStart)
{
    for (int error : {EIO, testfiles::kShortRead})
    {
        SCOPED_TRACE(error);
        fill();
        ::testing::internal::CaptureStdout();
        testfiles::armFileFault(writable("sys/system.ini"), testfiles::kCallRead, 1, error);
        start();
        const bool fired = testfiles::fileFaultFired();
        testfiles::disarmFileFaults();
        const std::string log = ::testing::internal::GetCapturedStdout();
        EXPECT_TRUE(fired);
        expectKept();
        EXPECT_EQ(1u, countOf(log, kUpgradeHeld)) << log;

        start();
        EXPECT_EQ((std::set<std::string>{"sys/", "sys/system.ini", "sys/accountInfos.ini"}),
                  treeBelow(writable()));
        EXPECT_EQ(kAccounts, readFile(writable(kAccountFileName)));
    }
}

// A version file that stays unreadable (here a folder in its place) holds the upgrade once: the next start
// that meets the same cause upgrades, the account file kept.
TEST_F(UnreadableVersionFileTest, AVersionFileThatStaysUnreadableHoldsTheUpgradeOnce)
{
    fill();
    fs::remove(writable("sys/system.ini"));
    writeWritable("sys/system.ini/in-the-way", "x");
    m_before = treeBelow(writable());
    ::testing::internal::CaptureStdout();
    start();
    const std::string firstLog = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(1u, countOf(firstLog, kUpgradeHeld)) << firstLog;
    std::set<std::string> after = treeBelow(writable());
    after.erase("sys/system.ini.held");
    EXPECT_EQ(m_before, after);
    EXPECT_EQ("old", readFile(writable("resource/old.png")));

    ::testing::internal::CaptureStdout();
    start();
    const std::string secondLog = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(0u, countOf(secondLog, kUpgradeHeld)) << secondLog;
    EXPECT_EQ(1u, countOf(secondLog, "as on the last start; the program upgrade runs")) << secondLog;
    EXPECT_EQ((std::set<std::string>{"sys/", "sys/system.ini", "sys/accountInfos.ini"}),
              treeBelow(writable()));
    EXPECT_EQ("[systemInfo]\nversion=4\n", readFile(writable("sys/system.ini")));
    EXPECT_EQ(kAccounts, readFile(writable(kAccountFileName)));
}

// A start as root left the version file root's alone; the player's start cannot read it and clears nothing.
TEST_F(UnreadableVersionFileTest, AnotherUsersVersionFileKeepsTheWritableFolder)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can make a file of another user";
    fill();
    ASSERT_EQ(0, chmod(writable("sys/system.ini").c_str(), 0600));
    // The player reaches the bundle and may change the data folder, so that a clear would take its files.
    for (const std::string& root : {m_bundle.path(), getDocumentPath()})
        for (const auto& entry : fs::recursive_directory_iterator(root))
        {
            const bool versionFile = entry.path() == writable("sys/system.ini");
            ASSERT_TRUE(versionFile || chmod(entry.path().c_str(), entry.is_directory() ? 0777 : 0666) == 0);
        }
    const std::string dataHome = getenv("XDG_DATA_HOME");
    ASSERT_EQ(dataHome, fs::path(getDocumentPath()).parent_path().string());
    ASSERT_EQ(0, chmod(dataHome.c_str(), 0777));
    ASSERT_EQ(0, chmod(getDocumentPath().c_str(), 0777));
    ASSERT_EQ(0, chmod(m_bundle.path().c_str(), 0755));
    fflush(stdout);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0)
            _exit(2);
        ::testing::internal::CaptureStdout();
        start();
        const std::string log = ::testing::internal::GetCapturedStdout();
        _exit(countOf(log, kUpgradeHeld) == 1 ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    expectKept();
}

// The account file across a clearing program upgrade with each of its file-system calls failed in turn
// (ENOSPC and EIO), each run followed by a clean start: the file keeps its bytes, and the upgrade is done.
#include <gtest/gtest.h>

#include <filesystem>

#include "AccountFile.h"
#include "AppDelegate.h"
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
    // A bundle newer than the writable folder's system.ini: the upgrade clears the folder.
    void reset() const
    {
        std::error_code ignored;
        fs::remove_all(getDocumentPath(), ignored);
        writeBundle("sys/system.ini", "[systemInfo]\nversion=4\n");
        writeWritable("sys/system.ini", "[systemInfo]\nversion=3\n");
        writeWritable("resource/old.png", "old");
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

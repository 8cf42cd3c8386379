// The account file across the launch-time program upgrade, on real files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "AccountFile.h"
#include "AppDelegate.h"
#include "UpdateTestSupport.h"

using updatetest::exists;
using updatetest::readFile;
using updatetest::treeBelow;

namespace
{

// Bytes that a text round trip would damage: a zero, a CR LF, a high byte.
const std::string kAccounts("[acc]\r\nuser=p\0layer\n\xff", 21);

class AccountFileTest : public updatetest::UpdateTest
{
  protected:
    // A bundle whose system.ini is newer than the writable copy's: the upgrade clears the writable folder.
    void bundleNewerThanWritable()
    {
        writeBundle("sys/system.ini", "[systemInfo]\nversion=4\n");
        writeWritable("sys/system.ini", "[systemInfo]\nversion=3\n");
        writeWritable("resource/old.png", "old");
    }
    void upgrade() { EXPECT_TRUE(m_app.doUpdateAction(nullptr, 0)); }

    AppDelegate m_app;
};

unsigned modeOf(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

TEST_F(AccountFileTest, AClearingUpgradeGivesTheFileBackByteForByte)
{
    bundleNewerThanWritable();
    writeWritable(kAccountFileName, kAccounts);
    upgrade();
    EXPECT_EQ(kAccounts, readFile(writable(kAccountFileName)));
    EXPECT_EQ(0600u, modeOf(writable(kAccountFileName)));
    EXPECT_EQ(0700u, modeOf(writable("sys"))) << "its folder is the player's alone";
    EXPECT_EQ((std::set<std::string>{"sys/", "sys/system.ini", "sys/accountInfos.ini"}),
              treeBelow(writable()));
    EXPECT_FALSE(exists(accountFileKeptCopy())) << "the copy goes once the file is back";
}

TEST_F(AccountFileTest, TheBundlesFileLandsInTheWritableFolderAndAnEmptyOneIsNotWritten)
{
    writeBundle(kAccountFileName, kAccounts);
    upgrade();
    EXPECT_EQ(kAccounts, readFile(writable(kAccountFileName)));
    EXPECT_EQ(0700u, modeOf(writable("sys")));

    bundleNewerThanWritable();
    writeWritable(kAccountFileName, "");
    upgrade();
    EXPECT_FALSE(exists(writable(kAccountFileName))) << "an empty file is not written back";
}

TEST_F(AccountFileTest, TheCopyOfAnInterruptedUpgradeIsWhatComesBack)
{
    // An earlier launch ended between the clear and the write-back: the writable folder lost the file.
    bundleNewerThanWritable();
    writeBundle(kAccountFileName, "the bundle's");
    {
        std::ofstream(accountFileKeptCopy(), std::ios::binary) << kAccounts;
    }
    upgrade();
    EXPECT_EQ(kAccounts, readFile(writable(kAccountFileName)));
    EXPECT_FALSE(exists(accountFileKeptCopy()));
}

// The data folder on a small file system of its own, full but for the account file: the start with an
// upgrade due still runs it, since moving the file aside needs no room.
class AccountFileOnAFullDiskTest : public AccountFileTest
{
  protected:
    void SetUp() override
    {
        AccountFileTest::SetUp();
        if (!dataOnASmallFileSystem())
            GTEST_SKIP() << "no tmpfs can be mounted here";
        writeBundle("sys/system.ini", "[systemInfo]\nversion=4\n");
        writeWritable(kAccountFileName, kAccounts);
        writeWritable("resource/old.png", "old");
        m_disk->fill();
    }
};

TEST_F(AccountFileOnAFullDiskTest, TheUpgradeRunsAndTheFileComesBackWhole)
{
    upgrade();
    EXPECT_EQ(kAccounts, readFile(writable(kAccountFileName)));
    EXPECT_EQ(0600u, modeOf(writable(kAccountFileName)));
    EXPECT_FALSE(exists(writable("resource/old.png"))) << "the old build's downloads are cleared";
    EXPECT_FALSE(exists(accountFileKeptCopy()));
}

} // namespace

// The launch-time program upgrade and the updater's file-system helpers, on real folders.
#include <gtest/gtest.h>

#include <unistd.h>

#include "CProcedureUpgrade.h"
#include "DesktopPaths.h"
#include "UpdateFileSystem.h"
#include "UpdateTestSupport.h"

using namespace RkUpdate;
using updatetest::readFile;
using updatetest::treeBelow;

namespace
{

// A null version gives the section header with no version line, which stands for an installed file
// that lacks the key.
std::string systemIni(const char* version)
{
    return version ? std::string("[systemInfo]\nversion=") + version + "\n" : std::string("[systemInfo]\n");
}

// What treeBelow lists after fillWritable: paths relative to the writable folder, with folders
// ending in a slash. The set is compared for equality, so a file added to fillWritable must be
// added here as well.
const std::set<std::string> kFilledTree = {"sys/",    "sys/system.ini",   "sys/accountInfos.ini",
                                           "res/",    "res/deep/",        "res/deep/a.png",
                                           "update/", "update/update.ini"};

class ProcedureUpgradeTest : public updatetest::UpdateTest
{
  protected:
    void fillWritable(const char* installedVersion)
    {
        writeWritable("sys/system.ini", systemIni(installedVersion));
        writeWritable("sys/accountInfos.ini", "[a]\nb=c\n");
        writeWritable("res/deep/a.png", "png");
        writeWritable("update/update.ini", "[UpdateInfo]\nResVer=9\n");
    }
};

} // namespace

TEST_F(ProcedureUpgradeTest, NewerBundleLeavesOnlyItsVersionFile)
{
    // The extra name line makes the bundled file differ from the installed one even when both hold
    // version 4, so a copy made for equal versions would show up in the content check.
    const std::string bundleIni = systemIni("4") + "name=bundle\n";
    writeBundle("sys/system.ini", bundleIni);
    struct Case
    {
        const char* installed;
        bool upgraded;
    };
    // Only a higher bundle version upgrades: 4 replaces 3, while an installed 4 or 5 is left
    // alone. An installed file without the key counts as older.
    const Case cases[] = {{"3", true}, {"4", false}, {"5", false}, {nullptr, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.installed ? c.installed : "no key");
        // Filled anew for each row, because an upgrade in the row before has emptied the folder.
        fillWritable(c.installed);
        EXPECT_TRUE(CProcedureUpgrade().upgrade());
        if (c.upgraded)
        {
            EXPECT_EQ((std::set<std::string>{"sys/", "sys/system.ini"}), treeBelow(writable()));
            EXPECT_EQ(bundleIni, readFile(writable("sys/system.ini")));
        }
        else
        {
            EXPECT_EQ(kFilledTree, treeBelow(writable()));
            EXPECT_EQ(systemIni(c.installed), readFile(writable("sys/system.ini")));
        }
    }
}

TEST_F(ProcedureUpgradeTest, FirstLaunchStoresTheVersionFile)
{
    // With the folder itself gone, the upgrade has to create it before it can store the version
    // file. rmdir takes only an empty folder, so nothing may be written there first.
    rmdir(writable().c_str());
    writeBundle("sys/system.ini", systemIni("2"));
    CProcedureUpgrade().upgrade();
    EXPECT_EQ(systemIni("2"), readFile(writable("sys/system.ini")));
}

TEST_F(ProcedureUpgradeTest, NoBundleVersionFileChangesNothing)
{
    // The installed version is a low one, so a bundle file of nearly any version would have
    // triggered the clear.
    fillWritable("1");
    EXPECT_TRUE(CProcedureUpgrade().upgrade());
    EXPECT_EQ(kFilledTree, treeBelow(writable()));
}

// A link inside the writable folder goes, what it points at stays.
TEST_F(ProcedureUpgradeTest, ClearingFollowsNoLink)
{
    const std::string victim = m_outside.writeFile("keep/me.txt", "outside");
    writeBundle("sys/system.ini", systemIni("4"));
    fillWritable("3");
    // One link points at a folder and the other at a file, as a recursive delete may treat the two
    // differently. fillWritable has to run first, since it creates the res folder that holds this
    // link.
    ASSERT_EQ(0, symlink(m_outside.pathOf("keep").c_str(), writable("res/link").c_str()));
    ASSERT_EQ(0, symlink(victim.c_str(), writable("filelink").c_str()));
    CProcedureUpgrade().upgrade();
    EXPECT_EQ("outside", readFile(victim));
    EXPECT_EQ((std::set<std::string>{"sys/", "sys/system.ini"}), treeBelow(writable()));
}

TEST_F(ProcedureUpgradeTest, ClearDirectoryOnlyTakesTheWritableFolder)
{
    const std::string other = m_outside.writeFile("a/b.txt", "b");
    // Any path other than the writable folder is refused with -1 before anything is deleted, which
    // the file read back below confirms.
    EXPECT_EQ(-1, clearDirectory(m_outside.path().c_str()));
    EXPECT_EQ(-1, clearDirectory(getDocumentPath().c_str()));
    EXPECT_EQ("b", readFile(other));
    writeWritable("x/y.txt", "y");
    EXPECT_EQ(0, clearDirectory(writable().c_str()));
    EXPECT_TRUE(treeBelow(writable()).empty());
}

TEST_F(ProcedureUpgradeTest, CreateDeleteAndRemoveHelpers)
{
    const std::string base = m_outside.path() + "/";
    // Only the part up to the last slash is created: "a/b/c.zip" makes a/b and no c.zip, while
    // "d/e/" makes both d and e.
    EXPECT_TRUE(createDirs((base + "a/b/c.zip").c_str()));
    EXPECT_EQ(1, isDirectory((base + "a/b").c_str()));
    EXPECT_EQ(-1, isDirectory((base + "a/b/c.zip").c_str()));
    EXPECT_TRUE(createDirs((base + "d/e/").c_str()));
    EXPECT_EQ(1, isDirectory((base + "d/e").c_str()));
    m_outside.writeFile("file", "f");
    // isDirectory has three results: 1 for a folder, 0 for something that is not a folder, -1 when
    // nothing is there. A plain truth test would take -1 for a folder.
    EXPECT_EQ(0, isDirectory((base + "file").c_str()));
    // A plain file in the middle of the path cannot be turned into a folder, so the call fails.
    EXPECT_FALSE(createDirs((base + "file/sub/x").c_str()));
    EXPECT_FALSE(createDirs(nullptr));

    EXPECT_FALSE(deleteFileOrDirectory((base + "missing").c_str()));
    EXPECT_TRUE(deleteFileOrDirectory((base + "file").c_str()));
    m_outside.writeFile("a/b/deep/x.txt", "x");
    // The folder goes with everything below it, here a/b/deep/x.txt.
    EXPECT_TRUE(deleteFileOrDirectory((base + "a").c_str()));
    EXPECT_EQ(-1, isDirectory((base + "a").c_str()));
    EXPECT_EQ(-1, removeDirectory((base + "missing").c_str()));
}

namespace
{

class ProcedureUpgradeOnAFullDiskTest : public updatetest::SmallDiskUpdateTest
{
};

} // namespace

// The clear frees no room (the old files were empty), so the version file cannot be written: the upgrade is
// not done, and the next start clears the folder again. The log says which file could not be written.
TEST_F(ProcedureUpgradeOnAFullDiskTest, AVersionFileThatCannotBeWrittenIsLogged)
{
    writeBundle("sys/system.ini", systemIni("4"));
    writeWritable("res/old.png", "");
    // Filled only after the setup files are in place, so that the write that fails is the
    // upgrade's own.
    m_disk->fill();

    ::testing::internal::CaptureStdout();
    // The result is true although the version file was not stored, so a caller cannot tell this
    // failure from success by the return value.
    EXPECT_TRUE(CProcedureUpgrade().upgrade());
    const std::string log = ::testing::internal::GetCapturedStdout();

    EXPECT_NE(std::string::npos, log.find("could not write " + writable("sys/system.ini"))) << log;
    // Looks for the new version text and not for a missing file, so an empty or cut-off file
    // passes as well.
    EXPECT_EQ(std::string::npos, readFile(writable("sys/system.ini")).find("version=4"));
}

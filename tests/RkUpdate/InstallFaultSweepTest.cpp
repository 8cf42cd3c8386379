// The install of a package of several files with a delete list, with each of its file-system calls on the
// data folder failed in turn (ENOSPC and EIO), each run followed by a start without the network: the whole
// old tree with the old version, or the whole new tree with the new one.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include <filesystem>
#include <map>
#include <memory>

#include "CIniFile.h"
#include "CPackageInstaller.h"
#include "CUpdateEngine.h"
#include "DesktopPaths.h"
#include "FaultSweep.h"
#include "SmallFileSystem.h"
#include "UpdateTestSupport.h"

using namespace RkUpdate;
using testfiles::FileCall;
using updatetest::readFile;

namespace fs = std::filesystem;

namespace
{

typedef std::map<std::string, std::string> Files;

// Six new files over six old ones; the package also deletes res/gone.txt.
const Files kOldTree = {{"res/a.txt", "old a"},  {"res/b.txt", "old b"},     {"res/sub/c.txt", "old c"},
                        {"res/d.txt", "old d"},  {"res/sub/e.txt", "old e"}, {"res/f.txt", "old f"},
                        {"res/gone.txt", "gone"}};
const Files kPackageFiles = {{"a.txt", "new a"}, {"b.txt", "new b"},     {"sub/c.txt", "new c"},
                             {"d.txt", "new d"}, {"sub/e.txt", "new e"}, {"f.txt", "new f"}};
const Files kNewTree = {{"res/a.txt", "new a"}, {"res/b.txt", "new b"},     {"res/sub/c.txt", "new c"},
                        {"res/d.txt", "new d"}, {"res/sub/e.txt", "new e"}, {"res/f.txt", "new f"}};
const int kOldResVer = 4;
const int kNewResVer = 9;
const char* const kUrl = "https://127.0.0.1:1/check";

class InstallFaultSweepTest : public updatetest::UpdateTest
{
  protected:
    void SetUp() override
    {
        UpdateTest::SetUp();
        updatetest::writeZip(archive(), m_packageFiles);
    }

    std::string archive() const { return m_outside.pathOf("pkg.zip"); }
    std::string updateIni() const { return writable("update/update.ini"); }

    void reset() const
    {
        std::error_code ignored;
        fs::remove_all(getDocumentPath(), ignored);
        for (const auto& file : m_oldTree)
            writeWritable(file.first, file.second);
        writeWritable("update/update.ini",
                      "[UpdateInfo]\nResVer=" + std::to_string(kOldResVer) + "\nurl=" + kUrl + "\n");
    }

    // The engine's steps: staged, flushed, begun, then a step per tick, each waiting for the last flush as
    // long as it takes; the version goes into update.ini.
    void install() const
    {
        CPackageInstaller installer(
            writable(), getDocumentFilePath("update-staging"),
            [this](int resVer)
            {
                RkDataLogic::CIniFile ini;
                if (ini.Load(updateIni().c_str()) != 0)
                    return false;
                ini.SetInt("UpdateInfo", "ResVer", resVer);
                return ini.Save(updateIni().c_str()) == 0;
            },
            CPackageInstaller::kMaxUnpackedBytes, 2, std::chrono::hours(1));
        DownLoadInfo package;
        package.fileName = "pkg.zip";
        package.unzipDir = "res";
        package.deleteList = {"res/gone.txt"};
        if (!installer.stage(archive()) || !installer.flushStaged() || !installer.begin(package, kNewResVer))
            return;
        while (installer.step() == CPackageInstaller::kInstalling)
        {
        }
    }

    // The next start, without the network (the update address has no server): its constructor completes
    // what the journal records.
    void startAndCheck() const
    {
        CUpdateEngine engine;
        const Files after = resources();
        if (after == m_newTree)
            EXPECT_EQ(kNewResVer, engine.getResVer());
        else
        {
            EXPECT_TRUE(m_oldTree == after) << "neither the whole old nor the whole new tree";
            EXPECT_EQ(kOldResVer, engine.getResVer());
        }
        EXPECT_FALSE(updatetest::exists(writable(CPackageInstaller::kJournalName)));
        RkDataLogic::CIniFile ini;
        EXPECT_EQ(0, ini.Load(updateIni().c_str()));
        EXPECT_STREQ(kUrl, ini.Get("UpdateInfo", "url", "")) << "update.ini keeps what it held";
        EXPECT_EQ(engine.getResVer(), ini.GetInt("UpdateInfo", "ResVer", "0"));
    }

    Files resources() const
    {
        Files files;
        for (const auto& entry : fs::recursive_directory_iterator(writable()))
        {
            const std::string name = entry.path().lexically_relative(writable()).string();
            if (entry.is_regular_file() && name.compare(0, 7, "update/") != 0)
                files[name] = readFile(entry.path().string());
        }
        return files;
    }

    void sweep(std::initializer_list<FileCall> calls)
    {
        const testfiles::FaultSweep faults = {getDocumentPath(), [this] { reset(); }, [this] { install(); },
                                              [this] { startAndCheck(); }, nullptr};
        int failures = 0;
        testfiles::sweepFileFaults(faults, calls, failures);
        EXPECT_GT(failures, 0);
    }

    Files m_oldTree = kOldTree;
    Files m_packageFiles = kPackageFiles;
    Files m_newTree = kNewTree;
};

// One test entry per group of calls, each short.
class InstallOpenReadMkdirFaultTest : public InstallFaultSweepTest
{
};
class InstallWriteFsyncFaultTest : public InstallFaultSweepTest
{
};
class InstallRenameUnlinkFaultTest : public InstallFaultSweepTest
{
};

// A package of a few thousand files over as many old ones: each folder listing takes several reads.
class InstallListingFaultTest : public InstallFaultSweepTest
{
  protected:
    void SetUp() override
    {
        m_oldTree = {{"res/gone.txt", "gone"}};
        m_packageFiles.clear();
        m_newTree.clear();
        for (int i = 0; i < 2000; ++i)
        {
            const std::string name = "a-resource-file-" + std::to_string(i) + ".txt";
            m_oldTree["res/" + name] = "old";
            m_packageFiles[name] = "new " + std::to_string(i);
            m_newTree["res/" + name] = "new " + std::to_string(i);
        }
        InstallFaultSweepTest::SetUp();
        // On a file system of its own where one can be mounted: the flushes of each run wait for nothing
        // of the machine's other work.
        m_ownDisk.reset(new engine2d::testing::SmallFileSystem(getDocumentPath(), 64 << 20));
    }

    std::unique_ptr<engine2d::testing::SmallFileSystem> m_ownDisk;
};

} // namespace

TEST_F(InstallOpenReadMkdirFaultTest, EachFailedCallLeavesTheWholeOldOrTheWholeNewTree)
{
    sweep({testfiles::kCallOpen, testfiles::kCallRead, testfiles::kCallMkdir});
}

TEST_F(InstallWriteFsyncFaultTest, EachFailedCallLeavesTheWholeOldOrTheWholeNewTree)
{
    sweep({testfiles::kCallWrite, testfiles::kCallFsync});
}

TEST_F(InstallRenameUnlinkFaultTest, EachFailedCallLeavesTheWholeOldOrTheWholeNewTree)
{
    sweep({testfiles::kCallRename, testfiles::kCallUnlink});
}

TEST_F(InstallListingFaultTest, AFailedListingNeverStoresTheVersionOverOldFiles)
{
    sweep({testfiles::kCallList});
}

// A staging folder whose listing fails cannot be emptied: nothing is unpacked over what an older package
// left there, which would go into place with the new one.
TEST_F(InstallFaultSweepTest, AStagingFolderThatCannotBeEmptiedStagesNothing)
{
    const std::string staging = getDocumentFilePath("update-staging");
    const std::string stale = staging + "/stale.txt";
    ASSERT_TRUE(updatetest::exists(writeWritable("../update-staging/stale.txt", "from an older package")));
    CPackageInstaller installer(writable(), staging, [](int) { return true; });
    ::testing::internal::CaptureStdout();
    testfiles::armFileFault(staging, testfiles::kCallList, 1, EIO);
    EXPECT_FALSE(installer.stage(archive()));
    testfiles::disarmFileFaults();
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, log.find(strerror(EIO))) << log;
    EXPECT_NE(std::string::npos, log.find("the staging folder " + staging + " cannot be emptied")) << log;
    EXPECT_FALSE(updatetest::exists(staging + "/a.txt"));
    EXPECT_TRUE(installer.stage(archive()));
    EXPECT_FALSE(updatetest::exists(stale));
    EXPECT_EQ("new a", readFile(staging + "/a.txt"));
}

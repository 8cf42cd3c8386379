// Installing through the staging folder: the unpacked-size limit, files put in place under unzipDir a slice
// at a time, and the journal that lets a start complete what a kill or a failed call cut short.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <list>
#include <map>
#include <set>
#include <vector>

#include "CPackageInstaller.h"
#include "DesktopPaths.h"
#include "InstallJournal.h"
#include "UpdateTestSupport.h"

using namespace RkUpdate;
using updatetest::occurrences;
using updatetest::readFile;
using updatetest::treeBelow;

namespace
{

class PackageInstallerTest : public updatetest::UpdateTest
{
  protected:
    std::string staging() const { return m_outside.pathOf("staging"); }
    std::string archive() const { return m_outside.pathOf("a.zip"); }
    // An installer as the engine makes one, whose stored versions land in m_stored (and fail while
    // m_bStoreFails is set).
    // A step's time is unbounded where a test counts its changes.
    CPackageInstaller installer(size_t changesPerStep = CPackageInstaller::kChangesPerStep,
                                std::chrono::steady_clock::duration stepTime = CPackageInstaller::kStepTime)
    {
        return CPackageInstaller(
            writable(), staging(),
            [this](int resVer)
            {
                m_stored.push_back(resVer);
                return !m_bStoreFails;
            },
            CPackageInstaller::kMaxUnpackedBytes, changesPerStep, stepTime);
    }
    // Begins the install and steps it until it ends; the number of steps it took.
    static int install(CPackageInstaller& installer, const DownLoadInfo& package, int resVer,
                       CPackageInstaller::Progress expected = CPackageInstaller::kInstalled)
    {
        EXPECT_TRUE(installer.begin(package, resVer));
        int steps = 1;
        CPackageInstaller::Progress progress;
        while ((progress = installer.step()) == CPackageInstaller::kInstalling)
            ++steps;
        EXPECT_EQ(expected, progress);
        return steps;
    }

    // A package unpacked for res and begun (resource version 7), then cut by a kill: its journal and staged
    // files stay for the next start.
    void beginThenKill(const std::map<std::string, std::string>& files,
                       const std::list<std::string>& deleteList)
    {
        updatetest::writeZip(archive(), files);
        DownLoadInfo package;
        package.fileName = "p.zip";
        package.unzipDir = "res";
        package.deleteList = deleteList;
        CPackageInstaller cut = installer();
        ASSERT_TRUE(cut.stage(archive()));
        ASSERT_TRUE(cut.begin(package, 7));
    }

    std::vector<int> m_stored;
    bool m_bStoreFails = false;
};

} // namespace

TEST_F(PackageInstallerTest, RefusesArchivesBeyondTheUnpackedLimit)
{
    updatetest::writeZip(archive(), {{"a.txt", std::string(1500, 'a')}, {"d/b.txt", std::string(500, 'b')}});
    const auto stored = [](int) { return true; };
    EXPECT_FALSE(CPackageInstaller(writable(), staging(), stored, 1999).stage(archive()));
    EXPECT_FALSE(updatetest::exists(staging()));
    EXPECT_TRUE(CPackageInstaller(writable(), staging(), stored, 2000).stage(archive()));
    EXPECT_EQ((std::set<std::string>{"a.txt", "d/", "d/b.txt"}), treeBelow(staging()));
    EXPECT_FALSE(installer().stage(m_outside.writeFile("junk.zip", "not a zip")));
}

TEST_F(PackageInstallerTest, DeletesThenMovesTheStagedFilesIntoPlace)
{
    writeWritable("res/sub/a.txt", "old a");
    writeWritable("res/sub/other.txt", "other");
    writeWritable("gone/x.txt", "x");
    updatetest::writeZip(archive(), {{"a.txt", "new a"}, {"deep/b.txt", "b"}});
    CPackageInstaller first = installer();
    ASSERT_TRUE(first.stage(archive()));
    DownLoadInfo package;
    package.unzipDir = "res/sub";
    package.deleteList = {"gone", "never/there"};
    // Until the version is stored the journal stands: the next start stores it.
    m_bStoreFails = true;
    install(first, package, 7, CPackageInstaller::kHeld);
    EXPECT_EQ("new a", readFile(writable("res/sub/a.txt")));
    EXPECT_TRUE(updatetest::exists(writable(CPackageInstaller::kJournalName)));
    m_bStoreFails = false;
    int resVer = 0;
    EXPECT_TRUE(installer().resume(resVer));
    EXPECT_EQ(7, resVer);
    EXPECT_EQ((std::vector<int>{7, 7}), m_stored);
    EXPECT_EQ((std::set<std::string>{"res/", "res/sub/", "res/sub/a.txt", "res/sub/other.txt",
                                     "res/sub/deep/", "res/sub/deep/b.txt", "update/"}),
              treeBelow(writable()));
    EXPECT_FALSE(updatetest::exists(staging()));
}

// A start finds the journal of a cut install: from the deletions, or from the move (the deletions made),
// which deletes nothing the move has already put in place.
TEST_F(PackageInstallerTest, ResumeCompletesAJournalledInstall)
{
    for (bool moving : {false, true})
    {
        SCOPED_TRACE(moving);
        SetUp();
        writeWritable("res/a.txt", "old a");
        if (!moving)
            writeWritable("res/gone.txt", "gone");
        updatetest::writeZip(archive(), {{"res/a.txt", "new a"}, {"res/b.txt", "new b"}});
        CPackageInstaller start = installer();
        ASSERT_TRUE(start.stage(archive()));
        if (moving)
            writeWritable("res/b.txt", "moved in before the kill");
        InstallJournal journal;
        journal.bMoving = moving;
        journal.resVer = 12;
        journal.fileName = "p.zip";
        journal.deleteList = {"res/gone.txt", "res/b.txt"};
        writeWritable(CPackageInstaller::kJournalName, encodeJournal(journal));

        int resVer = 0;
        EXPECT_TRUE(start.resume(resVer));
        EXPECT_EQ(12, resVer);
        EXPECT_EQ("new a", readFile(writable("res/a.txt")));
        EXPECT_EQ("new b", readFile(writable("res/b.txt")));
        EXPECT_FALSE(updatetest::exists(writable("res/gone.txt")));
        EXPECT_FALSE(updatetest::exists(writable(CPackageInstaller::kJournalName)));
        EXPECT_FALSE(updatetest::exists(staging()));
    }
}

// Without a journal the staged files are left over from before the install began: discarded, nothing
// moved. A damaged journal, or one naming a path outside the folder, completes nothing.
TEST_F(PackageInstallerTest, ResumeWithoutAGoodJournalChangesNothing)
{
    const std::string journalPath = writable(CPackageInstaller::kJournalName);
    InstallJournal outside;
    outside.deleteList = {"../victim.txt"};
    const std::string whole = encodeJournal(InstallJournal());
    const std::string journals[] = {"", whole.substr(0, whole.size() - 1), "not a journal\n",
                                    encodeJournal(outside)};
    for (const std::string& journal : journals)
    {
        SCOPED_TRACE(journal);
        SetUp();
        writeWritable("keep.txt", "keep");
        updatetest::writeZip(archive(), {{"keep.txt", "new"}});
        CPackageInstaller start = installer();
        ASSERT_TRUE(start.stage(archive()));
        if (!journal.empty())
            writeWritable(CPackageInstaller::kJournalName, journal);
        int resVer = -5;
        EXPECT_FALSE(start.resume(resVer));
        EXPECT_EQ(-5, resVer);
        EXPECT_EQ("keep", readFile(writable("keep.txt")));
        EXPECT_FALSE(updatetest::exists(staging()));
        EXPECT_FALSE(updatetest::exists(journalPath));
    }
}

namespace RkUpdate
{
// Found by the lists' comparison.
bool operator==(const StagedFile& a, const StagedFile& b)
{
    return a.name == b.name && a.size == b.size;
}

bool operator==(const FailedChange& a, const FailedChange& b)
{
    return a.change == b.change && a.error == b.error && a.skipped == b.skipped;
}
} // namespace RkUpdate

TEST(InstallJournalTest, EncodedJournalsDecodeToThemselves)
{
    for (bool surveyed : {true, false})
    {
        SCOPED_TRACE(surveyed ? "with its staged files" : "of the first form");
        InstallJournal journal;
        journal.bMoving = true;
        journal.resVer = -3;
        journal.fileName = "dl/p.zip";
        journal.unzipDir = "res\nwith a line feed";
        journal.deleteList = {"a", std::string("b\0c", 3)};
        journal.bIncomplete = true;
        journal.bSurveyed = surveyed;
        if (surveyed)
            journal.staged = {{"d/e f.txt", 12}, {"g", 0}};
        journal.failures = {{"move d/e f.txt", 18, true}, {"check /x/y", 0, false}};
        InstallJournal decoded;
        ASSERT_TRUE(decodeJournal(encodeJournal(journal), decoded));
        EXPECT_EQ(journal.bMoving, decoded.bMoving);
        EXPECT_EQ(journal.resVer, decoded.resVer);
        EXPECT_EQ(journal.fileName, decoded.fileName);
        EXPECT_EQ(journal.unzipDir, decoded.unzipDir);
        EXPECT_EQ(journal.deleteList, decoded.deleteList);
        EXPECT_EQ(journal.bIncomplete, decoded.bIncomplete);
        EXPECT_EQ(journal.bSurveyed, decoded.bSurveyed);
        EXPECT_EQ(journal.staged, decoded.staged);
        EXPECT_EQ(journal.failures, decoded.failures);
    }
}

// A journal an older client left, which does not record the staged files, is completed; its one failure
// reads as the list's.
TEST_F(PackageInstallerTest, AJournalOfTheFirstFormIsCompleted)
{
    writeWritable("gone.txt", "gone");
    ASSERT_TRUE(updatetest::exists(writeWritable("res/a.txt", "old")));
    writeWritable("staging-made/a.txt", "new a");
    std::filesystem::rename(writable("staging-made"), staging());
    const std::string oldForm = "rkupdate install journal 1\nstate 6:delete\nresVer 1:7\nfileName 5:p.zip\n"
                                "unzipDir 3:res\nfailed 6:5 move\ndelete 8:gone.txt\n";
    writeWritable(CPackageInstaller::kJournalName, oldForm);
    int resVer = 0;
    EXPECT_TRUE(installer().resume(resVer));
    EXPECT_EQ(7, resVer);
    EXPECT_EQ("new a", readFile(writable("res/a.txt")));
    EXPECT_FALSE(updatetest::exists(writable("gone.txt")));
    EXPECT_FALSE(updatetest::exists(writable(CPackageInstaller::kJournalName)));
}

// A name longer than the journal takes back (4,096 bytes, here a harmless spelling of "gone") would make a
// journal the next start drops: the install stops before its first change, and no journal is written.
TEST_F(PackageInstallerTest, AJournalThatCannotBeWrittenStopsTheInstallFirst)
{
    writeWritable("gone/x.txt", "x");
    writeWritable("keep.txt", "keep");
    updatetest::writeZip(archive(), {{"keep.txt", "new"}});
    CPackageInstaller first = installer();
    ASSERT_TRUE(first.stage(archive()));
    std::string longName;
    while (longName.size() <= 4096)
        longName += "./";
    DownLoadInfo package;
    package.deleteList = {longName + "gone"};

    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(first.begin(package, 7));
    const std::string log = ::testing::internal::GetCapturedStdout();

    EXPECT_NE(std::string::npos, log.find("longer than the journal takes")) << log;
    EXPECT_FALSE(updatetest::exists(staging()));
    EXPECT_EQ("x", readFile(writable("gone/x.txt")));
    EXPECT_EQ("keep", readFile(writable("keep.txt")));
    EXPECT_FALSE(updatetest::exists(writable(CPackageInstaller::kJournalName)));
}

// A package of many files goes into place over several steps, none making more changes than the budget:
// file by file into folders that are there, a folder whole where none is. A start after any step (the
// program killed between two ticks) completes it from the journal.
TEST_F(PackageInstallerTest, ManyFilesMoveInBoundedStepsAndAStartBetweenThemCompletesThem)
{
    std::map<std::string, std::string> files;
    for (int i = 0; i < 30; ++i)
        files["d" + std::to_string(i % 3) + "/f" + std::to_string(i) + ".txt"] = "new " + std::to_string(i);
    updatetest::writeZip(archive(), files);
    const size_t budget = 4;
    struct Case
    {
        const char* name;
        // Of the old files res/d0/old.txt, res/d1/old.txt and res/d2/old.txt.
        std::list<std::string> deleteList;
        // Uncut, with the step that ends the install.
        int steps;
        // Entries that leave the staging folder in one step.
        int maxMovedAStep;
    };
    // Into the folders: 3 deletions, the journal's mark, the unpack folder, its 3 folders and 30 moves take
    // 10 steps of 4. Without them: 1 deletion, the mark, the unpack folder and 3 folder moves take 2.
    const Case cases[] = {
        {"into folders that are there", {"res/d0/old.txt", "res/d1/old.txt", "res/d2/old.txt"}, 11, 4},
        {"into a folder deleted first", {"res"}, 3, 22}};
    const auto writeOldFiles = [this]
    {
        for (const char* folder : {"d0", "d1", "d2"})
            writeWritable("res/" + std::string(folder) + "/old.txt", "old");
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        DownLoadInfo package;
        package.unzipDir = "res";
        package.deleteList = test.deleteList;
        for (int stepsBeforeTheKill : {0, 1, 2, 3, 6})
        {
            SCOPED_TRACE(stepsBeforeTheKill);
            SetUp();
            writeOldFiles();
            CPackageInstaller cut = installer(budget, std::chrono::hours(1));
            ASSERT_TRUE(cut.stage(archive()));
            ASSERT_TRUE(cut.begin(package, 3));
            size_t staged = treeBelow(staging()).size();
            for (int step = 0; step < stepsBeforeTheKill && step + 1 < test.steps; ++step)
            {
                ASSERT_EQ(CPackageInstaller::kInstalling, cut.step());
                const size_t left = treeBelow(staging()).size();
                EXPECT_LE(staged - left, static_cast<size_t>(test.maxMovedAStep));
                staged = left;
            }
            int resVer = 0;
            EXPECT_TRUE(installer().resume(resVer));
            EXPECT_EQ(3, resVer);
            std::set<std::string> expected = {"update/", "res/", "res/d0/", "res/d1/", "res/d2/"};
            for (const auto& file : files)
            {
                expected.insert("res/" + file.first);
                EXPECT_EQ(file.second, readFile(writable("res/" + file.first)));
            }
            EXPECT_EQ(expected, treeBelow(writable()));
        }
        SetUp();
        writeOldFiles();
        CPackageInstaller whole = installer(budget, std::chrono::hours(1));
        ASSERT_TRUE(whole.stage(archive()));
        EXPECT_EQ(test.steps, install(whole, package, 3));
    }
}

// While a journal stands, its staged files are the install's: no other package is unpacked over them.
TEST_F(PackageInstallerTest, NoPackageIsStagedOverAnInstallNotYetComplete)
{
    updatetest::writeZip(archive(), {{"a.txt", "new a"}});
    CPackageInstaller first = installer();
    ASSERT_TRUE(first.stage(archive()));
    DownLoadInfo package;
    m_bStoreFails = true;
    install(first, package, 5, CPackageInstaller::kHeld);
    // Another package, whose unpack would add a name.
    updatetest::writeZip(archive(), {{"b.txt", "other b"}});
    const std::set<std::string> staged = treeBelow(staging());
    EXPECT_FALSE(first.stage(archive()));
    EXPECT_TRUE(updatetest::exists(writable(CPackageInstaller::kJournalName)));
    EXPECT_EQ(staged, treeBelow(staging()));
}

namespace
{

// The data folder on a small file system of its own, as the engine lays it out: the staging folder beside
// the writable folder.
class PackageInstallerOnAFullDiskTest : public updatetest::SmallDiskUpdateTest
{
};

} // namespace

// Room for the first journal alone: the one that says the move has begun cannot be written. A journal left
// saying "delete" would have a later start delete what the move had put in place, so nothing is moved; the
// journal and the staged files stay, and a start with room completes the install from them.
TEST_F(PackageInstallerOnAFullDiskTest, NoMoveWhileTheJournalCannotSayTheMoveBegan)
{
    writeWritable("res/old.txt", "");
    const std::string archive = m_outside.pathOf("a.zip");
    updatetest::writeZip(archive, {{"a.txt", "new a"}});
    const auto stored = [](int) { return true; };
    CPackageInstaller first(writable(), getDocumentFilePath("update-staging"), stored);
    ASSERT_TRUE(first.stage(archive));
    m_disk->fill(1);
    DownLoadInfo package;
    package.unzipDir = "res";
    package.deleteList = {"res"};

    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(first.begin(package, 7));
    EXPECT_EQ(CPackageInstaller::kHeld, first.step());
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, log.find("cannot write the install journal")) << log;
    EXPECT_FALSE(updatetest::exists(writable("res/a.txt")));

    m_disk->makeRoom();
    int resVer = 0;
    EXPECT_TRUE(CPackageInstaller(writable(), getDocumentFilePath("update-staging"), stored).resume(resVer));
    EXPECT_EQ(7, resVer);
    EXPECT_EQ("new a", readFile(writable("res/a.txt")));
}

// A change that no restart can make (a folder where a staged file goes, a file where a staged folder goes)
// is skipped with a line naming its path; the rest goes into place, and the install ends without storing
// the version.
TEST_F(PackageInstallerTest, AChangeARestartCannotMakeIsSkippedAndTheVersionIsNotStored)
{
    struct Case
    {
        const char* name;
        const char* blocker; // made in the old tree, and left as it was
        std::string line;    // once in the log
    };
    const Case cases[] = {
        {"a folder where a file goes", "res/a.txt/x",
         "cannot put " + writable("res/a.txt") + " in place: Is a directory; a restart cannot make it"},
        {"a file where a folder goes", "res/sub",
         "cannot make the folder " + writable("res/sub") + ": Not a directory; a restart cannot make it"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        SetUp();
        m_stored.clear();
        writeWritable(test.blocker, "in the way");
        writeWritable("gone.txt", "gone");
        updatetest::writeZip(archive(), {{"a.txt", "new a"}, {"b.txt", "new b"}, {"sub/c.txt", "new c"}});
        CPackageInstaller live = installer();
        ASSERT_TRUE(live.stage(archive()));
        DownLoadInfo package;
        package.unzipDir = "res";
        package.deleteList = {"gone.txt"};

        ::testing::internal::CaptureStdout();
        install(live, package, 7, CPackageInstaller::kIncomplete);
        const std::string log = ::testing::internal::GetCapturedStdout();

        EXPECT_EQ(1, occurrences(log, test.line)) << log;
        EXPECT_EQ(1, occurrences(log, "the changes skipped; its resource version is not stored")) << log;
        EXPECT_EQ("in the way", readFile(writable(test.blocker)));
        EXPECT_EQ("new b", readFile(writable("res/b.txt")));
        EXPECT_FALSE(updatetest::exists(writable("gone.txt")));
        EXPECT_TRUE(m_stored.empty());
        EXPECT_FALSE(updatetest::exists(writable(CPackageInstaller::kJournalName)));
        EXPECT_FALSE(updatetest::exists(staging()));
    }
}

// A change that fails at a start for a cause a restart may end holds the install, with its failure in the
// journal; failed the same way at the next start, it is skipped and the rest completes without storing the
// version, with a line naming the file not in place.
TEST_F(PackageInstallerTest, AChangeThatFailsOnTwoStartsIsSkippedOnTheSecond)
{
    const std::string journal = writable(CPackageInstaller::kJournalName);
    writeWritable("gone.txt", "gone");
    engine2d::testing::SmallFileSystem otherDisk(writable("res/sub"), 64 * 1024);
    if (!otherDisk.mounted())
        GTEST_SKIP() << "no permission to mount a file system";
    beginThenKill({{"a.txt", "new a"}, {"sub/c.txt", "new c"}}, {"gone.txt"});

    int resVer = 0;
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(installer().resume(resVer));
    const std::string firstLog = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, firstLog.find("; the install is held until a later start\n")) << firstLog;
    EXPECT_TRUE(updatetest::exists(journal));

    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(installer().resume(resVer));
    const std::string secondLog = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(1, occurrences(secondLog, "an earlier start failed there too, so it is skipped\n"))
        << secondLog;
    EXPECT_EQ(1, occurrences(secondLog, writable("res/sub/c.txt") + " is not in place")) << secondLog;
    EXPECT_FALSE(updatetest::exists(journal));
    EXPECT_FALSE(updatetest::exists(staging()));
    EXPECT_FALSE(updatetest::exists(writable("gone.txt")));
    EXPECT_EQ("new a", readFile(writable("res/a.txt")));
    EXPECT_FALSE(updatetest::exists(writable("res/sub/c.txt")));
    EXPECT_TRUE(m_stored.empty());
    EXPECT_EQ(0, resVer);
}

// A missing staging folder holds the install on every start before anything is deleted; once it is back,
// the install completes.
TEST_F(PackageInstallerTest, AMissingStagingFolderHoldsTheInstallOnEveryStart)
{
    writeWritable("gone.txt", "gone");
    beginThenKill({{"a.txt", "new a"}}, {"gone.txt"});
    const std::string away = m_outside.pathOf("away");
    std::filesystem::rename(staging(), away);
    int resVer = 0;
    for (int start = 1; start <= 3; ++start)
    {
        SCOPED_TRACE("start " + std::to_string(start));
        ::testing::internal::CaptureStdout();
        EXPECT_FALSE(installer().resume(resVer));
        const std::string log = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(1, occurrences(log, "cannot find the staged files in " + staging())) << log;
        EXPECT_EQ("gone", readFile(writable("gone.txt")));
        EXPECT_TRUE(updatetest::exists(writable(CPackageInstaller::kJournalName)));
    }
    std::filesystem::rename(away, staging());
    EXPECT_TRUE(installer().resume(resVer));
    EXPECT_EQ(7, resVer);
    EXPECT_EQ("new a", readFile(writable("res/a.txt")));
    EXPECT_FALSE(updatetest::exists(writable("gone.txt")));
}

// A staged file gone before the replay is not taken for one already moved: the line names it, the old file
// stays and the version is not stored; the next start finds the same and ends the install.
TEST_F(PackageInstallerTest, AStagedFileGoneAtTheReplayIsNamedAndTheVersionNotStored)
{
    writeWritable("res/a.txt", "old a");
    beginThenKill({{"a.txt", "the new a"}, {"b.txt", "new b"}}, {});
    std::filesystem::remove(staging() + "/a.txt");
    const std::string line = writable("res/a.txt") + " has 5 bytes in place, not the package's 9";
    int resVer = 0;
    for (int start = 1; start <= 2; ++start)
    {
        SCOPED_TRACE("start " + std::to_string(start));
        ::testing::internal::CaptureStdout();
        EXPECT_FALSE(installer().resume(resVer));
        const std::string log = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(1, occurrences(log, line)) << log;
        EXPECT_EQ(start == 1, updatetest::exists(writable(CPackageInstaller::kJournalName)));
    }
    EXPECT_EQ("old a", readFile(writable("res/a.txt")));
    EXPECT_EQ("new b", readFile(writable("res/b.txt")));
    EXPECT_TRUE(m_stored.empty());
}

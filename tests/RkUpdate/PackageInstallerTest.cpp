// Installing through the staging folder: the unpacked-size limit, and files put in place under unzipDir.
#include <gtest/gtest.h>

#include "CPackageInstaller.h"
#include "DesktopPaths.h"
#include "InstallJournal.h"
#include "UpdateTestSupport.h"

using namespace RkUpdate;
using updatetest::readFile;
using updatetest::treeBelow;

namespace
{

class PackageInstallerTest : public updatetest::UpdateTest
{
  protected:
    std::string staging() const { return m_outside.pathOf("staging"); }
    std::string archive() const { return m_outside.pathOf("a.zip"); }
};

} // namespace

TEST_F(PackageInstallerTest, RefusesArchivesBeyondTheUnpackedLimit)
{
    updatetest::writeZip(archive(), {{"a.txt", std::string(1500, 'a')}, {"d/b.txt", std::string(500, 'b')}});
    EXPECT_FALSE(CPackageInstaller(writable(), staging(), 1999).stage(archive()));
    EXPECT_FALSE(updatetest::exists(staging()));
    EXPECT_TRUE(CPackageInstaller(writable(), staging(), 2000).stage(archive()));
    EXPECT_EQ((std::set<std::string>{"a.txt", "d/", "d/b.txt"}), treeBelow(staging()));
    EXPECT_FALSE(
        CPackageInstaller(writable(), staging()).stage(m_outside.writeFile("junk.zip", "not a zip")));
}

TEST_F(PackageInstallerTest, DeletesThenMovesTheStagedFilesIntoPlace)
{
    writeWritable("res/sub/a.txt", "old a");
    writeWritable("res/sub/other.txt", "other");
    writeWritable("gone/x.txt", "x");
    updatetest::writeZip(archive(), {{"a.txt", "new a"}, {"deep/b.txt", "b"}});
    const CPackageInstaller installer(writable(), staging());
    ASSERT_TRUE(installer.stage(archive()));
    DownLoadInfo package;
    package.unzipDir = "res/sub";
    package.deleteList = {"gone", "never/there"};
    EXPECT_TRUE(installer.apply(package, 7));
    EXPECT_EQ("new a", readFile(writable("res/sub/a.txt")));
    // Until the version is recorded the journal stands: a start now would complete the install again.
    EXPECT_TRUE(updatetest::exists(writable(CPackageInstaller::kJournalName)));
    installer.finish();
    EXPECT_EQ((std::set<std::string>{"res/", "res/sub/", "res/sub/a.txt", "res/sub/other.txt",
                                     "res/sub/deep/", "res/sub/deep/b.txt", "update/"}),
              treeBelow(writable()));
    EXPECT_FALSE(updatetest::exists(staging()));
}

// A start finds the journal of a cut install: from the deletions, or from the move, which deletes nothing
// the move has already put in place.
TEST_F(PackageInstallerTest, ResumeCompletesAJournalledInstall)
{
    for (bool moving : {false, true})
    {
        SCOPED_TRACE(moving);
        SetUp();
        writeWritable("res/a.txt", "old a");
        writeWritable("res/gone.txt", "gone");
        updatetest::writeZip(archive(), {{"res/a.txt", "new a"}, {"res/b.txt", "new b"}});
        const CPackageInstaller installer(writable(), staging());
        ASSERT_TRUE(installer.stage(archive()));
        if (moving)
            writeWritable("res/b.txt", "moved in before the kill");
        InstallJournal journal;
        journal.bMoving = moving;
        journal.resVer = 12;
        journal.fileName = "p.zip";
        journal.deleteList = {"res/gone.txt", "res/b.txt"};
        writeWritable(CPackageInstaller::kJournalName, encodeJournal(journal));

        int resVer = 0;
        EXPECT_TRUE(installer.resume(resVer));
        EXPECT_EQ(12, resVer);
        EXPECT_EQ("new a", readFile(writable("res/a.txt")));
        EXPECT_EQ("new b", readFile(writable("res/b.txt")));
        EXPECT_EQ(moving, updatetest::exists(writable("res/gone.txt")));
        installer.finish();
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
        const CPackageInstaller installer(writable(), staging());
        ASSERT_TRUE(installer.stage(archive()));
        if (!journal.empty())
            writeWritable(CPackageInstaller::kJournalName, journal);
        int resVer = -5;
        EXPECT_FALSE(installer.resume(resVer));
        EXPECT_EQ(-5, resVer);
        EXPECT_EQ("keep", readFile(writable("keep.txt")));
        EXPECT_FALSE(updatetest::exists(staging()));
        EXPECT_FALSE(updatetest::exists(journalPath));
    }
}

TEST(InstallJournalTest, EncodedJournalsDecodeToThemselves)
{
    InstallJournal journal;
    journal.bMoving = true;
    journal.resVer = -3;
    journal.fileName = "dl/p.zip";
    journal.unzipDir = "res\nwith a line feed";
    journal.deleteList = {"a", std::string("b\0c", 3)};
    InstallJournal decoded;
    ASSERT_TRUE(decodeJournal(encodeJournal(journal), decoded));
    EXPECT_EQ(journal.bMoving, decoded.bMoving);
    EXPECT_EQ(journal.resVer, decoded.resVer);
    EXPECT_EQ(journal.fileName, decoded.fileName);
    EXPECT_EQ(journal.unzipDir, decoded.unzipDir);
    EXPECT_EQ(journal.deleteList, decoded.deleteList);
}

// A name longer than the journal takes back (4,096 bytes, here a harmless spelling of "gone") would make a
// journal the next start drops: the install stops before its first change, and no journal is written.
TEST_F(PackageInstallerTest, AJournalThatCannotBeWrittenStopsTheInstallFirst)
{
    writeWritable("gone/x.txt", "x");
    writeWritable("keep.txt", "keep");
    updatetest::writeZip(archive(), {{"keep.txt", "new"}});
    const CPackageInstaller installer(writable(), staging());
    ASSERT_TRUE(installer.stage(archive()));
    std::string longName;
    while (longName.size() <= 4096)
        longName += "./";
    DownLoadInfo package;
    package.deleteList = {longName + "gone"};

    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(installer.apply(package, 7));
    const std::string log = ::testing::internal::GetCapturedStdout();

    EXPECT_NE(std::string::npos, log.find("longer than the journal takes")) << log;
    EXPECT_EQ("x", readFile(writable("gone/x.txt")));
    EXPECT_EQ("keep", readFile(writable("keep.txt")));
    EXPECT_FALSE(updatetest::exists(writable(CPackageInstaller::kJournalName)));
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
// saying "delete" would have a later start delete what the move had put in place, so nothing is moved; a
// start with room (here before the engine ends the failed install) completes it from the staged files.
TEST_F(PackageInstallerOnAFullDiskTest, NoMoveWhileTheJournalCannotSayTheMoveBegan)
{
    writeWritable("res/old.txt", "");
    const std::string archive = m_outside.pathOf("a.zip");
    updatetest::writeZip(archive, {{"a.txt", "new a"}});
    const CPackageInstaller installer(writable(), getDocumentFilePath("update-staging"));
    ASSERT_TRUE(installer.stage(archive));
    m_disk->fill(1);
    DownLoadInfo package;
    package.unzipDir = "res";
    package.deleteList = {"res"};

    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(installer.apply(package, 7));
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, log.find("cannot write the install journal")) << log;
    EXPECT_FALSE(updatetest::exists(writable("res/a.txt")));

    m_disk->makeRoom();
    int resVer = 0;
    EXPECT_TRUE(installer.resume(resVer));
    EXPECT_EQ(7, resVer);
    EXPECT_EQ("new a", readFile(writable("res/a.txt")));
}

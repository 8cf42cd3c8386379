// Installing through the staging folder: the unpacked-size limit, and files put in place under unzipDir.
#include <gtest/gtest.h>

#include "CPackageInstaller.h"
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
    EXPECT_TRUE(installer.apply(package));
    EXPECT_EQ((std::set<std::string>{"res/", "res/sub/", "res/sub/a.txt", "res/sub/other.txt",
                                     "res/sub/deep/", "res/sub/deep/b.txt"}),
              treeBelow(writable()));
    EXPECT_EQ("new a", readFile(writable("res/sub/a.txt")));
    EXPECT_FALSE(updatetest::exists(staging()));
}

// The update check body: the list file, digests of the listed files, and the text sent.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>

#include "DigestFixtures.h"
#include "UpdateCheckRequest.h"
#include "UpdateTestSupport.h"

using namespace RkUpdate;
using updatetest::md5Of;

namespace
{

const CheckIdentity kIdentity = {12, 3, 45, 6, 960, 640};
const std::string kHeader =
    "nProductID=12&nProgramVer=3&nResVer=45&nMobileType=6&nWidth=960&nHeight=640&CheckFileList=\n";

class UpdateCheckRequestTest : public updatetest::UpdateTest
{
  protected:
    std::string bodyFor(const std::string& listFile)
    {
        m_listPath = writeBundle("update/update.files", listFile);
        int version = -1;
        std::list<FileMd5> files = readFileList(&version);
        m_version = version;
        computeDigests(files);
        return checkBody(checkHeader(kIdentity), files);
    }

    std::string m_listPath;
    int m_version = 0;
};

// The most memory the process has held at once since the last reset, in kilobytes; -1 where the kernel
// keeps no such figure.
long peakResidentKb()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    long kb = -1;
    while (status >> key)
        if (key == "VmHWM:" && status >> kb)
            return kb;
    return -1;
}

bool resetPeakResident()
{
    std::ofstream clear("/proc/self/clear_refs");
    return static_cast<bool>(clear << "5" << std::flush);
}

} // namespace

TEST_F(UpdateCheckRequestTest, ListsTheFilesThenTheListItself)
{
    writeBundle("lua/a.lua", "first");
    writeWritable("lua/b.lua", "downloaded"); // the writable copy wins over the bundle's
    writeBundle("lua/b.lua", "bundled");
    const std::string list = "[files]\nversion=3\nfile0=lua/a.lua\nfile1=lua/b.lua\n";
    const std::string body = bodyFor(list);
    EXPECT_EQ(kHeader + "lua/a.lua," + md5Of("first") + "|lua/b.lua," + md5Of("downloaded") +
                  "|update.files," + md5Of(list),
              body);
    EXPECT_EQ(3, m_version);
}

TEST_F(UpdateCheckRequestTest, EndMarkerUnreadableFilesAndEmptyNames)
{
    writeBundle("lua/a.lua", "first");
    const std::string list =
        "[files]\nfile0=lua/a.lua\nfile1=\nfile2=lua/missing.lua\nfile3=end\nfile4=lua/a.lua\n";
    EXPECT_EQ(kHeader + "lua/a.lua," + md5Of("first") + "||lua/missing.lua,0|update.files," + md5Of(list),
              bodyFor(list));
    EXPECT_EQ(0, m_version);
}

TEST_F(UpdateCheckRequestTest, ListedListFileIsNotAddedTwice)
{
    const std::string listPath = m_bundle.pathOf("update/update.files");
    const std::string list = "[files]\nfile0=" + listPath + "\n";
    EXPECT_EQ(kHeader + "update.files," + md5Of(list), bodyFor(list));
}

TEST_F(UpdateCheckRequestTest, NoListFileSendsTheHeaderOnly)
{
    int version = 0;
    EXPECT_TRUE(readFileList(&version).empty());
    EXPECT_EQ(kHeader, checkBody(checkHeader(kIdentity), {}));
}

// The digest reads a file in blocks of 256 KiB: lengths on either side of a block's end, and of several
// blocks, give md5sum's digest; what holds no regular file gives none.
TEST_F(UpdateCheckRequestTest, FileDigestMatchesMd5sumAcrossBlockEnds)
{
    const size_t block = 256 * 1024;
    const size_t sizes[] = {0, 65, block - 1, block, block + 1, 3 * block + 64};
    unsigned seed = 7;
    for (size_t size : sizes)
    {
        const std::string path =
            m_bundle.writeFile("random" + std::to_string(size), testdigest::randomBytes(size, seed++));
        std::string digest;
        EXPECT_TRUE(fileDigest(path, &digest)) << size;
        EXPECT_EQ(testdigest::md5sumOf(path), digest) << size;
    }
    std::string digest = "untouched";
    EXPECT_FALSE(fileDigest(m_bundle.path(), &digest));
    EXPECT_FALSE(fileDigest(m_bundle.pathOf("missing"), &digest));
    EXPECT_EQ("untouched", digest);
}

// A package is not read into memory whole: hashing 24 MB raises the process's peak by far less.
TEST_F(UpdateCheckRequestTest, FileDigestOfALargeFileHoldsLittleMemory)
{
    const std::string path = m_bundle.pathOf("large.zip");
    const int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(0, ftruncate(fd, 24 * 1024 * 1024)); // sparse: read back as zeros, no disk taken
    close(fd);
    if (!resetPeakResident() || peakResidentKb() < 0)
        GTEST_SKIP() << "the kernel resets no peak of the resident set here";
    const long before = peakResidentKb();
    std::string digest;
    ASSERT_TRUE(fileDigest(path, &digest));
    EXPECT_LT(peakResidentKb() - before, 6 * 1024) << "kB more at the peak";
    EXPECT_EQ(testdigest::md5sumOf(path), digest);
}

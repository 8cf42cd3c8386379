// The update check body: the list file, digests of the listed files, and the text sent.
#include <gtest/gtest.h>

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

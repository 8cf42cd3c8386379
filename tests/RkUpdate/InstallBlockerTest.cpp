// Changes that fail on every start for a cause outside the skip list (a file made immutable, a rename across
// file systems): each is skipped on its second start, the install ends without its version, and the newer
// package the server offers meanwhile is fetched and installed.
#include <gtest/gtest.h>

#include <cerrno>

#include "FileFaults.h"
#include "UpdateServerTest.h"

using namespace RkUpdate;
using updatetest::AnswerBuilder;
using updatetest::occurrences;
using updatetest::Package;
using updatetest::readFile;

namespace
{

class InstallBlockerTest : public updatetest::UpdateServerTest
{
  protected:
    void TearDown() override
    {
        testfiles::clearFileBlocks();
        UpdateServerTest::TearDown();
    }

    // One start of the client: its engine, until the update is over.
    std::string start(int& resVer)
    {
        s_events.clear();
        std::string log;
        std::unique_ptr<CUpdateEngine> engine = runLogged(log);
        EXPECT_EQ(kUpdateFinished, s_events.back().kind) << log;
        resVer = engine->getResVer();
        return log;
    }
};

} // namespace

TEST_F(InstallBlockerTest, TwoBlockersAreEachSkippedOnTheirSecondStartAndTheNewerPackageInstalls)
{
    configure();
    writeWritable("res/resource", "old resource");
    writeWritable("res/other.txt", "old other");
    testfiles::blockFileCall(writable("res/resource"), testfiles::kCallRename, EPERM);
    testfiles::blockFileCall(writable("res/other.txt"), testfiles::kCallRename, EXDEV);
    Package first = zipPackage("first.zip", {{"resource", "the new resource"}, {"other.txt", "new other"}});
    first.unzipDir = "res";
    first.resVer = 9;
    serve("answer", AnswerBuilder::answer({first}));
    const char* const kHeld = "; the install is held until a later start\n";
    const char* const kNoFetch = "no package is fetched\n";

    int resVer = 0;
    std::string log = start(resVer);
    EXPECT_EQ(1, fetches("first.zip"));
    EXPECT_EQ(1, occurrences(log, kHeld)) << log;
    EXPECT_EQ(4, resVer);

    // From the second start on, the server offers a newer package.
    Package newer = zipPackage("newer.zip", {{"c.txt", "new c"}});
    newer.unzipDir = "res";
    newer.resVer = 10;
    serve("answer", AnswerBuilder::answer({newer}));
    log = start(resVer);
    EXPECT_EQ(1, occurrences(log, "an earlier start failed there too, so it is skipped\n")) << log;
    EXPECT_EQ(1, occurrences(log, kHeld)) << log;
    EXPECT_EQ(1, occurrences(log, kNoFetch)) << log;
    EXPECT_EQ(0, fetches("newer.zip"));
    EXPECT_EQ(4, resVer);

    log = start(resVer);
    EXPECT_EQ(2, occurrences(log, "an earlier start failed there too, so it is skipped\n")) << log;
    EXPECT_EQ(0, occurrences(log, kHeld)) << log;
    EXPECT_EQ(1,
              occurrences(log, writable("res/resource") + " has 12 bytes in place, not the package's 16\n"))
        << log;
    EXPECT_EQ(1, occurrences(log, "first.zip is in place but for the changes skipped")) << log;
    EXPECT_EQ(1, fetches("newer.zip"));
    EXPECT_EQ("new c", readFile(writable("res/c.txt")));
    EXPECT_EQ("old resource", readFile(writable("res/resource")));
    EXPECT_EQ("old other", readFile(writable("res/other.txt")));
    EXPECT_FALSE(updatetest::exists(writable(CPackageInstaller::kJournalName)));
    EXPECT_EQ(10, resVer);
}

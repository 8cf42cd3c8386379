// The updater engine against a real HTTPS server on 127.0.0.1: check, downloads, verification, install,
// and hostile answers that must change nothing.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "CCDirector.h"
#include "CHttpClient.h"
#include "CUpdateEngine.h"
#include "DesktopPaths.h"
#include "HttpDataInfo.h"
#include "InstallJournal.h"
#include "LocalHttpServer.h"
#include "ScopedEnvironment.h"
#include "SmallFileSystem.h"
#include "TestProxies.h"
#include "UpdateAnswerBuilder.h"
#include "UpdateServerTest.h"
#include "UpdateTestSupport.h"

using namespace RkUpdate;
using updatetest::AnswerBuilder;
using updatetest::Event;
using updatetest::md5Of;
using updatetest::occurrences;
using updatetest::Package;
using updatetest::readFile;
using updatetest::treeBelow;

namespace
{

typedef updatetest::UpdateServerTest UpdateEngineTest;

// Bytes that deflate hardly shrinks, so that a zip of them is about as long as they are.
std::string noiseBytes(size_t count)
{
    std::string bytes;
    uint32_t state = 12345;
    for (size_t i = 0; i < count; ++i)
    {
        state = state * 1103515245u + 12345u;
        bytes += static_cast<char>(state >> 24);
    }
    return bytes;
}

std::string windowHeader()
{
    const engine2d::CCSize size = engine2d::CCDirector::sharedDirector()->getWinSizeInPixels();
    const int a = static_cast<int>(size.width), b = static_cast<int>(size.height);
    return "nProductID=12&nProgramVer=3&nResVer=4&nMobileType=0&nWidth=" + std::to_string(a > b ? a : b) +
           "&nHeight=" + std::to_string(a > b ? b : a) + "&CheckFileList=\n";
}

} // namespace

TEST_F(UpdateEngineTest, InstallsAVerifiedPackageAndRecordsItsVersion)
{
    configure();
    const std::string list = "[files]\nfile0=lua/a.lua\n";
    writeBundle("update/update.files", list);
    writeBundle("lua/a.lua", "old script");
    writeWritable("old/stale.txt", "stale");
    writeWritable("keep.txt", "keep");
    Package package = zipPackage("pkg.zip", {{"lua/a.lua", "new script"}, {"res/img.png", "png"}});
    package.fileName = "dl/pkg.zip";
    package.resVer = 9;
    package.deleteList = {"old"};
    serve("answer", AnswerBuilder::answer({package}));

    std::unique_ptr<CUpdateEngine> engine = run();

    EXPECT_EQ((std::vector<int>{kUpdateStarted, kUpdatePackagesFound, kUpdateFinished}), kinds());
    EXPECT_EQ(windowHeader() + "lua/a.lua," + md5Of("old script") + "|update.files," + md5Of(list),
              readFile(m_served.pathOf("answer.posted")));
    EXPECT_EQ((std::set<std::string>{"dl/", "keep.txt", "lua/", "lua/a.lua", "res/", "res/img.png", "update/",
                                     "update/update.ini"}),
              treeBelow(writable()));
    EXPECT_EQ("new script", readFile(writable("lua/a.lua")));
    EXPECT_EQ("[UpdateInfo]\nProgramVer=3\nResVer=9\nProductID=12\nMobileType=0\nTryCount=1\nurl=" +
                  served("answer") +
                  "\nChannelID=error\n\n[updateUI]\nBgImage=imageupdate/default.png\n"
                  "progressBackground=imageupdate/"
                  "backprogress.png\nprogressforeground=imageupdate\\forprogress.png\n\n",
              readFile(writable("update/update.ini")));
    EXPECT_EQ(9, engine->getResVer());
    EXPECT_EQ(package.size, engine->getDownloadedSize());
    EXPECT_TRUE(engine->getNotAppliedPackages().empty());
}

// An upper-case digest never equals the computed one: fetched TryCount + 1 times, each refused with a line
// that names the package and both digests, then dropped.
TEST_F(UpdateEngineTest, MismatchedDigestIsRetriedThenDropped)
{
    for (int tryCount : {0, 1})
    {
        SCOPED_TRACE(tryCount);
        SetUp();
        configure("TryCount=" + std::to_string(tryCount) + "\n");
        writeWritable("old/stale.txt", "stale");
        Package package = zipPackage("pkg.zip", {{"a.txt", "a"}});
        for (char& c : package.md5)
            c = static_cast<char>(toupper(c));
        package.fileName = "pkg.zip";
        package.deleteList = {"old"};
        serve("answer", AnswerBuilder::answer({package}));

        std::string log;
        std::unique_ptr<CUpdateEngine> engine = runLogged(log);

        EXPECT_EQ(kUpdateFinished, s_events.back().kind);
        EXPECT_EQ(tryCount + 1, fetches("pkg.zip"));
        EXPECT_EQ(tryCount + 1, occurrences(log, "CUpdateEngine: package pkg.zip is refused: its digest " +
                                                     md5Of(readFile(m_served.pathOf("pkg.zip"))) +
                                                     " does not match " + package.md5 + "\n"))
            << log;
        EXPECT_EQ((std::set<std::string>{"old/", "old/stale.txt"}), treeBelow(writable()));
        EXPECT_EQ(std::list<std::string>{"pkg.zip"}, engine->getNotAppliedPackages());
        EXPECT_EQ(0, engine->getDownloadedSize());
        EXPECT_EQ(4, engine->getResVer());
    }
}

TEST_F(UpdateEngineTest, UnmarkedPackagesFinishInTheSameTickAndLoadBehind)
{
    configure();
    Package first = zipPackage("one.zip", {{"one.txt", "1"}});
    first.download = 0;
    Package second = zipPackage("two.zip", {{"two.txt", "2"}});
    second.download = 0;
    serve("answer", AnswerBuilder::answer({first, second}));

    std::unique_ptr<CUpdateEngine> engine = run();
    ASSERT_EQ(2u, s_events.size() - 1);
    EXPECT_EQ(kUpdatePackagesFound, s_events[1].kind);
    EXPECT_EQ(2, s_events[1].count);
    EXPECT_EQ("one.zip", s_events[1].head);
    EXPECT_EQ(kUpdateFinished, s_events[2].kind);
    EXPECT_EQ(s_events[1].tick, s_events[2].tick);
    drain(*engine);
    EXPECT_EQ("1", readFile(writable("one.txt")));
    EXPECT_EQ("2", readFile(writable("two.txt")));
}

TEST_F(UpdateEngineTest, MarkedAfterUnmarkedFinishesAfterBoth)
{
    configure();
    Package first = zipPackage("one.zip", {{"one.txt", "1"}});
    first.download = 0;
    Package second = zipPackage("two.zip", {{"two.txt", "2"}});
    serve("answer", AnswerBuilder::answer({first, second}));

    std::unique_ptr<CUpdateEngine> engine = run();
    EXPECT_EQ(kUpdateFinished, s_events.back().kind);
    EXPECT_EQ("1", readFile(writable("one.txt")));
    EXPECT_EQ("2", readFile(writable("two.txt")));
    const std::string log = readFile(m_served.pathOf("requests.log"));
    EXPECT_LT(log.find("one.zip"), log.find("two.zip"));
}

// A failed transfer ends the update: the rest is not fetched, nothing is reported as applied, and the log
// says why (an error page's status, or libcurl's account of a transfer the server cut off).
TEST_F(UpdateEngineTest, FailedTransferEndsTheUpdateAndSaysWhy)
{
    const struct
    {
        const char* page;  // the package's address on the server
        std::string cause; // empty: libcurl's account of the cut, which counts the bytes left
    } cases[] = {{"missing.zip", "HTTP status 404"}, {"failing.zip?stall=100", ""}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.page);
        SetUp();
        configure();
        Package failing = zipPackage("failing.zip", {{"failing.txt", noiseBytes(1000)}});
        failing.url = served(c.page);
        // The server sends 10 bytes of the package and closes.
        const std::string cause =
            c.cause.empty()
                ? "transfer closed with " + std::to_string(failing.size - 10) + " bytes remaining to read"
                : c.cause;
        Package after = zipPackage("after.zip", {{"after.txt", "x"}});
        serve("answer", AnswerBuilder::answer({failing, after}));

        std::string log;
        std::unique_ptr<CUpdateEngine> engine = runLogged(log);

        EXPECT_EQ(kUpdateFinished, s_events.back().kind);
        EXPECT_EQ(0, fetches("after.zip"));
        EXPECT_EQ((std::list<std::string>{"failing.zip", "after.zip"}), engine->getNotAppliedPackages());
        EXPECT_EQ(4, engine->getResVer());
        EXPECT_FALSE(updatetest::exists(writable("update/update.ini")));
        EXPECT_EQ(1, occurrences(log, "process download file error unknow Type = 4 (" + cause + ")\n"))
            << log;
        EXPECT_EQ(1, occurrences(
                         log, "package failing.zip not applied: the update ended after a failed transfer (" +
                                  cause + ")\n"));
    }
}

// A transfer that stalls after 10 of its 1000 bytes: progress reaches the screen, then the cut ends the
// update.
TEST_F(UpdateEngineTest, ProgressIsReportedWhileATransferRuns)
{
    configure();
    serve("answer", AnswerBuilder::answer({pagePackage("stalled.zip", 1000, "/stall/1500")}));

    std::unique_ptr<CUpdateEngine> engine = run();
    bool progressed = false;
    for (const Event& event : s_events)
        progressed = progressed || event.kind == kUpdateProgress;
    EXPECT_TRUE(progressed);
    EXPECT_EQ(kUpdateFinished, s_events.back().kind);
    EXPECT_EQ(std::list<std::string>{"stalled.zip"}, engine->getNotAppliedPackages());
}

TEST_F(UpdateEngineTest, CheckOutcomes)
{
    enum Url
    {
        kPlainHttp,
        kRedirectToHttp,
        kNoKey,
        kServed
    };
    struct Case
    {
        const char* what;
        Url url;
        std::string answer;
        std::vector<int> kinds;
    };
    const Case cases[] = {
        {"plain http is refused",
         kPlainHttp,
         AnswerBuilder::answer({}),
         {kUpdateStarted, kUpdateCheckFailed}},
        {"a redirect to plain http is refused",
         kRedirectToHttp,
         AnswerBuilder::answer({}),
         {kUpdateStarted, kUpdateCheckFailed}},
        {"a missing url key posts to \"url\"",
         kNoKey,
         AnswerBuilder::answer({}),
         {kUpdateStarted, kUpdateCheckFailed}},
        {"program required",
         kServed,
         AnswerBuilder().i32(1).i32(0).i32(1).text("https://new").bytes(),
         {kUpdateStarted, kUpdateProgramRequired}},
        {"nothing to do", kServed, AnswerBuilder().i32(0).i32(0).bytes(), {kUpdateStarted, kUpdateFinished}},
        {"malformed answer",
         kServed,
         AnswerBuilder().i32(1).i32(3).bytes(),
         {kUpdateStarted, kUpdateFinished}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetUp();
        std::string url = served("answer");
        // A plain server on the same files: a request that reached it would show in the log.
        nettest::LocalHttpServer plain("", "", m_served.path());
        if (c.url == kPlainHttp)
            url = plain.url("/file/answer");
        if (c.url == kRedirectToHttp)
            url = m_server->url("/redirect?to=" + plain.url("/file/answer"));
        writeBundle("update/update.ini", "[UpdateInfo]\n" + (c.url == kNoKey ? "" : "url=" + url + "\n"));
        serve("answer", c.answer);
        std::unique_ptr<CUpdateEngine> engine = run();
        EXPECT_EQ(c.kinds, kinds());
        const std::string log = readFile(m_served.pathOf("requests.log"));
        EXPECT_EQ(c.url == kServed, log.find(" /file/answer\n") != std::string::npos) << log;
        if (c.kinds.back() == kUpdateProgramRequired)
        {
            EXPECT_EQ("https://new", engine->getProgramUrl());
        }
    }
}

TEST_F(UpdateEngineTest, EmptyUrlSendsNothing)
{
    writeBundle("update/update.ini", "[UpdateInfo]\nurl=\n");
    std::unique_ptr<CUpdateEngine> engine(new CUpdateEngine());
    engine->setCallback(&recordEvent);
    engine->start();
    for (int i = 0; i < 50; ++i)
    {
        engine->tick(1.0f / 30);
        usleep(2000);
    }
    EXPECT_EQ(0, engine->getPhase());
    EXPECT_EQ(std::vector<int>{kUpdateStarted}, kinds());
    EXPECT_EQ("", readFile(m_served.pathOf("requests.log")));
}

TEST_F(UpdateEngineTest, ProgressScalesToThePackageSize)
{
    std::unique_ptr<CUpdateEngine> engine(new CUpdateEngine());
    UpdateAnswer answer;
    answer.packages.resize(2);
    answer.packages.front().size = 1000;
    answer.packages.back().size = 1000;
    answer.packages.back().bDownload = false;
    engine->onCheckResult(2, &answer);
    EXPECT_EQ(1000, engine->getTotalSize());
    DownLoadInfo* marked = engine->getCurrentDownLoadInfo();
    engine->onDownloadProgress(marked, 5000);
    EXPECT_EQ(500, engine->getCurrentFileSize());
    DownLoadInfo unmarked;
    unmarked.bDownload = false;
    unmarked.size = 1000;
    engine->onDownloadProgress(&unmarked, 9000);
    EXPECT_EQ(500, engine->getCurrentFileSize());
}

// Answers that aim outside the writable folder, or that fail verification, change nothing: outside, and
// inside apart from the stored package file itself, and leave no staged files.
TEST_F(UpdateEngineTest, HostileAnswersChangeNothing)
{
    struct Case
    {
        const char* what;
        void (*shape)(Package& package, const std::string& outside);
    };
    const Case cases[] = {
        {"parent in the name", [](Package& p, const std::string&) { p.fileName = "../a.zip"; }},
        {"absolute name", [](Package& p, const std::string& outside) { p.fileName = outside + "/a.zip"; }},
        {"300-byte name", [](Package& p, const std::string&) { p.fileName = std::string(300, 'n'); }},
        {"empty delete path",
         [](Package& p, const std::string&) {
             p.deleteList = {"old", ""};
         }},
        {"parent in the unpack folder", [](Package& p, const std::string&) { p.unzipDir = "../x"; }},
        {"stored through a link", [](Package& p, const std::string&) { p.fileName = "link/a.zip"; }},
        {"unpacked through a link", [](Package& p, const std::string&) { p.unzipDir = "link"; }},
        {"deleted through a link",
         [](Package& p, const std::string&) {
             p.deleteList = {"old", "link/victim.txt"};
         }},
        {"file url",
         [](Package& p, const std::string& outside) { p.url = "file://" + outside + "/victim.txt"; }},
        {"http url", [](Package& p, const std::string&) { p.url.replace(0, 5, "http"); }},
        {"bad digest", [](Package& p, const std::string&) { p.md5 = md5Of("something else"); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetUp();
        configure();
        writeWritable("keep.txt", "keep");
        writeWritable("old/stale.txt", "stale");
        m_outside.writeFile("victim.txt", "victim");
        ASSERT_EQ(0, symlink(m_outside.path().c_str(), writable("link").c_str()));
        Package package = zipPackage("a.zip", {{"new.txt", "new"}, {"keep.txt", "replaced"}});
        package.deleteList = {"old"};
        c.shape(package, m_outside.path());
        serve("answer", AnswerBuilder::answer({package}));
        const std::set<std::string> before = treeBelow(writable());
        const std::set<std::string> outsideBefore = treeBelow(m_outside.path());

        run();

        std::set<std::string> after = treeBelow(writable());
        after.erase("a.zip");
        EXPECT_EQ(kUpdateFinished, s_events.back().kind);
        EXPECT_EQ(before, after);
        EXPECT_EQ("keep", readFile(writable("keep.txt")));
        EXPECT_EQ(outsideBefore, treeBelow(m_outside.path()));
        EXPECT_EQ("victim", readFile(m_outside.pathOf("victim.txt")));
        // Nor is anything left staged: the package is unpacked while its digest is taken.
        EXPECT_FALSE(updatetest::exists(getDocumentFilePath("update-staging")));
        unlink(writable("link").c_str());
    }
}

// A package that passes its digest but does not unpack cleanly deletes nothing listed.
TEST_F(UpdateEngineTest, BrokenArchivesDeleteNothing)
{
    struct Case
    {
        const char* what;
        std::map<std::string, std::string> files;
        size_t keep; // bytes of the archive that are served; 0: all
    };
    const Case cases[] = {
        {"truncated archive", {{"new.txt", std::string(4000, 'x')}, {"b.txt", "b"}}, 60},
        {"entry leaving the folder", {{"ok.txt", "ok"}, {"../escape.txt", "out"}}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetUp();
        configure();
        writeWritable("old/stale.txt", "stale");
        Package package = zipPackage("a.zip", c.files);
        if (c.keep > 0)
        {
            const std::string cut = readFile(m_served.pathOf("a.zip")).substr(0, c.keep);
            serve("a.zip", cut);
            package.md5 = md5Of(cut);
        }
        package.deleteList = {"old"};
        serve("answer", AnswerBuilder::answer({package}));

        std::unique_ptr<CUpdateEngine> engine = run();

        EXPECT_EQ(kUpdateFinished, s_events.back().kind);
        EXPECT_EQ((std::set<std::string>{"old/", "old/stale.txt"}), treeBelow(writable()));
        EXPECT_FALSE(updatetest::exists(m_outside.pathOf("escape.txt")));
        EXPECT_EQ(std::list<std::string>{"a.zip"}, engine->getNotAppliedPackages());
    }
}

// A body without end is stopped at the bound of a package (lowered here to 1 MiB); each time is a failed try
// (fetched TryCount + 1 times), no part stays on disk, and the next package still comes.
TEST_F(UpdateEngineTest, BodyWithoutEndIsAFailedTry)
{
    configure();
    m_maxPackageBytes = 1 << 20;
    Package after = zipPackage("after.zip", {{"after.txt", "x"}});
    serve("answer", AnswerBuilder::answer({pagePackage("endless.zip", 145, "/endless"), after}));

    std::string log;
    std::unique_ptr<CUpdateEngine> engine = runLogged(log);

    EXPECT_EQ(kUpdateFinished, s_events.back().kind);
    EXPECT_EQ(2, gets("/endless"));
    EXPECT_EQ(2,
              occurrences(log, "package endless.zip runs past 1048576 bytes, the most a package may hold"));
    EXPECT_FALSE(updatetest::exists(writable("endless.zip")));
    EXPECT_EQ("x", readFile(writable("after.txt")));
    EXPECT_EQ(std::list<std::string>{"endless.zip"}, engine->getNotAppliedPackages());
    EXPECT_EQ(0, engine->getDownloadedSize() - after.size);
}

// The announced size feeds the progress figures only: a package announced as 0 bytes, or as far fewer than it
// has, installs.
TEST_F(UpdateEngineTest, APackageIsNotRefusedForItsAnnouncedSize)
{
    configure();
    Package zero = zipPackage("zero.zip", {{"zero.bin", noiseBytes(200000)}});
    zero.size = 0;
    Package under = zipPackage("under.zip", {{"under.bin", noiseBytes(200000)}});
    under.size /= 2;
    serve("answer", AnswerBuilder::answer({zero, under}));

    std::unique_ptr<CUpdateEngine> engine = run();

    EXPECT_EQ(kUpdateFinished, s_events.back().kind);
    EXPECT_EQ(noiseBytes(200000), readFile(writable("zero.bin")));
    EXPECT_EQ(noiseBytes(200000), readFile(writable("under.bin")));
    EXPECT_TRUE(engine->getNotAppliedPackages().empty());
}

// A package left whole by a run killed before it was staged is installed without a fetch. A part as long as
// the package that is not it is asked to be continued, refused (416) and fetched whole.
TEST_F(UpdateEngineTest, APartAsLongAsThePackageIsCheckedBeforeAnyFetch)
{
    configure();
    Package whole = zipPackage("whole.zip", {{"whole.txt", "w"}});
    writeWritable("whole.zip", readFile(m_served.pathOf("whole.zip")));
    Package wrong = zipPackage("wrong.zip", {{"wrong.txt", "r"}});
    writeWritable("wrong.zip", std::string(static_cast<size_t>(wrong.size), 'x'));
    serve("answer", AnswerBuilder::answer({whole, wrong}));

    std::unique_ptr<CUpdateEngine> engine = run();

    EXPECT_EQ(kUpdateFinished, s_events.back().kind);
    EXPECT_EQ("w", readFile(writable("whole.txt")));
    EXPECT_EQ("r", readFile(writable("wrong.txt")));
    EXPECT_EQ(0, fetches("whole.zip"));
    EXPECT_EQ(2, fetches("wrong.zip"));
    EXPECT_TRUE(engine->getNotAppliedPackages().empty());
    EXPECT_EQ(whole.size + wrong.size, engine->getDownloadedSize());
}

// The part a killed run left is asked to be continued; a server that answers with the whole file (200, as
// nginx does when it compresses, here gzip-encoded) replaces it, and the package installs with its digest.
TEST_F(UpdateEngineTest, APartAnsweredWithTheWholeFileInstallsOnTheNextStart)
{
    configure();
    Package compressed = zipPackage("gzip.zip", {{"gzip.bin", noiseBytes(300000)}});
    compressed.url += "?gzip";
    writeWritable("gzip.zip", readFile(m_served.pathOf("gzip.zip")).substr(0, 100000));
    Package whole = zipPackage("whole.zip", {{"whole.bin", noiseBytes(200000)}});
    whole.url += "?norange";
    writeWritable("whole.zip", std::string(50000, 'x'));
    serve("answer", AnswerBuilder::answer({compressed, whole}));

    std::string log;
    std::unique_ptr<CUpdateEngine> engine = runLogged(log);

    EXPECT_EQ(kUpdateFinished, s_events.back().kind);
    EXPECT_TRUE(engine->getNotAppliedPackages().empty());
    EXPECT_EQ(noiseBytes(300000), readFile(writable("gzip.bin")));
    EXPECT_EQ(noiseBytes(200000), readFile(writable("whole.bin")));
    EXPECT_EQ(1, gets("/file/gzip.zip?gzip"));
    EXPECT_EQ(1, gets("/file/whole.zip?norange"));
    EXPECT_EQ(std::string::npos, log.find("inflate")) << log;
}

// With a stall window of 1 s: a transfer that sends 10 bytes and then nothing ends as a failed try with its
// own log line (fetched twice, then dropped); one that sends slowly (about 200 bytes/s for 2 s) completes.
TEST_F(UpdateEngineTest, StalledTransferIsAFailedTryAndASlowOneCompletes)
{
    configure();
    m_stallBytesPerSecond = 100;
    m_stallSeconds = 1;
    Package stalled = zipPackage("stalled.zip", {{"stalled.txt", "s"}});
    stalled.url += "?stall=20000";
    Package slow = zipPackage("slow.zip", {{"slow.txt", noiseBytes(400)}});
    slow.url += "?trickle=300";
    serve("answer", AnswerBuilder::answer({stalled, slow}));

    std::string log;
    std::unique_ptr<CUpdateEngine> engine = runLogged(log);

    EXPECT_EQ(kUpdateFinished, s_events.back().kind);
    EXPECT_EQ(2, gets("/file/stalled.zip?stall=20000"));
    EXPECT_EQ(2, occurrences(log, "package stalled.zip made no progress for 1 s; its transfer is ended"));
    EXPECT_EQ(std::list<std::string>{"stalled.zip"}, engine->getNotAppliedPackages());
    EXPECT_EQ(noiseBytes(400), readFile(writable("slow.txt")));
}

// A data folder that cannot be written (a file where the package's folder should be: tests run as root, which
// a read-only mode does not stop) is said once, and nothing is fetched that could not be stored.
TEST_F(UpdateEngineTest, UnwritableDataFolderIsSaidOnceAndNothingIsFetched)
{
    configure();
    writeWritable("dl", "a file where a folder should be");
    serveTwoPackagesInDl({{"one.txt", "1"}});

    std::string log;
    std::unique_ptr<CUpdateEngine> engine = runLogged(log);

    EXPECT_EQ(kUpdateFinished, s_events.back().kind);
    EXPECT_EQ(0, fetches("one.zip") + fetches("two.zip"));
    EXPECT_EQ(1, occurrences(log, "the data folder is not writable"));
    EXPECT_EQ(0, occurrences(log, "MD5String Error"));
    EXPECT_EQ((std::list<std::string>{"dl/one.zip", "dl/two.zip"}), engine->getNotAppliedPackages());
    EXPECT_EQ(4, engine->getResVer());
}

// Empty and "." parts are harmless spellings; a package whose name would leave the folder is dropped alone,
// with its log line, and the others install.
TEST_F(UpdateEngineTest, ARefusedNameDropsOnlyItsPackage)
{
    configure();
    writeWritable("old/stale.txt", "stale");
    Package first = zipPackage("one.zip", {{"one.txt", "1"}});
    first.fileName = "./one.zip";
    first.unzipDir = "res/";
    Package escaping = zipPackage("bad.zip", {{"bad.txt", "b"}});
    escaping.unzipDir = "res/../../x";
    Package second = zipPackage("two.zip", {{"two.txt", "2"}});
    second.fileName = "dl//two.zip";
    second.deleteList = {"./old"};
    serve("answer", AnswerBuilder::answer({first, escaping, second}));

    std::string log;
    std::unique_ptr<CUpdateEngine> engine = runLogged(log);

    EXPECT_EQ(kUpdateFinished, s_events.back().kind);
    EXPECT_EQ("1", readFile(writable("res/one.txt")));
    EXPECT_EQ("2", readFile(writable("two.txt")));
    EXPECT_FALSE(updatetest::exists(writable("old")));
    EXPECT_EQ(0, fetches("bad.zip"));
    EXPECT_EQ(1,
              occurrences(log, "package \"bad.zip\" dropped: its unpack folder \"res/../../x\" climbs above "
                               "the writable folder"));
    EXPECT_EQ(std::list<std::string>{"bad.zip"}, engine->getNotAppliedPackages());
}

// A check that brings no answer says why in one line: an address that is not https://, a refused connection,
// an error page, an answer that is no update answer. The game then starts (a failed check, or the finish for
// an answer).
TEST_F(UpdateEngineTest, AFailedCheckSaysWhyInOneLine)
{
    const nettest::UnusedPort refusedPort;
    const std::string refused = "https://127.0.0.1:" + std::to_string(refusedPort.port()) + "/check";
    struct Case
    {
        std::string target; // an address, or a page of the local server
        std::string before; // the line: before, the address, after
        std::string after;
        int kind;
    };
    const Case cases[] = {
        {"http://127.0.0.1:1/check", "the update address ",
         " is not https://: resources and scripts are fetched over https only", 4},
        {refused, "the update check at ", " failed (Failed to connect to 127.0.0.1 port ", 4},
        {"/status/404", "", " answered the update check with HTTP status 404, so it is no update server", 6},
        {"/headers", "the answer of ", " to the update check does not decode (field", 6},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.target);
        SetUp();
        const std::string url = c.target[0] == '/' ? m_server->url(c.target) : c.target;
        configure("", url);
        std::string log;
        runLogged(log);
        EXPECT_EQ(c.kind, s_events.back().kind);
        EXPECT_EQ(1, occurrences(log, "CUpdateEngine: " + c.before + url + c.after)) << log;
        EXPECT_EQ(1, occurrences(log, "the game starts without updates")) << log;
    }
}

namespace
{

// The folder turned read-only: a read-only view of it is mounted over it. A file already open for writing
// below it stays writable, as on a disk remounted read-only while a download runs (which a real remount
// refuses while a file is open for writing).
bool mountReadOnlyView(const std::string& folder)
{
    if (mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0)
        return false;
    if (mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0)
        return true;
    umount2(folder.c_str(), MNT_DETACH);
    return false;
}

} // namespace

// On a full disk a package's write fails as a write, whether it fails while the body comes or only when the
// file is closed: the log says "No space left on device", and the update ends, nothing fetched twice.
TEST_F(UpdateEngineTest, AFullDiskFailsTheWriteAndFetchesNothingTwice)
{
    for (size_t bytes : {size_t(100), size_t(100000)})
    {
        SCOPED_TRACE(bytes);
        SetUp();
        configure();
        // A file system of one page, full.
        engine2d::testing::SmallFileSystem disk(writable("dl"), 4096);
        if (!disk.mounted())
            GTEST_SKIP() << "no permission to mount a file system";
        disk.fill();
        serveTwoPackagesInDl({{"one.bin", noiseBytes(bytes)}});

        std::string log;
        std::unique_ptr<CUpdateEngine> engine = runLogged(log);
        const std::list<std::string> notApplied = engine->getNotAppliedPackages();
        engine.reset();

        EXPECT_EQ(kUpdateFinished, s_events.back().kind);
        EXPECT_EQ(1, fetches("one.zip"));
        EXPECT_EQ(0, fetches("two.zip"));
        EXPECT_NE(std::string::npos, log.find("dl/one.zip: No space left on device")) << log;
        EXPECT_EQ(0, occurrences(log, "MD5String Error"));
        EXPECT_EQ((std::list<std::string>{"dl/one.zip", "dl/two.zip"}), notApplied);
    }
}

// A package larger than the data folder's disk fails its write: its part is deleted, which one line says,
// and the file's close names the real cause. The next start, offered a package that fits, installs it.
TEST_F(UpdateEngineTest, APackageLargerThanTheDiskLeavesNoPartAndOneThatFitsInstallsNext)
{
    configure();
    if (!dataOnASmallFileSystem())
        GTEST_SKIP() << "no permission to mount a file system";
    Package big = zipPackage("big.zip", {{"big.bin", noiseBytes(700 * 1024)}});
    big.fileName = "dl/big.zip";
    serve("answer", AnswerBuilder::answer({big}));

    std::string log;
    std::unique_ptr<CUpdateEngine> engine = runLogged(log);
    engine.reset();

    EXPECT_EQ(kUpdateFinished, s_events.back().kind);
    EXPECT_FALSE(updatetest::exists(writable("dl/big.zip")));
    EXPECT_EQ(1,
              occurrences(log, "CUpdateEngine: package dl/big.zip does not fit on the disk (No space left on "
                               "device); its part is deleted\n"))
        << log;
    EXPECT_EQ(1, occurrences(log, "dl/big.zip could not be written whole: No space left on device\n")) << log;
    EXPECT_EQ(0, occurrences(log, ": Success\n") + occurrences(log, "No such file or directory")) << log;

    s_events.clear();
    Package fits = zipPackage("fits.zip", {{"fits.bin", noiseBytes(100 * 1024)}});
    fits.fileName = "dl/fits.zip";
    fits.resVer = 9;
    serve("answer", AnswerBuilder::answer({fits}));
    engine = run();
    EXPECT_TRUE(noiseBytes(100 * 1024) == readFile(writable("fits.bin")));
    EXPECT_EQ(9, engine->getResVer());
    EXPECT_TRUE(engine->getNotAppliedPackages().empty());
}

// A data folder that turns read-only while a package downloads: the unpack fails and says that the folder is
// not writable, as the check before the downloads does; the next package is then not fetched.
TEST_F(UpdateEngineTest, ADataFolderTurnedReadOnlyBeforeTheUnpackIsSaid)
{
    configure();
    if (!engine2d::testing::privateMountNamespace())
        GTEST_SKIP() << "no permission to mount a file system";
    Package first = zipPackage("one.zip", {{"one.bin", noiseBytes(3000)}});
    first.fileName = "dl/one.zip";
    first.url += "?trickle=20";
    Package second = zipPackage("two.zip", {{"two.txt", "2"}});
    second.fileName = "dl/two.zip";
    serve("answer", AnswerBuilder::answer({first, second}));
    const std::string dataFolder = getDocumentPath();
    bool mounted = false;
    bool mountFailed = false;
    m_eachTick = [&]
    {
        if (mounted || mountFailed || s_events.empty() || s_events.back().kind != kUpdateProgress)
            return;
        mounted = mountReadOnlyView(dataFolder);
        mountFailed = !mounted;
    };

    std::string log;
    std::unique_ptr<CUpdateEngine> engine = runLogged(log);
    const std::list<std::string> notApplied = engine->getNotAppliedPackages();
    const int resVer = engine->getResVer();
    engine.reset();
    m_eachTick = nullptr;
    if (mounted)
        umount2(dataFolder.c_str(), MNT_DETACH);

    if (mountFailed)
        GTEST_SKIP() << "no permission to mount a read-only view";
    ASSERT_TRUE(mounted) << "the download ended before its first progress report";
    EXPECT_EQ(kUpdateFinished, s_events.back().kind);
    EXPECT_EQ(0, fetches("two.zip"));
    EXPECT_EQ(1,
              occurrences(log, "CUpdateEngine: cannot write " + writable("dl/one.zip") +
                                   " (Read-only file system): the data folder is not writable, the package "
                                   "is not unpacked\n"))
        << log;
    EXPECT_EQ(1, occurrences(log, "package dl/one.zip not applied: the data folder cannot be written\n"));
    EXPECT_EQ(1, occurrences(log, "the data folder is not writable, no package is fetched\n"));
    EXPECT_EQ((std::list<std::string>{"dl/one.zip", "dl/two.zip"}), notApplied);
    EXPECT_EQ(4, resVer);
}

// An install held at a start because its staging folder is gone fetches nothing, in one line, and deletes
// nothing; so on every start, while the staged files do not come back.
TEST_F(UpdateEngineTest, AnInstallWhoseStagedFilesAreGoneIsHeldOnEveryStart)
{
    configure();
    writeWritable("gone.txt", "gone");
    InstallJournal journal;
    journal.resVer = 8;
    journal.fileName = "old.zip";
    journal.deleteList = {"gone.txt"};
    writeWritable(CPackageInstaller::kJournalName, encodeJournal(journal));
    Package package = zipPackage("pkg.zip", {{"a.txt", "a"}});
    package.resVer = 9;
    serve("answer", AnswerBuilder::answer({package}));

    for (int start = 1; start <= 2; ++start)
    {
        SCOPED_TRACE("start " + std::to_string(start));
        s_events.clear();
        std::string log;
        std::unique_ptr<CUpdateEngine> engine = runLogged(log);
        EXPECT_EQ(kUpdateFinished, s_events.back().kind);
        EXPECT_EQ(0, fetches("pkg.zip"));
        EXPECT_EQ(1, occurrences(
                         log, "an install is held until a later start completes it; no package is fetched\n"))
            << log;
        EXPECT_EQ("gone", readFile(writable("gone.txt")));
        EXPECT_TRUE(updatetest::exists(writable(CPackageInstaller::kJournalName)));
        EXPECT_EQ(4, engine->getResVer());
    }
}

// Without a proxy of its own the updater takes the environment's https_proxy (a local proxy that tunnels):
// the check and the package both go through it.
TEST_F(UpdateEngineTest, TheEnvironmentsHttpsProxyCarriesTheUpdate)
{
    configure();
    engine2d::testing::TempDir proxyLog;
    nettest::LocalHttpServer proxy("", "", proxyLog.path());
    ASSERT_TRUE(proxy.running());
    Package package = zipPackage("pkg.zip", {{"a.txt", "through the proxy"}});
    serve("answer", AnswerBuilder::answer({package}));

    setenv("https_proxy", proxy.url("").c_str(), 1);
    setenv("no_proxy", "", 1);
    std::unique_ptr<CUpdateEngine> engine = run();
    unsetenv("https_proxy");
    unsetenv("no_proxy");

    EXPECT_EQ(kUpdateFinished, s_events.back().kind);
    EXPECT_EQ("through the proxy", readFile(writable("a.txt")));
    EXPECT_EQ(2, occurrences(readFile(proxyLog.pathOf("requests.log")),
                             "CONNECT 127.0.0.1:" + std::to_string(m_server->port()) + "\n"));
}

// Through the environment's https_proxy, the check, and then a package (the check reaches the server
// directly, the package's host "localhost" goes through the proxy): a real tinyproxy that refuses the tunnel
// (403 for a port it does not allow, 407 without credentials), a proxy that is down, and one that takes the
// connection and never answers, which ends within the connect bound (2 s here) for each try.
TEST_F(UpdateEngineTest, ProxyFailuresEndInTimeAndSayTheirCause)
{
    const nettest::FailingProxies proxies;
    ASSERT_TRUE(proxies.running());
    for (nettest::FailingProxies::Case p : proxies.cases())
    {
        if (p.bSilent)
            p.cause += "Proxy CONNECT aborted due to timeout";
        for (const bool bPackage : {false, true})
        {
            SCOPED_TRACE(p.proxy + (bPackage ? " (package)" : " (check)"));
            SetUp();
            m_connectSeconds = 2;
            configure();
            Package package = zipPackage("pkg.zip", {{"a.txt", "a"}});
            package.url = "https://localhost:" + std::to_string(m_server->port()) + "/file/pkg.zip";
            serve("answer", AnswerBuilder::answer({package}));
            nettest::ScopedEnvironment environment;
            environment.set("https_proxy", p.proxy);
            environment.set("no_proxy", bPackage ? "127.0.0.1" : "");

            std::string log;
            const auto start = std::chrono::steady_clock::now();
            std::unique_ptr<CUpdateEngine> engine = runLogged(log);
            // Two tries of the package (TryCount=1) or the check, each within the bound.
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2 * 2 + 20));
            ASSERT_TRUE(over()) << log;
            const std::string line =
                !bPackage ? "CUpdateEngine: the update check at " + served("answer") + " failed (" + p.cause
                : p.bSilent
                    ? "CUpdateEngine: package pkg.zip found no connection within 2 s (" + p.cause +
                          "); its "
                          "transfer is ended\n"
                    : "package pkg.zip not applied: the update ended after a failed transfer (" + p.cause;
            EXPECT_EQ(bPackage && p.bSilent ? 2 : 1, occurrences(log, line)) << log;
            EXPECT_EQ(0, occurrences(log, "made no progress")) << log;
            EXPECT_EQ(bPackage ? std::list<std::string>{"pkg.zip"} : std::list<std::string>{},
                      engine->getNotAppliedPackages());
        }
    }
}

// A kill at each step of an install (in a child process), then a start without the network: the whole old
// tree with the old resource version, or the whole new tree with the new one, never a mix of the two.
#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>

#include "CUpdateEngine.h"
#include "DesktopPaths.h"
#include "FileChangeHook.h"
#include "HttpDataInfo.h"
#include "LocalHttpServer.h"
#include "UpdateAnswerBuilder.h"
#include "UpdateTestSupport.h"

using namespace RkUpdate;
using updatetest::readFile;

namespace fs = std::filesystem;

namespace
{

typedef std::map<std::string, std::string> Files;

const Files kOldTree = {{"res/a.txt", "old a"}, {"res/b.txt", "old b"}, {"res/sub/c.txt", "old c"},
                        {"gone/x.txt", "x"},    {"gone/y.txt", "y"},    {"keep.txt", "keep"}};
// Unpacked under "res"; the package also deletes "gone" and res/b.txt, which it brings anew.
const Files kPackageFiles = {{"a.txt", "new a"},
                             {"b.txt", "new b"},
                             {"sub/c.txt", "new c"},
                             {"sub/d.txt", "new d"},
                             {"e/f.txt", "new f"}};
const Files kNewTree = {{"res/a.txt", "new a"},     {"res/b.txt", "new b"},   {"res/sub/c.txt", "new c"},
                        {"res/sub/d.txt", "new d"}, {"res/e/f.txt", "new f"}, {"keep.txt", "keep"}};
const int kOldResVer = 4;
const int kNewResVer = 9;

// The main thread's file-system changes are counted down; the process dies just before the last one.
int g_changesLeft = 0;
pthread_t g_countedThread;
void killAtLastChange(const char*, const char*, int)
{
    if (pthread_equal(pthread_self(), g_countedThread) && --g_changesLeft == 0)
        kill(getpid(), SIGKILL);
}

class InstallKillTest : public updatetest::UpdateTest
{
  protected:
    void SetUp() override
    {
        UpdateTest::SetUp();
        ASSERT_TRUE(nettest::makeCertificate(m_certs.path(), "local", "IP:127.0.0.1"));
        RkNetwork::g_HttpDataInfo.strCaFile = m_certs.pathOf("local.pem");
        m_server.reset(new nettest::LocalHttpServer(m_certs.pathOf("local.pem"), m_certs.pathOf("local.key"),
                                                    m_served.path()));
        ASSERT_TRUE(m_server->running());
        const std::string zip = m_served.pathOf("pkg.zip");
        updatetest::writeZip(zip, kPackageFiles);
        updatetest::Package package;
        package.fileName = "pkg.zip";
        package.url = m_server->url("/file/pkg.zip");
        package.md5 = updatetest::md5Of(readFile(zip));
        package.size = static_cast<int32_t>(readFile(zip).size());
        package.unzipDir = "res";
        package.deleteList = {"gone", "res/b.txt"};
        package.resVer = kNewResVer;
        m_served.writeFile("answer", updatetest::AnswerBuilder::answer({package}));
        writeBundle("update/update.ini", "[UpdateInfo]\nResVer=" + std::to_string(kOldResVer) +
                                             "\nurl=" + m_server->url("/file/answer") + "\n");
    }

    void TearDown() override
    {
        RkNetwork::g_HttpDataInfo.bProxyOn = false;
        UpdateTest::TearDown();
    }

    // The writable folder and the staging folder beside it as before any update.
    void resetTree()
    {
        std::error_code ignored;
        fs::remove_all(getDocumentPath(), ignored);
        for (const auto& file : kOldTree)
            writeWritable(file.first, file.second);
    }

    // In the child: the update runs against the server and dies before its step-th change. Exits 0 when
    // it ended before that.
    [[noreturn]] void updateAndDieAt(int step)
    {
        g_countedThread = pthread_self();
        g_changesLeft = step;
        testfiles::setFileChangeHook(&killAtLastChange);
        bool over = false;
        int lastKind = -1;
        {
            CUpdateEngine engine;
            over = updatetest::tickUntilOver(engine, lastKind);
        }
        testfiles::setFileChangeHook(nullptr);
        _exit(over && lastKind == kUpdateFinished ? 0 : 3);
    }

    // A start whose check cannot connect (through a proxy nothing listens at), ticked until the game
    // would start; the resources it leaves and the version it records.
    Files startWithoutNetwork(int& resVer)
    {
        const nettest::UnusedPort refused;
        RkNetwork::g_HttpDataInfo.bProxyOn = true;
        RkNetwork::g_HttpDataInfo.strHttpProxyHost = "127.0.0.1";
        RkNetwork::g_HttpDataInfo.strHttpsProxyHost = "127.0.0.1";
        RkNetwork::g_HttpDataInfo.nHttpProxyPort = RkNetwork::g_HttpDataInfo.nHttpsProxyPort = refused.port();
        CUpdateEngine engine;
        int lastKind = -1;
        EXPECT_TRUE(updatetest::tickUntilOver(engine, lastKind));
        EXPECT_EQ(kUpdateCheckFailed, lastKind);
        resVer = engine.getResVer();
        RkNetwork::g_HttpDataInfo.bProxyOn = false;
        return resources();
    }

    // The files below the writable folder, but for the updater's own (update/) and the stored package.
    Files resources() const
    {
        Files files;
        for (const auto& entry : fs::recursive_directory_iterator(writable()))
        {
            const std::string name = entry.path().lexically_relative(writable()).string();
            if (entry.is_regular_file() && name.compare(0, 7, "update/") != 0 && name != "pkg.zip")
                files[name] = readFile(entry.path().string());
        }
        return files;
    }

    engine2d::testing::TempDir m_certs;
    engine2d::testing::TempDir m_served;
    std::unique_ptr<nettest::LocalHttpServer> m_server;
};

} // namespace

TEST_F(InstallKillTest, AKillAtAnyStepLeavesTheWholeOldOrTheWholeNewTree)
{
    int step = 1;
    int killedAfterTheMoveBegan = 0;
    for (bool finished = false; !finished && step < 500; ++step)
    {
        SCOPED_TRACE(step);
        resetTree();
        fflush(stdout); // or the child would write the parent's buffered lines again
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            updateAndDieAt(step);
        int status = 0;
        ASSERT_EQ(child, waitpid(child, &status, 0));
        finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        ASSERT_TRUE(finished || (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) << status;
        const bool moved = readFile(writable("res/a.txt")) == "new a";
        killedAfterTheMoveBegan += moved && !finished ? 1 : 0;

        int resVer = 0;
        const Files after = startWithoutNetwork(resVer);
        if (after == kNewTree)
            EXPECT_EQ(kNewResVer, resVer);
        else
        {
            EXPECT_EQ(kOldTree, after);
            EXPECT_EQ(kOldResVer, resVer);
        }
        EXPECT_FALSE(updatetest::exists(writable(CPackageInstaller::kJournalName)));
        EXPECT_FALSE(updatetest::exists(getDocumentFilePath("update-staging")));
        if (finished)
        {
            EXPECT_EQ(kNewTree, after);
        }
    }
    // Kills landed inside the move itself, not only before and after it.
    EXPECT_GE(killedAfterTheMoveBegan, 3);
}

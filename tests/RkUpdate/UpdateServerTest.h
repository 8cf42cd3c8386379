// Shared piece of the updater engine's tests: a real HTTPS server on 127.0.0.1, packages served from it, and
// the engine run until the update is over.
#ifndef TESTS_RKUPDATE_UPDATESERVERTEST_H
#define TESTS_RKUPDATE_UPDATESERVERTEST_H

#include <unistd.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CHttpClient.h"
#include "CPackageInstaller.h"
#include "CUpdateEngine.h"
#include "HttpDataInfo.h"
#include "LocalHttpServer.h"
#include "TempDir.h"
#include "UpdateAnswerBuilder.h"
#include "UpdateTestSupport.h"

namespace updatetest
{

struct Event
{
    int kind;
    int count;
    std::string head;
    int tick;
};

// The engine against a real HTTPS server on 127.0.0.1 that serves the files of m_served; the events it
// reports are kept in s_events.
class UpdateServerTest : public UpdateTest
{
  protected:
    static std::vector<Event> s_events;
    static int s_tick;
    static void recordEvent(int kind, int, int count, RkUpdate::DownLoadInfo* package);
    // The kinds reported, repeats folded; progress left out, as whether a tick sees one is timing.
    static std::vector<int> kinds();

    void SetUp() override
    {
        UpdateTest::SetUp();
        s_events.clear();
        s_tick = 0;
        ASSERT_TRUE(nettest::makeCertificate(m_certs.path(), "local", "IP:127.0.0.1"));
        RkNetwork::g_HttpDataInfo.strCaFile = m_certs.pathOf("local.pem");
        m_server.reset(new nettest::LocalHttpServer(m_certs.pathOf("local.pem"), m_certs.pathOf("local.key"),
                                                    m_served.path()));
        ASSERT_TRUE(m_server->running());
        unlink(m_served.pathOf("requests.log").c_str());
    }

    // An update.ini in the bundle that checks at the served file "answer".
    void configure(const std::string& extra = "TryCount=1\n", const std::string& url = "")
    {
        writeBundle("update/update.ini", "[UpdateInfo]\nProgramVer=3\nResVer=4\nProductID=12\nurl=" +
                                             (url.empty() ? served("answer") : url) + "\n" + extra);
    }
    std::string served(const std::string& name) const { return m_server->url("/file/" + name); }
    std::string serve(const std::string& name, const std::string& bytes)
    {
        m_served.writeFile(name, bytes);
        return served(name);
    }
    // A zip of the files, served; the package names it with its digest.
    Package zipPackage(const std::string& name, const std::map<std::string, std::string>& files)
    {
        const std::string path = m_served.pathOf(name);
        updatetest::writeZip(path, files);
        Package package;
        package.fileName = name;
        package.url = served(name);
        package.md5 = md5Of(readFile(path));
        package.size = static_cast<int32_t>(readFile(path).size());
        return package;
    }
    // A package fetched from a page of the server other than its files.
    Package pagePackage(const std::string& fileName, int32_t size, const std::string& page) const
    {
        Package package;
        package.fileName = fileName;
        package.size = size;
        package.url = m_server->url(page);
        return package;
    }
    int fetches(const std::string& name) const { return gets("/file/" + name); }
    // How often the server was asked for the path, its query included.
    int gets(const std::string& path) const
    {
        const std::string log = readFile(m_served.pathOf("requests.log"));
        const std::string line = "GET " + path + "\n";
        int count = 0;
        for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
            ++count;
        return count;
    }

    // Starts the engine and ticks it until the update is over (a program required, a failed check or the
    // finish) or the time runs out.
    std::unique_ptr<RkUpdate::CUpdateEngine> run(int seconds = 30)
    {
        std::unique_ptr<RkUpdate::CUpdateEngine> engine(new RkUpdate::CUpdateEngine());
        engine->setCallback(&recordEvent);
        if (m_stallSeconds > 0)
            engine->setStallLimit(m_stallBytesPerSecond, m_stallSeconds);
        if (m_maxPackageBytes > 0)
            engine->setMaxPackageBytes(m_maxPackageBytes);
        if (m_connectSeconds > 0)
            engine->setConnectLimit(m_connectSeconds);
        engine->start();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!over() && std::chrono::steady_clock::now() < end)
        {
            ++s_tick;
            engine->tick(1.0f / 30);
            if (m_eachTick)
                m_eachTick();
            usleep(2000);
        }
        return engine;
    }
    // run(), and what was logged meanwhile.
    std::unique_ptr<RkUpdate::CUpdateEngine> runLogged(std::string& log)
    {
        ::testing::internal::CaptureStdout();
        std::unique_ptr<RkUpdate::CUpdateEngine> engine = run();
        log = ::testing::internal::GetCapturedStdout();
        return engine;
    }
    // Two packages stored in the folder dl (the first with the given files), served with their answer.
    void serveTwoPackagesInDl(const std::map<std::string, std::string>& firstFiles)
    {
        Package first = zipPackage("one.zip", firstFiles);
        first.fileName = "dl/one.zip";
        Package second = zipPackage("two.zip", {{"two.txt", "2"}});
        second.fileName = "dl/two.zip";
        serve("answer", AnswerBuilder::answer({first, second}));
    }
    // After the finish, the background transfers still run until the queue is empty; the tick after that
    // puts the last package in place.
    void drain(RkUpdate::CUpdateEngine& engine)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (engine.getCurrentDownLoadInfo() != nullptr && std::chrono::steady_clock::now() < end)
        {
            engine.tick(1.0f / 30);
            usleep(2000);
        }
        // The last package's install begins, then takes its steps until its journal is gone.
        engine.tick(1.0f / 30);
        while (updatetest::exists(writable(RkUpdate::CPackageInstaller::kJournalName)) &&
               std::chrono::steady_clock::now() < end)
            engine.tick(1.0f / 30);
    }
    static bool over()
    {
        for (const Event& event : s_events)
            if (event.kind == RkUpdate::kUpdateProgramRequired ||
                event.kind == RkUpdate::kUpdateCheckFailed || event.kind == RkUpdate::kUpdateFinished)
                return true;
        return false;
    }

    int m_stallBytesPerSecond = 0;
    int m_stallSeconds = 0;           // 0: the engine's own stall window
    int64_t m_maxPackageBytes = 0;    // 0: the engine's own bound
    int m_connectSeconds = 0;         // 0: the engine's own connect bound
    std::function<void()> m_eachTick; // run() calls it after each tick
    engine2d::testing::TempDir m_certs;
    engine2d::testing::TempDir m_served;
    std::unique_ptr<nettest::LocalHttpServer> m_server;
};

} // namespace updatetest

#endif

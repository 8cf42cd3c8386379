// The per-frame pump: an answer finished before a frame is delivered in that frame, before the updater's
// tick. The updater is the program's one engine: CTest runs each case in a process of its own.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "CCPlatformPaths.h"
#include "CDataRequest.h"
#include "CFrameManager.h"
#include "CHttpClient.h"
#include "CUpdateEngine.h"
#include "LocalHttpServer.h"
#include "TempDir.h"

namespace
{

std::vector<std::string> s_log;

void recordAnswer(void*, unsigned int id, int, RkSystem::CStream*, void*)
{
    s_log.push_back("answer " + std::to_string(id));
}

void recordEvent(int kind, int, int, RkUpdate::DownLoadInfo*)
{
    s_log.push_back("kind " + std::to_string(kind));
}

template <typename Condition> bool waitFor(Condition condition)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition() && std::chrono::steady_clock::now() < end)
        usleep(2000);
    return condition();
}

TEST(FrameManagerTest, TheFinishedAnswerIsDeliveredBeforeTheUpdatersTick)
{
    engine2d::testing::TempDir bundle;
    const nettest::UnusedPort refused;
    const std::string nowhere = "https://127.0.0.1:" + std::to_string(refused.port());
    // An http:// address is refused before anything is sent: the failed check's status is set with the
    // checking phase, and waits for a tick.
    bundle.writeFile("update/update.ini",
                     "[UpdateInfo]\nurl=http://127.0.0.1:" + std::to_string(refused.port()) + "/check\n");
    engine2d::platform::setResourceRoot(bundle.path());

    RkUpdate::CUpdateEngine* engine = RkUpdate::CUpdateEngine::instance();
    engine->setCallback(&recordEvent);
    engine->start();
    ASSERT_TRUE(waitFor([engine] { return engine->getPhase() == 1; }));

    RkDataLogic::CDataRequest::Instance()->SetCallback(&recordAnswer);
    RkNetwork::CHttpClient* client = RkDataLogic::CDataRequest::Instance()->AsyncExecRequest(
        nullptr, (nowhere + "/x").c_str(), 7, nullptr);
    ASSERT_NE(nullptr, client);
    ASSERT_TRUE(waitFor([client] { return !client->IsBusy(); }));

    s_log.clear();
    CFrameManager::instance()->update(1.0f / 30);
    EXPECT_EQ((std::vector<std::string>{"answer 7", "kind 4"}), s_log);
    CFrameManager::instance()->update(1.0f / 30);
    EXPECT_EQ(2u, s_log.size()) << "nothing new: the next frame changes nothing";
    engine2d::platform::setResourceRoot("");
}

} // namespace

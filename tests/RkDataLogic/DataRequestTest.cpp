// Request manager against the local server: workers report, the main thread delivers through the callback.
#include "CDataHandler.h"
#include "CDataRequest.h"
#include "CClientKeys.h"
#include "CHttpClient.h"
#include "CNetWriter.h"
#include "LocalHttpServer.h"
#include "ScopedEnvironment.h"
#include "Stream.h"
#include "TempDir.h"
#include "TestProxies.h"
#include "md5.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using nettest::LocalHttpServer;
using RkDataLogic::CDataHandler;
using RkDataLogic::CDataRequest;
using RkDataLogic::CNetWriter;

namespace
{

std::string bytesOf(RkSystem::CStream* body)
{
    // The cast is unchecked, so the body must really be a memory stream. No body and an empty one
    // both give an empty string.
    auto* memory = static_cast<RkSystem::CMemoryStream*>(body);
    if (!memory || memory->GetSize() <= 0)
        return std::string();
    return std::string(static_cast<const char*>(memory->GetMemory()), memory->GetSize());
}

// One call of the callback. The body is kept as a copy, so it can be checked after the stream is
// gone, and the thread shows where the callback ran.
struct Delivery
{
    void* target;
    unsigned int id;
    int status;
    std::string body;
    void* param;
    std::thread::id thread;
};

// The manager takes a plain function pointer, which cannot carry a test's state, so the results go
// through globals that SetUp clears.
std::vector<Delivery> g_Deliveries;
std::function<void(const Delivery&)> g_OnDelivery;

void recordDelivery(void* target, unsigned int id, int status, RkSystem::CStream* body, void* param)
{
    // The record is stored before the hook runs, so the hook already finds it counted. It receives
    // a reference into the vector, which another delivery from inside the hook could make invalid.
    g_Deliveries.push_back({target, id, status, bytesOf(body), param, std::this_thread::get_id()});
    if (g_OnDelivery)
        g_OnDelivery(g_Deliveries.back());
}

// Records what the worker hands a native handler.
class RecordingHandler : public CDataHandler
{
  public:
    bool OnDone(unsigned int id, RkSystem::CStream* body, void*) override
    {
        // The handler is called on worker threads while the test reads the events, so each access
        // takes the lock. A ';' closes each entry, which lets a test count them.
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_strEvents += "done " + std::to_string(id) + " " + bytesOf(body) + ";";
        return true;
    }
    bool OnFailed(unsigned int id, int reason) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_strEvents += "failed " + std::to_string(id) + " " + std::to_string(reason) + ";";
        return true;
    }
    std::string events()
    {
        // Returns a copy made under the lock, so the caller can search it while workers go on
        // adding.
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_strEvents;
    }

  private:
    std::mutex m_Mutex;
    std::string m_strEvents;
};

std::string md5Hex(const std::string& text)
{
    char* hex = MD5String(text.c_str());
    std::string digest = hex;
    // The digest comes back in memory the caller must free, so it is copied into the string first.
    free(hex);
    return digest;
}

std::string percentDecoded(const std::string& encoded)
{
    std::string text;
    for (size_t i = 0; i < encoded.size(); ++i)
    {
        // An escape needs two more characters after the '%'; a '%' nearer the end is kept as it
        // is. The loop then skips those two, so "a%3db" becomes "a=b". Only one layer is removed,
        // since decoded text is not looked at again: "%2520" gives "%20".
        bool escape = encoded[i] == '%' && i + 2 < encoded.size();
        text += escape ? static_cast<char>(std::stoi(encoded.substr(i + 1, 2), nullptr, 16)) : encoded[i];
        i += escape ? 2 : 0;
    }
    return text;
}

// A manager that counts the transfers whose workers reported their end (counted on those workers).
class ReportCountingRequest : public CDataRequest
{
  public:
    void OnNetStatus(RkNetwork::HttpThreadInfo* info) override
    {
        // The base handles the report before the count goes up. The other way round, a waiting
        // test could call ProcessResults before the result was there.
        CDataRequest::OnNetStatus(info);
        // Progress reports come while a transfer is still running and must not count as its end.
        if (info && info->nStatus != RkNetwork::nsProgress)
            ++m_nEnded;
    }
    // Polls until count transfers reported their end or 30 s have passed; whether they did.
    bool waitForEnds(int count) const
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (m_nEnded < count && std::chrono::steady_clock::now() < end)
            usleep(2000);
        return m_nEnded >= count;
    }

  private:
    // Raised on the workers and read by the waiting test thread, hence atomic.
    std::atomic<int> m_nEnded{0};
};

class DataRequestTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Without the local server no request could succeed, so the test stops here.
        ASSERT_TRUE(server.running());
        g_Deliveries.clear();
        g_OnDelivery = nullptr;
        manager.SetCallback(&recordDelivery);
    }
    // The hook may capture a test's local variables by reference, and these are gone once the test
    // body ends.
    void TearDown() override { g_OnDelivery = nullptr; }

    // Runs frames until count answers arrived or the time is up.
    bool pumpUntil(size_t count, int seconds = 30)
    {
        // Delivery happens only in ProcessResults, so this loop stands in for the game's frames,
        // with 10 ms between passes. One pass may deliver more than was asked for; on a timeout
        // the result is false and what did arrive stays recorded.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (g_Deliveries.size() < count && std::chrono::steady_clock::now() < end)
        {
            manager.ProcessResults();
            usleep(10000);
        }
        return g_Deliveries.size() >= count;
    }

    // Declared before the manager and therefore destroyed after it, so the server is still there
    // while the manager ends its requests.
    LocalHttpServer server;
    CDataRequest manager;
    // Only the addresses of these two matter: they must come back unchanged with the delivery.
    int target = 0;
    int param = 0;
};

} // namespace

TEST_F(DataRequestTest, AnswersArriveOnTheMainThreadInTheOrderWorkersReported)
{
    // Twelve bytes with zeros among them, to show that a body is delivered by its length and not
    // cut at the first zero.
    std::string answer = "0c000000aabbccdd01020304";
    // Both requests end before the next frame: its one pass delivers them.
    ReportCountingRequest reporting;
    reporting.SetCallback(&recordDelivery);
    // Request 1 starts first but is answered late, so request 2 reports first and must be
    // delivered first. Target and parameter are swapped between the two, which would reveal a
    // mix-up.
    ASSERT_NE(nullptr, reporting.AsyncExecRequest(&target, server.url("/slow/700").c_str(), 1, &param));
    ASSERT_NE(nullptr, reporting.AsyncExecRequest(&param, server.url("/hex/" + answer).c_str(), 2, &target));
    ASSERT_TRUE(reporting.waitForEnds(2));
    // Both workers have reported, yet nothing may reach the callback before ProcessResults runs.
    EXPECT_TRUE(g_Deliveries.empty());
    reporting.ProcessResults();

    ASSERT_EQ(2u, g_Deliveries.size());
    EXPECT_EQ(2u, g_Deliveries[0].id);
    EXPECT_EQ(2, g_Deliveries[0].status);
    EXPECT_EQ(std::string("\x0c\0\0\0\xaa\xbb\xcc\xdd\x01\x02\x03\x04", 12), g_Deliveries[0].body);
    EXPECT_EQ(&param, g_Deliveries[0].target);
    EXPECT_EQ(&target, g_Deliveries[0].param);
    EXPECT_EQ(1u, g_Deliveries[1].id);
    EXPECT_EQ("slow", g_Deliveries[1].body);
    EXPECT_EQ(&target, g_Deliveries[1].target);
    for (const Delivery& delivery : g_Deliveries)
        EXPECT_EQ(std::this_thread::get_id(), delivery.thread);
}

TEST_F(DataRequestTest, EveryOutcomeHasItsStatus)
{
    const nettest::UnusedPort refused;
    // Status 2 stands for an answered request, an HTTP error keeps its own code together with the
    // body sent, and 0 means that no answer came.
    struct Case
    {
        std::string url;
        int status;
        std::string body;
    } cases[] = {
        {server.url("/echo/ok"), 2, "/echo/ok"},
        {server.url("/status/404"), 404, "status 404"},
        {server.url("/status/500"), 500, "status 500"},
        {"http://127.0.0.1:" + std::to_string(refused.port()) + "/", 0, ""},
        {server.url("/drop"), 0, ""},
    };
    for (unsigned int id = 0; id < 5; ++id)
        ASSERT_NE(nullptr, manager.AsyncExecRequest(&target, cases[id].url.c_str(), id, nullptr));
    ASSERT_TRUE(pumpUntil(5));
    for (const Delivery& delivery : g_Deliveries)
    {
        // The five run at the same time and may end in any order, so each delivery finds its case
        // by its id.
        const Case& c = cases[delivery.id];
        EXPECT_EQ(c.status, delivery.status) << c.url;
        EXPECT_EQ(c.body, delivery.body) << c.url;
    }
}

TEST_F(DataRequestTest, RequestStartedInsideTheCallbackArrivesOnALaterPass)
{
    std::string followUp = server.url("/echo/follow-up");
    g_OnDelivery = [&](const Delivery& delivery)
    {
        // Only the first answer starts another request; without this test the follow-up would
        // start one of its own, and so on.
        if (delivery.id != 1)
            return;
        EXPECT_NE(nullptr, manager.AsyncExecRequest(&target, followUp.c_str(), 2, nullptr));
        usleep(500000); // its worker finishes while this pass still runs
    };
    ASSERT_NE(nullptr, manager.AsyncExecRequest(&target, server.url("/echo/first").c_str(), 1, nullptr));
    ASSERT_TRUE(pumpUntil(1));
    // Although the second worker had half a second to finish, its answer must not join the pass
    // that was running when it was requested.
    EXPECT_EQ(1u, g_Deliveries.size());
    ASSERT_TRUE(pumpUntil(2));
    EXPECT_EQ(2u, g_Deliveries[1].id);
    EXPECT_EQ("/echo/follow-up", g_Deliveries[1].body);
}

TEST_F(DataRequestTest, ExecRequestSendsTheWritersSignedMessage)
{
    CNetWriter* writer = CNetWriter::getInstance();
    // Address and session are static in the writer and stay set after the test, so a test that
    // depends on them sets its own.
    CNetWriter::setUrl(server.url("/echo/gate").c_str());
    CNetWriter::setSessionID("SID-1");
    writer->writeString("nick", "a b&c");
    // This form blocks and delivers through the callback before it returns, so no pumping is
    // needed. It returns false even though the request is answered with status 2, so the delivery
    // is what tells the outcome.
    EXPECT_FALSE(manager.ExecRequest(&target));

    ASSERT_EQ(1u, g_Deliveries.size());
    const Delivery& delivery = g_Deliveries[0];
    EXPECT_EQ(&target, delivery.target);
    EXPECT_EQ(0u, delivery.id);
    EXPECT_EQ(nullptr, delivery.param);
    EXPECT_EQ(2, delivery.status);
    ASSERT_EQ(0u, delivery.body.find("/echo/gate?d=MsgId%3d")) << delivery.body;
    // The 13 characters skipped are "/echo/gate?d=". All parameters travel inside that single
    // value and are escaped as a whole, so one decoding brings back the '=' and '&' between them.
    std::string params = percentDecoded(delivery.body.substr(13));
    // Searched from the end, because the signature is the last parameter.
    size_t sign = params.rfind("&sign=");
    ASSERT_NE(std::string::npos, sign);
    // The signature is the MD5 of everything before "&sign=" followed by the sign key. The 6 skips
    // "&sign=" itself, leaving the hex digits.
    EXPECT_EQ(md5Hex(params.substr(0, sign) + RkSystem::CClientKeys::Instance().GetSignKey()),
              params.substr(sign + 6));
    EXPECT_NE(std::string::npos, params.find("&Sid=SID-1&"));
    // The value was escaped once by itself and again with the whole, so after one decoding "a b&c"
    // still reads "a%20b%26c". Its own '&' therefore cannot be taken for a separator.
    EXPECT_NE(std::string::npos, params.find("&nick=a%20b%26c&sign="));

    // The writer has started the next message with the next id.
    int used = std::stoi(params.substr(6));
    std::string next = percentDecoded(writer->generatePostData());
    EXPECT_NE(std::string::npos, next.find("?d=MsgId=" + std::to_string(used + 1) + "&Sid=SID-1&")) << next;
    // Values written belong to one message only; the session is carried over to the next.
    EXPECT_EQ(std::string::npos, next.find("nick"));
}

TEST_F(DataRequestTest, ExecRequestReportsAnErrorStatusAsAFailure)
{
    CNetWriter::setUrl(server.url("/status/404").c_str());
    // The writer is shared with the other tests, so its message is reset before use.
    CNetWriter::resetData();
    manager.ExecRequest(&target);
    ASSERT_EQ(1u, g_Deliveries.size());
    // The body of an error page is delivered along with its status.
    EXPECT_EQ(404, g_Deliveries[0].status);
    EXPECT_EQ("status 404", g_Deliveries[0].body);
}

TEST_F(DataRequestTest, NativeHandlersHearOnTheWorkerAndGetNoCallback)
{
    RecordingHandler handler;
    ASSERT_NE(nullptr,
              manager.AsyncExecRequest(&handler, 5, server.url("/echo/native").c_str(), nullptr, nullptr));
    const nettest::UnusedPort refusedPort;
    std::string refused = "http://127.0.0.1:" + std::to_string(refusedPort.port()) + "/";
    ASSERT_NE(nullptr, manager.AsyncExecRequest(&handler, 6, refused.c_str(), nullptr, nullptr));
    // Counts finished entries by their closing ';'. The loop below waits up to 3000 times 10 ms,
    // about 30 seconds, for both.
    auto heard = [&]
    {
        std::string events = handler.events();
        return std::count(events.begin(), events.end(), ';');
    };
    for (int i = 0; i < 3000 && heard() < 2; ++i)
        usleep(10000);
    // This pass shows that requests with a handler leave nothing for the callback, although one is
    // set.
    manager.ProcessResults();
    EXPECT_TRUE(g_Deliveries.empty());
    std::string events = handler.events();
    EXPECT_NE(std::string::npos, events.find("done 5 /echo/native;")) << events;
    EXPECT_NE(std::string::npos, events.find("failed 6 0;")) << events;

    RecordingHandler syncHandler;
    // The blocking form with a handler returns whether the request was answered properly. The 404
    // gives false without a call to OnFailed, and a null handler gives false at once, so only the
    // first call shows up in the events, with id 0.
    EXPECT_TRUE(manager.ExecRequest(&syncHandler, server.url("/echo/sync").c_str()));
    EXPECT_FALSE(manager.ExecRequest(&syncHandler, server.url("/status/404").c_str()));
    EXPECT_FALSE(manager.ExecRequest(nullptr, server.url("/echo/sync").c_str()));
    EXPECT_EQ("done 0 /echo/sync;", syncHandler.events());
}

TEST_F(DataRequestTest, AgeTestFlagsOldRequestsInFlight)
{
    RecordingHandler handler;
    std::string url = server.url("/slow/3000");
    ASSERT_NE(nullptr, manager.AsyncExecRequest(&handler, 9, url.c_str(), nullptr, nullptr));
    clock_t start = clock();
    // clock() measures processor time, which stands still while a thread sleeps, so the loop has
    // to keep working.
    while (clock() - start < CLOCKS_PER_SEC / 50)
        ; // 20 ms of processor time, which the age test counts in
    // False means that this very request is in flight and has grown old. A different id or a null
    // handler matches no request, and the answer is true.
    EXPECT_FALSE(manager.CheckRequestAge(&handler, 9, url.c_str()));
    EXPECT_TRUE(manager.CheckRequestAge(&handler, 10, url.c_str()));
    EXPECT_TRUE(manager.CheckRequestAge(nullptr, 9, url.c_str()));
}

TEST_F(DataRequestTest, DestroyingTheManagerEndsRequestsInFlight)
{
    // A server that logs what reached it: the manager goes once both requests did.
    engine2d::testing::TempDir root;
    // The folder for the log is declared before the server and so outlives it.
    LocalHttpServer logging("", "", root.path());
    ASSERT_TRUE(logging.running());
    // Allocated by hand so that its destruction can be placed and timed inside the test.
    auto* own = new CDataRequest();
    own->SetCallback(&recordDelivery);
    ASSERT_NE(nullptr, own->AsyncExecRequest(&target, logging.url("/slow/20000").c_str(), 1, nullptr));
    ASSERT_NE(nullptr, own->AsyncExecRequest(&target, logging.url("/echo/quick").c_str(), 2, nullptr));
    // Without this wait the manager could be deleted before the workers had connected, and the
    // test would not cover a transfer that is under way.
    EXPECT_TRUE(logging.awaitRequest("/slow/20000"));
    EXPECT_TRUE(logging.awaitRequest("/echo/quick"));
    auto start = std::chrono::steady_clock::now();
    // Deleting has to break off the slow transfer instead of waiting for its answer. A result the
    // quick request may have left is dropped, as no ProcessResults delivers it.
    delete own;
    // Well before the slow server's answer, also on a loaded machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
    EXPECT_TRUE(g_Deliveries.empty());
}

// A request that fails leaves one line with its id, its address without the query (the session and the
// signature) and the cause, in libcurl's words; one that is answered leaves none.
TEST_F(DataRequestTest, EachFailedRequestIsLoggedWithoutItsQuery)
{
    const nettest::UnusedPort refused;
    const int closedPort = refused.port();
    const std::string down = "http://127.0.0.1:" + std::to_string(closedPort) + "/gate";
    // A case's position is its request id, which is why the expected lines name 1, 2 and 3. The
    // connection and timeout texts are given only up to the part that varies.
    const struct
    {
        std::string url;
        std::string line; // how the line starts; empty: none
    } cases[] = {
        {server.url("/echo/ok?Sid=SECRET"), ""},
        {down + "?d=Sid%3dSECRET", "request 1 at " + down + " failed (Failed to connect to 127.0.0.1 port " +
                                       std::to_string(closedPort)},
        {server.url("/status/500?Sid=SECRET"),
         "request 2 at " + server.url("/status/500") + " failed (HTTP status 500)\n"},
        {server.url("/slow/20000?Sid=SECRET#SECRET"),
         "request 3 at " + server.url("/slow/20000") + " failed (Operation timed out after "},
    };
    ::testing::internal::CaptureStdout();
    for (unsigned int id = 0; id < std::size(cases); ++id)
        ASSERT_NE(nullptr, manager.AsyncExecRequest(&target, cases[id].url.c_str(), id, nullptr));
    const bool bDelivered = pumpUntil(std::size(cases));
    CNetWriter::setUrl(server.url("/status/404").c_str());
    CNetWriter::setSessionID("SECRET");
    // The blocking request is logged with id 0, the same id as the first case; the address tells
    // the two apart.
    manager.ExecRequest(&target);
    // Fetched before the assertion below, so that the capture has ended even when that one fails.
    const std::string log = ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(bDelivered);

    std::vector<std::string> lines = {"request 0 at " + server.url("/status/404") +
                                      " failed (HTTP status 404)\n"};
    for (const auto& c : cases)
        if (!c.line.empty())
            lines.push_back(c.line);
    for (const std::string& line : lines)
    {
        const std::string whole = "CDataRequest: the game-server " + line;
        EXPECT_NE(std::string::npos, log.find(whole)) << log;
        EXPECT_EQ(log.find(whole), log.rfind(whole)) << "once: " << log;
    }
    // The word was placed in the queries, a fragment and the session id, so one search covers each
    // way it could reach the log.
    EXPECT_EQ(std::string::npos, log.find("SECRET")) << log;
    EXPECT_EQ(std::string::npos, log.find("request 0 at " + server.url("/echo"))) << log;
    // The session id is static and would otherwise go out with the messages of later tests.
    CNetWriter::setSessionID("");
}

// Game-server requests through the environment's https_proxy: a real tinyproxy that refuses the tunnel (403,
// 407), a proxy that is down and one that never answers, which ends within the client's bound (15 s, the
// margin is for a loaded machine). Each line names the proxy and the cause; no answer came (status 0).
TEST_F(DataRequestTest, ProxyFailuresAreLoggedWithTheirCauseAndEndInTime)
{
    const nettest::FailingProxies proxies;
    ASSERT_TRUE(proxies.running());
    // An https address makes the client ask the proxy for a tunnel. None is ever granted here, so
    // it does not matter what would answer behind it.
    const std::string gate = "https://127.0.0.1:" + std::to_string(server.port()) + "/gate";
    const std::vector<nettest::FailingProxies::Case> cases = proxies.cases();
    for (unsigned int id = 0; id < cases.size(); ++id)
    {
        SCOPED_TRACE(cases[id].proxy);
        // Emptied so that waiting for one delivery means the one of this case. The cases run one
        // after the other because the environment holds for the whole process.
        g_Deliveries.clear();
        nettest::ScopedEnvironment environment;
        environment.set("https_proxy", cases[id].proxy);
        environment.set("no_proxy", "");
        ::testing::internal::CaptureStdout();
        const auto start = std::chrono::steady_clock::now();
        ASSERT_NE(nullptr, manager.AsyncExecRequest(&target, (gate + "?Sid=SECRET").c_str(), id, nullptr));
        const bool bDelivered = pumpUntil(1, 15 + 30);
        const std::string log = ::testing::internal::GetCapturedStdout();
        ASSERT_TRUE(bDelivered);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15 + 30));
        EXPECT_EQ(0, g_Deliveries[0].status) << "no answer at all";
        // The cause is matched only as the start of the text in brackets, so more may follow it.
        const std::string line = "CDataRequest: the game-server request " + std::to_string(id) + " at " +
                                 gate + " failed (" + cases[id].cause;
        EXPECT_NE(std::string::npos, log.find(line)) << log;
        EXPECT_EQ(std::string::npos, log.find("SECRET")) << log;
    }
}

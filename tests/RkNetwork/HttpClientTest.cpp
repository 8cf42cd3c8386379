// HTTP client against the local server: GET and POST, workers, downloads with resume and progress, TLS.
#include "ByteEncoders.h"
#include "CHttpClient.h"
#include "CHttpClientResponse.h"
#include "CHttpSession.h"
#include "HttpDataInfo.h"
#include "LocalHttpServer.h"
#include "ProxyEnvironment.h"
#include "ScopedEnvironment.h"
#include "Stream.h"
#include "TempDir.h"
#include "TestProxies.h"
#include "ZipUtils.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

using namespace RkNetwork;
using engine2d::testing::TempDir;
using nettest::LocalHttpServer;
using nettest::patternBytes;
using nettest::readFile;

namespace
{

std::string bodyOf(CHttpClientResponse& response)
{
    auto* stream = static_cast<RkSystem::CMemoryStream*>(response.GetStream());
    if (!stream || stream->GetSize() <= 0)
        return std::string();
    return std::string(static_cast<const char*>(stream->GetMemory()), stream->GetSize());
}

std::string inflated(const std::string& bytes)
{
    unsigned char* out = nullptr;
    unsigned int length = 0;
    engine2d::ccInflateMemoryStatus(reinterpret_cast<const unsigned char*>(bytes.data()),
                                    static_cast<unsigned int>(bytes.size()), &out, &length);
    const std::string text = out ? std::string(reinterpret_cast<const char*>(out), length) : std::string();
    delete[] out;
    return text;
}

// A response with a memory body, as the request manager makes them.
struct MemoryResponse : CHttpClientResponse
{
    MemoryResponse() { SetStream(new RkSystem::CMemoryStream()); }
};

// Collects what a worker reports.
class RecordingNotify : public INetStatusNotify
{
  public:
    void OnNetStatus(HttpThreadInfo* info) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (info->nStatus == nsProgress)
        {
            m_Progress.push_back(info->nProgress);
            return;
        }
        m_nStatus = info->nStatus;
        m_nStatusCode = info->pResponse->GetStatusCode();
        m_Done.notify_all();
    }

    // The final status, or 0 when none came within the time.
    int waitForEnd(int seconds = 30)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Done.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_nStatus != 0; });
        return m_nStatus;
    }
    int statusCode()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_nStatusCode;
    }
    std::vector<int> progress()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Progress;
    }

  private:
    std::mutex m_Mutex;
    std::condition_variable m_Done;
    int m_nStatus = 0;
    int m_nStatusCode = -1;
    std::vector<int> m_Progress;
};

// The sockets open in this process, by descriptor, as /proc names them ("socket:[inode]").
std::map<int, std::string> openSockets()
{
    std::map<int, std::string> sockets;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    {
        std::error_code error;
        const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        if (!error && target.compare(0, 7, "socket:") == 0)
            sockets[std::stoi(entry.path().filename().string())] = target;
    }
    return sockets;
}

class HttpClientTest : public ::testing::Test
{
  protected:
    void SetUp() override { ASSERT_TRUE(server.running()); }

    LocalHttpServer server;
    CHttpSession session;
    CHttpClient client{&session};
    RecordingNotify notify;
    TempDir temp;
};

} // namespace

TEST_F(HttpClientTest, GetFillsTheResponse)
{
    MemoryResponse response;
    std::string url = server.url("/echo?a=1&b=%20");
    ASSERT_EQ(0, client.Get(url.c_str(), &response));
    EXPECT_EQ(200, response.GetStatusCode());
    EXPECT_EQ("/echo?a=1&b=%20", bodyOf(response));
    EXPECT_STREQ("text/plain", response.GetContentType());
    EXPECT_STREQ(url.c_str(), response.GetRequestUrl());
    EXPECT_STREQ(url.c_str(), response.GetEffectiveUrl());
    EXPECT_EQ("127.0.0.1:" + std::to_string(server.port()), client.GetHost());
    EXPECT_FALSE(client.IsBusy());
}

TEST_F(HttpClientTest, ErrorStatusesComeBackWithTheirPages)
{
    MemoryResponse get;
    ASSERT_EQ(0, client.Get(server.url("/status/404").c_str(), &get));
    EXPECT_EQ(404, get.GetStatusCode());
    EXPECT_EQ("status 404", bodyOf(get));

    MemoryResponse post;
    ASSERT_EQ(0, client.Post(server.url("/status/500").c_str(), "x", 1, &post, false));
    EXPECT_EQ(500, post.GetStatusCode());
}

// An answer in memory compressed once or twice comes out plain, and quietly: the one layer that libcurl
// decodes is no failed inflate.
TEST_F(HttpClientTest, BodyEncodedTwiceIsInflatedUpToTheCap)
{
    ::testing::internal::CaptureStdout();
    for (const char* path : {"/gzip/3000", "/gzip2/3000"})
    {
        MemoryResponse response;
        ASSERT_EQ(0, client.Get(server.url(path).c_str(), &response)) << path;
        EXPECT_EQ(patternBytes(3000), bodyOf(response)) << path;
    }
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::string::npos, log.find("inflate")) << log;

    // 65 MiB inside: beyond the cap, the body stays as it arrived (still gzip).
    MemoryResponse bomb;
    ASSERT_EQ(0, client.Get(server.url("/gzipbomb/65").c_str(), &bomb));
    std::string body = bodyOf(bomb);
    EXPECT_LT(body.size(), 1u << 20);
    EXPECT_EQ(0, body.compare(0, 2, "\x1f\x8b"));
}

// A download keeps what the server sent once its transfer encoding is undone: gzip data served with
// Content-Encoding gzip (a ".gz" file) stays gzip data, and nothing is logged.
TEST_F(HttpClientTest, DownloadIsDecodedOnce)
{
    const struct
    {
        const char* path;
        bool gzipData;
    } cases[] = {{"/gzip/3000", false}, {"/gzip2/3000", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        const std::string path = temp.pathOf("resource.gz");
        CHttpClientResponse response;
        response.SetFileName(path.c_str());
        ::testing::internal::CaptureStdout();
        ASSERT_EQ(0, client.Get(server.url(c.path).c_str(), &response));
        EXPECT_EQ("", ::testing::internal::GetCapturedStdout());
        response.SetStream(nullptr);
        std::string stored = readFile(path);
        if (c.gzipData)
            stored = inflated(stored);
        EXPECT_EQ(patternBytes(3000), stored);
    }
}

// Answers held in memory stop at the cap, however the bytes arrive: an endless body or one that the
// transfer's own decoding blows up.
TEST_F(HttpClientTest, AnswersInMemoryStopAtTheCap)
{
    EXPECT_EQ(64LL << 20, HttpDataInfo().nMaxBodyBytes) << "the default";
    const long long cap = g_HttpDataInfo.nMaxBodyBytes;
    g_HttpDataInfo.nMaxBodyBytes = 1 << 20;
    for (const char* path : {"/endless", "/gzipbomb/8?once", "/bytes/1048577"})
    {
        MemoryResponse response;
        EXPECT_EQ(CURLE_WRITE_ERROR, client.Get(server.url(path).c_str(), &response)) << path;
        EXPECT_LE(bodyOf(response).size(), size_t(1) << 20) << path;
    }
    // A second layer that inflates beyond the cap stays as it arrived.
    MemoryResponse layered;
    ASSERT_EQ(0, client.Get(server.url("/gzipbomb/2").c_str(), &layered));
    EXPECT_EQ(0, bodyOf(layered).compare(0, 2, "\x1f\x8b"));
    MemoryResponse fits;
    EXPECT_EQ(0, client.Get(server.url("/bytes/1048576").c_str(), &fits));
    EXPECT_EQ(patternBytes(1 << 20), bodyOf(fits));
    g_HttpDataInfo.nMaxBodyBytes = cap;
}

// A download stops at the size its caller gives, the part already on disk included.
TEST_F(HttpClientTest, DownloadsStopAtTheirCap)
{
    std::string path = temp.writeFile("capped.bin", "");
    CHttpClientResponse response;
    response.SetFileName(path.c_str());
    response.SetMaxFileSize(4096);
    EXPECT_EQ(CURLE_WRITE_ERROR, client.Get(server.url("/endless").c_str(), &response));
    EXPECT_TRUE(response.WasCutAtCap());
    response.SetStream(nullptr);
    EXPECT_LE(readFile(path).size(), 4096u);

    temp.writeFile("capped.bin", patternBytes(3000));
    CHttpClientResponse resumed;
    resumed.SetFileName(path.c_str());
    resumed.SetResume(true);
    resumed.SetMaxFileSize(5000);
    EXPECT_EQ(CURLE_WRITE_ERROR, client.Get(server.url("/bytes/6000").c_str(), &resumed));
    EXPECT_TRUE(resumed.WasCutAtCap());
    resumed.SetStream(nullptr);
    EXPECT_LE(readFile(path).size(), 5000u);

    temp.writeFile("capped.bin", "");
    EXPECT_EQ(CURLE_OK, client.Get(server.url("/bytes/5000").c_str(), &resumed));
    EXPECT_FALSE(resumed.WasCutAtCap());

    // The whole file sent for the rest replaces the part: the cap counts it alone.
    temp.writeFile("capped.bin", patternBytes(3000));
    CHttpClientResponse replaced;
    replaced.SetFileName(path.c_str());
    replaced.SetResume(true);
    replaced.SetMaxFileSize(5000);
    EXPECT_EQ(CURLE_OK, client.Get(server.url("/bytes/5000?norange").c_str(), &replaced));
    replaced.SetStream(nullptr);
    EXPECT_EQ(patternBytes(5000), readFile(path));
}

// A file that cannot be opened fails the download rather than dropping the bytes and reporting success.
TEST_F(HttpClientTest, DownloadIntoAFileThatCannotBeOpenedFails)
{
    const std::string blocker = temp.writeFile("blocker", "a file where a folder should be");
    CHttpClientResponse response;
    response.SetFileName((blocker + "/x.bin").c_str());
    EXPECT_EQ(CURLE_WRITE_ERROR, client.Get(server.url("/bytes/100").c_str(), &response));
}

// The low-speed limit ends a transfer that stopped sending, not one that sends slowly but keeps going (160
// bytes/s here, for about 2 s).
TEST_F(HttpClientTest, LowSpeedLimitEndsOnlyAStalledTransfer)
{
    client.SetTimeout(0);
    client.SetLowSpeedLimit(100, 1);
    MemoryResponse stalled;
    EXPECT_EQ(CURLE_OPERATION_TIMEDOUT, client.Get(server.url("/bytes/1000?stall=5000").c_str(), &stalled));
    EXPECT_EQ(patternBytes(10), bodyOf(stalled));
    EXPECT_TRUE(client.WasConnected());
    EXPECT_EQ(0u, client.GetFailure().find("Operation too slow.")) << client.GetFailure();
    MemoryResponse slow;
    EXPECT_EQ(CURLE_OK, client.Get(server.url("/bytes/300?trickle=400").c_str(), &slow));
    EXPECT_EQ(patternBytes(300), bodyOf(slow));
}

// A 206 that does not continue where the file ends would splice the wrong bytes in, a refused range (416:
// the part is as long as the server's file, or longer) has nothing to add, and a server may answer a range
// with the whole file (200; nginx does when it compresses): each time the file starts over.
TEST_F(HttpClientTest, AResumeTheServerCannotContinueStartsTheFileOver)
{
    const struct
    {
        const char* path;
        size_t part;
    } cases[] = {{"/bytes/5000?badrange", 1000}, {"/bytes/5000", 5000},      {"/bytes/5000", 6000},
                 {"/bytes/5000?norange", 1000},  {"/bytes/5000?gzip", 1000}, {"/bytes/5000?norange", 6000}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.part);
        std::string path = temp.writeFile("package.zip", std::string(c.part, 'p'));
        CHttpClientResponse response;
        response.SetFileName(path.c_str());
        response.SetResume(true);
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(0, client.Get(server.url(c.path).c_str(), &response));
        EXPECT_NE(std::string::npos, ::testing::internal::GetCapturedStdout().find(
                                         "does not continue at byte " + std::to_string(c.part)));
        EXPECT_EQ(200, response.GetStatusCode());
        response.SetStream(nullptr);
        EXPECT_EQ(patternBytes(5000), readFile(path));
    }
}

TEST_F(HttpClientTest, RedirectsAreFollowedWithinHttpOnly)
{
    MemoryResponse followed;
    std::string target = server.url("/echo/moved");
    ASSERT_EQ(0, client.Get(server.url("/redirect?to=" + target).c_str(), &followed));
    EXPECT_EQ("/echo/moved", bodyOf(followed));
    EXPECT_STREQ(target.c_str(), followed.GetEffectiveUrl());

    MemoryResponse refused;
    EXPECT_EQ(CURLE_UNSUPPORTED_PROTOCOL,
              client.Get(server.url("/redirect?to=file:///etc/hostname").c_str(), &refused));
    EXPECT_EQ("", bodyOf(refused));
    EXPECT_EQ(CURLE_UNSUPPORTED_PROTOCOL, client.Get("file:///etc/hostname", &refused));
}

TEST_F(HttpClientTest, TransfersWithoutAnAnswerLeaveStatusZero)
{
    const nettest::UnusedPort refused;
    struct Case
    {
        std::string url;
        int code;
    } cases[] = {
        {"http://127.0.0.1:" + std::to_string(refused.port()) + "/", CURLE_COULDNT_CONNECT},
        {server.url("/drop"), CURLE_GOT_NOTHING},
    };
    for (const Case& c : cases)
    {
        MemoryResponse response;
        EXPECT_EQ(c.code, client.Get(c.url.c_str(), &response)) << c.url;
        EXPECT_EQ(0, response.GetStatusCode()) << c.url;
    }
}

TEST_F(HttpClientTest, TimeOutHoldsForEachTransferOfAClient)
{
    MemoryResponse response;
    client.SetTimeout(1);
    EXPECT_EQ(CURLE_OPERATION_TIMEDOUT, client.Get(server.url("/slow/2500").c_str(), &response));
    client.SetTimeout(-5);
    EXPECT_EQ(1, client.GetTimeout());
    client.SetTimeout(0);
    EXPECT_EQ(0, client.Get(server.url("/slow/1500").c_str(), &response));
}

TEST_F(HttpClientTest, PostSendsTheGivenBytesEachTime)
{
    MemoryResponse first;
    ASSERT_EQ(0, client.Post(server.url("/post").c_str(), "abc\0def", 7, &first, false));
    EXPECT_EQ(std::string("POST 7\nabc\0def", 14), bodyOf(first));

    MemoryResponse second;
    ASSERT_EQ(0, client.Post(server.url("/post").c_str(), "xy", -1, &second, false));
    EXPECT_EQ("POST 2\nxy", bodyOf(second));

    MemoryResponse get;
    ASSERT_EQ(0, client.Get(server.url("/post").c_str(), &get));
    EXPECT_EQ("GET 0\n", bodyOf(get));
}

TEST_F(HttpClientTest, AsyncPostCopiesItsBody)
{
    MemoryResponse response;
    client.SetNotify(&notify);
    char* body = strdup("nProductID=1&CheckFileList=");
    ASSERT_EQ(0, client.AsyncPost(server.url("/post").c_str(), body, -1, &response, false));
    memset(body, 'z', strlen(body));
    free(body);
    ASSERT_EQ(nsDone, notify.waitForEnd());
    EXPECT_EQ(200, notify.statusCode());
    EXPECT_EQ("POST 27\nnProductID=1&CheckFileList=", bodyOf(response));
}

TEST_F(HttpClientTest, AsyncGetRefusesASecondStartWhileBusy)
{
    MemoryResponse response;
    client.SetNotify(&notify);
    ASSERT_EQ(0, client.AsyncGet(server.url("/slow/500").c_str(), &response));
    EXPECT_TRUE(client.IsBusy());
    EXPECT_EQ(-1, client.AsyncGet(server.url("/echo/second").c_str(), &response));
    ASSERT_EQ(nsDone, notify.waitForEnd());
    EXPECT_EQ("slow", bodyOf(response));
    // Its worker ends after the notice: up to a deadline that a loaded machine meets.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (client.IsBusy() && std::chrono::steady_clock::now() < deadline)
        usleep(10000);
    ASSERT_FALSE(client.IsBusy()) << "the client stayed busy 30 s after its transfer ended";

    RecordingNotify again;
    client.SetNotify(&again);
    ASSERT_EQ(0, client.AsyncGet(server.url("/echo/third").c_str(), &response));
    ASSERT_EQ(nsDone, again.waitForEnd());
    EXPECT_EQ("slow/echo/third", bodyOf(response));
}

TEST_F(HttpClientTest, DownloadWritesTheFileAndReportsProgress)
{
    CHttpClientResponse response;
    response.SetFileName(temp.pathOf("package.zip").c_str());
    client.SetNotify(&notify);
    client.SetProgressNotify(true);
    ASSERT_EQ(0, client.AsyncGet(server.url("/bytes/300000").c_str(), &response));
    ASSERT_EQ(nsDone, notify.waitForEnd());
    response.SetStream(nullptr); // closes the file
    EXPECT_EQ(patternBytes(300000), readFile(temp.pathOf("package.zip")));

    std::vector<int> progress = notify.progress();
    ASSERT_FALSE(progress.empty());
    for (size_t i = 1; i < progress.size(); ++i)
        EXPECT_LE(progress[i - 1], progress[i]);
    EXPECT_EQ(10000, progress.back());
}

TEST_F(HttpClientTest, ResumedDownloadAsksForTheRest)
{
    std::string path = temp.writeFile("package.zip", patternBytes(1000));
    CHttpClientResponse response;
    response.SetFileName(path.c_str());
    response.SetResume(true);
    client.SetNotify(&notify);
    client.SetProgressNotify(true);
    ASSERT_EQ(0, client.AsyncGet(server.url("/bytes/5000").c_str(), &response));
    ASSERT_EQ(nsDone, notify.waitForEnd());
    EXPECT_EQ(206, notify.statusCode());
    EXPECT_EQ(1000, response.GetResumeOffset());
    response.SetStream(nullptr);
    EXPECT_EQ(patternBytes(5000), readFile(path));
    // Once the total is known, progress counts the 1000 bytes already there: 1000 / 5000 at the least.
    std::vector<int> progress = notify.progress();
    ASSERT_FALSE(progress.empty());
    for (int value : progress)
        EXPECT_TRUE(value == 0 || value >= 2000) << value;
    EXPECT_EQ(10000, progress.back());
}

// An answer that starts the file over (a whole file for the range, 200; a refused range, 416; a rest from the
// wrong byte) no longer counts the part: progress rises from 0, not from part / (5000 + part), and never
// jumps back.
TEST_F(HttpClientTest, ProgressCountsFromZeroWhenTheFileStartsOver)
{
    const struct
    {
        const char* path;
        size_t part;
    } cases[] = {{"/bytes/5000?norange&trickle=5", 4000},
                 {"/bytes/5000?trickle=5", 6000},
                 {"/bytes/5000?badrange&trickle=5", 4000}};
    RecordingNotify notifies[3]; // each outlives the worker that reports to it
    for (size_t i = 0; i < 3; ++i)
    {
        const auto& c = cases[i];
        SCOPED_TRACE(c.path);
        std::string path = temp.writeFile("package.zip", std::string(c.part, 'p'));
        CHttpClientResponse response;
        response.SetFileName(path.c_str());
        response.SetResume(true);
        RecordingNotify& recorded = notifies[i];
        client.SetNotify(&recorded);
        client.SetProgressNotify(true);
        ASSERT_EQ(0, client.AsyncGet(server.url(c.path).c_str(), &response));
        ASSERT_EQ(nsDone, recorded.waitForEnd());
        EXPECT_EQ(0, response.GetResumeOffset());
        response.SetStream(nullptr);
        EXPECT_EQ(patternBytes(5000), readFile(path));
        const std::vector<int> progress = recorded.progress();
        ASSERT_FALSE(progress.empty());
        EXPECT_LT(progress.front(), 2000);
        for (size_t at = 1; at < progress.size(); ++at)
            EXPECT_LE(progress[at - 1], progress[at]);
        EXPECT_EQ(10000, progress.back());
    }
}

TEST_F(HttpClientTest, DownloadKeepsErrorPagesOut)
{
    struct Case
    {
        const char* path;
        bool resume;
        int status;
    } cases[] = {
        {"/status/404", false, 404},
        {"/status/500", true, 500},
    };
    for (const Case& c : cases)
    {
        std::string file = temp.writeFile("kept.bin", patternBytes(1000));
        CHttpClientResponse response;
        response.SetFileName(file.c_str());
        response.SetResume(c.resume);
        EXPECT_EQ(CURLE_WRITE_ERROR, client.Get(server.url(c.path).c_str(), &response)) << c.path;
        EXPECT_EQ(c.status, response.GetStatusCode()) << c.path;
        response.SetStream(nullptr);
        EXPECT_EQ(patternBytes(1000), readFile(file)) << c.path;
    }
}

TEST_F(HttpClientTest, ProgressIsZeroWhileTheTotalIsUnknown)
{
    MemoryResponse response;
    client.SetNotify(&notify);
    client.SetProgressNotify(true);
    ASSERT_EQ(0, client.AsyncGet(server.url("/bytes/200000?close").c_str(), &response));
    ASSERT_EQ(nsDone, notify.waitForEnd());
    EXPECT_EQ(patternBytes(200000), bodyOf(response));
    std::vector<int> progress = notify.progress();
    ASSERT_FALSE(progress.empty());
    for (int value : progress)
        EXPECT_EQ(0, value);
}

TEST_F(HttpClientTest, AnswerCutShortByTheTimeOutReportsTimeOut)
{
    MemoryResponse response;
    client.SetNotify(&notify);
    client.SetTimeout(1);
    ASSERT_EQ(0, client.AsyncGet(server.url("/stall/4000").c_str(), &response));
    EXPECT_EQ(nsTimeOut, notify.waitForEnd());
    EXPECT_EQ(200, notify.statusCode());
    EXPECT_EQ(patternBytes(10), bodyOf(response));
}

TEST_F(HttpClientTest, NextTransferCarriesNoRangeOrReferer)
{
    std::string path = temp.writeFile("part.bin", patternBytes(10));
    CHttpClientResponse download;
    download.SetFileName(path.c_str());
    download.SetResume(true);
    ASSERT_EQ(0, client.Get(server.url("/bytes/20").c_str(), &download));
    MemoryResponse failed;
    ASSERT_NE(0, client.Get(server.url("/drop").c_str(), &failed));

    MemoryResponse headers;
    ASSERT_EQ(0, client.Get(server.url("/headers").c_str(), &headers));
    EXPECT_EQ(std::string::npos, bodyOf(headers).find("Range")) << bodyOf(headers);
    EXPECT_EQ(std::string::npos, bodyOf(headers).find("Referer")) << bodyOf(headers);
    EXPECT_NE(std::string::npos, bodyOf(headers).find("User-Agent: unknown")) << bodyOf(headers);
}

// Without a proxy of its own a client takes the environment's: http_proxy (the local server, which answers
// requests in proxy form; nothing listens at the target itself), and no_proxy, whose hosts are reached
// directly, an address in any of its written forms. What a line says follows the way the transfer took.
TEST_F(HttpClientTest, EnvironmentProxiesAreHonoured)
{
    const nettest::UnusedPort refused;
    const std::string port = std::to_string(refused.port());
    const std::string v4 = "http://127.0.0.2:" + port + "/echo/through-the-environment";
    const std::string v6 = "http://[::1]:" + port + "/echo/through-the-environment";
    const struct
    {
        const char* noProxy;
        std::string target;
        bool bProxied;
    } cases[] = {
        {"", v4, true},         {"127.0.0.2", v4, false},       {"", v6, true},
        {"::1/128", v6, false}, {"0:0:0:0:0:0:0:1", v6, false}, {"0::1, other.test", v6, false},
    };
    nettest::ScopedEnvironment environment;
    environment.set("http_proxy", server.url(""));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.target + " no_proxy=" + c.noProxy);
        environment.set("no_proxy", c.noProxy);
        MemoryResponse response;
        const int code = client.Get(c.target.c_str(), &response);
        if (c.bProxied)
        {
            EXPECT_EQ(0, code);
            EXPECT_EQ(c.target, bodyOf(response));
            EXPECT_EQ("HTTP status 502 (through the proxy " + server.url("") + ")",
                      client.DescribeStatus(502));
        }
        else
        {
            EXPECT_EQ(CURLE_COULDNT_CONNECT, code);
            EXPECT_EQ(std::string::npos, client.GetFailure().find("proxy")) << client.GetFailure();
            EXPECT_EQ("HTTP status 502", client.DescribeStatus(502));
        }
    }
}

TEST_F(HttpClientTest, CancelEndsARunningTransfer)
{
    // A server that logs what reached it: the cancel comes once the request did.
    LocalHttpServer logging("", "", temp.path());
    ASSERT_TRUE(logging.running());
    MemoryResponse response;
    client.SetNotify(&notify);
    ASSERT_EQ(0, client.AsyncGet(logging.url("/slow/20000").c_str(), &response));
    EXPECT_TRUE(logging.awaitRequest("/slow/20000"));
    auto start = std::chrono::steady_clock::now();
    client.Cancel();
    EXPECT_EQ(nsFailed, notify.waitForEnd());
    // Well before the server's answer, also on a loaded machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
}

// No child process inherits a transfer's descriptors: while a request is on its way, each socket made for it
// (its connection, and the socket pair that wakes libcurl's poll) is close-on-exec.
TEST_F(HttpClientTest, SocketsOfARunningTransferAreCloseOnExec)
{
    LocalHttpServer logging("", "", temp.path());
    ASSERT_TRUE(logging.running());
    const std::map<int, std::string> before = openSockets();
    CHttpClient fresh(&session);
    fresh.SetNotify(&notify);
    MemoryResponse response;
    ASSERT_EQ(0, fresh.AsyncGet(logging.url("/slow/20000").c_str(), &response));
    EXPECT_TRUE(logging.awaitRequest("/slow/20000"));
    std::map<int, int> byDomain;
    for (const auto& socket : openSockets())
    {
        const auto old = before.find(socket.first);
        if (old != before.end() && old->second == socket.second)
            continue;
        int domain = 0;
        socklen_t size = sizeof(domain);
        getsockopt(socket.first, SOL_SOCKET, SO_DOMAIN, &domain, &size);
        ++byDomain[domain];
        EXPECT_NE(0, fcntl(socket.first, F_GETFD) & FD_CLOEXEC) << socket.second << " of domain " << domain;
    }
    EXPECT_LE(1, byDomain[AF_INET]);
    EXPECT_LE(2, byDomain[AF_UNIX]);
    fresh.Cancel();
    EXPECT_EQ(nsFailed, notify.waitForEnd());
}

TEST_F(HttpClientTest, ProxyFollowsTheSchemeInAnyCase)
{
    const nettest::UnusedPort refused;
    // The local server answers plain requests in proxy form; nothing listens on the HTTPS proxy's port.
    g_HttpDataInfo.bProxyOn = true;
    g_HttpDataInfo.strHttpProxyHost = "127.0.0.1";
    g_HttpDataInfo.nHttpProxyPort = server.port();
    g_HttpDataInfo.strHttpsProxyHost = "127.0.0.1   ";
    g_HttpDataInfo.nHttpsProxyPort = refused.port();
    CHttpClient proxied(&session);
    g_HttpDataInfo = HttpDataInfo();

    MemoryResponse plain;
    ASSERT_EQ(0, proxied.Get("http://game.invalid/echo/via-proxy", &plain));
    EXPECT_EQ("http://game.invalid/echo/via-proxy", bodyOf(plain));
    MemoryResponse secure;
    EXPECT_EQ(CURLE_COULDNT_CONNECT, proxied.Get("HTTPS://game.invalid/echo/secure", &secure));
}

// TLS: the peer's chain and its name are always checked.
TEST(HttpClientTlsTest, OnlyATrustedCertificateForTheHostPasses)
{
    TempDir temp;
    ASSERT_TRUE(nettest::makeCertificate(temp.path(), "local", "IP:127.0.0.1"));
    ASSERT_TRUE(nettest::makeCertificate(temp.path(), "other", "DNS:other.invalid"));
    struct Case
    {
        const char* cert;
        const char* trusted;
        int code;
    } cases[] = {
        {"local", "", CURLE_PEER_FAILED_VERIFICATION},
        {"local", "local", CURLE_OK},
        {"other", "other", CURLE_PEER_FAILED_VERIFICATION},
    };
    for (const Case& c : cases)
    {
        LocalHttpServer server(temp.pathOf(std::string(c.cert) + ".pem"),
                               temp.pathOf(std::string(c.cert) + ".key"));
        ASSERT_TRUE(server.running());
        g_HttpDataInfo.strCaFile = *c.trusted ? temp.pathOf(std::string(c.trusted) + ".pem") : "";
        CHttpSession session;
        CHttpClient client(&session);
        MemoryResponse response;
        EXPECT_EQ(c.code, client.Get(server.url("/echo/tls").c_str(), &response))
            << c.cert << " " << c.trusted;
        EXPECT_EQ(c.code == CURLE_OK ? "/echo/tls" : "", bodyOf(response));
    }
    g_HttpDataInfo.strCaFile.clear();
}

// A transfer that starts over TLS never follows a redirect to plain http; the other way is fine.
TEST(HttpClientTlsTest, RedirectsNeverLeaveTls)
{
    TempDir temp;
    ASSERT_TRUE(nettest::makeCertificate(temp.path(), "local", "IP:127.0.0.1"));
    LocalHttpServer secure(temp.pathOf("local.pem"), temp.pathOf("local.key"));
    LocalHttpServer plain;
    ASSERT_TRUE(secure.running() && plain.running());
    g_HttpDataInfo.strCaFile = temp.pathOf("local.pem");
    CHttpSession session;
    CHttpClient client(&session);
    MemoryResponse downgraded;
    EXPECT_EQ(CURLE_UNSUPPORTED_PROTOCOL,
              client.Get(secure.url("/redirect?to=" + plain.url("/echo/plain")).c_str(), &downgraded));
    EXPECT_EQ("", bodyOf(downgraded));
    MemoryResponse upgraded;
    EXPECT_EQ(CURLE_OK, client.Get(plain.url("/redirect?to=" + secure.url("/echo/tls")).c_str(), &upgraded));
    EXPECT_EQ("/echo/tls", bodyOf(upgraded));
    g_HttpDataInfo.strCaFile.clear();
}

namespace
{

// The proxy variables of libcurl, all unset for the test but the ones it sets.
struct ProxyEnvironmentTest : ::testing::Test
{
    void SetUp() override
    {
        for (const char* name :
             {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"})
            environment.unset(name);
    }
    nettest::ScopedEnvironment environment;
};

} // namespace

// The proxy a log line names is the one libcurl takes: the scheme's variable (http_proxy in lower case
// only), else all_proxy, unless no_proxy names the host by name, domain or address range.
TEST_F(ProxyEnvironmentTest, NamesTheProxyLibcurlTakes)
{
    const struct
    {
        std::map<std::string, std::string> variables;
        const char* url;
        const char* proxy;
    } cases[] = {
        {{{"https_proxy", "http://p:1"}}, "https://game.test/", "http://p:1"},
        {{{"HTTPS_PROXY", "http://P:1"}}, "HTTPS://game.test/", "http://P:1"},
        {{{"HTTP_PROXY", "http://p:1"}}, "http://game.test/", ""},
        {{{"all_proxy", "http://a:1"}, {"https_proxy", "http://p:1"}}, "http://game.test/", "http://a:1"},
        {{{"https_proxy", "http://p:1"}, {"no_proxy", "*"}}, "https://game.test/", ""},
        {{{"https_proxy", "http://p:1"}, {"no_proxy", "other.test, .game.test"}},
         "https://cdn.game.test/",
         ""},
        {{{"https_proxy", "http://p:1"}, {"NO_PROXY", "game.test"}}, "https://GAME.test.:8443/x", ""},
        {{{"https_proxy", "http://p:1"}, {"no_proxy", "game.test"}}, "https://biggame.test/", "http://p:1"},
        {{{"https_proxy", "http://p:1"}, {"no_proxy", "10.0.0.0/8"}}, "https://10.1.2.3/", ""},
        {{{"https_proxy", "http://p:1"}, {"no_proxy", "10.0.0.0/8"}}, "https://11.1.2.3/", "http://p:1"},
        {{{"https_proxy", "http://p:1"}, {"no_proxy", "::1"}}, "https://[::1]:443/", ""},
        {{{"https_proxy", "http://p:1"}, {"no_proxy", "::1/128"}}, "https://[::1]:443/", ""},
        {{{"https_proxy", "http://p:1"}, {"no_proxy", "0:0:0:0:0:0:0:1"}}, "https://[::1]/", ""},
        {{{"https_proxy", "http://p:1"}, {"no_proxy", "::2/127"}}, "https://[::1]/", "http://p:1"},
        // Ranges that cannot be read match nothing; a last dot goes from entries as from hosts.
        {{{"https_proxy", "http://p:1"}, {"no_proxy", "10.0.0.0/"}}, "https://10.1.2.3/", "http://p:1"},
        {{{"https_proxy", "http://p:1"}, {"no_proxy", "10.0.0.0/x"}}, "https://192.0.2.1/", "http://p:1"},
        {{{"https_proxy", "http://p:1"}, {"no_proxy", "0.0.0.0/0x"}}, "https://10.1.2.3/", "http://p:1"},
        {{{"https_proxy", "http://p:1"}, {"no_proxy", "pkg.local."}}, "https://pkg.local/", ""},
        {{{"https_proxy", "http://p:1"}, {"no_proxy", ".pkg.local."}}, "https://cdn.pkg.local./", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.url);
        nettest::ScopedEnvironment variables;
        for (const auto& variable : c.variables)
            variables.set(variable.first, variable.second);
        EXPECT_EQ(c.proxy, environmentProxyFor(c.url));
    }
}

// Credentials as people type them into a proxy's address end at the last '@': a password may hold '@', '#',
// '?', '/' and ':'; "%XX" escapes are decoded.
TEST(ProxySettingTest, CredentialsAreTakenApartAsTyped)
{
    const struct
    {
        const char* proxy;
        const char* address;
        bool bCredentials;
        const char* user;
        const char* password;
    } cases[] = {
        {"http://proxy.test:3128", "http://proxy.test:3128", false, "", ""},
        {"http://pkg:s3cr#t@127.0.0.1:18779", "http://127.0.0.1:18779", true, "pkg", "s3cr#t"},
        {"http://pkg:a/b?c@d@127.0.0.1:1/", "http://127.0.0.1:1/", true, "pkg", "a/b?c@d"},
        {"me@corp.test:pa:ss@proxy.test:3128", "proxy.test:3128", true, "me@corp.test", "pa:ss"},
        {"http://user:p%40ss%2x%@127.0.0.1:3128", "http://127.0.0.1:3128", true, "user", "p@ss%2x%"},
        {"socks5://pkg@proxy.test", "socks5://proxy.test", true, "pkg", ""},
        {"http://@proxy.test", "http://proxy.test", true, "", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.proxy);
        const ProxySetting setting = splitProxy(c.proxy);
        EXPECT_EQ(c.address, setting.strAddress);
        EXPECT_EQ(c.bCredentials, setting.bCredentials);
        EXPECT_EQ(c.user, setting.strUser);
        EXPECT_EQ(c.password, setting.strPassword);
    }
}

namespace
{

// The client's own proxy credentials, on or off, for one test.
struct OwnProxyCredentials
{
    OwnProxyCredentials(bool on, const std::string& user, const std::string& password)
    {
        g_HttpDataInfo.bProxyCredentials = on;
        g_HttpDataInfo.strProxyUser = user;
        g_HttpDataInfo.strProxyPassword = password;
    }
    ~OwnProxyCredentials()
    {
        g_HttpDataInfo.bProxyCredentials = false;
        g_HttpDataInfo.strProxyUser.clear();
        g_HttpDataInfo.strProxyPassword.clear();
    }
};

} // namespace

// A proxy's credentials reach it as the user meant them (the local server, a proxy for plain requests, shows
// the header it got): written into its address as typed or percent-encoded (decoded once), or set as the
// client's own (taken as typed, "%" and all). No line of a failed transfer through it holds its user name or
// password, also not in libcurl's own words: a tinyproxy that refuses the tunnel, and a proxy that is down.
TEST_F(ProxyEnvironmentTest, ProxyCredentialsPassAsMeantAndStayOutOfTheLines)
{
    LocalHttpServer server;
    nettest::TinyProxy ports({443, ""});
    const nettest::UnusedPort refused;
    ASSERT_TRUE(server.running() && ports.running());
    const std::string target = "https://127.0.0.1:" + std::to_string(server.port()) + "/echo";
    const struct
    {
        const char* written; // into the address, or as the client's own password
        const char* password;
        bool bOwn;
    } cases[] = {
        {"s3cr#t", "s3cr#t", false},           {"s3cr?t", "s3cr?t", false},
        {"s3cr/t", "s3cr/t", false},           {"s3cr@t", "s3cr@t", false},
        {"p@ss:w/rd?#", "p@ss:w/rd?#", false}, {"Zq%2541v7", "Zq%41v7", false},
        {"Zq%41v7", "Zq%41v7", true},          {"a%00b", "a%00b", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.written);
        const OwnProxyCredentials own(c.bOwn, "pkg", c.written);
        // Points the client's transfers of the scheme at the port; the proxy's name in a line.
        const auto route = [&](CHttpClient& client, const char* scheme, int port)
        {
            const std::string host = "127.0.0.1:" + std::to_string(port);
            if (!c.bOwn)
            {
                environment.set(std::string(scheme) + "_proxy",
                                std::string("http://pkg:") + c.written + "@" + host);
                return "http://" + host;
            }
            client.SetHttpProxyOn(true);
            client.SetHttpProxy("127.0.0.1", port);
            client.SetHttpsProxyOn(true);
            client.SetHttpsProxy("127.0.0.1", port);
            return host;
        };
        CHttpSession session;
        CHttpClient plain(&session);
        route(plain, "http", server.port());
        MemoryResponse headers;
        EXPECT_EQ(CURLE_OK, plain.Get("http://game.invalid/headers", &headers)) << plain.GetFailure();
        const std::string credentials = std::string("pkg:") + c.password;
        const std::string basic = testbytes::base64(testbytes::Bytes(credentials.begin(), credentials.end()));
        EXPECT_NE(std::string::npos, bodyOf(headers).find("Proxy-Authorization: Basic " + basic))
            << bodyOf(headers);
        for (const int port : {ports.port(), refused.port()})
        {
            CHttpClient client(&session);
            const std::string proxy = route(client, "https", port);
            MemoryResponse response;
            EXPECT_NE(CURLE_OK, client.Get(target.c_str(), &response));
            const std::string lines = client.GetFailure() + "\n" + client.DescribeStatus(407);
            EXPECT_NE(std::string::npos, lines.find("the proxy " + proxy)) << lines;
            for (const char* secret : {c.written, c.password, "pkg"})
                EXPECT_EQ(std::string::npos, lines.find(secret)) << lines;
        }
    }
}

// Refusals through a real tinyproxy and a proxy that is down say that the proxy refused or was not reached,
// with libcurl's own account and the tunnel's status; the proxy is named without its credentials. The
// credentials that it asks for carry the transfer.
TEST_F(ProxyEnvironmentTest, ProxyRefusalsSayTheirCause)
{
    LocalHttpServer server;
    nettest::TinyProxy ports({443, ""});
    nettest::TinyProxy guarded({0, "player secret"});
    ASSERT_TRUE(server.running() && ports.running() && guarded.running());
    const nettest::UnusedPort refused;
    const std::string down = "http://127.0.0.1:" + std::to_string(refused.port());
    const std::string target = "https://127.0.0.1:" + std::to_string(server.port()) + "/echo";
    const struct
    {
        std::string proxy;
        int code;
        std::string failure;
    } cases[] = {
        {ports.url(), CURLE_RECV_ERROR,
         "the proxy " + ports.url() +
             " refused the tunnel (CONNECT) with HTTP status 403: CONNECT tunnel failed, response 403"},
        {guarded.url(), CURLE_RECV_ERROR,
         "the proxy " + guarded.url() +
             " refused the tunnel (CONNECT) with HTTP status 407: CONNECT tunnel failed, response 407"},
        // tinyproxy answers wrong credentials with 401.
        {guarded.url("player:wrong"), CURLE_RECV_ERROR,
         "the proxy " + guarded.url() +
             " refused the tunnel (CONNECT) with HTTP status 401: CONNECT tunnel failed, response 401"},
        {down, CURLE_COULDNT_CONNECT, "no connection through the proxy " + down + ": Failed to connect to"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.proxy);
        environment.set("https_proxy", c.proxy);
        CHttpSession session;
        CHttpClient client(&session);
        MemoryResponse response;
        EXPECT_EQ(c.code, client.Get(target.c_str(), &response));
        EXPECT_EQ(0u, client.GetFailure().find(c.failure)) << client.GetFailure();
    }
    // Plain requests go to the proxy itself: the credentials in its address pass, and a refusal is a status.
    const std::string plain = server.url("/echo/plain");
    for (const char* credentials : {"player:secret", ""})
    {
        SCOPED_TRACE(credentials);
        environment.set("http_proxy", guarded.url(credentials));
        CHttpSession session;
        CHttpClient client(&session);
        MemoryResponse response;
        ASSERT_EQ(CURLE_OK, client.Get(plain.c_str(), &response));
        EXPECT_EQ(*credentials ? 200 : 407, response.GetStatusCode());
        EXPECT_EQ("HTTP status 407 (through the proxy " + guarded.url() + ")", client.DescribeStatus(407));
    }
}

// A proxy that takes the connection and never answers its CONNECT, a server that never finishes the TLS
// handshake, and one behind a tunnel that is up (the local server's) end within the connect bound (here 2 s;
// the margin is for a loaded machine, and stays under the 15 s default, which an ignored bound would fall
// back to), as timed out before any request was sent; each line names its cause.
TEST_F(ProxyEnvironmentTest, ConnectionsThatNeverCompleteEndWithinTheConnectBound)
{
    nettest::SilentListener silent;
    LocalHttpServer tunnel;
    ASSERT_GT(silent.port(), 0);
    ASSERT_TRUE(tunnel.running());
    const std::string silentServer = "https://127.0.0.1:" + std::to_string(silent.port()) + "/";
    const struct
    {
        std::string proxy; // for https_proxy; empty: none
        std::string url;
        std::string failure;
    } cases[] = {
        {silent.url(), "https://game.test/",
         "no connection through the proxy " + silent.url() + ": Proxy CONNECT aborted due to timeout"},
        {"", silentServer, "SSL connection timeout"},
        {tunnel.url(""), silentServer,
         "the proxy " + tunnel.url("") +
             " opened the tunnel (CONNECT), but the TLS handshake with the server did not complete within 2 "
             "s: "
             "SSL connection timeout"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.url + " through " + c.proxy);
        environment.set("https_proxy", c.proxy);
        CHttpSession session;
        CHttpClient client(&session);
        client.SetTimeout(0);
        client.SetLowSpeedLimit(1, 60);
        client.SetConnectTimeout(2);
        MemoryResponse response;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(CURLE_OPERATION_TIMEDOUT, client.Get(c.url.c_str(), &response));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(12));
        EXPECT_EQ(c.failure, client.GetFailure());
        EXPECT_FALSE(client.WasConnected());
    }
}

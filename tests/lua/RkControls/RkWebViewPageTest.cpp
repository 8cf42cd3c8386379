// Web page windows over the game as the player sees them: WebKit pages in the game window at their
// rectangles, the title bar and close button, the navigation policy and the load logs, read back from the
// X screen.
#include "WebPageFixture.h"

#include <chrono>
#include <condition_variable>
#include <dirent.h>
#include <map>
#include <csignal>
#include <ctime>
#include <mutex>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

#include "CCFileUtils.h"
#include "CCLuaScriptModule.h"
#include "CCPlatformPaths.h"
#include "HttpDataInfo.h"
#include "ImageFixtures.h"
#include "LuaHost.h"
#include "RkWebHelper.h"
#include "RkWebView.h"
#include "RkWebViewWindow.h"

using engine2d::CCRect;
using engine2d::testing::colorNear;

namespace RkCxControl
{
namespace testing
{
namespace
{

const Rgb kBar = {86, 49, 10};
const Rgb kNormalImage = {200, 40, 160};
const Rgb kPushedImage = {40, 200, 200};

// The window's rectangle in game-view points, y from the top of the view.
const int kLeft = 100, kTop = 50, kWidth = 300, kHeight = 200;

unsigned modeOf(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

class WebViewPageTest : public WebPageTest
{
  protected:
    // Waits until the point shows the colour, lets the page settle (its loading indicator goes) and reads
    // the screen.
    bool settlesOn(int x, int y, Rgb colour)
    {
        if (!waitForColour(x, y, colour))
            return false;
        runFor(0.3);
        capture();
        return true;
    }
    std::string image(const char* name, Rgb colour)
    {
        imagefixture::Bytes pixels;
        for (int i = 0; i < 30 * 40; ++i)
            pixels.insert(pixels.end(), {colour.r, colour.g, colour.b, 255});
        const imagefixture::Bytes png = imagefixture::rgbaPng(30, 40, pixels);
        return folder.writeFile(name, std::string(png.begin(), png.end()));
    }
    bool open(RkWebView& web, const std::string& url, const char* title = "", const char* normal = nullptr,
              const char* pushed = nullptr)
    {
        return web.init(url.c_str(), CCRect(kLeft, kTop, kWidth, kHeight), title, normal, pushed);
    }
};

TEST_F(WebViewPageTest, APageShowsInItsRectangleOnlyAndSwitchesToAnother)
{
    RkWebView web;
    ASSERT_TRUE(open(web, page("red.html")));
    ASSERT_TRUE(settlesOn(kLeft + 150, kTop + 100, kRed));
    EXPECT_EQ(countInView(kRed), kWidth * kHeight);
    EXPECT_TRUE(allInside(kRed, kLeft, kTop, kWidth, kHeight));
    for (auto corner : {std::make_pair(kLeft, kTop), std::make_pair(kLeft + kWidth - 1, kTop + kHeight - 1)})
        EXPECT_TRUE(colorNear(pixel(corner.first, corner.second), kRed))
            << corner.first << "," << corner.second;
    for (auto outside :
         {std::make_pair(kLeft - 1, kTop), std::make_pair(kLeft, kTop - 1),
          std::make_pair(kLeft + kWidth, kTop + 10), std::make_pair(kLeft + 10, kTop + kHeight)})
        EXPECT_TRUE(colorNear(pixel(outside.first, outside.second), kGameColour))
            << outside.first << "," << outside.second;

    web.switchUrl(page("blue.html").c_str());
    ASSERT_TRUE(settlesOn(kLeft + 150, kTop + 100, kBlue));
    EXPECT_EQ(countInView(kBlue), kWidth * kHeight);
    EXPECT_EQ(countInView(kRed), 0);
}

TEST_F(WebViewPageTest, ATitleBarWithItsCloseButtonTopsThePageAndTheButtonClosesTheWindow)
{
    const std::string normal = image("close.png", kNormalImage), pushed = image("pushed.png", kPushedImage);
    RkWebView web;
    ASSERT_TRUE(open(web, page("red.html"), "News", normal.c_str(), pushed.c_str()));
    const int barHeight = 40;
    ASSERT_TRUE(settlesOn(kLeft + 150, kTop + 150, kRed));
    EXPECT_EQ(pixel(kLeft + 5, kTop + 5), kBar) << "the bar left of the centred title";
    EXPECT_EQ(pixel(kLeft + 5, kTop + barHeight - 1), kBar);
    EXPECT_TRUE(colorNear(pixel(kLeft + 5, kTop + barHeight), kRed)) << "the page starts under the bar";
    EXPECT_EQ(countInView(kRed), kWidth * (kHeight - barHeight));
    EXPECT_GT(countInView({255, 255, 255}), 20) << "the title's white text";
    EXPECT_EQ(countInView(kNormalImage), 30 * 40);
    EXPECT_TRUE(allInside(kNormalImage, kLeft + kWidth - 30, kTop, 30, 40)) << "at the top right";

    pointerPress(kLeft + kWidth - 15, kTop + 20);
    capture();
    EXPECT_EQ(countInView(kPushedImage), 30 * 40) << "pushed while the button is down";
    pointerRelease(kLeft + kWidth - 15, kTop + 20);
    ASSERT_TRUE(waitForColour(kLeft + 150, kTop + 150, kGameColour)) << "the window leaves the game window";
    capture();
    EXPECT_EQ(countInView(kGameColour), view->getWidth() * view->getHeight());

    // Still reachable: it takes the address and loads nothing.
    web.switchUrl(page("blue.html").c_str());
    EXPECT_EQ(web.window()->url(), page("blue.html"));
    runFor(0.5);
    capture();
    EXPECT_EQ(countInView(kBlue), 0);
    EXPECT_EQ(requests().find("GET /file/blue.html"), std::string::npos);
}

TEST_F(WebViewPageTest, WithoutTheNormalImageTheBarHasNoHeight)
{
    RkWebView web;
    ASSERT_TRUE(open(web, page("red.html"), "News", "no-such.png", nullptr));
    ASSERT_TRUE(settlesOn(kLeft + 150, kTop + 100, kRed));
    EXPECT_EQ(countInView(kRed), kWidth * kHeight);
    EXPECT_EQ(countInView(kBar), 0);
}

TEST_F(WebViewPageTest, NewWindowsAndCtrlClickedLinksOpenInTheBrowserAndThePageStays)
{
    // Two links side by side over the whole page: one asks for a new window, the other is a plain link.
    writePage("links.html",
              "<html><body style=\"margin:0;background:#ff0000\">"
              "<a href=\"/file/blue.html?new\" target=\"_blank\" style=\"position:absolute;left:0;"
              "top:0;width:150px;height:200px\"></a>"
              "<a href=\"/file/blue.html?plain\" style=\"position:absolute;left:150px;top:0;"
              "width:150px;height:200px\"></a></body></html>");
    RkWebView web;
    ASSERT_TRUE(open(web, page("links.html")));
    ASSERT_TRUE(settlesOn(kLeft + 75, kTop + 100, kRed));

    click(kLeft + 75, kTop + 100);
    ASSERT_TRUE(waitFor([&] { return !browserLaunches().empty(); }));
    click(kLeft + 225, kTop + 100, true);
    ASSERT_TRUE(waitFor([&] { return browserLaunches().find("?plain") != std::string::npos; }));
    EXPECT_EQ(browserLaunches(), page("blue.html?new") + "\n" + page("blue.html?plain") + "\n");
    runFor(0.5);
    capture();
    EXPECT_EQ(countInView(kRed), kWidth * kHeight) << "the page stayed";
    EXPECT_EQ(requests().find("?"), std::string::npos) << requests();

    // Any other navigation is followed.
    click(kLeft + 225, kTop + 100);
    EXPECT_TRUE(waitForColour(kLeft + 75, kTop + 100, kBlue));
}

enum class Failure
{
    RefusedConnection,
    RestrictedPort,
    UnknownHost,
    Ftp,
    UntrustedCertificate,
    ContentThatCannotBeShown,
    MissingResource,
};

const char kProvisional[] = "EntryController: Failed provisional load: ";
const char kResource[] = "EntryController: Failed to load -- ";

struct FailedLoad
{
    const char* name;
    Failure failure;
    std::vector<const char*> lines;
};

class WebViewFailedLoadTest : public WebViewPageTest, public ::testing::WithParamInterface<FailedLoad>
{
  protected:
    // The address that fails in the given way.
    std::string failingUrl(Failure failure)
    {
        const std::string refusedUrl = "https://127.0.0.1:" + std::to_string(refusedPort.port()) + "/";
        switch (failure)
        {
        case Failure::RefusedConnection:
            return refusedUrl;
        case Failure::RestrictedPort:
            return "https://127.0.0.1:1/";
        case Failure::UnknownHost:
            // A label too long for a DNS query: the name fails without a packet leaving the machine.
            return "https://" + std::string(64, 'a') + ".invalid/";
        case Failure::Ftp:
            return "ftp://127.0.0.1:" + std::to_string(refusedPort.port()) + "/file.txt";
        case Failure::UntrustedCertificate:
            // A certificate of its own, from an authority that the web engine was not given.
            EXPECT_TRUE(nettest::makeCertificate(folder.path(), "other", "IP:127.0.0.1"));
            untrusted.reset(new nettest::LocalHttpServer(folder / "other.pem", folder / "other.key"));
            return untrusted->url("/hex/00");
        case Failure::ContentThatCannotBeShown:
            return server->url("/hex/000102");
        case Failure::MissingResource:
            writePage("image.html", "<html><body><img src=\"" + refusedUrl + "x.png\"></body></html>");
            return page("image.html");
        }
        return std::string();
    }
    std::unique_ptr<nettest::LocalHttpServer> untrusted;
    const nettest::UnusedPort refusedPort;
};

TEST_P(WebViewFailedLoadTest, LogsTheFailureAndStopsTheIndicator)
{
    const std::string url = failingUrl(GetParam().failure);
    RkWebView web;
    recordStdout();
    ASSERT_TRUE(open(web, url));
    auto logged = [&]
    {
        for (const char* line : GetParam().lines)
            if (recordedStdout().find(line) == std::string::npos)
                return false;
        return true;
    };
    const bool bLogged = waitFor(logged);
    const bool bStopped = waitFor([&] { return !web.window()->isLoading(); });
    runFor(0.5);
    const std::string text = stopRecordingStdout();
    EXPECT_TRUE(bLogged) << text;
    EXPECT_TRUE(bStopped);
    for (const char* line : GetParam().lines)
        EXPECT_EQ(text.find(line), text.rfind(line)) << "once: " << line << " in\n" << text;
}

INSTANTIATE_TEST_SUITE_P(
    Failures, WebViewFailedLoadTest,
    ::testing::Values(FailedLoad{"refused", Failure::RefusedConnection, {kProvisional, kResource}},
                      FailedLoad{"restricted_port", Failure::RestrictedPort, {kProvisional, kResource}},
                      FailedLoad{"unknown_host", Failure::UnknownHost, {kProvisional, kResource}},
                      FailedLoad{"ftp", Failure::Ftp, {kProvisional, kResource}},
                      FailedLoad{"untrusted", Failure::UntrustedCertificate, {kProvisional, kResource}},
                      FailedLoad{
                          "unshowable",
                          Failure::ContentThatCannotBeShown,
                          {"EntryController: webView:unableToImplementPolicyWithError:frame: Content with "
                           "MIME type application/octet-stream cannot be shown"}},
                      FailedLoad{"missing_resource", Failure::MissingResource, {kResource}}),
    [](const ::testing::TestParamInfo<FailedLoad>& info) { return std::string(info.param.name); });

TEST_F(WebViewPageTest, WithoutTheHelperPagesOpenInTheBrowserAfterOneLogLine)
{
    RkWebHelper::shared().setProgramPath(folder / "no-such-helper");
    ::testing::internal::CaptureStdout();
    RkWebView first, second;
    ASSERT_TRUE(open(first, page("red.html")));
    ASSERT_TRUE(open(second, page("blue.html")));
    first.switchUrl("ftp://files.test/");
    const std::string logged = ::testing::internal::GetCapturedStdout();
    const size_t line = logged.find("RkWebView: no page view: ");
    EXPECT_NE(line, std::string::npos) << logged;
    EXPECT_EQ(logged.find("RkWebView: no page view", line + 1), std::string::npos) << "said once:\n"
                                                                                   << logged;
    EXPECT_NE(logged.find("only http and https"), std::string::npos)
        << "other schemes never reach the browser";
    const std::string launches = page("red.html") + "\n" + page("blue.html") + "\n";
    EXPECT_TRUE(waitFor([&] { return browserLaunches().size() >= launches.size(); }));
    runFor(0.5);
    // Each launch runs on its own: which one records first is not known.
    const std::string seen = browserLaunches();
    EXPECT_EQ(seen.size(), launches.size()) << seen;
    for (const char* name : {"red.html", "blue.html"})
        EXPECT_NE(seen.find(page(name) + "\n"), std::string::npos) << seen;
}

// An address of the page as long as the game may send: its fragment, which the server never sees, makes it
// 100 kB.
std::string longAddress(const std::string& url, int n)
{
    return url + "#" + std::to_string(n) + std::string(100000, 'a');
}

// Keeps a helper stopped with SIGSTOP, letting it run for a moment after every pause (never without one).
// The signals go through a descriptor of the process: once the helper is killed and reaped, they reach no
// other process that took its id.
class StoppedHelper
{
  public:
    StoppedHelper(pid_t pid, std::chrono::milliseconds pause)
        : m_nProcess(static_cast<int>(syscall(SYS_pidfd_open, pid, 0)))
    {
        signal(SIGSTOP);
        if (pause.count() > 0)
            m_releaser = std::thread([this, pause] { releaseAfter(pause); });
    }
    ~StoppedHelper()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_bDone = true;
        }
        m_done.notify_one();
        if (m_releaser.joinable())
            m_releaser.join();
        close(m_nProcess);
    }
    bool valid() const { return m_nProcess >= 0; }

  private:
    void signal(int nSignal) { syscall(SYS_pidfd_send_signal, m_nProcess, nSignal, nullptr, 0); }
    void releaseAfter(std::chrono::milliseconds pause)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_done.wait_for(lock, pause, [this] { return m_bDone; }))
        {
            signal(SIGCONT);
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            signal(SIGSTOP);
        }
    }

    int m_nProcess;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_bDone = false;
    std::thread m_releaser;
};

// The game gives the helper 3 s in all to take what it sends between two frames, however many large
// messages: a helper that stopped, or that takes a few messages now and then only, holds it about that
// long, once. Giving each message 3 s of its own would hold the game for tens of seconds with the latter.
TEST_F(WebViewPageTest, AHelperThatStopsReadingIsGivenUpWithinTheBoundAndTheBrowserTakesOver)
{
    const int kSwitches = 80;
    for (const int pauseMs : {0, 1000})
    {
        SCOPED_TRACE("the helper runs for a moment every " + std::to_string(pauseMs) + " ms (0: never)");
        useHelperThatTellsItsPid();
        RkWebView web;
        ASSERT_TRUE(open(web, page("red.html")));
        ASSERT_TRUE(waitForColour(kLeft + 150, kTop + 100, kRed));
        StoppedHelper stopped(helperPid(), std::chrono::milliseconds(pauseMs));
        ASSERT_TRUE(stopped.valid());
        const std::string target = page("blue.html") + "?" + std::to_string(pauseMs);
        recordStdout();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kSwitches; ++i)
            web.switchUrl(longAddress(target, i).c_str());
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const std::string logged = stopRecordingStdout();
        // 3 s, and a wide margin for a loaded machine (8.7 s seen on two busy cores): without the shared
        // allowance the first row takes 80 times 3 s, the second tens of seconds.
        EXPECT_LT(seconds, 20);
        EXPECT_NE(logged.find("RkWebView: the page view stopped answering; pages open in the user's browser"),
                  std::string::npos)
            << logged.substr(0, 2000);
        const std::string last = longAddress(target, kSwitches - 1);
        EXPECT_TRUE(waitFor([&] { return browserLaunches().find(last) != std::string::npos; }, 20));
    }
}

// While the game reads nothing, a page floods it with failed loads; the helper still takes the game's input.
TEST_F(WebViewPageTest, AHelperWhoseMessagesPileUpStillReadsTheGame)
{
    const nettest::UnusedPort refusedPort;
    const std::string refused = "https://127.0.0.1:" + std::to_string(refusedPort.port()) + "/";
    // The flood starts a second after the page shows, while the game sleeps.
    writePage("flood.html",
              "<html><body style=\"margin:0;background:#ff0000\"><script>setTimeout(function() {"
              "for (var i = 0; i < 3000; ++i) new Image().src = '" +
                  refused + "' + i + '.png'; }, 1000);</script></body></html>");
    RkWebView web;
    ASSERT_TRUE(open(web, page("flood.html")));
    ASSERT_TRUE(waitForColour(kLeft + 150, kTop + 100, kRed));
    std::this_thread::sleep_for(std::chrono::seconds(10));
    recordStdout();
    for (int i = 0; i < 6; ++i)
        web.switchUrl(longAddress(page("blue.html"), i).c_str());
    const std::string logged = stopRecordingStdout();
    EXPECT_EQ(logged.find("RkWebView:"), std::string::npos) << logged;
    EXPECT_TRUE(waitForColour(kLeft + 150, kTop + 100, kBlue));
    EXPECT_TRUE(browserLaunches().empty());
}

TEST_F(WebViewPageTest, AfterTheHelperIsKilledAWindowThatWasOpenLoadsInTheBrowser)
{
    useHelperThatTellsItsPid();
    RkWebView web;
    ASSERT_TRUE(open(web, page("red.html")));
    ASSERT_TRUE(waitForColour(kLeft + 150, kTop + 100, kRed));
    recordStdout();
    ASSERT_EQ(0, kill(helperPid(), SIGKILL));
    EXPECT_TRUE(waitFor(
        [&] { return recordedStdout().find("pages open in the user's browser") != std::string::npos; }));
    web.switchUrl(page("blue.html").c_str());
    EXPECT_TRUE(waitFor([&] { return browserLaunches() == page("blue.html") + "\n"; }, 20))
        << browserLaunches();
    stopRecordingStdout();
}

TEST_F(WebViewPageTest, TheShippedCloseImageIsFoundByItsNameAndAMissingOneQuietlyGivesNoBar)
{
    engine2d::platform::setResourceRoot(SHIPPED_RESOURCES);
    recordStdout();
    RkWebView shipped, missing;
    ASSERT_TRUE(shipped.init(page("red.html").c_str(), CCRect(100, 60, 600, 400), "Web page",
                             "button/closebtn.png", "button/closebtn.png"));
    ASSERT_TRUE(settlesOn(400, 300, kRed));
    const int barHeight = 48; // resource/button/closebtn@2x.png
    EXPECT_EQ(pixel(105, 60), kBar);
    EXPECT_EQ(pixel(105, 60 + barHeight - 1), kBar);
    EXPECT_TRUE(colorNear(pixel(105, 60 + barHeight), kRed));
    EXPECT_FALSE(colorNear(pixel(700 - 24, 60 + 24), kBar)) << "the button's image at the top right";
    shipped.close();
    ASSERT_TRUE(missing.init(page("blue.html").c_str(), CCRect(100, 60, 600, 400), "Web page",
                             "button/no-such.png", "button/no-such.png"));
    ASSERT_TRUE(settlesOn(400, 300, kBlue));
    EXPECT_TRUE(colorNear(pixel(105, 60), kBlue)) << "no bar";
    const std::string logged = stopRecordingStdout();
    EXPECT_EQ(logged.find("Get data from file"), std::string::npos) << logged;
    EXPECT_EQ(logged.find("Notification"), std::string::npos) << logged;
}

// The client's authority and the system's (here the test server's) are both trusted; another is not.
TEST_F(WebViewPageTest, APageCertifiedByTheClientsAuthorityShowsAndTheSystemsStillDo)
{
    ASSERT_TRUE(nettest::makeCertificate(folder.path(), "dev", "IP:127.0.0.1"));
    ASSERT_TRUE(nettest::makeCertificate(folder.path(), "other", "IP:127.0.0.1"));
    nettest::LocalHttpServer dev(folder / "dev.pem", folder / "dev.key", folder / "pages");
    nettest::LocalHttpServer other(folder / "other.pem", folder / "other.key", folder / "pages");
    RkNetwork::g_HttpDataInfo.strCaFile = folder / "dev.pem";
    RkWebView web;
    ASSERT_TRUE(open(web, dev.url("/file/red.html")));
    EXPECT_TRUE(settlesOn(kLeft + 150, kTop + 100, kRed));
    web.switchUrl(page("blue.html").c_str());
    EXPECT_TRUE(settlesOn(kLeft + 150, kTop + 100, kBlue));
    recordStdout();
    web.switchUrl(other.url("/file/red.html").c_str());
    EXPECT_TRUE(waitFor([&] { return recordedStdout().find(kProvisional) != std::string::npos; }));
    runFor(0.5);
    capture();
    EXPECT_TRUE(colorNear(pixel(kLeft + 150, kTop + 100), kBlue)) << "an unknown authority's page stays out";
    stopRecordingStdout();
}

// The game window closes as the client ends; what the helper writes from then on is read.
TEST_F(WebViewPageTest, TheHelperEndsQuietlyBeforeTheGameWindowCloses)
{
    recordStderr();
    RkWebView web;
    ASSERT_TRUE(open(web, page("red.html")));
    ASSERT_TRUE(waitForColour(kLeft + 150, kTop + 100, kRed));
    runFor(0.5);
    const size_t before = recordedStderr().size();
    view->removeFromWindow();
    RkWebHelper::shared().reset();
    const std::string atExit = stopRecordingStderr().substr(before);
    for (const char* noise : {"Gdk-", "GLib-GObject-", "CRITICAL", "BadWindow", "X Error"})
        EXPECT_EQ(atExit.find(noise), std::string::npos) << noise << " in\n" << atExit;
}

TEST_F(WebViewPageTest, ACookieOfAPageReachesItFromTheNextHelper)
{
    // The value is new for every run: the data folder may keep cookies of earlier ones.
    const std::string value = std::to_string(getpid()) + "x" + std::to_string(time(nullptr));
    writePage("cookie.html", "<html><body style=\"margin:0\"><script>"
                             "var kept = document.cookie.indexOf('login=" +
                                 value +
                                 "') >= 0;"
                                 "document.cookie = 'login=" +
                                 value +
                                 "; max-age=3600; path=/';"
                                 "document.body.style.background = kept ? '#0000ff' : '#ff0000';"
                                 "</script></body></html>");
    RkWebView first;
    ASSERT_TRUE(open(first, page("cookie.html")));
    ASSERT_TRUE(settlesOn(kLeft + 150, kTop + 100, kRed)) << "no cookie before";
    RkWebHelper::shared().reset();
    RkWebView second;
    ASSERT_TRUE(open(second, page("cookie.html")));
    EXPECT_TRUE(settlesOn(kLeft + 150, kTop + 100, kBlue)) << "the cookie came back";
}

// A page's session cookie is the player's alone: the page data folder is made 0700 with a 0600 cookie file,
// and a folder an older client made 0755 is tightened on the next start.
TEST_F(WebViewPageTest, PageDataIsForThePlayerAlone)
{
    const char* saved = getenv("XDG_DATA_HOME");
    const std::string savedHome = saved ? saved : "";
    setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    const std::string pages = engine2d::CCFileUtils::writablePath() + "webpages";
    writePage("session.html", "<html><body style=\"margin:0\"><script>"
                              "document.cookie = 'session=secret-token; max-age=3600; path=/';"
                              "document.body.style.background = '#0000ff';"
                              "</script></body></html>");
    for (const char* start : {"fresh", "after a wide folder"})
    {
        SCOPED_TRACE(start);
        RkWebView web;
        ASSERT_TRUE(open(web, page("session.html")));
        ASSERT_TRUE(settlesOn(kLeft + 150, kTop + 100, kBlue));
        RkWebHelper::shared().reset();
        EXPECT_EQ(0700u, modeOf(pages));
        EXPECT_EQ(0600u, modeOf(pages + "/cookies.sqlite"));
        ASSERT_EQ(0, chmod(pages.c_str(), 0755));
    }
    if (saved)
        setenv("XDG_DATA_HOME", savedHome.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

// The handle as scripts have it: new and new_local, init with a rectangle, switchUrl, close and delete.
TEST_F(WebViewPageTest, ScriptsOpenSwitchAndCloseAWindow)
{
    lua_State* L = RkDataLogic::LuaHost::sharedLuaHost()->GetLuaState();
    if (!CCLuaScriptModule::sharedLuaScriptModule()->getLuaState())
        CCLuaScriptModule::sharedLuaScriptModule()->initWithLuaState(L);
    auto run = [&](const std::string& code)
    { ASSERT_EQ(0, luaL_dostring(L, code.c_str())) << lua_tostring(L, -1); };
    run("red, blue = '" + page("red.html") + "', '" + page("blue.html") + "'");
    run("web = RkCxControl.RkWebView:new_local()\n"
        "assert(web:init(red, engine2d.CCRectMake(100, 50, 300, 200), '', '', '') == true)");
    ASSERT_TRUE(waitForColour(kLeft + 150, kTop + 100, kRed));
    run("web:switchUrl(blue)");
    ASSERT_TRUE(waitForColour(kLeft + 150, kTop + 100, kBlue));
    run("web:close()");
    ASSERT_TRUE(waitForColour(kLeft + 150, kTop + 100, kGameColour));
    run("web:switchUrl(red)\n"
        "local plain = RkCxControl.RkWebView:new()\n"
        "plain:close() plain:switchUrl(red) plain:delete()");
    runFor(1);
    capture();
    EXPECT_EQ(countInView(kGameColour), view->getWidth() * view->getHeight()) << "closed windows stay off";
    lua_settop(L, 0);
}

// The processes under the process whose names start so, a child of a child counted too.
int processesUnder(pid_t root, const std::string& name)
{
    std::map<pid_t, pid_t> parentOf;
    std::map<pid_t, std::string> nameOf;
    DIR* proc = opendir("/proc");
    while (dirent* entry = proc ? readdir(proc) : nullptr)
    {
        const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        const std::string stat = nettest::readFile("/proc/" + std::string(entry->d_name) + "/stat");
        const size_t nameEnd = stat.rfind(')');
        if (pid <= 0 || nameEnd == std::string::npos)
            continue;
        parentOf[pid] = static_cast<pid_t>(std::atoi(stat.c_str() + nameEnd + 4)); // ") S ppid"
        nameOf[pid] = stat.substr(stat.find('(') + 1, nameEnd - stat.find('(') - 1);
    }
    if (proc)
        closedir(proc);
    int count = 0;
    for (const auto& process : parentOf)
    {
        pid_t up = process.second;
        while (up > 1 && up != root && parentOf.count(up))
            up = parentOf[up];
        count += up == root && nameOf[process.first].rfind(name, 0) == 0;
    }
    return count;
}

// The web engine's page processes.
int webProcessesUnder(pid_t root)
{
    return processesUnder(root, "WebKitWebProc");
}

// The server's requests for the ticks of the page with the number.
size_t ticksOf(const std::string& requests, int nPage)
{
    const std::string tick = "GET /file/tick.txt?" + std::to_string(nPage) + "\n";
    size_t count = 0;
    for (size_t at = requests.find(tick); at != std::string::npos; at = requests.find(tick, at + 1))
        ++count;
    return count;
}

// A closed window lets go of its page: one script opens a window that stays and then opens and closes 50
// more, each once its page runs. The helper ends up with one web process, for the window that is open, and
// no more processes in all than with that window alone; the closed pages fetch nothing more while the open
// one goes on.
TEST_F(WebViewPageTest, ClosedWindowsLeaveNoPageRunning)
{
    writePage("tick.txt", "t");
    writePage("ticking.html", "<html><body style=\"margin:0;background:#ff0000\"><script>"
                              "setInterval(function() { fetch('/file/tick.txt' + location.search); }, 100);"
                              "</script></body></html>");
    useHelperThatTellsItsPid();
    lua_State* L = RkDataLogic::LuaHost::sharedLuaHost()->GetLuaState();
    if (!CCLuaScriptModule::sharedLuaScriptModule()->getLuaState())
        CCLuaScriptModule::sharedLuaScriptModule()->initWithLuaState(L);
    auto run = [&](const std::string& code)
    { ASSERT_EQ(0, luaL_dostring(L, code.c_str())) << lua_tostring(L, -1); };
    run("ticking = '" + page("ticking.html") +
        "'\n"
        "function openPage(n)\n"
        "  local web = RkCxControl.RkWebView:new()\n"
        "  assert(web:init(ticking .. '?' .. n, engine2d.CCRectMake(100, 50, 300, 200), '', '', ''))\n"
        "  return web\n"
        "end\n"
        "kept = openPage(0)");
    ASSERT_TRUE(waitFor([&] { return ticksOf(requests(), 0) > 0; }));
    const int nWithOneWindow = processesUnder(helperPid(), "");
    const int kClosed = 50;
    for (int n = 1; n <= kClosed; ++n)
    {
        run("web = openPage(" + std::to_string(n) + ")");
        ASSERT_TRUE(waitFor([&] { return ticksOf(requests(), n) > 0; })) << "page " << n;
        run(n % 2 ? "web:close()" : "web:close() web:delete()");
    }
    EXPECT_TRUE(waitFor([&] { return webProcessesUnder(helperPid()) <= 1; }))
        << webProcessesUnder(helperPid()) << " web processes";
    EXPECT_TRUE(waitFor([&] { return processesUnder(helperPid(), "") <= nWithOneWindow; }))
        << processesUnder(helperPid(), "") << " processes, " << nWithOneWindow << " with one window";

    const std::string atLastClose = requests();
    const size_t keptTicks = ticksOf(atLastClose, 0);
    ASSERT_TRUE(waitFor([&] { return ticksOf(requests(), 0) >= keptTicks + 5; })) << "the open page runs";
    const std::string later = requests();
    for (int n = 1; n <= kClosed; ++n)
        EXPECT_EQ(ticksOf(later, n), ticksOf(atLastClose, n)) << "page " << n << " still fetches";
    lua_settop(L, 0);
}

} // namespace
} // namespace testing
} // namespace RkCxControl

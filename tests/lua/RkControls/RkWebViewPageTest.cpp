// Web page windows over the game as the player sees them: WebKit pages in the game window at their
// rectangles, the title bar and close button, the navigation policy and the load logs, read back from the
// X screen.
#include "WebPageFixture.h"

#include "CCLuaScriptModule.h"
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

    // Still reachable: the page loads on, out of sight.
    web.switchUrl(page("blue.html").c_str());
    EXPECT_TRUE(waitFor([&] { return requests().find("GET /file/blue.html") != std::string::npos; }));
    EXPECT_EQ(web.window()->url(), page("blue.html"));
    runFor(0.5);
    capture();
    EXPECT_EQ(countInView(kBlue), 0);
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
    UntrustedCertificate,
    ContentThatCannotBeShown,
    MissingResource,
};

struct FailedLoad
{
    const char* name;
    Failure failure;
    const char* line;
};

class WebViewFailedLoadTest : public WebViewPageTest, public ::testing::WithParamInterface<FailedLoad>
{
  protected:
    // The address that fails in the given way.
    std::string failingUrl(Failure failure)
    {
        const std::string refused = "https://127.0.0.1:" + std::to_string(nettest::unusedPort()) + "/";
        switch (failure)
        {
        case Failure::RefusedConnection:
            return refused;
        case Failure::UntrustedCertificate:
            // A certificate of its own, from an authority that the web engine was not given.
            EXPECT_TRUE(nettest::makeCertificate(folder.path(), "other", "IP:127.0.0.1"));
            untrusted.reset(new nettest::LocalHttpServer(folder / "other.pem", folder / "other.key"));
            return untrusted->url("/hex/00");
        case Failure::ContentThatCannotBeShown:
            return server->url("/hex/000102");
        case Failure::MissingResource:
            writePage("image.html", "<html><body><img src=\"" + refused + "x.png\"></body></html>");
            return page("image.html");
        }
        return std::string();
    }
    std::unique_ptr<nettest::LocalHttpServer> untrusted;
};

TEST_P(WebViewFailedLoadTest, LogsTheFailureAndStopsTheIndicator)
{
    const std::string url = failingUrl(GetParam().failure);
    RkWebView web;
    recordStdout();
    ASSERT_TRUE(open(web, url));
    const std::string line = GetParam().line;
    const bool bLogged = waitFor([&] { return recordedStdout().find(line) != std::string::npos; });
    const bool bStopped = waitFor([&] { return !web.window()->isLoading(); });
    const std::string logged = stopRecordingStdout();
    EXPECT_TRUE(bLogged) << logged;
    EXPECT_TRUE(bStopped);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, WebViewFailedLoadTest,
    ::testing::Values(
        FailedLoad{"refused", Failure::RefusedConnection, "EntryController: Failed provisional load: "},
        FailedLoad{"untrusted", Failure::UntrustedCertificate, "EntryController: Failed provisional load: "},
        FailedLoad{"unshowable", Failure::ContentThatCannotBeShown,
                   "EntryController: webView:unableToImplementPolicyWithError:frame: Content with MIME type "
                   "application/octet-stream cannot be shown"},
        FailedLoad{"missing_resource", Failure::MissingResource, "EntryController: Failed to load -- "}),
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

} // namespace
} // namespace testing
} // namespace RkCxControl

// Web page windows through a recording backend: the layout of window, page, title bar and close button, the
// navigation policy that sends new windows and command-clicked links to the browser, and the load logs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CCCommon.h"
#include "ImageFixtures.h"
#include "RkWebView.h"
#include "RkWebViewWindow.h"
#include "TempDir.h"

using namespace engine2d;

namespace RkCxControl
{
namespace testing
{
namespace
{

// Casting to int drops any fraction, so the expected strings hold whole numbers: CCRect(10, 20,
// 300, 200) reads "(10,20,300,200)". A frame that is off by less than one unit can still give the
// same text.
std::string text(const CCRect& r)
{
    auto n = [](float v) { return std::to_string(static_cast<int>(v)); };
    return "(" + n(r.origin.x) + "," + n(r.origin.y) + "," + n(r.size.width) + "," + n(r.size.height) + ")";
}

// Writes each call as a text; the browser fails, logging the window's line, unless `browserOpens`.
class RecordingWebWindow : public IWebWindow
{
  public:
    // Both arguments are kept as references to the fixture's members. Calls therefore land in the
    // list the test reads, and a test can change the browser flag after the window exists. The
    // fixture has to outlive the backend.
    RecordingWebWindow(std::vector<std::string>& log, bool& browserOpens)
        : m_log(log), m_browserOpens(browserOpens)
    {
    }
    void placeWindow(const CCRect& frame) override { note("window " + text(frame)); }
    void showPage(const CCRect& frame) override { note("page " + text(frame)); }
    void showTitleBar(const CCRect& frame, const std::string& title, const RkWebTitleStyle& style) override
    {
        const ccColor4F& bg = style.background;
        // Turns a colour channel from 0..1 into 0..255. Adding 0.5 before the cast rounds to the
        // nearest value, so a product of 85.9999 gives 86 instead of 85, while 1.0 gives 255.5 and
        // is cut to 255.
        auto byte = [](float v) { return std::to_string(static_cast<int>(v * 255 + 0.5f)); };
        note("title " + text(frame) + " " + title + " size " +
             std::to_string(static_cast<int>(style.fontSize)) + " text " + std::to_string(style.textColor.r) +
             "," + std::to_string(style.textColor.g) + "," + std::to_string(style.textColor.b) + " on " +
             byte(bg.r) + "," + byte(bg.g) + "," + byte(bg.b) + "," + byte(bg.a));
    }
    // The brackets keep an empty path visible in the text: two empty paths give "[] []".
    void showCloseButton(const CCRect& frame, const std::string& normal, const std::string& pushed) override
    {
        note("button " + text(frame) + " [" + normal + "] [" + pushed + "]");
    }
    void showLoadingIndicator() override { note("indicator"); }
    void setLoadingAnimated(bool bAnimated) override { note(bAnimated ? "spin" : "stop"); }
    void loadUrl(const std::string& url) override { note("load " + url); }
    void detach() override { note("detach"); }
    // The failure text comes from the window, so a test that makes the browser fail checks the
    // window's own wording. The call is noted whether or not the browser opens.
    void openInBrowser(const std::string& url, bool bWithoutActivation,
                       const std::string& failureLine) override
    {
        note("browser " + url + (bWithoutActivation ? " behind" : ""));
        if (!m_browserOpens)
            engine2d::CCLogMessage("%s", failureLine.c_str());
    }

  private:
    void note(const std::string& call) { m_log.push_back(call); }
    std::vector<std::string>& m_log;
    bool& m_browserOpens;
};

class WebViewTest : public ::testing::Test
{
  protected:
    // The factory has to be in place before a test calls init, because the windows made there get
    // their backend from it. The image is 30 wide and 40 high with four bytes per pixel, 4800
    // bytes in all; the title bar test takes its numbers from that size.
    void SetUp() override
    {
        RkWebViewWindow::setBackendFactory(
            [this](RkWebViewWindow&)
            { return std::unique_ptr<IWebWindow>(new RecordingWebWindow(log, browserOpens)); });
        const imagefixture::Bytes pixels(30 * 40 * 4, 200);
        const imagefixture::Bytes png = imagefixture::rgbaPng(30, 40, pixels);
        closeImage = folder.writeFile("close.png", std::string(png.begin(), png.end()));
    }
    // The factory is set through a static function and its lambda captures this fixture, so it
    // must be cleared before the fixture is destroyed.
    void TearDown() override { RkWebViewWindow::setBackendFactory(nullptr); }

    // Swapping empties the log, so each call returns only what was recorded since the previous
    // one. Tests also call it without using the result, to drop the calls made by init.
    std::vector<std::string> take()
    {
        std::vector<std::string> calls;
        calls.swap(log);
        return calls;
    }

    engine2d::testing::TempDir folder;
    std::string closeImage;
    std::vector<std::string> log;
    bool browserOpens = true;
};

typedef std::vector<std::string> Calls;

TEST_F(WebViewTest, WithoutATitleThePageFillsTheWindow)
{
    RkWebView web;
    // The empty title alone removes bar and button, since a close image is given here. The page
    // frame is relative to the window: it starts at (0,0) although the window sits at (10,20).
    ASSERT_TRUE(web.init("http://example.test/", CCRect(10, 20, 300, 200), "", closeImage.c_str(), nullptr));
    EXPECT_EQ(take(), (Calls{"window (10,20,300,200)", "page (0,0,300,200)", "load http://example.test/",
                             "indicator"}));
}

TEST_F(WebViewTest, ATitleBarIsAsHighAsTheCloseImage)
{
    RkWebView web;
    ASSERT_TRUE(
        web.init("https://a.test/", CCRect(0, 0, 480, 320), "News", closeImage.c_str(), closeImage.c_str()));
    const std::string image = "[" + closeImage + "]";
    // The 30 by 40 image sets every number: the page gets 320 - 40 = 280 of the height, the bar
    // starts at 280 where the page ends, and the button sits at the right edge, 480 - 30 = 450.
    EXPECT_EQ(take(),
              (Calls{"window (0,0,480,320)", "page (0,0,480,280)",
                     "title (0,280,480,40) News size 28 text 255,255,255 on 86,49,10,255",
                     "button (450,280,30,40) " + image + " " + image, "load https://a.test/", "indicator"}));

    RkWebView missing;
    ASSERT_TRUE(missing.init("https://a.test/", CCRect(0, 0, 480, 320), "News", "no-such.png", nullptr));
    const Calls calls = take();
    // Stops the test here if the count differs, because the next lines index into the list.
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[1], "page (0,0,480,320)") << "no image: a bar of height 0";
    // The first 20 characters cover the word, the frame and the space after it, leaving title text
    // and style unchecked.
    EXPECT_EQ(calls[2].substr(0, 20), "title (0,320,480,0) ");
    EXPECT_EQ(calls[3], "button (0,0,0,0) [] []");
}

TEST_F(WebViewTest, CloseDetachesOnceAndTheHandleStillReachesTheWindow)
{
    RkWebView web;
    // Before init there is no window, and both calls must be harmless then.
    web.switchUrl("http://x.test/");
    web.close();
    EXPECT_TRUE(take().empty()) << "no window yet";
    ASSERT_TRUE(web.init("http://a.test/", CCRect(0, 0, 10, 10), "", nullptr, nullptr));
    take();
    web.close();
    // After the close the new address is stored but not passed to the backend, and the second
    // close must not detach again. The single "detach" below proves both.
    web.switchUrl("http://b.test/");
    web.close();
    EXPECT_EQ(take(), (Calls{"detach"})) << "a closed window keeps the address and loads nothing";
    EXPECT_EQ(web.window()->url(), "http://b.test/");
}

// One row of the policy table. `newWindow` picks the method under test, and `navigation` is not
// used when it is true. `used` is the expected return value: true lets the page window follow the
// address itself.
struct PolicyCase
{
    const char* name;
    bool newWindow;
    RkWebNavigation navigation;
    unsigned modifiers;
    const char* url;
    bool used;
    const char* browserCall; // "" when the browser is not asked
};

// GoogleTest finds this by argument lookup and prints the case name in failure messages instead of
// the raw bytes of the struct.
void PrintTo(const PolicyCase& c, std::ostream* out)
{
    *out << c.name;
}

class WebPolicyTest : public WebViewTest, public ::testing::WithParamInterface<PolicyCase>
{
};

TEST_P(WebPolicyTest, SendsNewWindowsAndCommandClicksToTheBrowser)
{
    const PolicyCase& c = GetParam();
    RkWebView web;
    ASSERT_TRUE(web.init("http://a.test/", CCRect(0, 0, 10, 10), "", nullptr, nullptr));
    take();
    ::testing::internal::CaptureStdout();
    // The two methods take their arguments in different orders: the address comes first for a new
    // window and last for a navigation.
    const bool used = c.newWindow ? web.window()->decideNewWindowPolicy(c.url, c.modifiers)
                                  : web.window()->decideNavigationPolicy(c.navigation, c.modifiers, c.url);
    // Ends the capture before the checks, so that their failure messages reach the real output.
    const std::string logged = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(used, c.used);
    const Calls calls = take();
    if (*c.browserCall)
        EXPECT_EQ(calls, Calls{c.browserCall});
    else
        EXPECT_TRUE(calls.empty());
    // The first four characters match for both http and https, so only the ftp and file rows must
    // have logged the refusal.
    if (std::string(c.url).compare(0, 4, "http") != 0)
    {
        EXPECT_NE(logged.find("only http and https"), std::string::npos) << logged;
    }
}

const unsigned kCommand = RkWebModifierCommand, kShift = RkWebModifierShift;

// Shift adds " behind" to the browser call, and Command matters only for a clicked link: the
// reload with Command stays in the page. The last argument names each test after its row, so names
// must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Policy, WebPolicyTest,
    ::testing::Values(
        PolicyCase{"new_window", true, RkWebNavigation::Other, 0, "http://n.test/", false,
                   "browser http://n.test/"},
        PolicyCase{"new_window_shift", true, RkWebNavigation::Other, kShift, "https://n.test/", false,
                   "browser https://n.test/ behind"},
        PolicyCase{"command_click", false, RkWebNavigation::LinkClicked, kCommand, "http://l.test/", false,
                   "browser http://l.test/"},
        PolicyCase{"plain_click", false, RkWebNavigation::LinkClicked, 0, "http://l.test/", true, ""},
        PolicyCase{"command_reload", false, RkWebNavigation::Reload, kCommand, "http://l.test/", true, ""},
        PolicyCase{"ftp_refused", true, RkWebNavigation::Other, 0, "ftp://f.test/", false, ""},
        PolicyCase{"file_refused", false, RkWebNavigation::LinkClicked, kCommand, "file:///etc/passwd", false,
                   ""}),
    [](const ::testing::TestParamInfo<PolicyCase>& info) { return std::string(info.param.name); });

TEST_F(WebViewTest, LoadEventsStopTheIndicatorAndLogTheirErrors)
{
    RkWebView web;
    ASSERT_TRUE(web.init("http://a.test/", CCRect(0, 0, 10, 10), "", nullptr, nullptr));
    RkWebViewWindow& window = *web.window();
    take();
    ::testing::internal::CaptureStdout();
    // Three loads are started and each ends differently: failed early, failed later, finished.
    // Every ending must stop the indicator, which gives three "spin" and "stop" pairs. The
    // resource and policy errors in between are only logged and add no backend call.
    window.didStartProvisionalLoad();
    EXPECT_TRUE(window.isLoading());
    window.didFailProvisionalLoad("no route");
    EXPECT_FALSE(window.isLoading());
    window.didStartProvisionalLoad();
    window.didFailLoad("reset");
    window.resourceDidFail("missing image");
    window.policyDidFail("webView:decidePolicyForNavigationAction:", "denied");
    window.didStartProvisionalLoad();
    window.didFinishLoad();
    // The existing backend sees this change through its reference, so the next browser call fails
    // and logs the line holding "RkWebView: beep".
    browserOpens = false;
    window.decideNewWindowPolicy("http://n.test/", 0);
    const std::string logged = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(take(), (Calls{"spin", "stop", "spin", "stop", "spin", "stop", "browser http://n.test/"}));
    // Each text is searched for on its own, so neither the order of the log lines nor extra output
    // around them matters.
    for (const char* line :
         {"EntryController: Failed provisional load: no route", "EntryController: Failed load: reset",
          "EntryController: Failed to load -- missing image",
          "EntryController: webView:decidePolicyForNavigationAction: denied", "RkWebView: beep"})
        EXPECT_NE(logged.find(line), std::string::npos) << line << " in\n" << logged;
}

} // namespace
} // namespace testing
} // namespace RkCxControl

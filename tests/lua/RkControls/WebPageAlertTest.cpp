// A message box posted while a web page window covers the top of the game view: the page steps aside while
// the box shows, so that the box is seen on the X screen and its OK button answers the pointer, and comes
// back once the box is answered.
#include "WebPageFixture.h"

#include <SDL.h>

#include <cstdlib>

#include "AlertHooks.h"
#include "CCCommon.h"
#include "MessageBoxAlert.h"
#include "RkWebView.h"
#include "SdlEventSource.h"

using engine2d::CCRect;
using engine2d::MessageBoxAlert;
using engine2d::testing::colorNear;

namespace RkCxControl
{
namespace testing
{
namespace
{

const Rgb kOkButton = {0, 110, 230};

class WebPageAlertTest : public WebPageTest
{
  protected:
    void SetUp() override
    {
        // Test runs switch the boxes off; these tests show them.
        m_bBoxesOff = getenv("ENGINE_NO_MESSAGE_BOX") != nullptr;
        unsetenv("ENGINE_NO_MESSAGE_BOX");
        MessageBoxAlert::install();
        // Without a window manager the pointer brings the focus, and SDL drops a click that comes with it.
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        WebPageTest::SetUp();
    }
    void TearDown() override
    {
        while (alert.count() > 0)
            alert.dismiss();
        WebPageTest::TearDown();
        engine2d::platform::installAlertHooks(engine2d::platform::AlertHooks());
        if (m_bBoxesOff)
            setenv("ENGINE_NO_MESSAGE_BOX", "1", 1);
    }

    // The middle of the drawn box's OK button, in game-view points (y down from the top of the view).
    int okX() const { return static_cast<int>(CCRect::CCRectGetMidX(alert.okButtonFrame())); }
    int okY() const
    {
        return view->getHeight() - static_cast<int>(CCRect::CCRectGetMidY(alert.okButtonFrame()));
    }

    // Until the condition holds, frames, and the game window's input handed to the view as the frame driver
    // does.
    bool waitWithInput(const std::function<bool()>& condition)
    {
        return waitFor(
            [&]
            {
                engine2d::platform::InputEvent event;
                while (m_events.poll(event))
                    view->handleEvent(event);
                return condition();
            },
            20);
    }

    MessageBoxAlert& alert = MessageBoxAlert::shared();
    bool m_bBoxesOff = false;
    engine2d::platform::SdlEventSource m_events;
};

TEST_F(WebPageAlertTest, ABoxOverAPageIsSeenAndAnsweredAndThePageComesBack)
{
    RkWebView web;
    ASSERT_TRUE(web.init(page("red.html").c_str(), CCRect(0, 0, 960, 320), "", nullptr, nullptr));
    ASSERT_TRUE(waitForColour(480, 160, kRed));

    std::string longText;
    while (longText.size() < 2500)
        longText += "a long message ";
    for (const std::string& message :
         {std::string("The page waits behind this box."), longText.substr(0, 2500)})
    {
        SCOPED_TRACE(message.substr(0, 12));
        engine2d::CCMessageBox(message.c_str(), "Notification");
        ASSERT_TRUE(waitFor(
            [&]
            {
                capture();
                const bool bOkSeen =
                    alert.okButtonFrame().size.width > 0 && colorNear(pixel(okX(), okY()), kOkButton);
                return bOkSeen && countInView(kRed) == 0;
            },
            20))
            << "the page stepped aside and the OK button is seen";

        click(okX(), okY());
        EXPECT_TRUE(waitWithInput([&] { return alert.count() == 0; })) << "the click answered the box";
        EXPECT_TRUE(waitForColour(10, 160, kRed, 20)) << "the page is back";
    }
}

// A window opened while a box shows waits aside too; one closed meanwhile stays closed.
TEST_F(WebPageAlertTest, WindowsOpenedOrClosedWhileABoxShowsKeepThatState)
{
    RkWebView closed;
    ASSERT_TRUE(closed.init(page("blue.html").c_str(), CCRect(0, 400, 200, 200), "", nullptr, nullptr));
    ASSERT_TRUE(waitForColour(100, 500, kBlue));
    engine2d::CCMessageBox("A box", "Notification");
    ASSERT_TRUE(waitForColour(100, 500, kGameColour, 20));
    closed.close();
    RkWebView opened;
    ASSERT_TRUE(opened.init(page("red.html").c_str(), CCRect(700, 400, 200, 200), "", nullptr, nullptr));
    EXPECT_TRUE(waitFor([&] { return requests().find("GET /file/red.html") != std::string::npos; }, 20));
    runFor(1);
    capture();
    EXPECT_EQ(countInView(kRed), 0);

    alert.dismiss();
    EXPECT_TRUE(waitForColour(800, 500, kRed, 20));
    EXPECT_TRUE(colorNear(pixel(100, 500), kGameColour)) << "the closed window stays off";
}

} // namespace
} // namespace testing
} // namespace RkCxControl

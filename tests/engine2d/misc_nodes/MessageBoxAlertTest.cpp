// CCMessageBox's alert through the real frame loop: drawn over the game scene in the game window, read back,
// answered with the mouse and the Return key through SDL's queue; one at a time, a bounded queue, no threads;
// long texts cut so that OK stays on the window.
#include <gtest/gtest.h>

#include <SDL.h>
#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "AlertHooks.h"
#include "CCCommon.h"
#include "CCLabelTTF.h"
#include "CCLayer.h"
#include "CCTouchDispatcher.h"
#include "Held.h"
#include "MessageBoxAlert.h"
#include "Pixels.h"
#include "SdlInput.h"
#include "TouchProbe.h"
#include "ViewFixture.h"

namespace engine2d
{
namespace testing
{
namespace
{

const Rgb kGame{200, 0, 0};
const Rgb kPanel{236, 236, 236};
const Rgb kButton{0, 110, 230};

int threadCount()
{
    int count = 0;
    if (DIR* tasks = opendir("/proc/self/task"))
    {
        while (dirent* entry = readdir(tasks))
            count += entry->d_name[0] != '.';
        closedir(tasks);
    }
    return count;
}

// Dark pixels (the text) in a rectangle of the frame.
int darkPixels(int x, int y, int width, int height)
{
    const std::vector<std::uint8_t> rgba = readRgba(x, y, width, height);
    int count = 0;
    for (size_t i = 0; i < rgba.size(); i += 4)
        count += rgba[i] < 100 && rgba[i + 1] < 100 && rgba[i + 2] < 100;
    return count;
}

// The bounds of the dark pixels (the text) in a rectangle of the frame; width 0 when there are none.
struct Ink
{
    int left = 0, bottom = 0, width = 0, height = 0;
};

Ink inkIn(int x, int y, int width, int height)
{
    const std::vector<std::uint8_t> rgba = readRgba(x, y, width, height);
    int left = width, right = -1, bottom = height, top = -1;
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
        {
            const std::uint8_t* pixel = &rgba[(static_cast<size_t>(row) * width + column) * 4];
            if (pixel[0] < 100 && pixel[1] < 100 && pixel[2] < 100)
            {
                left = std::min(left, column), right = std::max(right, column);
                bottom = std::min(bottom, row), top = std::max(top, row);
            }
        }
    if (right < 0)
        return Ink();
    return Ink{x + left, y + bottom, right - left + 1, top - bottom + 1};
}

class MessageBoxAlertTest : public ViewTest
{
  protected:
    void SetUp() override
    {
        // Test runs switch the alerts off; these tests show them.
        const char* switched = getenv("ENGINE_NO_MESSAGE_BOX");
        m_bSwitchedOff = switched != nullptr;
        unsetenv("ENGINE_NO_MESSAGE_BOX");
        MessageBoxAlert::install();
        ViewTest::SetUp();
        CCScene* scene = CCScene::node();
        scene->addChild(CCLayerColor::layerWithColor(ccc4(kGame.r, kGame.g, kGame.b, 255)));
        director->runWithScene(scene);
        CCTouchDispatcher::sharedDispatcher()->addTargetedDelegate(game.get(), 0, true);
        game->claims = true;
        ASSERT_TRUE(step());
    }
    void TearDown() override
    {
        while (sheet.count() > 0)
            sheet.dismiss();
        CCTouchDispatcher::sharedDispatcher()->forceRemoveAllDelegates();
        ViewTest::TearDown();
        platform::installAlertHooks(platform::AlertHooks());
        if (m_bSwitchedOff)
            setenv("ENGINE_NO_MESSAGE_BOX", "1", 1);
    }

    // A left click at a point of the frame in GL points (the window is the design size, 960x640).
    void clickAt(float x, float y)
    {
        pushMouseButton(platform::MouseButtonLeft, true, static_cast<int>(x), static_cast<int>(640 - y));
        pushMouseButton(platform::MouseButtonLeft, false, static_cast<int>(x), static_cast<int>(640 - y));
        step();
    }
    void clickOk()
    {
        const CCRect ok = sheet.okButtonFrame();
        clickAt(CCRect::CCRectGetMidX(ok), CCRect::CCRectGetMidY(ok));
    }

    MessageBoxAlert& sheet = MessageBoxAlert::shared();
    std::vector<std::string> log;
    Held<TouchProbe> game{"game", log};
    bool m_bSwitchedOff = false;
};

TEST_F(MessageBoxAlertTest, AnAlertShowsOverTheGameUntilItsOkIsClicked)
{
    CCMessageBox("Get data from file(missing.png) failed!", "Notification");
    CCMessageBox("The second message", "Notification");
    ASSERT_TRUE(step());
    const CCRect ok = sheet.okButtonFrame();
    ASSERT_GT(ok.size.width, 0) << "an alert was drawn";
    const int okX = static_cast<int>(ok.origin.x), okY = static_cast<int>(ok.origin.y);

    // The panel hangs from the top of the window, centred, with the message at its top and OK at its lower
    // right; the game is drawn around and below it.
    EXPECT_TRUE(pixelNear(480 - 210, okY + 5, kPanel));
    EXPECT_TRUE(pixelNear(okX + 3, okY + 3, kButton));
    EXPECT_GT(darkPixels(480 - 200, 600, 400, 20), 20) << "the message's text";
    EXPECT_TRUE(pixelNear(10, 630, kGame)) << "beside the panel";
    EXPECT_TRUE(pixelNear(480, okY - 40, kGame)) << "below the panel";

    // Clicks on the panel and in the game around it do nothing while the alert shows.
    clickAt(480 - 200, okY + 5);
    clickAt(100, 100);
    EXPECT_EQ(sheet.count(), 2u);
    EXPECT_TRUE(log.empty());

    clickOk();
    EXPECT_EQ(sheet.count(), 1u) << "the second alert shows";
    EXPECT_TRUE(pixelNear(okX + 3, okY + 3, kButton));
    clickOk();
    EXPECT_EQ(sheet.count(), 0u);
    EXPECT_TRUE(pixelNear(okX + 3, okY + 3, kGame)) << "the alert is gone";
    clickAt(100, 100);
    EXPECT_EQ(log, (std::vector<std::string>{"game:began", "game:ended"}));
}

// The title as drawn below the message against the same text drawn by a label of its own in the game
// scene: a title of up to three lines shows whole, a longer one is cut after its third line.
TEST_F(MessageBoxAlertTest, TheTitleShowsWholeUpToThreeLines)
{
    const struct
    {
        const char* title;
        const char* shown;
    } cases[] = {
        {"Notice", "Notice"},
        {"Login failed", "Login failed"},
        {"First line\nSecond line\nThird line", "First line\nSecond line\nThird line"},
        {"One\nTwo\nThree\nFour", "One\nTwo\nThree\xE2\x80\xA6"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.title);
        CCLabelTTF* reference = CCLabelTTF::labelWithString(c.shown, "Arial", 12);
        reference->setColor(ccc3(70, 70, 70));
        reference->setAnchorPoint(CCPoint(0, 0));
        reference->setPosition(CCPoint(10, 10));
        director->getRunningScene()->addChild(reference);
        CCMessageBox("The castle gate is open.", c.title);
        ASSERT_TRUE(step());
        const Ink expected = inkIn(0, 0, 400, 100);
        ASSERT_GT(expected.width, 0);

        // The title's column lies 10 points above the button and 10 below the message.
        const CCRect ok = sheet.okButtonFrame();
        const int titleBottom = static_cast<int>(ok.origin.y + ok.size.height) + 10;
        const int labelHeight = static_cast<int>(reference->getContentSize().height);
        const Ink drawn = inkIn(480 - 220, titleBottom - 4, 440, labelHeight + 8);
        EXPECT_NEAR(drawn.bottom, titleBottom + (expected.bottom - 10), 1);
        EXPECT_NEAR(drawn.left, 480 - 220 + 20 + (expected.left - 10), 1);
        EXPECT_NEAR(drawn.width, expected.width, 1);
        EXPECT_NEAR(drawn.height, expected.height, 1);
        clickOk();
        reference->removeFromParentAndCleanup(true);
    }
}

// A press on OK that is released elsewhere does not dismiss; a press that began before the alert ends in the
// game.
TEST_F(MessageBoxAlertTest, OnlyAPressAndReleaseOnOkDismisses)
{
    pushMouseButton(platform::MouseButtonLeft, true, 100, 500);
    step();
    CCMessageBox(nullptr, "Notification"); // an empty main text
    step();
    pushMouseButton(platform::MouseButtonLeft, false, 100, 500);
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"game:began", "game:ended"}));

    const CCRect ok = sheet.okButtonFrame();
    const int x = static_cast<int>(CCRect::CCRectGetMidX(ok)),
              y = static_cast<int>(640 - CCRect::CCRectGetMidY(ok));
    pushMouseButton(platform::MouseButtonLeft, true, x, y);
    pushMouseButton(platform::MouseButtonLeft, false, x + 200, y);
    step();
    EXPECT_EQ(sheet.count(), 1u);
    EXPECT_EQ(log.size(), 2u);
}

// Whatever the texts, the whole button lies on the 960x640 view, is drawn there and answers a click.
TEST_F(MessageBoxAlertTest, LongTextsAreCutSoThatOkStaysOnTheWindow)
{
    std::string lines;
    for (int i = 1; i <= 200; ++i)
        lines += "line " + std::to_string(i) + "\n";
    std::string words;
    while (words.size() < 2500)
        words += "a long message ";
    std::string accents; // two bytes a character: a cut inside one would leave text that does not render
    while (accents.size() < 2500)
        accents += "\xC3\xA9t\xC3\xA9 ";
    const struct
    {
        std::string message;
        std::string title;
    } cases[] = {{words.substr(0, 2500), "Notification"}, {lines, "Notification"}, {accents, words}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.message.substr(0, 12));
        CCMessageBox(c.message.c_str(), c.title.c_str());
        ASSERT_TRUE(step());
        const CCRect ok = sheet.okButtonFrame();
        EXPECT_GE(ok.origin.y, 0);
        EXPECT_LE(ok.origin.y + ok.size.height, 640);
        EXPECT_TRUE(pixelNear(static_cast<int>(ok.origin.x) + 3, static_cast<int>(ok.origin.y) + 3, kButton));
        EXPECT_GT(darkPixels(480 - 200, 600, 400, 20), 20) << "the message's first line";
        clickOk();
        EXPECT_EQ(sheet.count(), 0u);
    }
}

// The key goes through SDL's queue and the view's input, as the player's would; a key held down answers one
// alert, and other keys are the alert's but do not answer it.
TEST_F(MessageBoxAlertTest, ReturnAnswersOk)
{
    for (SDL_Keycode key : {SDLK_RETURN, SDLK_KP_ENTER})
    {
        CCMessageBox("first", "Notification");
        CCMessageBox("second", "Notification");
        ASSERT_TRUE(step());
        pushKey(SDLK_a, SDL_SCANCODE_A, true);
        pushKey(key, SDL_GetScancodeFromKey(key), true);
        step();
        EXPECT_EQ(sheet.count(), 1u);
        pushKey(key, SDL_GetScancodeFromKey(key), true, 0, true);
        step();
        EXPECT_EQ(sheet.count(), 1u) << "a repeat of the held key";
        pushKey(key, SDL_GetScancodeFromKey(key), false);
        pushKey(key, SDL_GetScancodeFromKey(key), true);
        step();
        EXPECT_EQ(sheet.count(), 0u);
    }
}

// Told once when the first alert shows and once when the last one is answered, not between two of them.
TEST_F(MessageBoxAlertTest, TheShowingHandlerHearsOfTheFirstAndTheLastAlert)
{
    std::vector<bool> heard;
    sheet.setShowingHandler([](bool bShowing, void* pHeard)
                            { static_cast<std::vector<bool>*>(pHeard)->push_back(bShowing); },
                            &heard);
    CCMessageBox("first", "Notification");
    CCMessageBox("second", "Notification");
    EXPECT_TRUE(heard.empty()) << "not before it is drawn";
    step();
    EXPECT_TRUE(sheet.isShowing());
    clickOk();
    EXPECT_EQ(heard, std::vector<bool>{true});
    clickOk();
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    EXPECT_FALSE(sheet.isShowing());
    sheet.setShowingHandler(nullptr, nullptr);
}

TEST_F(MessageBoxAlertTest, AlertsBeyondTheQueueAreLoggedAndNoThreadIsStarted)
{
    const int threads = threadCount();
    ::testing::internal::CaptureStdout();
    for (int i = 0; i < 20; ++i)
        CCMessageBox("again", "Notification");
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(threadCount(), threads);
    EXPECT_EQ(sheet.count(), MessageBoxAlert::kMaxWaiting + 1);
    const std::string refused = "Engine2d: CCMessageBox: 8 boxes wait already; this one is not shown\n";
    size_t refusals = 0;
    for (size_t at = printed.find(refused); at != std::string::npos; at = printed.find(refused, at + 1))
        ++refusals;
    EXPECT_EQ(refusals, 20 - MessageBoxAlert::kMaxWaiting - 1) << printed;
}

} // namespace
} // namespace testing
} // namespace engine2d

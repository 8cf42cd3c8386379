// The engine log (prefix, 264-byte cut, foreign text), the check macro's line and the message box log.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "AlertHooks.h"
#include "CCCommon.h"
#include "ccMacros.h"
#include "CountedObject.h"
#include "MessageBoxAlert.h"

using namespace engine2d;

// The limit applies to the text alone; the "Engine2d: " prefix and the newline come on top of it.
TEST(Log, LinesAreCutTo263CharactersOfText)
{
    struct Case
    {
        size_t length;
        size_t printed;
    };
    // The lengths sit on both sides of the limit: 263 characters pass whole, and 264 lose exactly
    // one.
    for (const Case& c : {Case{0, 0}, Case{262, 262}, Case{263, 263}, Case{264, 263}, Case{1000, 263}})
    {
        const std::string text(c.length, 'x');
        const std::string out = captureStdout([&] { CCLogMessage("%s", text.c_str()); });
        EXPECT_EQ(out, "Engine2d: " + std::string(c.printed, 'x') + "\n") << c.length;
    }
}

TEST(Log, ForeignTextPassesUnchangedThroughPercentS)
{
    const std::string out = captureStdout(
        []
        {
            // Percent signs inside an argument are plain text. Passed as the format itself, the
            // same string would make the formatter look for arguments that do not exist.
            CCLogMessage("%s", "100% %d %s %n");
            CCLogMessage("id %d of %s", 7, "node");
        });
    EXPECT_EQ(out, "Engine2d: 100% %d %s %n\nEngine2d: id 7 of node\n");
}

TEST(Log, FailedCheckNamesConditionFileFunctionAndLine)
{
    int line = 0;
    bool result = true;
    const std::string out = captureStdout(
        [&]
        {
            // Must stay directly above the CC_CHECK line, because the expected line number is this
            // one plus 1.
            line = __LINE__ + 1;
            result = CC_CHECK(1 + 1 == 3);
        });
    EXPECT_FALSE(result);
    // The function is reported as operator() because the check runs inside a lambda. The condition
    // appears as written in the source, unevaluated.
    EXPECT_EQ(out, "Engine2d: check failed: 1 + 1 == 3, file tests/engine2d/cocoa/CCCommonTest.cpp, function "
                   "operator(), line " +
                       std::to_string(line) + "\n");
    EXPECT_TRUE(CC_CHECK(2 > 1));
}

TEST(MessageBox, AlwaysLogsTitleAndMessage)
{
    // Keeps the alert from being shown, so only the log line is produced. The variable stays set
    // after this test.
    setenv("ENGINE_NO_MESSAGE_BOX", "1", 1);
    const std::string out = captureStdout(
        []
        {
            CCMessageBox("Get data from file(a.png) failed!", "Notification");
            // A null message or title is printed as empty text, with the separating colon kept in
            // both cases.
            CCMessageBox(nullptr, "Notification");
            CCMessageBox("text", nullptr);
        });
    EXPECT_EQ(out, "Engine2d: Notification: Get data from file(a.png) failed!\n"
                   "Engine2d: Notification: \n"
                   "Engine2d: : text\n");
}

// Without a game window (as before the view opens) the alert cannot be shown: the log says so, and the call
// returns at once.
TEST(MessageBox, WithoutAGameWindowTheAlertIsLoggedAsNotShown)
{
    // The alert path is taken only without this variable, so it is removed for the one call.
    // Afterwards empty hooks are installed and the variable is set again, so that later tests do
    // not try to show a box.
    unsetenv("ENGINE_NO_MESSAGE_BOX");
    MessageBoxAlert::install();
    const std::string out = captureStdout([] { CCMessageBox("text", "Notification"); });
    platform::installAlertHooks(platform::AlertHooks());
    setenv("ENGINE_NO_MESSAGE_BOX", "1", 1);
    EXPECT_EQ(out, "Engine2d: Notification: text\n"
                   "Engine2d: CCMessageBox: no game window to show the box in\n");
}

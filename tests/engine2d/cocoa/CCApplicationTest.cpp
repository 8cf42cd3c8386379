// The application object: start-up order, the frame driver hook, the single instance and the language.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "CCApplication.h"
#include "CountedObject.h"

using namespace engine2d;

namespace
{

// Notes the requests and returns at once instead of running frames, so run() comes back to the
// test.
class RecordingDriver : public CCFrameDriver
{
  public:
    void startMainLoop() override { calls.push_back("startMainLoop"); }
    void setAnimationInterval(double seconds) override
    {
        // std::to_string prints six decimals, which is why the test expects "interval 0.500000"
        // for 0.5.
        calls.push_back("interval " + std::to_string(seconds));
    }
    std::vector<std::string> calls;
};

// An application whose two start operations return what the constructor was told. The call list
// belongs to the test and must outlive the object, because only a pointer to it is kept.
class TestApplication : public CCApplication
{
  public:
    TestApplication(bool initResult, bool launchResult, std::vector<std::string>* pCalls)
        : m_initResult(initResult), m_launchResult(launchResult), m_pCalls(pCalls)
    {
    }
    bool initInstance() override
    {
        // Noted before the result is returned, so a start operation that refuses still appears in
        // the list.
        m_pCalls->push_back("initInstance");
        return m_initResult;
    }
    bool applicationDidFinishLaunching() override
    {
        m_pCalls->push_back("applicationDidFinishLaunching");
        return m_launchResult;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

  private:
    bool m_initResult;
    bool m_launchResult;
    std::vector<std::string>* m_pCalls;
};

class ApplicationTest : public ::testing::Test
{
  protected:
    void SetUp() override { CCApplication::setFrameDriver(&driver); }
    // The driver is a member of the fixture, so it is unregistered here, before the fixture and
    // the pointer's target go away.
    void TearDown() override { CCApplication::setFrameDriver(nullptr); }
    RecordingDriver driver;
};

} // namespace

TEST_F(ApplicationTest, RunStartsTheFramesOnlyWhenBothStartOperationsSucceed)
{
    struct Case
    {
        bool init, launch;
        std::vector<std::string> calls;
        bool started;
    };
    // A failed initInstance stops the sequence before launching; a failed launch has made both
    // calls but starts no frames.
    const Case cases[] = {
        {false, true, {"initInstance"}, false},
        {true, false, {"initInstance", "applicationDidFinishLaunching"}, false},
        {true, true, {"initInstance", "applicationDidFinishLaunching"}, true},
    };
    for (const Case& c : cases)
    {
        // The fixture's driver serves all three cases, so the previous case's calls have to go
        // first.
        driver.calls.clear();
        std::vector<std::string> calls;
        // Created inside the loop body so that it is destroyed before the next case: only one
        // application can be registered at a time.
        TestApplication app(c.init, c.launch, &calls);
        // The return value is 0 even when a start operation fails, so only the recorded calls tell
        // the cases apart.
        EXPECT_EQ(app.run(), 0);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(driver.calls.size(), c.started ? 1u : 0u);
    }
}

TEST_F(ApplicationTest, AnimationIntervalGoesToTheFrameDriver)
{
    std::vector<std::string> calls;
    TestApplication app(true, true, &calls);
    app.setAnimationInterval(0.5);
    EXPECT_EQ(driver.calls, (std::vector<std::string>{"interval 0.500000"}));
    EXPECT_EQ(app.setOrientation(3), 3);
}

TEST(Application, OneInstanceIsRegisteredAndASecondIsRefused)
{
    std::vector<std::string> calls;
    // Needs a process with no application alive. The question then returns null and logs a failed
    // check, which is captured so the text can be examined.
    std::string out = captureStdout([] { EXPECT_EQ(CCApplication::sharedApplication(), nullptr); });
    EXPECT_NE(out.find("check failed: sm_pSharedApplication"), std::string::npos) << out;
    {
        TestApplication first(true, true, &calls);
        EXPECT_EQ(CCApplication::sharedApplication(), &first);
        out = captureStdout(
            [&]
            {
                // Both the construction and the destruction of the refused object fall inside the
                // capture. Its end must not unregister the first application, which is checked
                // again after the lambda.
                TestApplication second(true, true, &calls);
                EXPECT_EQ(CCApplication::sharedApplication(), &first);
            });
        EXPECT_NE(out.find("check failed: !sm_pSharedApplication"), std::string::npos) << out;
        EXPECT_NE(out.find("check failed: this == sm_pSharedApplication"), std::string::npos) << out;
        EXPECT_EQ(CCApplication::sharedApplication(), &first);
    }
    // With the first application gone the registration is empty again. The capture keeps the
    // expected check message out of the test output.
    captureStdout([] { EXPECT_EQ(CCApplication::sharedApplication(), nullptr); });
}

TEST(Application, CurrentLanguageComesFromTheLocaleEnvironment)
{
    struct Case
    {
        const char* language;
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        int expected;
    };
    // The result is 1 when the deciding variable names the language zh, alone or followed by "_",
    // "-", "." or "@", and 0 otherwise, so "zhx_CN" does not count. LANGUAGE outranks LANG: "fr"
    // there gives 0 although LANG says "zh_CN.UTF-8".
    const Case cases[] = {
        {"zh_CN:en_US", nullptr, nullptr, "en_US.UTF-8", 1},
        {"fr", nullptr, nullptr, "zh_CN.UTF-8", 0},
        {"", "zh_TW.UTF-8", "en_US", "en_US", 1},
        {nullptr, nullptr, "zh-Hans", nullptr, 1},
        {nullptr, nullptr, nullptr, "zh.GBK", 1},
        {nullptr, nullptr, nullptr, "zh@pinyin", 1},
        {nullptr, nullptr, nullptr, "zhx_CN", 0},
        {nullptr, nullptr, nullptr, "C", 0},
        {nullptr, nullptr, nullptr, nullptr, 0},
    };
    std::vector<std::string> calls;
    // One application answers all the cases, so the environment has to be read at each call; a
    // remembered first answer would fail the second case.
    TestApplication app(true, true, &calls);
    const char* names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    for (const Case& c : cases)
    {
        const char* values[] = {c.language, c.lcAll, c.lcMessages, c.lang};
        for (int i = 0; i < 4; ++i)
        {
            // A null entry removes the variable instead of leaving it alone, so neither the
            // previous case nor the environment of the test run can affect the result.
            if (values[i])
                setenv(names[i], values[i], 1);
            else
                unsetenv(names[i]);
        }
        EXPECT_EQ(app.getCurrentLanguage(), c.expected)
            << (c.language ? c.language : "-") << " " << (c.lcAll ? c.lcAll : "-") << " "
            << (c.lcMessages ? c.lcMessages : "-") << " " << (c.lang ? c.lang : "-");
    }
}

// The whole launch in one process: the application object on a hidden view, the development update server on
// 127.0.0.1 over HTTPS, frames stepped until the game script's scene runs. The program's singletons (update
// screen, updater, Lua state) live once per process: CTest runs each case in a process of its own.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "CCArray.h"
#include "CCLuaScriptModule.h"
#include "CCMenu.h"
#include "CCMenuItem.h"
#include "CCPlatformPaths.h"
#include "CKelUpdateEngine.h"
#include "CUpdateEngine.h"
#include "DesktopPaths.h"
#include "HttpDataInfo.h"
#include "LocalHttpServer.h"
#include "LuaHost.h"
#include "Pixels.h"
#include "SdlInput.h"
#include "TempDir.h"
#include "UpdateTestSupport.h"
#include "ViewFixture.h"

namespace fs = std::filesystem;
using engine2d::testing::Rgb;
using RkKel::CKelUpdateEngine;

namespace
{

// scripts/dev-update-server.py on a free port, stopped by its pid.
class DevUpdateServer
{
  public:
    DevUpdateServer(const std::string& stateDir, const char* extraOption)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0)
        {
            // Ends with the test process, also one that exits without unwinding (the director's end), and
            // holds none of its descriptors, such as a death test's status pipe.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            dup2(fds[1], STDOUT_FILENO);
            closefrom(STDERR_FILENO + 1);
            execlp("python3", "python3", DEV_UPDATE_SERVER, "--port", "0", "--state", stateDir.c_str(),
                   "--seconds", "1", extraOption, static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        m_nPort = readyPort(fds[0]);
        close(fds[0]);
    }
    ~DevUpdateServer()
    {
        if (m_pid > 0)
        {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    int port() const { return m_nPort; }

  private:
    // The port of the line "READY <port>", or 0 when it does not come within 30 seconds.
    static int readyPort(int fd)
    {
        std::string line;
        pollfd wait = {fd, POLLIN, 0};
        char c = 0;
        while (line.find('\n') == std::string::npos && poll(&wait, 1, 30000) == 1 && read(fd, &c, 1) == 1)
            line += c;
        return line.compare(0, 6, "READY ") == 0 ? std::atoi(line.c_str() + 6) : 0;
    }
    pid_t m_pid = -1;
    int m_nPort = 0;
};

class CountingApp : public AppDelegate
{
  public:
    void finish() override
    {
        ++finishes;
        fflush(stdout);
        ::testing::internal::CaptureStdout();
        AppDelegate::finish();
        fflush(stdout);
        printed = ::testing::internal::GetCapturedStdout();
    }
    int finishes = 0;
    std::string printed; // by the last finish
};

// The repository's resources in a bundle of its own, checking at the given address.
class LaunchTest : public engine2d::testing::ViewTest
{
  protected:
    void SetUp() override
    {
        setenv("XDG_DATA_HOME", m_home.path().c_str(), 1);
        ViewTest::SetUp();
        fs::copy(RESOURCES_DIR, m_bundle.path(), fs::copy_options::recursive);
        engine2d::platform::setResourceRoot(m_bundle.path());
    }
    void TearDown() override
    {
        engine2d::platform::setResourceRoot("");
        ViewTest::TearDown();
    }
    void checkAt(const std::string& url)
    {
        std::ofstream(m_bundle.pathOf("update/update.ini"))
            << "[UpdateInfo]\nProgramVer=1\nResVer=1\nProductID=1\nTryCount=1\nurl=" << url << "\n";
    }
    // Up to the first frame: the update screen is what the director runs first. A check that fails at once
    // (a refused port) may finish within that frame and hand over to the game's scene.
    void launch(const std::string& url)
    {
        checkAt(url);
        RkNetwork::g_HttpDataInfo.strCaFile = m_state.pathOf("dev-ca.pem");
        ASSERT_TRUE(m_app.applicationDidFinishLaunching());
        m_screenScene = CKelUpdateEngine::instance()->getScene();
        ASSERT_NE(nullptr, m_screenScene);
        ASSERT_EQ(nullptr, director->getRunningScene());
        ASSERT_EQ(m_screenScene, director->getNextScene());
    }
    // Calls between until the condition holds or 30 seconds pass; the updater's threads run in real time.
    static bool waitUntil(const std::function<bool()>& condition, const std::function<void()>& between)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!condition() && std::chrono::steady_clock::now() < end)
        {
            between();
            usleep(2000);
        }
        return condition();
    }
    bool stepUntil(const std::function<bool()>& condition)
    {
        return waitUntil(condition, [this] { step(); });
    }
    void stepFrames(int count)
    {
        for (int i = 0; i < count; ++i)
            step();
    }
    void clickOkOnTheProgramMessage();
    bool gameSceneRuns() { return m_app.finishes > 0 && director->getRunningScene() != m_screenScene; }
    std::string writable(const std::string& name) const
    {
        return getDocumentFilePath(getBundleIdentifier().c_str()) + "/" + name;
    }
    // Near-white pixels in the lower left corner, where the director draws its frame rate.
    static int whitePixelsInCorner()
    {
        const std::vector<std::uint8_t> rgba = engine2d::testing::readRgba(0, 0, 80, 30);
        int count = 0;
        for (size_t i = 0; i < rgba.size(); i += 4)
            count += rgba[i] > 200 && rgba[i + 1] > 200 && rgba[i + 2] > 200;
        return count;
    }
    bool luaGlobalIs(const char* name, int type)
    {
        lua_State* L = RkDataLogic::LuaHost::sharedLuaHost()->GetLuaState();
        lua_getglobal(L, name);
        const bool same = lua_type(L, -1) == type;
        lua_pop(L, 1);
        return same;
    }

    engine2d::testing::TempDir m_home;
    engine2d::testing::TempDir m_bundle;
    engine2d::testing::TempDir m_state;
    CountingApp m_app;
    engine2d::CCScene* m_screenScene = nullptr;
};

// The client's order: the Lua host and its script API are made on a worker thread while the window opens
// and engine objects come and go on this thread.
class LaunchWithTheHostMadeAheadTest : public LaunchTest
{
  protected:
    void SetUp() override
    {
        RkDataLogic::LuaHost::makeAhead(&CCLuaScriptModule::registerScriptApiAhead);
        for (int i = 0; i < 1000; ++i)
            (new engine2d::CCNode())->release();
        LaunchTest::SetUp();
    }
    // The message of the error that the script raises, or "" when it runs.
    static std::string errorOf(const char* script)
    {
        lua_State* L = RkDataLogic::LuaHost::sharedLuaHost()->GetLuaState();
        if (luaL_dostring(L, script) == 0)
            return "";
        const std::string message = lua_tostring(L, -1);
        lua_pop(L, 1);
        return message;
    }
};

// The message's OK item: the menu inside the box, the last child of the message layer.
engine2d::CCMenuItem* okItem()
{
    engine2d::CCLayer* message = CKelUpdateEngine::instance()->getMessageLayer();
    engine2d::CCArray* children = message ? message->getChildren() : nullptr;
    if (!children || children->count() == 0)
        return nullptr;
    engine2d::CCNode* box = static_cast<engine2d::CCNode*>(children->objectAtIndex(children->count() - 1));
    engine2d::CCArray* inBox = box->getChildren();
    for (unsigned i = 0; inBox && i < inBox->count(); ++i)
        if (auto* menu = dynamic_cast<engine2d::CCMenu*>(inBox->objectAtIndex(i)))
            return static_cast<engine2d::CCMenuItem*>(menu->getChildren()->objectAtIndex(0));
    return nullptr;
}

// The sample scene's gradient as the engine draws it one pixel above the bottom of the window.
const Rgb kGradientBottom = {79, 31, 72};
// The badge of the server's package: its dark square left of and above the centre.
const Rgb kBadgeDark = {30, 120, 70};
// The message panel of the resources.
const Rgb kMessagePanel = {26, 34, 58};

// Pixels of the message's two lines of text that stand well out from the panel: the white text reads on it.
int textPixelsOnThePanel()
{
    const std::vector<std::uint8_t> rgba = engine2d::testing::readRgba(245, 305, 470, 65);
    int count = 0;
    for (size_t i = 0; i + 2 < rgba.size(); i += 4)
    {
        const int distance = std::abs(rgba[i] - kMessagePanel.r) + std::abs(rgba[i + 1] - kMessagePanel.g) +
                             std::abs(rgba[i + 2] - kMessagePanel.b);
        if (distance > 300)
            ++count;
    }
    return count;
}

TEST_F(LaunchTest, APackageIsFetchedAndInstalledThenTheGameScriptRunsOnce)
{
    DevUpdateServer server(m_state.path(), "--res-ver=2");
    ASSERT_NE(0, server.port());
    launch("https://127.0.0.1:" + std::to_string(server.port()) + "/check");
    ASSERT_TRUE(stepUntil([this] { return gameSceneRuns(); }));
    EXPECT_NE(nullptr, CKelUpdateEngine::instance()->getProgressLayer()) << "the progress was shown";
    EXPECT_TRUE(fs::exists(writable("resource/sample/badge@2x.png")));
    EXPECT_NE(std::string::npos, updatetest::readFile(writable("update/update.ini")).find("ResVer=2"));

    stepFrames(60); // two seconds: the badge has faded in
    EXPECT_EQ(1, m_app.finishes);
    EXPECT_TRUE(engine2d::testing::pixelNear(5, 1, kGradientBottom, 4));
    EXPECT_TRUE(engine2d::testing::pixelNear(473, 327, kBadgeDark, 4));
}

TEST_F(LaunchTest, AProgramUpdateShowsTheMessageAndTheGameDoesNotStart)
{
    DevUpdateServer server(m_state.path(), "--program");
    ASSERT_NE(0, server.port());
    launch("https://127.0.0.1:" + std::to_string(server.port()) + "/check");
    ASSERT_TRUE(stepUntil([] { return CKelUpdateEngine::instance()->getMessageLayer() != nullptr; }));
    stepFrames(30);
    EXPECT_EQ(0, m_app.finishes);
    EXPECT_EQ(m_screenScene, director->getRunningScene());
    EXPECT_TRUE(engine2d::testing::pixelNear(480, 330, kMessagePanel, 4));
    EXPECT_GT(textPixelsOnThePanel(), 1000);
}

// In a child process: the message, then a left click on the middle of its OK through the view's input.
void LaunchTest::clickOkOnTheProgramMessage()
{
    DevUpdateServer server(m_state.path(), "--program");
    launch("https://127.0.0.1:" + std::to_string(server.port()) + "/check");
    if (!stepUntil([] { return okItem() != nullptr; }))
        std::exit(3);
    engine2d::CCMenuItem* ok = okItem();
    const engine2d::CCSize size = ok->getContentSize();
    const engine2d::CCPoint middle =
        ok->convertToWorldSpace(engine2d::CCPoint(size.width / 2, size.height / 2));
    // The window's coordinates run from the top left.
    const int x = static_cast<int>(middle.x);
    const int y = static_cast<int>(director->getWinSize().height - middle.y);
    stepFrames(2);
    engine2d::testing::pushMouseButton(engine2d::platform::MouseButtonLeft, true, x, y);
    step();
    engine2d::testing::pushMouseButton(engine2d::platform::MouseButtonLeft, false, x, y);
    stepFrames(3); // the director ends at the frame after the click
    std::exit(4);
}

TEST_F(LaunchTest, OkOnTheProgramMessageEndsTheProgramWithStatusZero)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(clickOkOnTheProgramMessage(), ::testing::ExitedWithCode(0), "");
}

TEST_F(LaunchTest, AFailedCheckStillStartsTheGameWithTheClientPackagesOpen)
{
    const nettest::UnusedPort refused;
    launch("https://127.0.0.1:" + std::to_string(refused.port()) + "/check");
    ASSERT_TRUE(stepUntil([this] { return gameSceneRuns(); }));
    stepFrames(2);
    EXPECT_EQ(1, m_app.finishes);
    EXPECT_TRUE(engine2d::testing::pixelNear(5, 1, kGradientBottom, 4));
    EXPECT_FALSE(fs::exists(writable("resource/sample/badge@2x.png")));
    for (const char* package : {"RkDataLogic", "RkUtility", "RkSystem", "RkCxControl", "RkAnimation"})
        EXPECT_TRUE(luaGlobalIs(package, LUA_TTABLE)) << package;
    for (const char* unopened : {"CSceneGenerator", "CUpdateProxy"})
        EXPECT_TRUE(luaGlobalIs(unopened, LUA_TNIL)) << unopened;
    // Each of the hand-over's lines on a line of its own.
    EXPECT_EQ(0u, m_app.printed.find("AppDelegate::finish begin\nGetLuaState begin\nGetLuaState end\n"))
        << m_app.printed;
    const std::string last = "AppDelegate::finish end\n";
    EXPECT_EQ(m_app.printed.size() - last.size(), m_app.printed.rfind(last)) << m_app.printed;
}

// The check has failed before the first frame (an http:// address fails without a connection): that frame
// may hand over to the game at once.
TEST_F(LaunchTest, ACheckFailedBeforeTheFirstFrameStillStartsTheGame)
{
    const nettest::UnusedPort refused;
    launch("http://127.0.0.1:" + std::to_string(refused.port()) + "/check");
    RkUpdate::CUpdateEngine* updater = RkUpdate::CUpdateEngine::instance();
    ASSERT_TRUE(waitUntil([updater] { return updater->getPhase() == RkUpdate::kPhaseChecking; }, [] {}));
    ASSERT_TRUE(stepUntil([this] { return gameSceneRuns(); }));
    stepFrames(2);
    EXPECT_EQ(1, m_app.finishes);
    EXPECT_TRUE(engine2d::testing::pixelNear(5, 1, kGradientBottom, 4));
}

TEST_F(LaunchTest, TheGameScriptCanShowTheFrameRate)
{
    const nettest::UnusedPort refused;
    launch("https://127.0.0.1:" + std::to_string(refused.port()) + "/check");
    ASSERT_TRUE(stepUntil([this] { return gameSceneRuns(); }));
    stepFrames(2);
    EXPECT_EQ(0, whitePixelsInCorner()) << "no frame rate unless asked";
    lua_State* L = RkDataLogic::LuaHost::sharedLuaHost()->GetLuaState();
    ASSERT_EQ(0, luaL_dostring(L, "engine2d.CCDirector:sharedDirector():setDisplayFPS(true)"));
    stepFrames(20);
    EXPECT_GT(whitePixelsInCorner(), 30) << "the frame-rate label";
}

TEST_F(LaunchWithTheHostMadeAheadTest, ThisThreadIsTheScriptThreadAndTheGameRuns)
{
    const nettest::UnusedPort refused;
    checkAt("https://127.0.0.1:" + std::to_string(refused.port()) + "/check");
    ASSERT_TRUE(m_app.applicationDidFinishLaunching());
    // Before any package is registered on this thread: a destroy notice reaches the boxes only on the
    // script thread.
    const std::string error =
        errorOf("local node = engine2d.CCNode:new() node:delete() return node:getTag()");
    EXPECT_NE(std::string::npos, error.find("invalid 'self' in function 'getTag'")) << error;
    EXPECT_TRUE(luaGlobalIs("Sonvara", LUA_TTABLE));
    ASSERT_TRUE(stepUntil([this] { return gameSceneRuns(); }));
    stepFrames(2);
    EXPECT_EQ(1, m_app.finishes);
    EXPECT_TRUE(engine2d::testing::pixelNear(5, 1, kGradientBottom, 4));
}

} // namespace

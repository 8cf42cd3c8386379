// The web page tests' game window, server, screen read-back and pointer.
#include "WebPageFixture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#include <cstdlib>
#include <thread>

#include "CCEGLView.h"
#include "CCLayer.h"
#include "CCPlatformPaths.h"
#include "CCScene.h"
#include "DirectorTeardown.h"
#include "HttpDataInfo.h"
#include "RkWebHelper.h"

using engine2d::testing::colorNear;

namespace RkCxControl
{
namespace testing
{

namespace
{

pid_t s_xServer = -1;

// The wait after the signal reaps the child, so the server has ended before the test program does.
void stopXServer()
{
    kill(s_xServer, SIGTERM);
    waitpid(s_xServer, nullptr, 0);
}

// The display number that the X server writes once it takes clients; empty when it did not within 20 s.
std::string displayNumberFrom(int fd)
{
    std::string number;
    char c;
    pollfd ready = {fd, POLLIN, 0};
    // One byte is read at a time up to the newline, so "99\n" gives "99". The 20 s limit applies
    // to each wait for a byte, and a closed pipe ends the loop as well, since read then returns 0.
    while (poll(&ready, 1, 20000) > 0 && read(fd, &c, 1) == 1 && c != '\n')
        number += c;
    return number;
}

// An X server of the test program's own, started once: the tests read the screen, where the windows of
// other tests on a shared server would lie over theirs.
bool useOwnXServer()
{
    if (s_xServer > 0)
        return true;
    int fds[2];
    // Both ends close on exec, so the server inherits only the copy that the dup2 action below
    // makes as descriptor 3, the number named after -displayfd.
    if (pipe2(fds, O_CLOEXEC) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    const char* argv[] = {"Xvfb",        "-displayfd", "3",   "-screen",  "0",
                          "1280x800x24", "-nolisten",  "tcp", "-noreset", nullptr};
    const int error = posix_spawnp(&s_xServer, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end has to go before reading: while it is open, a server that
    // exits early would give no end of file, and the read would sit out the whole timeout.
    close(fds[1]);
    const std::string display = error == 0 ? displayNumberFrom(fds[0]) : std::string();
    close(fds[0]);
    if (display.empty())
        return false;
    atexit(stopXServer);
    // With "99" read from the pipe, DISPLAY becomes ":99". Everything that opens the default
    // display afterwards, helpers that inherit the environment included, reaches this server.
    setenv("DISPLAY", (":" + display).c_str(), 1);
    return true;
}

std::unique_ptr<engine2d::EAGLView> openShownView()
{
    engine2d::platform::WindowSettings settings;
    settings.title = "web page test";
    settings.vsync = false;
    settings.centred = false;
    // At this offset a 960x640 view spans 40 to 1000 across and 30 to 670 down, inside the
    // 1280x800 screen. capture() needs that, because XGetImage fails for a rectangle that leaves
    // the screen.
    settings.x = 40;
    settings.y = 30;
    return engine2d::EAGLView::viewWithSettings(settings);
}

std::string solidPage(const char* colour)
{
    return std::string("<html><body style=\"margin:0;background:") + colour + "\"></body></html>";
}

} // namespace

void WebPageTest::SetUp()
{
    // This comes first because it sets DISPLAY, which both the game window and
    // XOpenDisplay(nullptr) below depend on.
    ASSERT_TRUE(useOwnXServer()) << "Xvfb did not start";
    serveTestPages();
    installBrowserRecorder();
    view = openShownView();
    ASSERT_NE(view, nullptr) << "no window: is there a display (xvfb-run)?";
    m_pDisplay = XOpenDisplay(nullptr);
    ASSERT_NE(m_pDisplay, nullptr);
    director = engine2d::CCDirector::sharedDirector();
    director->setOpenGLView(engine2d::CCEGLView::sharedView());
    director->setProjection(engine2d::kCCDirectorProjection2D);
    director->startAnimation();
    engine2d::CCScene* scene = engine2d::CCScene::node();
    // The scene is plain green, the value of kGameColour, so a green pixel in a capture means that
    // no page covers the game there.
    scene->addChild(engine2d::CCLayerColor::layerWithColor(engine2d::ccc4(0, 255, 0, 255)));
    director->runWithScene(scene);
    // The window gets some frames to appear and settle before its position is read.
    runFor(0.2);
    ::Window child;
    // The view's top left corner in root window coordinates is kept for the whole test; capture()
    // and pressButton() add it to view points, so the window must not be moved afterwards.
    XTranslateCoordinates(m_pDisplay, view->x11Window(), DefaultRootWindow(m_pDisplay), 0, 0, &m_nViewLeft,
                          &m_nViewTop, &child);
}

void WebPageTest::TearDown()
{
    RkNetwork::g_HttpDataInfo.strCaFile.clear();
    engine2d::platform::setResourceRoot("");
    // The helper is reset while the recordings still run, as it may share the recorded standard
    // error; the descriptors are put back after that.
    RkWebHelper::shared().reset();
    stopRecordingStdout();
    stopRecordingStderr();
    if (m_pDisplay)
        XCloseDisplay(m_pDisplay);
    // SetUp sets the director only once the window and the display connection exist. If it stopped
    // earlier there is no scene to purge, and the view, if any, goes with its unique_ptr.
    if (!director)
        return;
    // The director is purged while the view still exists, and the view is released only then.
    engine2d::testing::purgeDirectorWithoutView();
    view.reset();
}

// The helper inherits the environment: the web engine trusts the server's certificate authority only.
void WebPageTest::serveTestPages()
{
    ASSERT_TRUE(nettest::makeCertificate(folder.path(), "server", "IP:127.0.0.1"));
    setenv("GIO_EXTRA_MODULES", TEST_TLS_MODULE_DIR, 1);
    setenv("GIO_USE_TLS", "testca", 1);
    setenv("TEST_TLS_CA_FILE", (folder / "server.pem").c_str(), 1);
    folder.writeFile("pages/red.html", solidPage("#ff0000"));
    folder.writeFile("pages/blue.html", solidPage("#0000ff"));
    server.reset(
        new nettest::LocalHttpServer(folder / "server.pem", folder / "server.key", folder / "pages"));
    ASSERT_TRUE(server->running());
}

void WebPageTest::installBrowserRecorder()
{
    // The script appends its first argument and a newline to launches.txt, so several launches in
    // one test add up in order.
    const std::string recorder = folder.writeFile("bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" +
                                                                      (folder / "launches.txt") + "\"\n");
    ASSERT_EQ(0, system(("chmod +x " + recorder).c_str()));
    // The folder goes in front of the existing PATH, so a lookup of xdg-open finds the recorder
    // before an installed one, while other programs are still found.
    setenv("PATH", ((folder / "bin") + ":" + getenv("PATH")).c_str(), 1);
}

void WebPageTest::writePage(const std::string& name, const std::string& html) const
{
    folder.writeFile("pages/" + name, html);
}

std::string WebPageTest::requests() const
{
    return nettest::readFile(folder / "pages/requests.log");
}

std::string WebPageTest::browserLaunches() const
{
    return nettest::readFile(folder / "launches.txt");
}

void WebPageTest::startRecording(int fd, const std::string& name, int& saved)
{
    // Text still buffered by stdio belongs to the old target, so it is flushed before the
    // descriptor is switched; otherwise it would end up in the recording.
    fflush(nullptr);
    // The duplicate keeps the original target open while fd points at the file; stopRecording()
    // needs it to switch back.
    saved = dup(fd);
    const int file = open((folder / name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(file, fd);
    close(file);
}

std::string WebPageTest::stopRecording(int fd, const std::string& name, int& saved)
{
    // Buffered output has to reach the file before the file is read and before fd points
    // elsewhere.
    fflush(nullptr);
    const std::string text = nettest::readFile(folder / name);
    // A saved value of -1 means that nothing is being recorded. That lets TearDown call this
    // whether or not a test recorded or has already stopped, and keeps a second call from closing
    // a descriptor twice.
    if (saved >= 0)
    {
        dup2(saved, fd);
        close(saved);
        saved = -1;
    }
    return text;
}

void WebPageTest::recordStdout()
{
    startRecording(STDOUT_FILENO, "stdout.txt", m_nSavedStdout);
}

std::string WebPageTest::recordedStdout()
{
    // Standard output is buffered when it goes to a file, so it is flushed before reading;
    // recordedStderr() does without this because standard error is unbuffered.
    fflush(stdout);
    return nettest::readFile(folder / "stdout.txt");
}

std::string WebPageTest::recordedStderr()
{
    return nettest::readFile(folder / "stderr.txt");
}

std::string WebPageTest::stopRecordingStdout()
{
    return stopRecording(STDOUT_FILENO, "stdout.txt", m_nSavedStdout);
}

void WebPageTest::recordStderr()
{
    startRecording(STDERR_FILENO, "stderr.txt", m_nSavedStderr);
}

std::string WebPageTest::stopRecordingStderr()
{
    return stopRecording(STDERR_FILENO, "stderr.txt", m_nSavedStderr);
}

void WebPageTest::useHelperThatTellsItsPid()
{
    // The shell writes its own id and then execs the real helper, which keeps that process id, so
    // the number in helper.pid is the helper's.
    const std::string script =
        folder.writeFile("bin/pid-helper", "#!/bin/sh\necho $$ > \"" + (folder / "helper.pid") +
                                               "\"\nexec \"" TEST_WEBHELPER_PROGRAM "\" \"$@\"\n");
    ASSERT_EQ(0, system(("chmod +x " + script).c_str()));
    RkWebHelper::shared().setProgramPath(script);
}

pid_t WebPageTest::helperPid() const
{
    // atoi gives 0 for text that holds no number.
    return static_cast<pid_t>(std::atoi(nettest::readFile(folder / "helper.pid").c_str()));
}

void WebPageTest::frame()
{
    director->mainLoop();
    // The pause leaves the helper and the X server time to work between frames and limits the loop
    // to about 100 frames a second.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

bool WebPageTest::waitFor(const std::function<bool()>& condition, double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end)
    {
        // A frame runs before each check, so the condition sees the state after that frame. The
        // deadline is looked at only between rounds, so a slow frame or condition can overrun it.
        frame();
        if (condition())
            return true;
    }
    return false;
}

void WebPageTest::runFor(double seconds)
{
    // The condition never holds, so the frames go on until the time is up.
    waitFor([] { return false; }, seconds);
}

// Only the game view's part of the screen is read.
void WebPageTest::capture()
{
    XSync(m_pDisplay, False);
    const int width = view->getWidth(), height = view->getHeight();
    // The image is taken from the root window, not the game window, so that it includes the
    // windows of other programs lying over the view, such as a web page.
    XImage* image = XGetImage(m_pDisplay, DefaultRootWindow(m_pDisplay), m_nViewLeft, m_nViewTop, width,
                              height, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    m_screen.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // A pixel holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, and the
            // casts drop the higher bits: 0xff0000 becomes {255, 0, 0}.
            const unsigned long p = XGetPixel(image, x, y);
            m_screen[static_cast<size_t>(y) * width + x] = {
                static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p)};
        }
    XDestroyImage(image);
}

Rgb WebPageTest::pixel(int x, int y) const
{
    const int width = view->getWidth(), height = view->getHeight();
    // The bounds are the view's, so a point inside them needs an earlier capture() to have filled
    // m_screen.
    if (x < 0 || y < 0 || x >= width || y >= height)
        return {0, 0, 0};
    return m_screen[static_cast<size_t>(y) * width + x];
}

int WebPageTest::countInView(Rgb colour) const
{
    int count = 0;
    for (int y = 0; y < view->getHeight(); ++y)
        for (int x = 0; x < view->getWidth(); ++x)
            count += colorNear(pixel(x, y), colour) ? 1 : 0;
    return count;
}

bool WebPageTest::allInside(Rgb colour, int left, int top, int width, int height) const
{
    for (int y = 0; y < view->getHeight(); ++y)
        for (int x = 0; x < view->getWidth(); ++x)
        {
            // The right and bottom edges are exclusive: left 700 with width 200 covers 700 to 899.
            // A colour that appears nowhere also gives true, so countInView() is needed to show
            // that it is there at all.
            const bool bInside = x >= left && y >= top && x < left + width && y < top + height;
            if (!bInside && colorNear(pixel(x, y), colour))
                return false;
        }
    return true;
}

bool WebPageTest::waitForColour(int x, int y, Rgb colour, double seconds)
{
    return waitFor(
        [&]
        {
            // The screen is read again after each frame, and the last capture stays for pixel()
            // and countInView() calls that follow.
            capture();
            return colorNear(pixel(x, y), colour);
        },
        seconds);
}

void WebPageTest::pressButton(int x, int y, bool bControl, bool bPress)
{
    const unsigned control = XKeysymToKeycode(m_pDisplay, XK_Control_L);
    // Screen -1 means the one the pointer is on. The view's offset turns view points into root
    // ones: with the view at (40, 30), point (480, 160) becomes (520, 190).
    XTestFakeMotionEvent(m_pDisplay, -1, m_nViewLeft + x, m_nViewTop + y, CurrentTime);
    // Ctrl goes down before the button event and up after it, within one call, so the event
    // carries the modifier and no key stays held between a press and its release.
    if (bControl)
        XTestFakeKeyEvent(m_pDisplay, control, True, CurrentTime);
    XTestFakeButtonEvent(m_pDisplay, 1, bPress, CurrentTime);
    if (bControl)
        XTestFakeKeyEvent(m_pDisplay, control, False, CurrentTime);
    XSync(m_pDisplay, False);
    // The events are with the server after XSync; these frames give the game and the helper time
    // to act on them before the caller goes on.
    runFor(0.3);
}

void WebPageTest::pointerPress(int x, int y, bool bControl)
{
    pressButton(x, y, bControl, true);
}

void WebPageTest::pointerRelease(int x, int y, bool bControl)
{
    pressButton(x, y, bControl, false);
}

void WebPageTest::click(int x, int y, bool bControl)
{
    pointerPress(x, y, bControl);
    pointerRelease(x, y, bControl);
}

} // namespace testing
} // namespace RkCxControl

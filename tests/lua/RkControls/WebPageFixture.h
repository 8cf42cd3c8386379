// Web page windows on the screen: the real director on a shown 960x640 game window on an X server of the
// test program's own, the web page helper
// with WebKit, pages served over HTTPS by the local test server (its certificate authority the web engine's
// only trusted one), the X screen read back, and the pointer and keys pressed through the X server. A
// stand-in "xdg-open" records the addresses that would open in the user's browser.
#ifndef RKCONTROLS_TESTS_WEB_PAGE_FIXTURE_H
#define RKCONTROLS_TESTS_WEB_PAGE_FIXTURE_H

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

#include "CCDirector.h"
#include "EAGLView.h"
#include "LocalHttpServer.h"
#include "Pixels.h"
#include "TempDir.h"

struct _XDisplay;

namespace RkCxControl
{
namespace testing
{

using engine2d::testing::Rgb;

const Rgb kGameColour = {0, 255, 0};
const Rgb kRed = {255, 0, 0};
const Rgb kBlue = {0, 0, 255};

class WebPageTest : public ::testing::Test
{
  protected:
    void SetUp() override;
    void TearDown() override;

    // An address of the test server; the pages "red.html" and "blue.html" are solid.
    std::string page(const std::string& name) const { return server->url("/file/" + name); }
    // Writes a page of the server.
    void writePage(const std::string& name, const std::string& html) const;
    // The requests the server has seen, one "GET /path" a line.
    std::string requests() const;
    // The addresses the stand-in browser was asked to open, one a line.
    std::string browserLaunches() const;

    // What the program writes to standard output from now on, read while the test runs; the recording
    // ends (and the test's own messages show again) with stopRecordingStdout.
    void recordStdout();
    std::string recordedStdout();
    std::string stopRecordingStdout();
    // The same for standard error, which a helper started meanwhile shares.
    void recordStderr();
    std::string recordedStderr();
    std::string stopRecordingStderr();

    // The next helper is the real one started through a script that notes its process id first.
    void useHelperThatTellsItsPid();
    // The id of the helper started so, 0 before.
    pid_t helperPid() const;

    // Frames of the game (each one reads the helper's messages) until the condition holds; false when it
    // did not within the time.
    bool waitFor(const std::function<bool()>& condition, double seconds = 60);
    // Frames for the given time.
    void runFor(double seconds);

    // The game view's part of the screen read back now; pixel() reads it at game-view points (y down from the
    // top of the view), black outside the view.
    void capture();
    Rgb pixel(int x, int y) const;
    // The number of pixels of the game view in the colour, and whether all of them lie in the rectangle.
    int countInView(Rgb colour) const;
    bool allInside(Rgb colour, int x, int y, int width, int height) const;
    // Waits until the point of the screen shows the colour.
    bool waitForColour(int x, int y, Rgb colour, double seconds = 60);

    // The pointer moves to the game-view point; press and release its left button there (with Ctrl).
    void pointerPress(int x, int y, bool bControl = false);
    void pointerRelease(int x, int y, bool bControl = false);
    void click(int x, int y, bool bControl = false);

    engine2d::testing::TempDir folder;
    std::unique_ptr<nettest::LocalHttpServer> server;
    std::unique_ptr<engine2d::EAGLView> view;
    engine2d::CCDirector* director = nullptr;

  private:
    void serveTestPages();
    void installBrowserRecorder();
    void frame();
    void pressButton(int x, int y, bool bControl, bool bPress);
    void startRecording(int fd, const std::string& name, int& saved);
    std::string stopRecording(int fd, const std::string& name, int& saved);

    _XDisplay* m_pDisplay = nullptr;
    int m_nSavedStdout = -1;
    int m_nSavedStderr = -1;
    int m_nViewLeft = 0, m_nViewTop = 0;
    std::vector<Rgb> m_screen;
};

} // namespace testing
} // namespace RkCxControl

#endif

// The web page helper program: started when the first web page window opens, it shows each window as a
// WebKitGTK page inside the game window. Its messages are read after every drawn frame and handed to their
// windows. Main thread only.
#ifndef RKCONTROLS_RKWEBHELPER_H
#define RKCONTROLS_RKWEBHELPER_H

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "HelperProcess.h"
#include "RkWebHelperProtocol.h"

namespace RkCxControl
{

class IWebWindow;
class RkWebViewPage;
class RkWebViewWindow;

class RkWebHelper
{
  public:
    // The one helper connection; it lives until the program ends, as the windows do.
    static RkWebHelper& shared();

    // Tests: the program to start in place of the one built with the client; a running helper stops.
    void setProgramPath(const std::string& path);
    // Tests: ends the helper, forgets that it failed and takes the built program again; the next window
    // starts it anew.
    void reset();

    // The backend of a new window over the helper, the helper started first if need be. Null when there is
    // no helper: said once in the log, and the windows open in the user's browser from then on. The helper
    // trusts the client's certificate file besides the system's and keeps its pages' data in the writable
    // folder.
    std::unique_ptr<IWebWindow> openWindow(RkWebViewWindow& window);
    void removeWindow(int nId);

    // False when the message did not reach the helper: it has ended, or it was given up when the messages of
    // one frame had waited for it too long in all.
    bool send(const RkWebFields& fields);
    // Hands every complete message that arrived to its window.
    void pump();

  private:
    RkWebHelper();
    bool ensureRunning();
    // The reason the helper could not start, empty when it runs.
    std::string start();
    std::vector<std::string> programArguments(unsigned long xWindow) const;
    bool waitUntilReady();
    void giveUp(const char* pszWhy, const std::string& detail);
    void dispatch(const RkWebFields& fields);
    static void pumpAfterFrame(void* pHelper);
    static void stepAsideForAlert(bool bAlertShows, void* pHelper);

    engine2d::platform::HelperProcess m_process;
    RkWebLineReader m_reader;
    std::map<int, RkWebViewPage*> m_pages;
    std::string m_strProgram;
    // What the sends of this frame may still wait for the helper.
    std::chrono::steady_clock::duration m_sendWaitLeft;
    bool m_bGaveUp;
    int m_nNextId;
};

} // namespace RkCxControl

#endif

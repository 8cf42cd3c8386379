#include "RkWebHelper.h"

#include <cstdlib>
#include <unistd.h>

#include "CCCommon.h"
#include "CCDirector.h"
#include "CCFileUtils.h"
#include "CCPlatformPaths.h"
#include "EAGLView.h"
#include "HttpDataInfo.h"
#include "MessageBoxAlert.h"
#include "RkWebViewPage.h"

namespace RkCxControl
{

namespace
{

// Starting GTK and WebKit takes a second or two on a busy machine; a helper that says nothing for this long
// is given up.
constexpr int kReadyMilliseconds = 30000;
// The game waits for the helper to take its messages at most this long in all between two frames, however
// many and large they are; a helper that is slower has stopped: it is given up.
constexpr std::chrono::milliseconds kSendWait(3000);
// The pages' cookies and site data, in the writable folder.
const char kPageDataFolder[] = "webpages";

// The page data folder, made for the player alone (a session cookie is a password); empty without a
// writable folder, and then the pages keep nothing.
std::string pageDataFolder()
{
    const std::string writable = engine2d::CCFileUtils::writablePath();
    if (writable.empty())
        return std::string();
    const std::string folder = writable + kPageDataFolder;
    if (engine2d::platform::makePrivateDirectory(folder))
        return folder;
    engine2d::CCLogMessage("RkWebView: %s cannot be made for the player alone; pages keep no data",
                           folder.c_str());
    return std::string();
}

} // namespace

RkWebHelper& RkWebHelper::shared()
{
    // Never destroyed: windows, which live until the program ends, reach it from their destructors.
    static RkWebHelper* s_pHelper = new RkWebHelper();
    return *s_pHelper;
}

RkWebHelper::RkWebHelper()
    : m_strProgram(RKWEBHELPER_PROGRAM), m_sendWaitLeft(kSendWait), m_bGaveUp(false), m_nNextId(1)
{
}

void RkWebHelper::setProgramPath(const std::string& path)
{
    m_process.stop();
    m_reader = RkWebLineReader();
    m_pages.clear();
    m_strProgram = path;
    m_sendWaitLeft = kSendWait;
    m_bGaveUp = false;
}

void RkWebHelper::reset()
{
    setProgramPath(RKWEBHELPER_PROGRAM);
}

std::unique_ptr<IWebWindow> RkWebHelper::openWindow(RkWebViewWindow& window)
{
    if (!ensureRunning())
        return nullptr;
    const int nId = m_nNextId++;
    std::unique_ptr<RkWebViewPage> page(new RkWebViewPage(*this, nId, window));
    m_pages[nId] = page.get();
    return page;
}

void RkWebHelper::removeWindow(int nId)
{
    m_pages.erase(nId);
}

bool RkWebHelper::send(const RkWebFields& fields)
{
    if (!m_process.isRunning())
        return false;
    const auto sent = m_process.send(encodeWebMessage(fields), m_sendWaitLeft);
    if (sent == engine2d::platform::HelperProcess::Sent::TimedOut)
        giveUp("the page view stopped answering", "");
    else if (sent == engine2d::platform::HelperProcess::Sent::Ended)
        giveUp("the page view ended", "");
    return sent == engine2d::platform::HelperProcess::Sent::All;
}

bool RkWebHelper::ensureRunning()
{
    if (m_process.isRunning())
        return true;
    if (m_bGaveUp)
        return false;
    const std::string why = start();
    if (!why.empty())
    {
        giveUp("no page view", why);
        return false;
    }
    engine2d::CCDirector::sharedDirector()->addAfterDrawCallback(pumpAfterFrame, this);
    // The pages lie over the game view and the message box in it: they step aside while a box shows.
    engine2d::MessageBoxAlert& alert = engine2d::MessageBoxAlert::shared();
    alert.setShowingHandler(stepAsideForAlert, this);
    if (alert.isShowing())
        send({"aside", "1"});
    return true;
}

std::string RkWebHelper::start()
{
    if (m_strProgram.empty())
        return "the client was built without WebKitGTK";
    engine2d::EAGLView* pView = engine2d::EAGLView::sharedEGLView();
    const unsigned long xWindow = pView ? pView->x11Window() : 0;
    if (!xWindow)
        return "the game window is not an X11 window";
    if (!m_process.start(m_strProgram, programArguments(xWindow)))
        return m_strProgram + " did not start";
    if (!waitUntilReady())
    {
        m_process.stop();
        return m_strProgram + " did not get ready";
    }
    return std::string();
}

std::vector<std::string> RkWebHelper::programArguments(unsigned long xWindow) const
{
    std::vector<std::string> arguments = {m_strProgram, "--client-pid", std::to_string(getpid()), "--parent",
                                          std::to_string(xWindow)};
    const std::string& caFile = RkNetwork::g_HttpDataInfo.strCaFile;
    if (!caFile.empty())
        arguments.insert(arguments.end(), {"--ca-file", caFile});
    const std::string dataFolder = pageDataFolder();
    if (!dataFolder.empty())
        arguments.insert(arguments.end(), {"--data-dir", dataFolder});
    return arguments;
}

bool RkWebHelper::waitUntilReady()
{
    std::string bytes, line;
    while (m_process.waitForInput(kReadyMilliseconds) && m_process.receive(bytes))
    {
        m_reader.append(bytes.data(), bytes.size());
        bytes.clear();
        RkWebFields fields;
        if (m_reader.nextLine(line))
            return decodeWebMessage(line, fields) && fields == RkWebFields{"ready"};
    }
    return false;
}

void RkWebHelper::giveUp(const char* pszWhy, const std::string& detail)
{
    m_process.stop();
    m_bGaveUp = true;
    engine2d::CCLogMessage("RkWebView: %s%s%s; pages open in the user's browser", pszWhy,
                           detail.empty() ? "" : ": ", detail.c_str());
}

void RkWebHelper::pump()
{
    if (!m_process.isRunning())
        return;
    std::string bytes;
    const bool bRunning = m_process.receive(bytes);
    m_reader.append(bytes.data(), bytes.size());
    std::string line;
    RkWebFields fields;
    while (m_reader.nextLine(line))
    {
        if (decodeWebMessage(line, fields))
            dispatch(fields);
        else
            engine2d::CCLogMessage("RkWebView: a malformed message from the page view was dropped");
    }
    if (!bRunning)
        giveUp("the page view ended", "");
}

void RkWebHelper::dispatch(const RkWebFields& fields)
{
    auto page = fields.size() >= 2 ? m_pages.find(std::atoi(fields[1].c_str())) : m_pages.end();
    if (page != m_pages.end())
        page->second->handle(fields);
}

void RkWebHelper::pumpAfterFrame(void* pHelper)
{
    RkWebHelper& helper = *static_cast<RkWebHelper*>(pHelper);
    helper.m_sendWaitLeft = kSendWait;
    helper.pump();
}

void RkWebHelper::stepAsideForAlert(bool bAlertShows, void* pHelper)
{
    static_cast<RkWebHelper*>(pHelper)->send({"aside", bAlertShows ? "1" : "0"});
}

} // namespace RkCxControl

#include "RkWebViewWindow.h"

#include <strings.h>
#include <sys/stat.h>

#include "CCCommon.h"
#include "CCImage.h"
#include "CCPlatformPaths.h"
#include "CFileHelper.h"
#include "RkWebHelper.h"
#include "RkWebViewBrowser.h"

namespace RkCxControl
{

using engine2d::CCRect;
using engine2d::CCSize;

namespace
{

RkWebViewWindow::BackendFactory& backendFactory()
{
    static RkWebViewWindow::BackendFactory s_factory;
    return s_factory;
}

const RkWebTitleStyle kTitleStyle = {{255, 255, 255}, 28, {86 / 255.0f, 49 / 255.0f, 10 / 255.0f, 1}};

// A resource image of the close button: its file and size; found false without one.
struct ButtonImage
{
    bool found = false;
    std::string path;
    CCSize size;
};

bool fileExists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// The file itself when it exists, else, while the image scale flag is on, its "@2x" form; empty without
// either.
std::string existingImageFile(const std::string& path)
{
    if (fileExists(path))
        return path;
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    const bool bNamed = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    if (!engine2d::CCImage::getIsScaleEnabled() || !bNamed || path.find("@2x") != std::string::npos)
        return std::string();
    const std::string variant = path.substr(0, dot) + "@2x" + path.substr(dot);
    return fileExists(variant) ? variant : std::string();
}

// A relative path is one in the resource folder.
std::string inResourceFolder(const std::string& path)
{
    return !path.empty() && path[0] == '/' ? path : engine2d::platform::resourceRoot() + "/" + path;
}

// The resource of that name, else the file that the client's resource lookup gives for it (its media lie
// under "resource/"), each with its "@2x" form; a missing image is no error.
ButtonImage imageWithPath(const char* name)
{
    ButtonImage image;
    if (!name || !*name)
        return image;
    std::string file = existingImageFile(inResourceFolder(name));
    if (file.empty())
        file = existingImageFile(inResourceFolder(RkDataLogic::CFileHelper::getPath(name)));
    engine2d::CCImage decoded;
    if (file.empty() || !decoded.initWithImageFile(file.c_str()))
        return image;
    image.found = true;
    image.path = file;
    image.size = CCSize(decoded.getWidth(), decoded.getHeight());
    return image;
}

} // namespace

void RkWebViewWindow::setBackendFactory(BackendFactory factory)
{
    backendFactory() = std::move(factory);
}

bool RkWebViewWindow::isWebAddress(const std::string& url)
{
    if (strncasecmp(url.c_str(), "http://", 7) == 0 || strncasecmp(url.c_str(), "https://", 8) == 0)
        return true;
    engine2d::CCLogMessage("RkWebView: only http and https addresses open in the browser");
    return false;
}

RkWebViewWindow::RkWebViewWindow(const std::string& url, const CCRect& rect, const std::string& title,
                                 const char* normalImage, const char* pushedImage)
    : m_strUrl(url), m_bLoading(false)
{
    if (backendFactory())
        m_backend = backendFactory()(*this);
    if (!m_backend)
        m_backend = RkWebHelper::shared().openWindow(*this);
    if (!m_backend)
        m_backend = std::make_unique<RkWebViewBrowser>();
    layOut(rect, title, normalImage, pushedImage);
}

// The window covers rect; the page fills it below a title bar as high as the close button's image.
void RkWebViewWindow::layOut(const CCRect& rect, const std::string& title, const char* normalImage,
                             const char* pushedImage)
{
    const float w = rect.size.width, h = rect.size.height;
    m_backend->placeWindow(rect);
    ButtonImage normal, pushed;
    float barHeight = 0;
    if (!title.empty())
    {
        normal = imageWithPath(normalImage);
        pushed = imageWithPath(pushedImage);
        barHeight = normal.found ? normal.size.height : 0;
    }
    m_backend->showPage(CCRect(0, 0, w, h - barHeight));
    if (!title.empty())
    {
        m_backend->showTitleBar(CCRect(0, h - barHeight, w, barHeight), title, kTitleStyle);
        const CCRect button = normal.found ? CCRect(w - normal.size.width, h - normal.size.height,
                                                    normal.size.width, normal.size.height)
                                           : engine2d::CCRectZero;
        m_backend->showCloseButton(button, normal.path, pushed.found ? pushed.path : std::string());
    }
    m_backend->loadUrl(m_strUrl);
    m_backend->showLoadingIndicator();
}

void RkWebViewWindow::switchUrl(const std::string& url)
{
    m_strUrl = url;
    if (m_backend)
        m_backend->loadUrl(url);
}

// The backend goes with its page; a close that came from the backend (the close button) is its last call.
void RkWebViewWindow::close()
{
    if (!m_backend)
        return;
    m_backend->detach();
    m_backend.reset();
    m_bLoading = false;
}

void RkWebViewWindow::openInBrowser(const std::string& url, unsigned modifiers)
{
    if (!m_backend || !isWebAddress(url))
        return;
    // The system beep of a failed launch.
    m_backend->openInBrowser(url, (modifiers & RkWebModifierShift) != 0,
                             "RkWebView: beep: the browser could not open the address");
}

bool RkWebViewWindow::decideNewWindowPolicy(const std::string& url, unsigned modifiers)
{
    openInBrowser(url, modifiers);
    return false;
}

bool RkWebViewWindow::decideNavigationPolicy(RkWebNavigation navigation, unsigned modifiers,
                                             const std::string& url)
{
    if (navigation == RkWebNavigation::LinkClicked && (modifiers & RkWebModifierCommand))
    {
        openInBrowser(url, modifiers);
        return false;
    }
    return true;
}

void RkWebViewWindow::didStartProvisionalLoad()
{
    if (!m_backend)
        return;
    m_bLoading = true;
    m_backend->setLoadingAnimated(true);
}

void RkWebViewWindow::stopLoading()
{
    m_bLoading = false;
    if (m_backend)
        m_backend->setLoadingAnimated(false);
}

void RkWebViewWindow::didFinishLoad()
{
    stopLoading();
}

void RkWebViewWindow::didFailProvisionalLoad(const std::string& error)
{
    engine2d::CCLogMessage("EntryController: Failed provisional load: %s", error.c_str());
    stopLoading();
}

void RkWebViewWindow::didFailLoad(const std::string& error)
{
    engine2d::CCLogMessage("EntryController: Failed load: %s", error.c_str());
    stopLoading();
}

void RkWebViewWindow::resourceDidFail(const std::string& errorDescription)
{
    engine2d::CCLogMessage("EntryController: Failed to load -- %s", errorDescription.c_str());
}

void RkWebViewWindow::policyDidFail(const std::string& selector, const std::string& error)
{
    engine2d::CCLogMessage("EntryController: %s %s", selector.c_str(), error.c_str());
}

} // namespace RkCxControl

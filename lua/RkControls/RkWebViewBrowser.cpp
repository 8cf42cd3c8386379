#include "RkWebViewBrowser.h"

#include "BrowserLauncher.h"
#include "CCCommon.h"
#include "RkWebViewWindow.h"

namespace RkCxControl
{

void RkWebViewBrowser::loadUrl(const std::string& url)
{
    if (RkWebViewWindow::isWebAddress(url) && !engine2d::platform::openUrlInBrowser(url))
        engine2d::CCLogMessage("RkWebView: the browser could not open the address");
}

// The desktop's URL handler decides whether the browser comes to the front.
bool RkWebViewBrowser::openInBrowser(const std::string& url, bool)
{
    return RkWebViewWindow::isWebAddress(url) && engine2d::platform::openUrlInBrowser(url);
}

} // namespace RkCxControl

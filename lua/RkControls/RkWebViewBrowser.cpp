#include "RkWebViewBrowser.h"

#include "BrowserLauncher.h"
#include "RkWebViewWindow.h"

namespace RkCxControl
{

void RkWebViewBrowser::loadUrl(const std::string& url)
{
    if (RkWebViewWindow::isWebAddress(url))
        engine2d::platform::openUrlInBrowser(url, "RkWebView: the browser could not open the address");
}

// The desktop's URL handler decides whether the browser comes to the front.
void RkWebViewBrowser::openInBrowser(const std::string& url, bool, const std::string& failureLine)
{
    if (RkWebViewWindow::isWebAddress(url))
        engine2d::platform::openUrlInBrowser(url, failureLine);
}

} // namespace RkCxControl

#include "RkWebView.h"

#include <memory>
#include <vector>

#include "RkWebViewWindow.h"

namespace RkCxControl
{

namespace
{

// A closed window stays reachable through its handles, which do not own it: every window lives until the
// program ends.
std::vector<std::unique_ptr<RkWebViewWindow>>& allWindows()
{
    static std::vector<std::unique_ptr<RkWebViewWindow>> s_windows;
    return s_windows;
}

} // namespace

bool RkWebView::init(const char* url, engine2d::CCRect rect, const char* title, const char* normalImage,
                     const char* pushedImage)
{
    allWindows().push_back(std::make_unique<RkWebViewWindow>(url ? url : "", rect, title ? title : "",
                                                             normalImage, pushedImage));
    m_pWindow = allWindows().back().get();
    return true;
}

void RkWebView::switchUrl(const char* url)
{
    if (m_pWindow)
        m_pWindow->switchUrl(url ? url : "");
}

void RkWebView::close()
{
    if (m_pWindow)
        m_pWindow->close();
}

} // namespace RkCxControl

// The web page window of a desktop without an embedded page view: the addresses the window would load open in
// the user's default browser (http and https only); the window's parts are not shown.
#ifndef RKCONTROLS_RKWEBVIEWBROWSER_H
#define RKCONTROLS_RKWEBVIEWBROWSER_H

#include "RkWebViewBackend.h"

namespace RkCxControl
{

class RkWebViewBrowser : public IWebWindow
{
  public:
    void placeWindow(const engine2d::CCRect&) override {}
    void showPage(const engine2d::CCRect&) override {}
    void showTitleBar(const engine2d::CCRect&, const std::string&, const RkWebTitleStyle&) override {}
    void showCloseButton(const engine2d::CCRect&, const std::string&, const std::string&) override {}
    void showLoadingIndicator() override {}
    void setLoadingAnimated(bool) override {}
    // Other schemes are logged and ignored.
    void loadUrl(const std::string& url) override;
    void detach() override {}
    void openInBrowser(const std::string& url, bool bWithoutActivation,
                       const std::string& failureLine) override;
};

} // namespace RkCxControl

#endif

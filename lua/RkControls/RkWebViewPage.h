// A web page window shown by the web page helper program: what the window is told goes to the helper as
// messages, and the page's loads, failures and navigation requests come back to the window from it. Once
// the helper is gone, the addresses to load open in the user's browser.
#ifndef RKCONTROLS_RKWEBVIEWPAGE_H
#define RKCONTROLS_RKWEBVIEWPAGE_H

#include "RkWebHelperProtocol.h"
#include "RkWebViewBackend.h"
#include "RkWebViewBrowser.h"

namespace RkCxControl
{

class RkWebHelper;
class RkWebViewWindow;

class RkWebViewPage : public IWebWindow
{
  public:
    RkWebViewPage(RkWebHelper& helper, int nId, RkWebViewWindow& window);
    ~RkWebViewPage() override;

    void placeWindow(const engine2d::CCRect& frame) override;
    void showPage(const engine2d::CCRect& frame) override;
    void showTitleBar(const engine2d::CCRect& frame, const std::string& title,
                      const RkWebTitleStyle& style) override;
    void showCloseButton(const engine2d::CCRect& frame, const std::string& normalImage,
                         const std::string& pushedImage) override;
    void showLoadingIndicator() override;
    void setLoadingAnimated(bool bAnimated) override;
    void loadUrl(const std::string& url) override;
    void detach() override;
    // The desktop's URL handler decides whether the browser comes to the front.
    void openInBrowser(const std::string& url, bool bWithoutActivation,
                       const std::string& failureLine) override;

    // One message of the helper about this window; the kind is its first field, the window's id the second.
    void handle(const RkWebFields& fields);

  private:
    // The id field and a part's frame as the helper takes it: whole pixels, y down from the window's top.
    RkWebFields withFrame(const char* pszCommand, const engine2d::CCRect& frame) const;
    void decide(const std::string& request, bool bUse);

    RkWebHelper& m_helper;
    std::string m_strId;
    RkWebViewWindow& m_window;
    RkWebViewBrowser m_browser;
    float m_fHeight;
};

} // namespace RkCxControl

#endif

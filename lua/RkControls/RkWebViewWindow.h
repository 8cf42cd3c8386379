// One web page window over the game: its layout (window, page, title bar, close button), the navigation
// policy that sends new windows and command-clicked links to the user's browser, and the load logs. An
// IWebWindow shows it: the web page helper's page view, or the user's browser where there is none.
#ifndef RKCONTROLS_RKWEBVIEWWINDOW_H
#define RKCONTROLS_RKWEBVIEWWINDOW_H

#include <functional>
#include <memory>
#include <string>

#include "CCGeometry.h"
#include "RkWebNavigation.h"
#include "RkWebViewBackend.h"

namespace RkCxControl
{

class RkWebViewWindow
{
  public:
    typedef std::function<std::unique_ptr<IWebWindow>(RkWebViewWindow& window)> BackendFactory;
    // Tests show windows through a backend of their own; null restores the default: the page view of the
    // web page helper, else the user's browser.
    static void setBackendFactory(BackendFactory factory);

    // True for http and https addresses, the only ones this program hands to a browser; others are logged.
    static bool isWebAddress(const std::string& url);

    // rect is in game-view points with y from the top of the view; an image name may be null.
    RkWebViewWindow(const std::string& url, const engine2d::CCRect& rect, const std::string& title,
                    const char* normalImage, const char* pushedImage);

    // A closed window keeps the address and shows and loads nothing.
    void switchUrl(const std::string& url);
    // Both take the window off the game view for good and release its page; the close button does the same.
    void close();
    void closeCurView() { close(); }

    const std::string& url() const { return m_strUrl; }
    bool isLoading() const { return m_bLoading; }

    // The page's requests: true when the page may go there, false when the request is ignored.
    bool decideNewWindowPolicy(const std::string& url, unsigned modifiers);
    bool decideNavigationPolicy(RkWebNavigation navigation, unsigned modifiers, const std::string& url);
    // Main-frame loads only.
    void didStartProvisionalLoad();
    void didFinishLoad();
    void didFailProvisionalLoad(const std::string& error);
    void didFailLoad(const std::string& error);
    void resourceDidFail(const std::string& errorDescription);
    void policyDidFail(const std::string& selector, const std::string& error);

  private:
    void layOut(const engine2d::CCRect& rect, const std::string& title, const char* normalImage,
                const char* pushedImage);
    void openInBrowser(const std::string& url, unsigned modifiers);
    void stopLoading();

    std::unique_ptr<IWebWindow> m_backend; // null once closed
    std::string m_strUrl;
    bool m_bLoading;
};

} // namespace RkCxControl

#endif

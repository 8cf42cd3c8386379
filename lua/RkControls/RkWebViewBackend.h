// What shows a web page window on this platform: the window over the game view, its page, title bar, close
// button and loading indicator. RkWebViewWindow does the layout, the navigation policy and the logs; a
// backend only shows what it is told and reports the page's events back to the window.
#ifndef RKCONTROLS_RKWEBVIEWBACKEND_H
#define RKCONTROLS_RKWEBVIEWBACKEND_H

#include <string>

#include "CCGeometry.h"
#include "ccTypes.h"

namespace RkCxControl
{

struct RkWebTitleStyle
{
    engine2d::ccColor3B textColor;
    float fontSize;
    engine2d::ccColor4F background;
};

class IWebWindow
{
  public:
    virtual ~IWebWindow() {}

    // The window over the game view, in game-view points with y measured from the top of the view.
    virtual void placeWindow(const engine2d::CCRect& frame) = 0;
    // The parts below are placed in the window's content, in points with y up from its bottom edge.
    virtual void showPage(const engine2d::CCRect& frame) = 0;
    virtual void showTitleBar(const engine2d::CCRect& frame, const std::string& title,
                              const RkWebTitleStyle& style) = 0;
    // An image path is empty when there is no such image; the frame is zero without a normal image.
    virtual void showCloseButton(const engine2d::CCRect& frame, const std::string& normalImage,
                                 const std::string& pushedImage) = 0;
    virtual void showLoadingIndicator() = 0;
    virtual void setLoadingAnimated(bool bAnimated) = 0;
    // The page's main frame loads the address.
    virtual void loadUrl(const std::string& url) = 0;
    // The window leaves the game view and its page is released; the backend is destroyed next.
    virtual void detach() = 0;
    // Opens the address in the user's default browser; failureLine is logged when that fails (at once, or
    // later when the launch ends).
    virtual void openInBrowser(const std::string& url, bool bWithoutActivation,
                               const std::string& failureLine) = 0;
};

} // namespace RkCxControl

#endif

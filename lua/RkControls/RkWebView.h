// A script's handle on one web page window over the game; the window stays when the handle goes.
#ifndef RKCONTROLS_RKWEBVIEW_H
#define RKCONTROLS_RKWEBVIEW_H

#include "CCGeometry.h"

namespace RkCxControl
{

class RkWebViewWindow;

class RkWebView
{
  public:
    RkWebView() : m_pWindow(nullptr) {}
    ~RkWebView() {}

    // Opens the window at rect (game-view points, y from the top of the view) with the address; a title
    // adds a title bar with a close button of the two images (either may be null). True when a window was
    // made.
    bool init(const char* url, engine2d::CCRect rect, const char* title, const char* normalImage,
              const char* pushedImage);
    void switchUrl(const char* url);
    // The window leaves the game view and lets go of its page; the handle still reaches it.
    void close();

    RkWebViewWindow* window() const { return m_pWindow; }

  private:
    RkWebViewWindow* m_pWindow;
};

} // namespace RkCxControl

#endif

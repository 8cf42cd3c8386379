// The Linux director: the desktop director's window sizes and letterboxing, and the live director whose
// frames come from the platform's frame driver.
#ifndef ENGINE2D_PLATFORM_CCDIRECTOR_LINUX_H
#define ENGINE2D_PLATFORM_CCDIRECTOR_LINUX_H

#include "CCDirector.h"

namespace engine2d
{

// The desktop director: the first attached view's size in pixels is the reference (design) size, and
// in auto-scale mode the picture keeps its aspect ratio inside the window, centred (letterboxing).
class CCDirectorMac : public CCDirector
{
  public:
    CCDirectorMac();

    bool init() override;
    void setOpenGLView(CCEGLView* pobOpenGLView) override;
    void setProjection(ccDirectorProjection kProjection) override;
    // The reference size in auto-scale mode, else the window size in pixels.
    CCSize getWinSize() override;
    CCSize getWinSizeInPixels() override;

    int getResizeMode() { return m_nResizeMode; }
    void setResizeMode(int nMode);
    // A window point in pixels as a point of the reference size.
    CCPoint convertToLogicalPoint(const CCPoint& obPoint);

  protected:
    bool m_bIsFullScreen;
    int m_nResizeMode;
    CCPoint m_obWinOffset;
    CCSize m_obOriginalWinSize;
};

// The live director: its frames come from the platform's frame driver.
class CCDisplayLinkDirectorMac : public CCDirectorMac
{
  public:
    CCDisplayLinkDirectorMac() : m_bInvalid(false) {}

    void setOpenGLView(CCEGLView* pobOpenGLView) override;
    // Stored; a running animation restarts with it.
    void setAnimationInterval(double dValue) override;
    // The frame driver keeps firing while stopped; mainLoop then draws nothing.
    void stopAnimation() override;
    void startAnimation() override;
    void drawScene() override;
    // Purges when asked to, else draws a frame and drains the current autorelease pool.
    void mainLoop() override;

  protected:
    bool m_bInvalid;
};

} // namespace engine2d

#endif

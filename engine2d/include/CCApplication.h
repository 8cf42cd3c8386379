// The engine's application base class and the frame driver that its run starts.
#ifndef ENGINE2D_CC_APPLICATION_H
#define ENGINE2D_CC_APPLICATION_H

#include "CCGeometry.h"

namespace engine2d
{

// The platform's frame driver (the director's caller) as the application sees it.
// The director installs it with CCApplication::setFrameDriver before run starts the frames.
class CCFrameDriver
{
  public:
    virtual void startMainLoop() = 0;
    virtual void setAnimationInterval(double dIntervalSeconds) = 0;

  protected:
    ~CCFrameDriver() = default;
};

// Base of the program's one application object, which implements the start-up operations.
class CCApplication
{
  public:
    CCApplication();
    virtual ~CCApplication();

    // False from either aborts the start.
    virtual bool initInstance() = 0;
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // The registered instance; null (after a logged check) before one exists.
    static CCApplication* sharedApplication();

    static void setFrameDriver(CCFrameDriver* pDriver);
    static CCFrameDriver* getFrameDriver();

    // initInstance, then applicationDidFinishLaunching, then the frame driver's main loop; returns 0.
    int run();
    void setAnimationInterval(double dIntervalSeconds);
    int setOrientation(int nOrientation) { return nOrientation; }
    void getStatusBarFrame(CCRect* prcRect) { (void)prcRect; }
    // 1 when the user's preferred language is Chinese, else 0.
    int getCurrentLanguage();

    CCApplication(const CCApplication&) = delete;
    CCApplication& operator=(const CCApplication&) = delete;

  protected:
    static CCApplication* sm_pSharedApplication;
};

} // namespace engine2d

#endif

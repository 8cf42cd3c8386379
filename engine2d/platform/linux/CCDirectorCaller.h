// The frame driver: one repeating timer that runs the director's main loop every animation interval.
#ifndef ENGINE2D_PLATFORM_CCDIRECTORCALLER_H
#define ENGINE2D_PLATFORM_CCDIRECTORCALLER_H

#include "CCApplication.h"
#include "FrameLoop.h"
#include "SdlEventSource.h"

namespace engine2d
{

// Between frames the timer hands the window's input to the shared view; a quit (the window closed) ends
// startMainLoop. The period is the interval in whole sixtieths of a second, truncated.
class CCDirectorCaller final : public CCFrameDriver
{
  public:
    // Made on first use; it is then the application's frame driver.
    static CCDirectorCaller* sharedDirectorCaller();
    // Stops the timer and releases the shared caller.
    static void destroy();

    // Starts the timer from now and runs it until the window is closed; inside a running loop it only
    // starts the timer again.
    void startMainLoop() override;
    // The period, started from now.
    void setAnimationInterval(double dIntervalSeconds) override;
    // The period in sixtieths of a second; 1 for a new caller.
    int interval() const { return m_loop.interval(); }

    // One firing: the director's main loop, then the queued keyboard and mouse events.
    void timerFired();
    // One turn of the timer: input until the next deadline, then one firing. False when it is stopped.
    bool runOnce();

    CCDirectorCaller(const CCDirectorCaller&) = delete;
    CCDirectorCaller& operator=(const CCDirectorCaller&) = delete;

  private:
    CCDirectorCaller();
    ~CCDirectorCaller();

    void handleEvent(const platform::InputEvent& event);

    platform::SdlEventSource m_events;
    platform::FrameLoop m_loop;
    bool m_bInMainLoop;
};

} // namespace engine2d

#endif

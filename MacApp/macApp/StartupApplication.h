// The application: the 960x640 view and a coloured starting scene.
#ifndef GAMECLIENT_STARTUP_APPLICATION_H
#define GAMECLIENT_STARTUP_APPLICATION_H

#include <memory>

#include "CCApplication.h"

namespace engine2d
{
class EAGLView;
}

class StartupApplication : public engine2d::CCApplication
{
  public:
    StartupApplication();
    ~StartupApplication() override;

    // Opens the game window; false when there is none.
    bool initInstance() override;
    // Attaches the view to the director and runs the first scene at 30 frames a second.
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

  private:
    std::unique_ptr<engine2d::EAGLView> m_pView;
};

#endif

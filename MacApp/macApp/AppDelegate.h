// The program's application object: sets up the director, the Lua state and the script engine, keeps the
// account file across the program upgrade, starts the update screen and, once the update is over, opens the
// client's script packages and runs lua/mainapp.lua.
#ifndef MACAPP_APPDELEGATE_H
#define MACAPP_APPDELEGATE_H

#include <memory>

#include "CCApplication.h"
#include "CUpdateFinishCallback.h"
#include "CUpdateProxy.h"

class LuaEngine;

namespace engine2d
{
class EAGLView;
}

class AppDelegate : public engine2d::CCApplication, public CUpdateProxy, public RkKel::CUpdateFinishCallback
{
  public:
    AppDelegate();
    // Takes the script engine out of the manager and deletes it.
    ~AppDelegate() override;

    // Opens the game window (while the Lua host is made on a worker thread) and turns on the "@2x"
    // fallbacks; false when no window opens.
    bool initInstance() override;
    // The launch: director, Lua, script engine, program upgrade, pump, update screen. True.
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // Opens RkDataLogic, RkUtility and RkSystem in the Lua host's state and runs lua/mainapp.lua.
    void finish() override;
    // A message box's result, whatever it is, ends the director: the process exits with 0 at the next frame.
    void callback(int result, void* data);
    // The program upgrade, with sys/accountInfos.ini kept across it. True.
    bool doUpdateAction(void* pParam, unsigned int nValue) override;

  private:
    std::unique_ptr<engine2d::EAGLView> m_pView;
    std::unique_ptr<LuaEngine> m_pLuaEngine;
};

#endif

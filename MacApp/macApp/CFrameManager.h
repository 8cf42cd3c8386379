// The per-frame pump: where work finished on other threads enters the main thread.
#ifndef MACAPP_CFRAMEMANAGER_H
#define MACAPP_CFRAMEMANAGER_H

#include "CCObject.h"

class CFrameManager : public engine2d::CCObject, public engine2d::SelectorProtocol
{
  public:
    // The one pump, made and scheduled on the first call; it lives until the process ends.
    static CFrameManager* instance();

    // Every frame: the finished game-server requests first, then the resource updater's tick.
    void update(engine2d::ccTime dt) override;

  private:
    // Schedules the update at priority 0 on the shared scheduler.
    CFrameManager();
};

#endif

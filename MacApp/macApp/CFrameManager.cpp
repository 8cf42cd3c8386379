// The per-frame pump.
#include "CFrameManager.h"

#include "CCScheduler.h"
#include "CDataRequest.h"
#include "CUpdateEngine.h"

CFrameManager* CFrameManager::instance()
{
    // Never freed: at exit the scheduler it would leave is gone already.
    static CFrameManager* pump = new CFrameManager();
    return pump;
}

CFrameManager::CFrameManager()
{
    engine2d::CCScheduler::sharedScheduler()->scheduleUpdateForTarget(this, 0, false);
}

void CFrameManager::update(engine2d::ccTime dt)
{
    RkDataLogic::CDataRequest::Instance()->ProcessResults();
    RkUpdate::CUpdateEngine::instance()->tick(dt);
}

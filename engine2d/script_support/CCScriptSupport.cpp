// Script-engine manager and the scheduler and touch handler records.
#include "CCScriptSupport.h"

#include "CCScheduler.h"
#include "CCCommon.h"

namespace engine2d
{

namespace
{

// Keeps the current script engine for the whole process and wraps script functions, known by
// integer ids, in reference-counted entries for the scheduler and for touches. A creator makes an
// entry, fills it through initWithHandler and autoreleases it, so whoever keeps it must retain it.
// When the last reference goes, the destructor hands the id back to the engine through
// releaseHandler, which does nothing for id 0 or when no engine is set.
void releaseHandler(int nHandler)
{
    CCScriptEngineProtocol* pEngine = CCScriptEngineManager::sharedScriptEngineManager()->getScriptEngine();
    if (pEngine && nHandler)
    {
        pEngine->releaseHandlerRefId(nHandler);
    }
}

} // namespace

CCScriptEngineManager::~CCScriptEngineManager()
{
    removeScriptEngine();
}

CCScriptEngineManager* CCScriptEngineManager::sharedScriptEngineManager()
{
    static CCScriptEngineManager s_manager;
    return &s_manager;
}

void CCScriptEngineManager::setScriptEngine(CCScriptEngineProtocol* pScriptEngine)
{
    // The pointer is stored as it is: a former engine is neither deleted nor told, and the manager
    // does not delete the one it holds.
    m_pScriptEngine = pScriptEngine;
}

void CCScriptEngineManager::removeScriptEngine()
{
    m_pScriptEngine = nullptr;
}

// With handler 0 and no timer, the destructor of an entry that was never initialised has nothing
// to release.
CCSchedulerScriptHandlerEntry::CCSchedulerScriptHandlerEntry()
    : m_pTimer(nullptr), m_bPaused(true), m_bMarkedForDeletion(false), m_nHandler(0), m_nEntryId(0)
{
}

CCSchedulerScriptHandlerEntry::~CCSchedulerScriptHandlerEntry()
{
    if (m_pTimer)
    {
        m_pTimer->release();
    }
    releaseHandler(m_nHandler);
}

CCSchedulerScriptHandlerEntry* CCSchedulerScriptHandlerEntry::entryWithHandler(int nHandler, float fInterval,
                                                                               bool bPaused)
{
    CCSchedulerScriptHandlerEntry* pEntry = new CCSchedulerScriptHandlerEntry();
    pEntry->initWithHandler(nHandler, fInterval, bPaused);
    pEntry->autorelease();
    return pEntry;
}

bool CCSchedulerScriptHandlerEntry::initWithHandler(int nHandler, float fInterval, bool bPaused)
{
    // Ids are never reused within a run: scripts keep them to unschedule their function.
    static int s_nLastEntryId = 0;
    // Counting starts at 1, so an entry id of 0 marks an entry not yet initialised.
    m_nEntryId = ++s_nLastEntryId;

    if (m_pTimer)
    {
        // A second call replaces the timer, whose reference from new belongs to this entry.
        m_pTimer->release();
    }
    m_pTimer = new CCTimer();
    m_pTimer->initWithScriptHandler(nHandler, fInterval);
    m_nHandler = nHandler;
    m_bPaused = bPaused;
    return true;
}

CCTouchScriptHandlerEntry::CCTouchScriptHandlerEntry()
    : m_nHandler(0), m_bIsMultiTouches(false), m_nPriority(0), m_bSwallowsTouches(false)
{
}

CCTouchScriptHandlerEntry::~CCTouchScriptHandlerEntry()
{
    releaseHandler(m_nHandler);
    CCLogMessage("[LUA] Remove touch event handler: %d", m_nHandler);
}

CCTouchScriptHandlerEntry* CCTouchScriptHandlerEntry::entryWithHandler(int nHandler, bool bIsMultiTouches,
                                                                       int nPriority, bool bSwallowsTouches)
{
    CCTouchScriptHandlerEntry* pEntry = new CCTouchScriptHandlerEntry();
    pEntry->initWithHandler(nHandler, bIsMultiTouches, nPriority, bSwallowsTouches);
    pEntry->autorelease();
    return pEntry;
}

bool CCTouchScriptHandlerEntry::initWithHandler(int nHandler, bool bIsMultiTouches, int nPriority,
                                                bool bSwallowsTouches)
{
    m_nHandler = nHandler;
    m_bIsMultiTouches = bIsMultiTouches;
    m_nPriority = nPriority;
    m_bSwallowsTouches = bSwallowsTouches;
    return true;
}

} // namespace engine2d

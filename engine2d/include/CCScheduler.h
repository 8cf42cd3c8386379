// Timers and the scheduler that ticks per-frame updates, selector timers and script timers.
#ifndef ENGINE2D_CCSCHEDULER_H
#define ENGINE2D_CCSCHEDULER_H

#include <string>

#include "CCObject.h"

namespace engine2d
{

class CCArray;

// Fires a selector on a target, a global script function by name, or a script handler by reference
// id, once per interval.
class CCTimer : public CCObject
{
  public:
    CCTimer();

    static CCTimer* timerWithTarget(SelectorProtocol* pTarget, SEL_SCHEDULE pfnSelector);
    static CCTimer* timerWithTarget(SelectorProtocol* pTarget, SEL_SCHEDULE pfnSelector, ccTime fSeconds);
    static CCTimer* timerWithScriptFuncName(const char* pszFuncName, ccTime fSeconds);

    bool initWithTarget(SelectorProtocol* pTarget, SEL_SCHEDULE pfnSelector);
    bool initWithTarget(SelectorProtocol* pTarget, SEL_SCHEDULE pfnSelector, ccTime fSeconds);
    bool initWithScriptFuncName(const char* pszFuncName, ccTime fSeconds);
    bool initWithScriptHandler(int nHandler, ccTime fSeconds);

    ccTime getInterval() { return m_fInterval; }
    void setInterval(ccTime fInterval) { m_fInterval = fInterval; }

    void update(ccTime dt);

    SEL_SCHEDULE m_pfnSelector;
    ccTime m_fInterval;
    std::string m_scriptFunc;

  protected:
    SelectorProtocol* m_pTarget;
    ccTime m_fElapsed;
    int m_nScriptHandler;
};

struct _listEntry;
struct _hashUpdateEntry;
struct _hashSelectorEntry;
struct _hashScriptFuncEntry;

// The shared scheduler. Within a tick it serves, in this order: update targets by priority, selector
// timers, script entries (newest first) and script function timers. Removals asked for while it ticks
// are deferred until the walk that could see them is over.
class CCScheduler : public CCObject
{
  public:
    CCScheduler();
    virtual ~CCScheduler();

    static CCScheduler* sharedScheduler();
    static void purgeSharedScheduler();

    ccTime getTimeScale() { return m_fTimeScale; }
    void setTimeScale(ccTime fTimeScale) { m_fTimeScale = fTimeScale; }

    void tick(ccTime dt);

    void scheduleSelector(SEL_SCHEDULE pfnSelector, SelectorProtocol* pTarget, ccTime fInterval,
                          bool bPaused);
    void unscheduleSelector(SEL_SCHEDULE pfnSelector, SelectorProtocol* pTarget);

    void scheduleUpdateForTarget(SelectorProtocol* pTarget, int nPriority, bool bPaused);
    void unscheduleUpdateForTarget(SelectorProtocol* pTarget);

    void unscheduleAllSelectorsForTarget(SelectorProtocol* pTarget);
    void unscheduleAllSelectors();

    void pauseTarget(SelectorProtocol* pTarget);
    void resumeTarget(SelectorProtocol* pTarget);
    bool isTargetPaused(SelectorProtocol* pTarget);

    // Script handler by reference id; returns the entry id that unscheduleScriptEntry takes.
    int scheduleScriptFunc(int nHandler, ccTime fInterval, bool bPaused);
    void unscheduleScriptEntry(int nScheduleScriptEntryID);

    // Global script function by name; the name's text is the key.
    void scheduleScriptFunc(const char* pszFuncName, ccTime fInterval, bool bPaused);
    void unscheduleScriptFunc(const char* pszFuncName);

    // The paused flag comes last: a call with flag and interval swapped would convert silently.
    int scheduleScriptFunc(int nHandler, bool bPaused, ccTime fInterval) = delete;
    void scheduleScriptFunc(const char* pszFuncName, bool bPaused, ccTime fInterval) = delete;

  private:
    void removeHashElement(_hashSelectorEntry* pElement);
    void removeUpdateFromHash(_listEntry* pEntry);
    void priorityIn(_listEntry** ppList, SelectorProtocol* pTarget, int nPriority, bool bPaused);
    void setTargetPaused(SelectorProtocol* pTarget, bool bPaused);
    void removeScriptFunc(_hashScriptFuncEntry* pElement);
    void tickUpdates(ccTime dt);
    void tickSelectors(ccTime dt);
    void tickScriptEntries(ccTime dt);
    void tickScriptFuncs(ccTime dt);
    void removeMarkedUpdates();
    void removeMarkedScriptEntries();
    void removeMarkedScriptFuncs();

    ccTime m_fTimeScale;
    _listEntry* m_pUpdatesNegList;
    _listEntry* m_pUpdates0List;
    _listEntry* m_pUpdatesPosList;
    _hashUpdateEntry* m_pHashForUpdates;
    _hashSelectorEntry* m_pHashForSelectors;
    _hashSelectorEntry* m_pCurrentTarget;
    bool m_bCurrentTargetSalvaged;
    bool m_bUpdateHashLocked;
    CCArray* m_pScriptHandlerEntries;
    _hashScriptFuncEntry* m_pHashForScriptFunctions;
    // Set for the whole of tick: script entries and function timers are then only marked for removal.
    bool m_bTicking;
};

} // namespace engine2d

#endif

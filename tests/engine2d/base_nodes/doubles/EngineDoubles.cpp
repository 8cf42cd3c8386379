// Stand-ins for the director, the action manager and grid effects.
#include "EngineDoubles.h"

#include <algorithm>
#include <functional>

#include "CCAction.h"
#include "CCActionManager.h"
#include "CCDirector.h"
#include "CCNode.h"

namespace engine2d {

using testing::ActionLog;
using testing::DirectorState;

namespace testing {

// Hands out a mutable reference to one process-wide state, so a size or scale factor that a test
// writes stays in force for later tests until reset() puts the defaults back.
DirectorState& DirectorState::current()
{
    static DirectorState s_state;
    return s_state;
}

ActionLog& ActionLog::current()
{
    static ActionLog s_log;
    return s_log;
}

// Static, so it works on the shared log from current() and not on a copy a test may hold. An
// action that was added twice has two running entries and is released twice, which matches the two
// retains in addAction.
void ActionLog::reset()
{
    ActionLog& log = current();
    // The entries are raw pointers, so clearing the vector alone would leak the reference that
    // addAction took for each one.
    for (auto& entry : log.running)
        entry.first->release();
    log.running.clear();
    log.calls.clear();
}

std::vector<ActionCall> ActionLog::callsOf(const std::string& operation) const
{
    std::vector<ActionCall> found;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(found),
                 [&operation](const ActionCall& call) { return call.operation == operation; });
    return found;
}

// This log is separate from ActionLog, and ActionLog::reset() leaves it as it is. A test that
// needs an empty start has to clear it through the returned reference.
std::vector<std::string>& gridLog()
{
    static std::vector<std::string> s_log;
    return s_log;
}

} // namespace testing

// ---- director

CCDirector* CCDirector::sharedDirector()
{
    static CCDirector s_director;
    return &s_director;
}

CCSize CCDirector::getWinSize()
{
    return DirectorState::current().winSize;
}

CCSize CCDirector::getWinSizeInPixels()
{
    // Scales the point size up to pixels: 960x640 at a factor of 2 gives 1920x1280.
    const DirectorState& state = DirectorState::current();
    return CCSize(state.winSize.width * state.contentScaleFactor,
                  state.winSize.height * state.contentScaleFactor);
}

float CCDirector::getContentScaleFactor()
{
    return DirectorState::current().contentScaleFactor;
}

// Portrait orientation only.
CCPoint CCDirector::convertToGL(const CCPoint& point)
{
    // Flips y against the window height and leaves x alone: with a height of 640, y = 100 becomes
    // 540.
    return CCPoint(point.x, DirectorState::current().winSize.height - point.y);
}

CCPoint CCDirector::convertToUI(const CCPoint& point)
{
    // The flip happens in points and the division comes last: at a height of 640 and a factor of
    // 2, (100, 40) becomes (50, 300).
    const DirectorState& state = DirectorState::current();
    return CCPoint(point.x / state.contentScaleFactor,
                   (state.winSize.height - point.y) / state.contentScaleFactor);
}

// ---- action manager

namespace {

void record(const char* operation, CCAction* pAction, CCObject* pTarget, int tag = 0, bool paused = false)
{
    ActionLog::current().calls.push_back(testing::ActionCall{operation, pAction, pTarget, tag, paused});
}

// Takes the matching entries out of the shared list before it releases them. A release can destroy
// an action, and whatever runs then must find the list already consistent.
void dropRunning(const std::function<bool(const std::pair<CCAction*, CCObject*>&)>& matches)
{
    auto& running = ActionLog::current().running;
    // The predicate is negated so that the entries to keep move to the front and the matches end
    // up from first onwards. The stable variant keeps both groups in the order they were added.
    auto first =
        std::stable_partition(running.begin(), running.end(), [&](const auto& e) { return !matches(e); });
    std::vector<std::pair<CCAction*, CCObject*>> dropped(first, running.end());
    running.erase(first, running.end());
    for (auto& entry : dropped)
        entry.first->release();
}

} // namespace

CCActionManager* CCActionManager::sharedManager()
{
    static CCActionManager s_manager;
    return &s_manager;
}

void CCActionManager::purgeSharedManager()
{
    // The static manager itself lives on; purging means releasing the held actions and forgetting
    // the calls.
    ActionLog::reset();
}

void CCActionManager::addAction(CCAction* pAction, CCNode* pTarget, bool paused)
{
    // The call entry holds a bare pointer, while the reference taken below belongs to the running
    // entry. After the action is dropped, the pointer in calls is good for comparison only.
    record("addAction", pAction, static_cast<CCObject*>(pTarget), 0, paused);
    pAction->retain();
    ActionLog::current().running.emplace_back(pAction, static_cast<CCObject*>(pTarget));
}

void CCActionManager::removeAllActionsFromTarget(CCObject* pTarget)
{
    record("removeAllActionsFromTarget", nullptr, pTarget);
    dropRunning([pTarget](const auto& e) { return e.second == pTarget; });
}

void CCActionManager::removeAction(CCAction* pAction)
{
    record("removeAction", pAction, nullptr);
    dropRunning([pAction](const auto& e) { return e.first == pAction; });
}

void CCActionManager::removeActionByTag(int tag, CCObject* pTarget)
{
    // Only notes the request: the running list is untouched, so a later count still includes the
    // target's actions.
    record("removeActionByTag", nullptr, pTarget, tag);
}

CCAction* CCActionManager::getActionByTag(int tag, CCObject* pTarget)
{
    record("getActionByTag", nullptr, pTarget, tag);
    // The answer is null whatever is running, so callers take the path for a tag that was not
    // found.
    return nullptr;
}

unsigned int CCActionManager::numberOfRunningActionsInTarget(CCObject* pTarget)
{
    auto& running = ActionLog::current().running;
    // Counts the list without recording a call, so a test can ask for the number and leave the
    // call log unchanged.
    return static_cast<unsigned int>(std::count_if(running.begin(), running.end(),
                                                   [pTarget](const auto& e) { return e.second == pTarget; }));
}

void CCActionManager::pauseTarget(CCObject* pTarget)
{
    record("pauseTarget", nullptr, pTarget);
}

void CCActionManager::resumeTarget(CCObject* pTarget)
{
    record("resumeTarget", nullptr, pTarget);
}

// ---- grid

void CCGridBase::preDraw()
{
    testing::gridLog().push_back("preDraw");
}

void CCGridBase::postDraw(CCNode*)
{
    testing::gridLog().push_back("postDraw");
}

} // namespace engine2d

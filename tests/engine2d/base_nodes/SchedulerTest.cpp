// The scheduler: firing rules of timers, the order of a tick, and removals made while it ticks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "CCScheduler.h"
#include "Held.h"
#include "RecordingScriptEngine.h"

namespace engine2d
{
namespace
{

using testing::Held;
using testing::RecordingScriptEngine;

// A reference-counted scheduler client that logs its calls and runs a test's code inside them.
class Target : public CCObject, public SelectorProtocol
{
  public:
    Target(std::string name, std::vector<std::string>* log) : m_name(std::move(name)), m_log(log) {}

    void update(ccTime dt) override { call(".update", onUpdate, dt); }
    void tickA(ccTime dt) { call(".a", onTickA, dt); }
    void tickB(ccTime dt) { call(".b", onTickB, dt); }
    // The scheduler's hold on a target goes through these two calls. Forwarding them to the
    // object's own count lets the tests read from retainCount whether the scheduler still keeps
    // the target: 1 is the test's own Held, 2 means the scheduler holds it too.
    void selectorProtocolRetain() override { retain(); }
    void selectorProtocolRelease() override { release(); }

    // Code a test runs inside the matching callback; left empty, the call is only logged.
    std::function<void(ccTime)> onUpdate, onTickA, onTickB;
    std::vector<float> elapsed;

  private:
    // Logs before running the hook, so an entry stands ahead of whatever the hook causes, and
    // nothing of the target is touched once the hook has returned.
    void call(const char* what, const std::function<void(ccTime)>& hook, ccTime dt)
    {
        m_log->push_back(m_name + what);
        elapsed.push_back(dt);
        if (hook)
            hook(dt);
    }

    std::string m_name;
    // Borrowed: the log must outlive the target, including any time the scheduler keeps the target
    // after the test has let go of it.
    std::vector<std::string>* m_log;
};

// Scheduling and unscheduling must name the same selector, so both use these constants.
const SEL_SCHEDULE kTickA = schedule_selector(Target::tickA);
const SEL_SCHEDULE kTickB = schedule_selector(Target::tickB);

class SchedulerTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        scheduler = CCScheduler::sharedScheduler();
        // Script calls join the same log as the targets' calls.
        engine.onScheduleByRefId = [this](int handler, float)
        { log.push_back("ref" + std::to_string(handler)); };
        // Both hooks are defaults. A test that assigns its own replaces the logging too and has to
        // push the entry itself.
        engine.onScheduleHandler = [this](const std::string& name, float) { log.push_back("fn:" + name); };
    }
    // Runs before the fixture's members are destroyed, so targets and script handlers dropped by
    // the purge still find the log and the engine alive. The next test then starts without
    // leftover timers.
    void TearDown() override { CCScheduler::purgeSharedScheduler(); }

    std::vector<std::string> log;
    RecordingScriptEngine engine;
    CCScheduler* scheduler = nullptr;
};

TEST_F(SchedulerTest, TimerFiresOncePerIntervalCountingFromItsSecondTick)
{
    struct Case
    {
        const char* what;
        float interval;
        float timeScale;
        std::vector<float> ticks;
        std::vector<std::pair<size_t, float>> firings; // tick index, elapsed passed
    };
    // The first tick only starts the count at 0. In the first case the sums are then 0.4, 0.8 and
    // 1.2, which passes 1.0 at index 3. In the third, 2.5 fires once and the excess 1.5 is
    // dropped; carried over, it would fire again at index 2. In the last, each 0.2 is scaled to
    // 0.1, so 0.25 is passed at 0.3 on index 3, where unscaled deltas would already fire at index
    // 2.
    const Case cases[] = {
        {"first tick not counted", 1.0f, 1.0f, {0.4f, 0.4f, 0.4f, 0.4f}, {{3, 1.2f}}},
        {"interval 0 fires every tick", 0.0f, 1.0f, {0.1f, 0.2f, 0.3f}, {{0, 0.0f}, {1, 0.2f}, {2, 0.3f}}},
        {"a long frame fires once", 1.0f, 1.0f, {0.1f, 2.5f, 0.1f}, {{1, 2.5f}}},
        {"time scale shrinks every delta", 0.25f, 0.5f, {0.2f, 0.2f, 0.2f, 0.2f}, {{3, 0.3f}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Held<Target> target("t", &log);
        scheduler->setTimeScale(c.timeScale);
        scheduler->scheduleSelector(kTickA, target.get(), c.interval, false);
        std::vector<std::pair<size_t, float>> firings;
        for (size_t i = 0; i < c.ticks.size(); ++i)
        {
            // A list that has grown across the tick means the timer fired, and its last element is
            // the time the timer passed on.
            size_t before = target->elapsed.size();
            scheduler->tick(c.ticks[i]);
            if (target->elapsed.size() > before)
                firings.emplace_back(i, target->elapsed.back());
        }
        // Stops the test on a mismatch, because the loop below indexes both lists with the same i.
        ASSERT_EQ(firings.size(), c.firings.size());
        for (size_t i = 0; i < firings.size(); ++i)
        {
            EXPECT_EQ(firings[i].first, c.firings[i].first);
            EXPECT_NEAR(firings[i].second, c.firings[i].second, 1e-6);
        }
        // The scheduler has its own reference to the target, so without this the timer would live
        // on and tick along with the later cases.
        scheduler->unscheduleAllSelectorsForTarget(target.get());
    }
}

TEST_F(SchedulerTest, TickServesUpdatesByPriorityThenTimersThenScriptEntriesNewestFirstThenNamedFunctions)
{
    // Registration below is deliberately out of the expected order: a named function comes first
    // and the lowest priority sits in the middle. Only targets of equal priority, and named
    // functions among themselves, are expected in the order they were added.
    Held<Target> pos3a("pos3a", &log), zeroA("zeroA", &log), neg5("neg5", &log), zeroB("zeroB", &log),
        pos3b("pos3b", &log), timers("timers", &log);
    scheduler->scheduleScriptFunc("fnA", 0.0f, false);
    scheduler->scheduleScriptFunc(11, 0.0f, false);
    scheduler->scheduleSelector(kTickA, timers.get(), 0.0f, false);
    scheduler->scheduleUpdateForTarget(pos3a.get(), 3, false);
    scheduler->scheduleUpdateForTarget(zeroA.get(), 0, false);
    scheduler->scheduleUpdateForTarget(neg5.get(), -5, false);
    scheduler->scheduleUpdateForTarget(zeroB.get(), 0, false);
    scheduler->scheduleUpdateForTarget(pos3b.get(), 3, false);
    scheduler->scheduleScriptFunc(12, 0.0f, false);
    scheduler->scheduleScriptFunc("fnB", 0.0f, false);

    scheduler->tick(0.1f);

    EXPECT_EQ(log,
              (std::vector<std::string>{"neg5.update", "zeroA.update", "zeroB.update", "pos3a.update",
                                        "pos3b.update", "timers.a", "ref12", "ref11", "fn:fnA", "fn:fnB"}));
    // With interval 0 both handlers run on their first tick, but the time they receive is 0 and
    // not the 0.1 of the tick.
    auto updates = engine.callsOf("executeScheduleByRefId");
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_EQ(updates[0].value, 0.0f) << "a script timer's first tick is not counted either";
}

TEST_F(SchedulerTest, UpdateRemovalsDuringTickAreDeferredAndRescheduleOnlyClearsTheMark)
{
    Held<Target> first("first", &log), removed("removed", &log), revived("revived", &log);
    scheduler->scheduleUpdateForTarget(first.get(), -1, false);
    scheduler->scheduleUpdateForTarget(revived.get(), 0, false);
    scheduler->scheduleUpdateForTarget(removed.get(), 1, false);
    // Priority -1 puts this ahead of the other two, so their removal is requested before their
    // turn comes. Being marked is enough to skip removed in this same tick, while revived loses
    // its mark again and still runs.
    first->onUpdate = [&](ccTime)
    {
        scheduler->unscheduleUpdateForTarget(first.get());
        scheduler->unscheduleUpdateForTarget(removed.get());
        scheduler->unscheduleUpdateForTarget(revived.get());
        scheduler->scheduleUpdateForTarget(revived.get(), 0, false);
        // One reference is the test's Held, the other the scheduler's, which is given up only
        // after the walk.
        EXPECT_EQ(removed->retainCount(), 2u) << "kept until the tick ends";
    };

    scheduler->tick(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"first.update", "revived.update"}));
    EXPECT_EQ(first->retainCount(), 1u);
    EXPECT_EQ(removed->retainCount(), 1u);
    // Still scheduled, and held once by the scheduler: the second schedule call took no further
    // reference.
    EXPECT_EQ(revived->retainCount(), 2u);

    log.clear();
    scheduler->tick(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"revived.update"}));
}

TEST_F(SchedulerTest, TimerUnschedulingItselfSurvivesItsCallbackAndTheNextTimerStillRuns)
{
    Held<Target> target("t", &log);
    scheduler->scheduleSelector(kTickA, target.get(), 0.0f, false);
    scheduler->scheduleSelector(kTickB, target.get(), 0.0f, false);
    // Removes the timer from the list being walked while its own callback runs. If the walk did
    // not allow for the shifted list, t.b would be missing from the first tick.
    target->onTickA = [&](ccTime) { scheduler->unscheduleSelector(kTickA, target.get()); };

    scheduler->tick(0.1f);
    scheduler->tick(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"t.a", "t.b", "t.b"}));
    // The scheduler still holds the target because kTickB is left.
    EXPECT_EQ(target->retainCount(), 2u);

    // The last timer of the element being walked goes: the element is removed after its turn.
    target->onTickB = [&](ccTime) { scheduler->unscheduleAllSelectorsForTarget(target.get()); };
    scheduler->tick(0.1f);
    EXPECT_EQ(target->retainCount(), 1u);
    log.clear();
    scheduler->tick(0.1f);
    EXPECT_TRUE(log.empty());
}

TEST_F(SchedulerTest, ReschedulingKeepsTheTimerAndThePausedFlagAndChangesOnlyTheInterval)
{
    Held<Target> target("t", &log);
    scheduler->scheduleSelector(kTickA, target.get(), 10.0f, false);
    // Only the interval of 0 takes effect. With 10 kept, neither tick would fire; with the paused
    // flag taken over, none would either; and a second timer would log more than one entry per
    // tick.
    scheduler->scheduleSelector(kTickA, target.get(), 0.0f, true);
    EXPECT_FALSE(scheduler->isTargetPaused(target.get()));
    scheduler->tick(0.1f);
    scheduler->tick(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"t.a", "t.a"}));
}

TEST_F(SchedulerTest, PausingStopsUpdatesAndTimersButOnlyTimersCountAsPaused)
{
    Held<Target> both("both", &log), updateOnly("updateOnly", &log);
    scheduler->scheduleUpdateForTarget(both.get(), 0, false);
    scheduler->scheduleSelector(kTickA, both.get(), 0.0f, false);
    scheduler->scheduleUpdateForTarget(updateOnly.get(), 0, false);

    scheduler->pauseTarget(both.get());
    scheduler->pauseTarget(updateOnly.get());
    EXPECT_TRUE(scheduler->isTargetPaused(both.get()));
    // Its update is stopped all the same, as the empty log after the tick shows. The query answers
    // from timers, and this target has none, so false does not mean that the target is running.
    EXPECT_FALSE(scheduler->isTargetPaused(updateOnly.get()));
    scheduler->tick(0.1f);
    EXPECT_TRUE(log.empty());

    scheduler->resumeTarget(both.get());
    scheduler->tick(0.1f);
    // updateOnly was not resumed, so its update stays out of the log.
    EXPECT_EQ(log, (std::vector<std::string>{"both.update", "both.a"}));
}

TEST_F(SchedulerTest, RefusesNullTargetsSelectorsAndNames)
{
    Held<Target> target("t", &log);
    scheduler->scheduleSelector(nullptr, target.get(), 0.0f, false);
    scheduler->scheduleSelector(kTickA, nullptr, 0.0f, false);
    scheduler->scheduleUpdateForTarget(nullptr, 0, false);
    scheduler->pauseTarget(nullptr);
    scheduler->resumeTarget(nullptr);
    EXPECT_FALSE(scheduler->isTargetPaused(nullptr));
    scheduler->scheduleScriptFunc(static_cast<const char*>(nullptr), 0.0f, false);
    scheduler->unscheduleScriptFunc(nullptr);
    scheduler->unscheduleSelector(nullptr, target.get());
    scheduler->tick(0.1f);
    EXPECT_TRUE(log.empty());
    // Stricter than the empty log: the engine must not have received any recorded call, not just
    // no timer call.
    EXPECT_TRUE(engine.calls.empty());
    // A refused call must not leave a reference behind.
    EXPECT_EQ(target->retainCount(), 1u);
}

TEST_F(SchedulerTest, ScriptEntryStopsFromTheNextTickAndReleasesItsHandlerOnce)
{
    // The returned number identifies the entry and is what unscheduleScriptEntry takes; 31 is the
    // handler, which is what gets called and released.
    int first = scheduler->scheduleScriptFunc(31, 0.0f, false);
    int second = scheduler->scheduleScriptFunc(32, 0.0f, false);
    EXPECT_EQ(second, first + 1);

    scheduler->unscheduleScriptEntry(first);
    // An id that belongs to no entry is ignored.
    scheduler->unscheduleScriptEntry(-5);
    // Unscheduling only marks the entry, even outside a tick. The handler is released in the
    // course of a later tick, without being called again.
    EXPECT_EQ(engine.releasesOf(31), 0);
    scheduler->tick(0.1f);
    scheduler->tick(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"ref32", "ref32"}));
    EXPECT_EQ(engine.releasesOf(31), 1);
    EXPECT_EQ(engine.releasesOf(32), 0);
}

TEST_F(SchedulerTest, UnscheduleAllFromAScriptEntryOnlyMarksDuringTheTick)
{
    Held<Target> target("t", &log);
    scheduler->scheduleUpdateForTarget(target.get(), 0, false);
    scheduler->scheduleSelector(kTickA, target.get(), 0.0f, false);
    scheduler->scheduleScriptFunc(21, 0.0f, false);
    scheduler->scheduleScriptFunc(22, 0.0f, false);
    scheduler->scheduleScriptFunc(23, 0.0f, false);
    scheduler->scheduleScriptFunc("named", 0.0f, false);
    // Newest first, 23 has already run when 22 removes everything, and 21 is still to come. So 21
    // must be skipped, yet all three handlers are released exactly once by the end of the tick.
    engine.onScheduleByRefId = [&](int handler, float)
    {
        log.push_back("ref" + std::to_string(handler));
        if (handler == 22)
            scheduler->unscheduleAllSelectors();
    };

    scheduler->tick(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"t.update", "t.a", "ref23", "ref22", "fn:named"}));
    for (int handler : {21, 22, 23})
        EXPECT_EQ(engine.releasesOf(handler), 1) << handler;
    EXPECT_EQ(target->retainCount(), 1u);

    log.clear();
    scheduler->tick(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"fn:named"})) << "named timers are not touched";
}

TEST_F(SchedulerTest, NamedTimersAreKeyedByTheNameText)
{
    // Three strings with equal text but separate buffers, so a lookup comparing pointers would
    // treat them as different names.
    std::string first = "onTick", second = "onTick", third = "onTick";
    scheduler->scheduleScriptFunc(first.c_str(), 0.0f, false);
    scheduler->scheduleScriptFunc(second.c_str(), 5.0f, false);
    scheduler->tick(0.1f);
    scheduler->tick(0.1f);
    // Firing on both ticks shows that the second call left the interval at 0. Unlike a selector
    // timer, a named one does not take over the new interval.
    EXPECT_EQ(log, (std::vector<std::string>{"fn:onTick", "fn:onTick"}));

    scheduler->unscheduleScriptFunc(third.c_str());
    log.clear();
    scheduler->tick(0.1f);
    EXPECT_TRUE(log.empty());
}

TEST_F(SchedulerTest, NamedTimerUnschedulingItselfStaysValidAndTheWalkGoesOn)
{
    scheduler->scheduleScriptFunc("once", 0.0f, false);
    scheduler->scheduleScriptFunc("always", 0.0f, false);
    engine.onScheduleHandler = [&](const std::string& name, float)
    {
        log.push_back("fn:" + name);
        if (name == "once")
            scheduler->unscheduleScriptFunc("once");
    };
    scheduler->tick(0.1f);
    scheduler->tick(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"fn:once", "fn:always", "fn:always"}));
}

TEST_F(SchedulerTest, NestedTickIsRefusedAndAPurgeWaitsForTheTickToEnd)
{
    scheduler->scheduleScriptFunc(41, 0.0f, false);
    scheduler->scheduleScriptFunc(42, 0.0f, false);
    // Handler 42 is the newer entry and runs first. Were the inner tick carried out, the log would
    // hold extra entries; were the purge immediate, 41 would not get its turn.
    engine.onScheduleByRefId = [&](int handler, float)
    {
        log.push_back("ref" + std::to_string(handler));
        if (handler == 42)
        {
            scheduler->tick(0.1f);
            CCScheduler::purgeSharedScheduler();
        }
    };
    scheduler->tick(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"ref42", "ref41"}));
    EXPECT_EQ(engine.releasesOf(41), 1);
    EXPECT_EQ(engine.releasesOf(42), 1);
    // Asks for the shared instance afresh, since the fixture's scheduler pointer must not be used
    // after the purge.
    EXPECT_NE(CCScheduler::sharedScheduler(), nullptr);
}

// The paused flag and the interval cannot be swapped silently.
template <class Key, class Second, class Third, class = void> struct SchedulesScriptWith : std::false_type
{
};
// Chosen only if the call compiles with exactly these argument types; otherwise substitution fails
// quietly and the false primary template applies. declval supplies the arguments without creating
// a scheduler, as nothing here is evaluated.
template <class Key, class Second, class Third>
struct SchedulesScriptWith<Key, Second, Third,
                           std::void_t<decltype(std::declval<CCScheduler&>().scheduleScriptFunc(
                               std::declval<Key>(), std::declval<Second>(), std::declval<Third>()))>>
    : std::true_type
{
};
static_assert(SchedulesScriptWith<int, float, bool>::value, "handler, interval, paused");
static_assert(SchedulesScriptWith<const char*, float, bool>::value, "name, interval, paused");
// bool and float convert to each other implicitly, so an ordinary (int, float, bool) signature
// alone would accept the swapped call. These two checks break the build if that becomes possible.
static_assert(!SchedulesScriptWith<int, bool, float>::value, "handler, paused, interval");
static_assert(!SchedulesScriptWith<const char*, bool, float>::value, "name, paused, interval");

} // namespace
} // namespace engine2d

// The script-engine manager and the handler records that release their script functions.
#include <gtest/gtest.h>

#include "CCScheduler.h"
#include "CCScriptSupport.h"
#include "RecordingScriptEngine.h"

namespace engine2d
{
namespace
{

using testing::RecordingScriptEngine;

TEST(ScriptEngineManagerTest, HoldsTheEngineWithoutOwningIt)
{
    CCScriptEngineManager* manager = CCScriptEngineManager::sharedScriptEngineManager();
    EXPECT_EQ(manager, CCScriptEngineManager::sharedScriptEngineManager());
    // Relies on earlier tests having left no engine registered.
    EXPECT_EQ(manager->getScriptEngine(), nullptr);
    {
        // Constructing the engine is enough to register it with the manager; no set call is made.
        RecordingScriptEngine engine;
        EXPECT_EQ(manager->getScriptEngine(), &engine);
        manager->removeScriptEngine();
        EXPECT_EQ(manager->getScriptEngine(), nullptr);
        // Still usable after removal: the manager never deleted it.
        engine.executeCallFunc("f");
        EXPECT_EQ(engine.calls.size(), 1u);
    }
}

TEST(TouchScriptHandlerEntryTest, KeepsItsValuesAndReleasesTheHandlerWithALogLine)
{
    // Declared before the entry, because the entry releases its handler through the registered
    // engine and needs it alive at that moment.
    RecordingScriptEngine engine;
    CCTouchScriptHandlerEntry* entry = new CCTouchScriptHandlerEntry();
    entry->initWithHandler(7, true, -128, true);
    EXPECT_EQ(entry->getHandler(), 7);
    EXPECT_TRUE(entry->getIsMultiTouches());
    EXPECT_EQ(entry->getPriority(), -128);
    EXPECT_TRUE(entry->getSwallowsTouches());

    ::testing::internal::CaptureStdout();
    // Drops the sole reference, so the entry is destroyed here. That releases handler 7 once and
    // prints the line compared below.
    entry->release();
    std::string output = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(engine.releasesOf(7), 1);
    EXPECT_EQ(output, "Engine2d: [LUA] Remove touch event handler: 7\n");
}

TEST(SchedulerScriptHandlerEntryTest, TakesRisingIdsAndReleasesTheHandlerOnlyWhenDestroyed)
{
    RecordingScriptEngine engine;
    CCSchedulerScriptHandlerEntry* first = new CCSchedulerScriptHandlerEntry();
    CCSchedulerScriptHandlerEntry* second = new CCSchedulerScriptHandlerEntry();
    first->initWithHandler(5, 0.5f, true);
    second->initWithHandler(6, 0.0f, false);
    // Only the difference is compared: the ids keep rising across entries, so the first value
    // depends on what ran before.
    EXPECT_EQ(second->getEntryId(), first->getEntryId() + 1);
    EXPECT_TRUE(first->isPaused());
    EXPECT_FALSE(second->isPaused());
    EXPECT_FALSE(first->isMarkedForDeletion());
    EXPECT_FLOAT_EQ(first->getTimer()->getInterval(), 0.5f);

    // Marking merely sets a flag. The script function stays held until the entry is destroyed by
    // the release that follows.
    first->markForDeletion();
    EXPECT_EQ(engine.releasesOf(5), 0);
    first->release();
    second->release();
    EXPECT_EQ(engine.releasesOf(5), 1);
    EXPECT_EQ(engine.releasesOf(6), 1);
}

// Counts how often the timer calls its selector.
struct Counter : SelectorProtocol
{
    void fired(ccTime) { ++count; }
    int count = 0;
};

TEST(TimerTest, WithoutAnEngineSkipsTheScriptPartsAndStillFiresTheSelector)
{
    // No engine is created in this test, so the timer finds none when it is updated.
    Counter counter;
    CCTimer* timer = new CCTimer();
    // With an interval of 0 the timer fires on every update, so two updates give a count of 2.
    timer->initWithTarget(&counter, schedule_selector(Counter::fired), 0.0f);
    // Naming a script function leads the timer to its script part, which must be skipped without
    // an engine and must not keep the selector from firing.
    timer->m_scriptFunc = "onTick";
    timer->update(0.1f);
    timer->update(0.1f);
    EXPECT_EQ(counter.count, 2);
    timer->release();
}

} // namespace
} // namespace engine2d

// The interval base's clock and the composites, followed through probe actions stepped with chosen deltas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>
#include <typeinfo>

#include "CCActionInterval.h"
#include "CCActionManager.h"
#include "CCAutoreleasePool.h"
#include "CCNode.h"
#include "CCScheduler.h"
#include "Held.h"
#include "ProbeAction.h"

namespace engine2d
{
namespace
{

using testing::Held;
using testing::Log;
using testing::ProbeAction;

// Most tests step actions by hand, with no manager in between, and compare what the probes write
// to the shared log: "a start", "a 0.5", "a stop". A reversed probe shows as "a'". TearDown runs
// before the members are destroyed, so the log is still there when actions are released.
class IntervalTest : public ::testing::Test
{
  protected:
    void TearDown() override
    {
        CCActionManager::purgeSharedManager();
        CCScheduler::purgeSharedScheduler();
        CCPoolManager::getInstance()->pop();
    }

    // The probe is autoreleased; a test that pops the pool itself has to retain it first.
    ProbeAction* probe(const char* name, ccTime duration) { return ProbeAction::probe(name, duration, &log); }

    // Starts the action on the node and steps it once per delta; "done" is logged after a step that ends it.
    Log run(CCAction* pAction, std::initializer_list<ccTime> deltas)
    {
        // Earlier entries are dropped, so the result covers this run alone. Later steps by the
        // caller append to the same log.
        log.clear();
        pAction->startWithTarget(node.get());
        for (ccTime dt : deltas)
        {
            // Stepping goes on after the end, and nothing here calls stop(), so the last part of a
            // composite logs no "stop" and "done" can appear more than once.
            pAction->step(dt);
            if (pAction->isDone())
                log.push_back("done");
        }
        return log;
    }

    // Only the entries that end with this word ("start", "stop").
    Log only(const Log& all, const std::string& word)
    {
        Log kept;
        std::copy_if(all.begin(), all.end(), std::back_inserter(kept),
                     [&](const std::string& entry) {
                         // The size test comes first because the subtraction below is unsigned and
                         // would wrap for an entry shorter than the word.
                         return entry.size() > word.size() &&
                                entry.compare(entry.size() - word.size(), word.size(), word) == 0;
                     });
        return kept;
    }

    Held<CCNode> node;
    Log log;
};

TEST_F(IntervalTest, TheFirstStepAppliesTimeZeroAndLaterStepsAddTheirDelta)
{
    ProbeAction* a = probe("a", 2);
    // The first 0.5 is swallowed by the step that applies time 0; the second gives 0.5 / 2 = 0.25.
    EXPECT_EQ(run(a, {0.5f, 0.5f}), (Log{"a start", "a 0", "a 0.25"}));
    EXPECT_EQ(a->getElapsed(), 0.5f);
    // The elapsed time itself runs past the duration, to 2.5 of 2; the limit applies to the
    // fraction passed to update.
    a->step(2);
    EXPECT_EQ(a->getElapsed(), 2.5f);
    EXPECT_TRUE(a->isDone());
    EXPECT_EQ(log.back(), "a 1") << "the fraction is capped at 1";

    ProbeAction* instant = probe("z", 0);
    // A zero duration is stored as the smallest step above zero, so elapsed / duration stays
    // defined. The action is still not done after its first step, as 0 is less than FLT_EPSILON.
    EXPECT_EQ(instant->getDuration(), FLT_EPSILON);
    EXPECT_EQ(run(instant, {0.1f, 0.1f}), (Log{"z start", "z 0", "z 1", "done"}));
}

TEST_F(IntervalTest, ADurationSetToZeroStillGivesAFraction)
{
    ProbeAction* a = probe("a", 1);
    // The setter keeps the 0 that creation would have replaced, so the step has to guard its own
    // division. The action counts as done right after the first step, because 0 has reached 0.
    a->setDuration(0);
    EXPECT_EQ(run(a, {0.1f, 0.1f}), (Log{"a start", "a 0", "done", "a 1", "done"}));
    EXPECT_EQ(a->getAmplitudeRate(), 0);
}

TEST_F(IntervalTest, ACopyOfABareIntervalActionKeepsTagAndDurationAndIsUnstarted)
{
    CCActionInterval* bare = CCActionInterval::actionWithDuration(3);
    bare->setTag(9);
    bare->startWithTarget(node.get());
    // This step only applies time 0; the next one brings the elapsed time to 1, so that the copy's
    // 0 is seen to be a fresh clock and not a copied one.
    bare->step(0);
    bare->step(1);
    CCActionInterval* copy = static_cast<CCActionInterval*>(bare->copy());
    EXPECT_EQ(typeid(*copy), typeid(CCActionInterval));
    EXPECT_EQ(copy->getTag(), 9);
    EXPECT_EQ(copy->getDuration(), 3);
    EXPECT_EQ(copy->getElapsed(), 0);
    EXPECT_EQ(copy->getTarget(), nullptr);
    // The caller owns the copy, which is not autoreleased.
    EXPECT_EQ(copy->retainCount(), 1u);
    copy->release();
    // The bare base class has no reverse of its own and gives null; the tests of wrappers below
    // build on that.
    EXPECT_EQ(bare->reverse(), nullptr);
}

// An action as a caller writes one: its own update in place of the engine's, logged as "<name> <t>" with t
// to two places (a repeat's restart lands a rounding step past 0).
class CallerAction : public CCActionInterval
{
  public:
    // Autoreleased.
    static CallerAction* action(const char* name, Log* log)
    {
        CallerAction* pAction = new CallerAction(name, log);
        // Has to follow construction, as the constructor sets only the name and the log.
        pAction->initWithDuration(1);
        pAction->autorelease();
        return pAction;
    }
    void update(ccTime t) override
    {
        char text[32];
        // Rounds before printing, so 0.0000001 is logged as "0" and 0.333 as "0.33".
        snprintf(text, sizeof text, " %g", std::round(t * 100) / 100);
        m_log->push_back(m_name + text);
    }

  private:
    CallerAction(const char* name, Log* log) : m_name(name), m_log(log) {}

    std::string m_name;
    // Not owned; it must outlive the action.
    Log* m_log;
};

TEST_F(IntervalTest, ACallersOwnUpdateRunsInsideASequenceAndARepeatThatTheManagerSteps)
{
    CCActionManager* manager = CCActionManager::sharedManager();
    // Adds it unpaused (the last argument), because the node was never entered and a paused action
    // would not be stepped.
    manager->addAction(
        CCSequence::actionOneTwo(CallerAction::action("a", &log),
                                 CCRepeat::actionWithAction(CallerAction::action("b", &log), 2)),
        node.get(), false);
    // The whole lasts 1 + 2 = 3 s, and these steps put it at 0, 0.5, 1 and so on to 3. At 1 s the
    // same update ends "a" and starts "b"; at 2 s the repeat ends one run of "b" and starts the
    // next.
    for (ccTime dt : {0.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f})
        manager->update(dt);
    EXPECT_EQ(log, (Log{"a 0", "a 0.5", "a 1", "b 0", "b 0.5", "b 1", "b 0", "b 0.5", "b 1"}));
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node.get()), 0u);
}

TEST_F(IntervalTest, ASequenceRunsItsFirstActionToItsEndThenItsSecond)
{
    CCSequence* sequence = CCSequence::actionOneTwo(probe("a", 1), probe("b", 1));
    EXPECT_EQ(sequence->getDuration(), 2);
    // The split lies at 1 / 2. The third step reaches it exactly, so one update ends "a", stops it
    // and starts "b" at 0.
    EXPECT_EQ(run(sequence, {0.5f, 0.5f, 0.5f, 0.5f, 0.5f}),
              (Log{"a start", "a 0", "a 0.5", "a 1", "a stop", "b start", "b 0", "b 0.5", "b 1", "done"}));
}

TEST_F(IntervalTest, AnUpdateBeyondTheSplitFirstRunsTheFirstActionThroughAtOnce)
{
    // A sequence inside another is updated directly: its first update can lie in its second half.
    CCSequence* sequence = CCSequence::actionOneTwo(probe("a", 1), probe("b", 1));
    sequence->startWithTarget(node.get());
    log.clear();
    // "a" was never started, so it is started, brought to 1 and stopped before "b" begins. "b"
    // then gets its own fraction, (0.75 - 0.5) / 0.5 = 0.5.
    sequence->update(0.75f);
    EXPECT_EQ(log, (Log{"a start", "a 1", "a stop", "b start", "b 0.5"}));
    log.clear();
    // Back before the split, "b" is ended and stopped first, then "a" starts anew at 0.25 / 0.5 =
    // 0.5.
    sequence->update(0.25f);
    EXPECT_EQ(log, (Log{"b 1", "b stop", "a start", "a 0.5"})) << "played backwards by its holder";
}

TEST_F(IntervalTest, NestedSequencesAndTheListFormRunInOrderAndReverseBackwards)
{
    CCSequence* nested =
        CCSequence::actionOneTwo(probe("a", 1), CCSequence::actionOneTwo(probe("b", 1), probe("c", 1)));
    EXPECT_EQ(only(run(nested, {0, 1, 1, 1}), "start"), (Log{"a start", "b start", "c start"}));
    EXPECT_EQ(log.back(), "done");

    CCFiniteTimeAction* listed =
        CCSequence::actionWithActions(probe("a", 1), probe("b", 1), probe("c", 1), nullptr);
    ASSERT_NE(dynamic_cast<CCSequence*>(listed), nullptr);
    EXPECT_EQ(listed->getDuration(), 3);
    // Each part is reversed as well as the order, which the marked names show.
    EXPECT_EQ(only(run(listed->reverse(), {0, 1, 1, 1}), "start"), (Log{"c' start", "b' start", "a' start"}));

    ProbeAction* alone = probe("a", 1);
    // A single action is returned as it is, without a sequence around it.
    EXPECT_EQ(CCSequence::actionWithActions(alone, nullptr), alone);
    EXPECT_EQ(CCSequence::actionWithActions(nullptr), nullptr);
    // The first null ends the list, so the probe after it is ignored.
    EXPECT_EQ(CCSequence::actionWithActions(alone, nullptr, probe("b", 1), nullptr), alone);
}

TEST_F(IntervalTest, ASpawnLastsAsLongAsItsLongerActionWhoseShorterPartEndsFirst)
{
    // The shorter "a" is put in a sequence with a 2 s delay, so both halves of the spawn last 3 s.
    CCSpawn* spawn = CCSpawn::actionOneTwo(probe("a", 1), probe("b", 3));
    EXPECT_EQ(spawn->getDuration(), 3);
    EXPECT_EQ(only(run(spawn, {0, 0.5f}), "stop"), (Log{}));
    log.clear();
    // The elapsed time reaches 1 s, a fraction of 1/3. That is where the first half passes from
    // "a" to its delay, while "b" is a third through.
    spawn->step(0.5f);
    EXPECT_EQ(log, (Log{"a 1", "a stop", "b 0.333333"})) << "a ends at 1 s; its padding delay takes over";
    spawn->step(1);
    EXPECT_FALSE(spawn->isDone());
    spawn->step(1);
    EXPECT_TRUE(spawn->isDone());
    EXPECT_EQ(log.back(), "b 1");

    CCActionInterval* reversed = spawn->reverse();
    ASSERT_NE(dynamic_cast<CCSpawn*>(reversed), nullptr);
    EXPECT_EQ(reversed->getDuration(), 3) << "the delay reverses to a delay";
    // The padded half now waits 2 s before "a'", so "b'" starts first even though a single step of
    // 3 s covers everything.
    EXPECT_EQ(only(run(reversed, {0, 3}), "start"), (Log{"b' start", "a' start"})) << "the delay comes first";
}

TEST_F(IntervalTest, ARepeatRunsItsActionTheGivenNumberOfTimesAndEndsAtOne)
{
    CCRepeat* repeat = CCRepeat::actionWithAction(probe("a", 1), 3);
    EXPECT_EQ(repeat->getDuration(), 3);
    // Twelve steps, of which the first does not count: 11 * 0.25 = 2.75 s, one step short of the
    // end. Two runs have been stopped and the third is still going.
    Log all = run(repeat, {0, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f});
    EXPECT_FALSE(repeat->isDone());
    EXPECT_EQ(only(all, "start").size(), 3u);
    EXPECT_EQ(only(all, "stop").size(), 2u);
    log.clear();
    // At the very end the last run is only brought to 1. It is neither stopped nor restarted;
    // stopping it is left to whoever stops the repeat.
    repeat->step(0.25f);
    EXPECT_EQ(log, (Log{"a 1"})) << "the frame where the fraction reaches 1";
    EXPECT_TRUE(repeat->isDone());

    CCRepeat* never = CCRepeat::actionWithAction(probe("z", 1), 0);
    EXPECT_EQ(never->getDuration(), FLT_EPSILON);
    // Done after the first step although no time has passed: the end is judged by the number of
    // runs, and none are left to do.
    EXPECT_EQ(run(never, {0.1f}), (Log{"z start", "z 0", "done"}));
}

TEST_F(IntervalTest, ALongFrameEndsOneRunPerUpdateAndTheCountCatchesUp)
{
    CCRepeat* repeat = CCRepeat::actionWithAction(probe("a", 1), 3);
    run(repeat, {0});
    // Passes the boundaries at 1 s and 2 s but counts one run. The next step is already at
    // fraction 1 and counts the second, and the last step counts the third.
    repeat->step(2.5f);
    EXPECT_FALSE(repeat->isDone());
    repeat->step(1);
    EXPECT_FALSE(repeat->isDone()) << "only one boundary per update";
    repeat->step(1);
    EXPECT_TRUE(repeat->isDone());
}

TEST_F(IntervalTest, RepeatForeverRestartsWithTheTimeLeftOverAndIsNeverDone)
{
    CCRepeatForever* forever = CCRepeatForever::actionWithAction(probe("a", 1));
    // The third step reaches exactly 1 s, so the restart happens within that step with nothing
    // left over, and the fourth continues at 0.5.
    EXPECT_EQ(run(forever, {0.5f, 0.5f, 0.5f, 0.5f}),
              (Log{"a start", "a 0", "a 0.5", "a 1", "a start", "a 0", "a 0.5"}));
    EXPECT_FALSE(forever->isDone());
}

TEST_F(IntervalTest, RemovingARepeatForeverReleasesItsActionWithoutStoppingIt)
{
    ProbeAction* inner = probe("a", 1);
    // Lets the test read the count after the repeat has gone.
    inner->retain();
    node->runAction(CCRepeatForever::actionWithAction(inner));
    CCPoolManager::getInstance()->pop();
    // The test and the repeat; the pool's reference has just been dropped.
    EXPECT_EQ(inner->retainCount(), 2u);
    log.clear();
    node->stopAllActions();
    EXPECT_EQ(inner->retainCount(), 1u);
    // The inner action logs no "a stop": removal releases the repeat, which releases the inner
    // action without stopping it.
    EXPECT_EQ(log, (Log{}));
    inner->release();
}

TEST_F(IntervalTest, ReverseTimePlaysItsActionBackwards)
{
    CCReverseTime* backwards = CCReverseTime::actionWithAction(probe("a", 1));
    // The inner action receives 1 - t, so it begins at 1 and is done at 0.
    EXPECT_EQ(run(backwards, {0, 0.5f, 0.5f}), (Log{"a start", "a 1", "a 0.5", "a 0", "done"}));
    CCActionInterval* forwards = backwards->reverse();
    ProbeAction* copy = dynamic_cast<ProbeAction*>(forwards);
    ASSERT_NE(copy, nullptr) << "a copy of the inner action, not another reverse";
    // A real reverse of the probe would carry the marked name.
    EXPECT_EQ(copy->name(), "a");
}

TEST_F(IntervalTest, WrappersOfAMissingOrUnreversibleActionGiveNull)
{
    CCActionInterval* bare = CCActionInterval::actionWithDuration(1);
    EXPECT_EQ(CCSequence::actionOneTwo(bare, nullptr), nullptr);
    EXPECT_EQ(CCSequence::actionOneTwo(nullptr, bare), nullptr);
    EXPECT_EQ(CCSpawn::actionOneTwo(nullptr, bare), nullptr);
    EXPECT_EQ(CCRepeat::actionWithAction(nullptr, 2), nullptr);
    EXPECT_EQ(CCRepeatForever::actionWithAction(nullptr), nullptr);
    EXPECT_EQ(CCReverseTime::actionWithAction(nullptr), nullptr);
    EXPECT_EQ(CCSpeed::actionWithAction(nullptr, 2), nullptr);

    // The reverse of "a" exists but that of bare is null, so there is nothing complete to wrap and
    // the null is passed up. The same holds for the wrappers below.
    EXPECT_EQ(CCSequence::actionOneTwo(probe("a", 1), bare)->reverse(), nullptr);
    EXPECT_EQ(CCSpawn::actionOneTwo(bare, probe("a", 1))->reverse(), nullptr);
    EXPECT_EQ(CCRepeat::actionWithAction(bare, 2)->reverse(), nullptr);
    EXPECT_EQ(CCRepeatForever::actionWithAction(bare)->reverse(), nullptr);
    EXPECT_EQ(CCSpeed::actionWithAction(bare, 2)->reverse(), nullptr);
}

TEST_F(IntervalTest, ADelayReversesToADelayOfTheSameDuration)
{
    CCDelayTime* delay = CCDelayTime::actionWithDuration(2);
    CCActionInterval* reversed = delay->reverse();
    ASSERT_NE(dynamic_cast<CCDelayTime*>(reversed), nullptr);
    EXPECT_EQ(reversed->getDuration(), 2);
    EXPECT_EQ(CCDelayTime::actionWithDuration(0)->getDuration(), FLT_EPSILON);
}

TEST_F(IntervalTest, CompositeCopiesWrapCopiesOfTheirPartsAndKeepTheirSettings)
{
    struct Case
    {
        const char* name;
        CCActionInterval* action;
        // What a copy logs on being started and given its first step, which applies time 0. The
        // spawn starts both parts before updating either, and the reversed probe begins at 1.
        Log firstFrame;
    };
    const Case cases[] = {
        {"sequence", CCSequence::actionOneTwo(probe("a", 1), probe("b", 1)), {"a start", "a 0"}},
        {"spawn", CCSpawn::actionOneTwo(probe("a", 1), probe("b", 1)), {"a start", "b start", "a 0", "b 0"}},
        {"repeat", CCRepeat::actionWithAction(probe("a", 1), 2), {"a start", "a 0"}},
        {"forever", CCRepeatForever::actionWithAction(probe("a", 1)), {"a start", "a 0"}},
        {"reverse", CCReverseTime::actionWithAction(probe("a", 1)), {"a start", "a 1"}},
    };
    for (const Case& c : cases)
    {
        c.action->setTag(5);
        // The original is started before it is copied, so that the copy's null target shows that
        // running state is left behind.
        c.action->startWithTarget(node.get());
        CCActionInterval* copy = static_cast<CCActionInterval*>(c.action->copy());
        EXPECT_EQ(typeid(*copy), typeid(*c.action)) << c.name;
        EXPECT_EQ(copy->getTag(), 5) << c.name;
        // A repeat-forever keeps the duration 0, which its copy, like every interval copy, stores as
        // FLT_EPSILON.
        EXPECT_EQ(copy->getDuration(), std::max(c.action->getDuration(), FLT_EPSILON)) << c.name;
        EXPECT_EQ(copy->getTarget(), nullptr) << c.name;
        EXPECT_EQ(run(copy, {0}), c.firstFrame) << c.name;
        copy->release();
    }
}

TEST_F(IntervalTest, SpeedScalesTheTimeOfItsAction)
{
    // A bare action is used because its elapsed time can be read directly.
    CCActionInterval* inner = CCActionInterval::actionWithDuration(1);
    CCSpeed* fast = CCSpeed::actionWithAction(inner, 2);
    // Each 0.25 reaches the inner action as 0.5. The first is swallowed as its time 0, leaving
    // 0.5; one more step brings it to 1.
    run(fast, {0.25f, 0.25f});
    EXPECT_EQ(inner->getElapsed(), 0.5f) << "the first inner step is its first tick";
    EXPECT_FALSE(fast->isDone());
    fast->step(0.25f);
    EXPECT_TRUE(fast->isDone()) << "0.5 s of frames after the first step";

    CCSpeed* stopped = CCSpeed::actionWithAction(probe("a", 1), 0);
    // At speed 0 each delta is scaled to 0, so even 100 s do not move the action. Once the speed
    // is set to 1, a single step of 1 s finishes it.
    run(stopped, {0, 1, 100});
    EXPECT_FALSE(stopped->isDone());
    stopped->setSpeed(1);
    stopped->step(1);
    EXPECT_TRUE(stopped->isDone());

    CCSpeed* reversed = CCSpeed::actionWithAction(probe("a", 1), 3)->reverse();
    ASSERT_NE(reversed, nullptr);
    EXPECT_EQ(reversed->getSpeed(), 3);
    EXPECT_EQ(run(reversed, {0}), (Log{"a' start", "a' 0"}));

    // Never given an inner action: it must report itself done, and starting, stepping and stopping
    // it must all do nothing.
    Held<CCSpeed> unset;
    EXPECT_TRUE(unset->isDone());
    unset->startWithTarget(node.get());
    unset->step(1);
    unset->stop();
    EXPECT_EQ(unset->reverse(), nullptr);
}

} // namespace
} // namespace engine2d

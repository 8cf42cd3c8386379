// Touch dispatch: priority order, claiming and swallowing, standard sets, deferred changes, the switch.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CCSet.h"
#include "CCTouch.h"
#include "CCTouchDispatcher.h"
#include "Held.h"
#include "TouchProbe.h"

using namespace engine2d;
using engine2d::testing::Held;
using engine2d::testing::TouchProbe;
using Log = std::vector<std::string>;

namespace
{

// Drives the shared CCTouchDispatcher with probes that append one "name:call" line to a common
// log, then compares that log with the expected order of calls. A test registers its probes on the
// targeted or the standard list and sends phases through send, which builds a set and hands it to
// sendSet for the matching dispatcher entry point. A probe's onCall runs inside the dispatch,
// which is how the tests add, remove, release or raise touches while a phase is running. The
// dispatcher outlives each test, so TearDown has to put back its lists and its switch.
class TouchDispatcherTest : public ::testing::Test
{
  protected:
    void TearDown() override
    {
        // The test body's local probes have gone out of scope by now, but the fixture's log still
        // exists, so a delegate left registered is dropped before the log it writes to.
        dispatcher->forceRemoveAllDelegates();
        dispatcher->setDispatchEvents(true);
    }

    // One phase of the given touches, as the view sends it.
    void send(int phase, std::initializer_list<CCTouch*> touches)
    {
        // The set belongs to this call alone and is let go on return, so each phase arrives in a
        // new set, even when the touches are the same objects.
        Held<CCSet> set;
        for (CCTouch* pTouch : touches)
            set->addObject(pTouch);
        sendSet(phase, set.get());
    }
    void sendSet(int phase, CCSet* pSet)
    {
        switch (phase)
        {
        case CCTOUCHBEGAN:
            dispatcher->touchesBegan(pSet, nullptr);
            break;
        case CCTOUCHMOVED:
            dispatcher->touchesMoved(pSet, nullptr);
            break;
        case CCTOUCHENDED:
            dispatcher->touchesEnded(pSet, nullptr);
            break;
        // Takes CCTOUCHCANCELLED, and would take an unknown phase as well.
        default:
            dispatcher->touchesCancelled(pSet, nullptr);
            break;
        }
    }
    // A touch that ends normally: began, moved, ended, with no cancelled phase. The same CCTouch
    // goes through all three, which lets the dispatcher match it to an earlier claim.
    void sendAllPhases(CCTouch* pTouch)
    {
        for (int phase : {CCTOUCHBEGAN, CCTOUCHMOVED, CCTOUCHENDED})
            send(phase, {pTouch});
    }

    CCTouchDispatcher* dispatcher = CCTouchDispatcher::sharedDispatcher();
    // A fixture member rather than a local of each test, so it outlives the probes that write to
    // it.
    Log log;
    Held<CCTouch> touch{0, 3.0f, 4.0f};
    Held<CCTouch> otherTouch{0, 30.0f, 40.0f};
};

// The two lists are sorted separately and the targeted one runs first as a whole: "low" has
// priority -1 among the standard delegates, yet is called there after the targeted delegates of
// priority 0. None of the probes claims the touch, so all of them see it.
TEST_F(TouchDispatcherTest, LowerPriorityFirstAndLastAddedFirstAmongEquals)
{
    Held<TouchProbe> first("first", log), low("low", log), second("second", log);
    dispatcher->addTargetedDelegate(first.get(), 0, false);
    dispatcher->addTargetedDelegate(low.get(), -128, false);
    dispatcher->addTargetedDelegate(second.get(), 0, false);
    dispatcher->addStandardDelegate(first.get(), 5);
    dispatcher->addStandardDelegate(low.get(), -1);
    dispatcher->addStandardDelegate(second.get(), 5);

    send(CCTOUCHBEGAN, {touch.get()});

    EXPECT_EQ(log, (Log{"low:began", "second:began", "first:began", "low:touchesBegan/1",
                        "second:touchesBegan/1", "first:touchesBegan/1"}));
}

TEST_F(TouchDispatcherTest, OnlyAClaimingHandlerFollowsTheTouchUntilItEnds)
{
    Held<TouchProbe> declines("declines", log), claims("claims", log);
    claims->claims = true;
    dispatcher->addTargetedDelegate(declines.get(), 0, false);
    dispatcher->addTargetedDelegate(claims.get(), 1, false);

    sendAllPhases(touch.get());
    // The claim ended with the touch, so this extra move must add nothing to the log.
    send(CCTOUCHMOVED, {touch.get()});

    EXPECT_EQ(log, (Log{"declines:began", "claims:began", "claims:moved", "claims:ended"}));
}

// After the cancel the probe has no claim left, so the ended phase that follows finds nobody to
// tell.
TEST_F(TouchDispatcherTest, CancelledEndsAClaimToo)
{
    Held<TouchProbe> claims("claims", log);
    claims->claims = true;
    dispatcher->addTargetedDelegate(claims.get(), 0, false);

    send(CCTOUCHBEGAN, {touch.get()});
    send(CCTOUCHCANCELLED, {touch.get()});
    send(CCTOUCHENDED, {touch.get()});

    EXPECT_EQ(log, (Log{"claims:began", "claims:cancelled"}));
}

TEST_F(TouchDispatcherTest, SwallowedTouchesNeverReachLaterHandlers)
{
    Held<TouchProbe> swallower("swallower", log), later("later", log), standard("standard", log);
    swallower->claims = true;
    // Willing to claim, so its absence from the log shows that it was not even asked.
    later->claims = true;
    dispatcher->addTargetedDelegate(swallower.get(), 0, true);
    dispatcher->addTargetedDelegate(later.get(), 1, false);
    dispatcher->addStandardDelegate(standard.get(), 0);

    sendAllPhases(touch.get());

    // With its only touch swallowed the standard delegate is not called at all, rather than called
    // with an empty set.
    EXPECT_EQ(log, (Log{"swallower:began", "swallower:moved", "swallower:ended"}));
}

TEST_F(TouchDispatcherTest, ClaimingWithoutSwallowingLeavesTheFullSetToStandardHandlers)
{
    Held<TouchProbe> claims("claims", log), standard("standard", log);
    claims->claims = true;
    dispatcher->addTargetedDelegate(claims.get(), 0, false);
    dispatcher->addStandardDelegate(standard.get(), 0);

    send(CCTOUCHBEGAN, {touch.get(), otherTouch.get()});

    // Targeted delegates are asked once for each touch, hence two began lines, while the standard
    // delegate gets one call with both touches.
    EXPECT_EQ(log, (Log{"claims:began", "claims:began", "standard:touchesBegan/2"}));
}

TEST_F(TouchDispatcherTest, StandardHandlersGetACopyWithoutTheSwallowedTouches)
{
    Held<TouchProbe> swallower("swallower", log), standard("standard", log);
    int offered = 0;
    // The probe runs onCall before it answers, so the claim can change with each touch: the first
    // offer makes offered 1 and is claimed, the second makes it 2 and is declined. One of the two
    // touches is therefore swallowed.
    swallower->onCall = [&](int) { swallower->claims = ++offered == 1; };
    dispatcher->addTargetedDelegate(swallower.get(), 0, true);
    dispatcher->addStandardDelegate(standard.get(), 0);
    Held<CCSet> set;
    set->addObject(touch.get());
    set->addObject(otherTouch.get());

    sendSet(CCTOUCHBEGAN, set.get());

    EXPECT_EQ(log.back(), "standard:touchesBegan/1");
    // The swallowed touch is taken out of a copy, so the caller's set still holds both touches
    // afterwards.
    EXPECT_NE(standard->lastSet, set.get());
    EXPECT_EQ(set->count(), 2);
}

// With no targeted delegate nothing can be swallowed, so no copy is needed and the pointer itself
// is passed on in all four phases.
TEST_F(TouchDispatcherTest, StandardHandlersAloneGetTheViewsOwnSet)
{
    Held<TouchProbe> standard("standard", log);
    dispatcher->addStandardDelegate(standard.get(), 0);
    Held<CCSet> set;
    set->addObject(touch.get());

    for (int phase : {CCTOUCHBEGAN, CCTOUCHMOVED, CCTOUCHENDED, CCTOUCHCANCELLED})
    {
        // Cleared before each phase, or a phase that was not delivered would pass on the pointer
        // left by the one before.
        standard->lastSet = nullptr;
        sendSet(phase, set.get());
        EXPECT_EQ(standard->lastSet, set.get());
    }
    EXPECT_EQ(log, (Log{"standard:touchesBegan/1", "standard:touchesMoved/1", "standard:touchesEnded/1",
                        "standard:touchesCancelled/1"}));
}

TEST_F(TouchDispatcherTest, ADelegateRemovedInsideItsHandlerIsRemovedWhenTheDispatchEnds)
{
    Held<TouchProbe> leaver("leaver", log), standard("standard", log);
    leaver->claims = true;
    leaver->onCall = [&](int phase)
    {
        if (phase == CCTOUCHENDED)
            dispatcher->removeDelegate(leaver.get());
    };
    dispatcher->addTargetedDelegate(leaver.get(), 0, false);
    dispatcher->addStandardDelegate(standard.get(), 0);
    // The layer's own count plus the dispatcher's keep.
    EXPECT_EQ(leaver->retainCount(), 2u);
    // Standard delegates run after the targeted ones, so this looks at the leaver after it asked
    // to be removed but before the dispatch has ended.
    standard->onCall = [&](int phase)
    {
        if (phase == CCTOUCHENDED)
        {
            EXPECT_EQ(leaver->destroys, 0) << "still registered during the dispatch";
        }
    };

    sendAllPhases(touch.get());
    // A second began shows that the removal took effect: the standard delegate still answers,
    // while "leaver:began" stays at one entry.
    send(CCTOUCHBEGAN, {touch.get()});

    EXPECT_EQ(leaver->keeps, leaver->destroys);
    EXPECT_EQ(leaver->retainCount(), 1u);
    EXPECT_EQ(log.back(), "standard:touchesBegan/1");
    EXPECT_EQ(std::count(log.begin(), log.end(), "leaver:began"), 1);
}

TEST_F(TouchDispatcherTest, ADelegateAddedInsideAHandlerMissesTheCurrentPhase)
{
    Held<TouchProbe> adder("adder", log), newcomer("newcomer", log);
    newcomer->claims = true;
    adder->onCall = [&](int phase)
    {
        // Priority -1 would put the newcomer ahead of the adder. It is missing from the first
        // began and comes first in the second, so the addition waited for the running phase to
        // end. It claims without swallowing, so the adder still sees the second touch.
        if (phase == CCTOUCHBEGAN)
            dispatcher->addTargetedDelegate(newcomer.get(), -1, false);
    };
    dispatcher->addTargetedDelegate(adder.get(), 0, false);

    send(CCTOUCHBEGAN, {touch.get()});
    send(CCTOUCHBEGAN, {otherTouch.get()});

    EXPECT_EQ(log, (Log{"adder:began", "newcomer:began", "adder:began"}));
}

// Requests made inside one handler, in the order made, and whether the target ends up registered.
struct DeferredCase
{
    // Becomes the suffix of the generated test's name, so it must be unique and made of letters,
    // digits or underscores.
    const char* name;
    // Holds "add" or "remove"; the handler treats any other text as a request to remove all. It
    // must not be empty, since the test reads the first entry.
    std::vector<std::string> requests;
    bool registeredAfter;
};

class DeferredChangesTest : public TouchDispatcherTest, public ::testing::WithParamInterface<DeferredCase>
{
};

TEST_P(DeferredChangesTest, AreAppliedInTheOrderTheyWereMade)
{
    Held<TouchProbe> handler("handler", log), target("target", log);
    dispatcher->addTargetedDelegate(handler.get(), 0, false);
    // The target starts in the state that the first request changes: unregistered before an "add",
    // registered before a "remove" or "removeAll". Otherwise that first request would have no
    // effect to order against the second.
    bool registeredBefore = GetParam().requests.front() != "add";
    if (registeredBefore)
        dispatcher->addStandardDelegate(target.get(), 0);
    handler->onCall = [&](int phase)
    {
        if (phase != CCTOUCHBEGAN)
            return;
        for (const std::string& request : GetParam().requests)
        {
            if (request == "add")
                dispatcher->addStandardDelegate(target.get(), 0);
            else if (request == "remove")
                dispatcher->removeDelegate(target.get());
            else
                dispatcher->removeAllDelegates();
        }
    };

    send(CCTOUCHBEGAN, {touch.get()});
    // Drops the began lines, so that the moved phase alone tells whether the target is still
    // registered. The handler may have been removed with it, which does not matter here.
    log.clear();
    send(CCTOUCHMOVED, {touch.get()});

    bool registeredAfter = std::find(log.begin(), log.end(), "target:touchesMoved/1") != log.end();
    EXPECT_EQ(registeredAfter, GetParam().registeredAfter);
    if (!registeredAfter)
    {
        // A target that is gone must have been given back as often as it was kept, even when its
        // add was cancelled before it took effect.
        EXPECT_EQ(target->keeps, target->destroys);
    }
}

INSTANTIATE_TEST_SUITE_P(
    TouchDispatcher, DeferredChangesTest,
    ::testing::Values(DeferredCase{"AddThenRemove", {"add", "remove"}, false},
                      // A layer that turns touches off and on inside its own handler stays registered.
                      DeferredCase{"RemoveThenAdd", {"remove", "add"}, true},
                      DeferredCase{"AddThenRemoveAll", {"add", "removeAll"}, false},
                      DeferredCase{"RemoveAllThenAdd", {"removeAll", "add"}, true}),
    [](const ::testing::TestParamInfo<DeferredCase>& info) { return std::string(info.param.name); });

// The removal is asked for by the first delegate called, yet the standard one still gets the
// running phase. The second touch then reaches nobody, and each keep has been matched by a
// destroy.
TEST_F(TouchDispatcherTest, RemoveAllDuringADispatchEmptiesBothListsAfterIt)
{
    Held<TouchProbe> targeted("targeted", log), standard("standard", log);
    targeted->claims = true;
    targeted->onCall = [&](int) { dispatcher->removeAllDelegates(); };
    dispatcher->addTargetedDelegate(targeted.get(), 0, false);
    dispatcher->addStandardDelegate(standard.get(), 0);

    send(CCTOUCHBEGAN, {touch.get()});
    send(CCTOUCHBEGAN, {otherTouch.get()});

    EXPECT_EQ(log, (Log{"targeted:began", "standard:touchesBegan/1"}));
    EXPECT_EQ(targeted->keeps, targeted->destroys);
    EXPECT_EQ(standard->keeps, standard->destroys);
}

// A delegate that the dispatcher does not retain (keep and destroy do nothing) and whose last owner lets it
// go inside its own handler lives on until the dispatch has ended.
TEST_F(TouchDispatcherTest, DelegatesStayAliveUntilTheDispatchEnds)
{
    // Created with plain new, so the test owns the single count that the handler gives up below.
    auto* pFragile = new TouchProbe("fragile", log, false);
    Held<TouchProbe> standard("standard", log);
    pFragile->claims = true;
    pFragile->onCall = [&](int)
    {
        dispatcher->removeDelegate(pFragile);
        pFragile->release();
    };
    dispatcher->addTargetedDelegate(pFragile, 0, false);
    dispatcher->addStandardDelegate(standard.get(), 0);
    // The test's own count is already released here, so the one that remains is the dispatch's
    // hold. The probe may be gone once send returns, so nothing touches it after that.
    standard->onCall = [&](int) { EXPECT_EQ(pFragile->retainCount(), 1u); };

    send(CCTOUCHBEGAN, {touch.get()});

    EXPECT_EQ(log, (Log{"fragile:began", "standard:touchesBegan/1"}));
}

TEST_F(TouchDispatcherTest, NothingIsDispatchedWhileTheSwitchIsOff)
{
    Held<TouchProbe> claims("claims", log), standard("standard", log);
    claims->claims = true;
    dispatcher->addTargetedDelegate(claims.get(), 0, false);
    dispatcher->addStandardDelegate(standard.get(), 0);

    send(CCTOUCHBEGAN, {touch.get()});
    log.clear();
    dispatcher->setDispatchEvents(false);
    // The ended phase is dropped, not queued, so it does not clear the claim; the later move is
    // still delivered to the claiming delegate.
    send(CCTOUCHENDED, {touch.get()});
    EXPECT_TRUE(log.empty());
    dispatcher->setDispatchEvents(true);
    send(CCTOUCHMOVED, {touch.get()});

    EXPECT_EQ(log, (Log{"claims:moved", "standard:touchesMoved/1"})) << "the claim survived";
}

TEST_F(TouchDispatcherTest, ADelegateIsRegisteredOncePerListAndKeptBalanced)
{
    Held<TouchProbe> probe("probe", log);
    dispatcher->addTargetedDelegate(probe.get(), 0, false);
    dispatcher->addTargetedDelegate(probe.get(), -5, false);
    dispatcher->addStandardDelegate(probe.get(), 0);
    dispatcher->addStandardDelegate(probe.get(), 0);
    // The probe is on both lists by now, but its type reads as the standard bit alone.
    EXPECT_EQ(probe->getTouchDelegateType(), ccTouchDelegateStandardBit);

    send(CCTOUCHBEGAN, {touch.get()});
    EXPECT_EQ(log, (Log{"probe:began", "probe:touchesBegan/1"}));
    // Four add calls leave two keeps, one for each list: the repeats are ignored, including the
    // one that asks for another priority.
    EXPECT_EQ(probe->keeps - probe->destroys, 2);

    // One call takes the delegate off both lists.
    dispatcher->removeDelegate(probe.get());
    EXPECT_EQ(probe->keeps, probe->destroys);
    EXPECT_EQ(probe->retainCount(), 1u);
}

TEST_F(TouchDispatcherTest, RefusedRequestsChangeNothing)
{
    Held<TouchProbe> probe("probe", log);
    probe->claims = true;
    dispatcher->addTargetedDelegate(nullptr, 0, false);
    dispatcher->addStandardDelegate(nullptr, 0);
    dispatcher->removeDelegate(nullptr);
    // A willing delegate is registered, so that an empty log shows the bad calls were refused
    // rather than sent to nobody.
    dispatcher->addTargetedDelegate(probe.get(), 0, false);
    dispatcher->setPriority(-200, probe.get());
    Held<CCSet> set;
    set->addObject(touch.get());

    dispatcher->touches(set.get(), nullptr, 4);
    dispatcher->touches(nullptr, nullptr, CCTOUCHBEGAN);
    EXPECT_TRUE(log.empty());
}

// Touches raised from inside a handler reach every handler after the running phase, in the order raised,
// with the set as it was when raised.
TEST_F(TouchDispatcherTest, TouchesRaisedDuringADispatchFollowItInOrder)
{
    Held<TouchProbe> first("first", log), standard("standard", log);
    first->claims = true;
    dispatcher->addTargetedDelegate(first.get(), 0, false);
    dispatcher->addStandardDelegate(standard.get(), 1);
    // Lets the handler raise touches once only.
    bool raised = false;
    first->onCall = [&](int phase)
    {
        if (phase != CCTOUCHBEGAN || raised)
            return;
        raised = true;
        Held<CCSet> set;
        set->addObject(touch.get());
        set->addObject(otherTouch.get());
        dispatcher->touchesMoved(set.get(), nullptr);
        // Changes the set after the move was raised. The move must still report two touches and
        // the end one, so each raise has to take its own copy; the set itself is let go when the
        // handler returns, before either is delivered.
        set->removeObject(otherTouch.get());
        dispatcher->touchesEnded(set.get(), nullptr);
        EXPECT_EQ(log, (Log{"first:began"})) << "nothing is delivered inside the running phase";
    };

    send(CCTOUCHBEGAN, {touch.get()});

    // otherTouch never began, so it has no claim and "first" gets a single moved line, while the
    // standard delegate sees both touches.
    EXPECT_EQ(log, (Log{"first:began", "standard:touchesBegan/1", "first:moved", "standard:touchesMoved/2",
                        "first:ended", "standard:touchesEnded/1"}));
}

// A standard handler that lets go of the set it is given (a script's release) leaves it to later handlers.
TEST_F(TouchDispatcherTest, TheSetAndItsTouchesLastUntilTheDispatchEnds)
{
    Held<TouchProbe> releaser("releaser", log), next("next", log);
    dispatcher->addStandardDelegate(releaser.get(), 0);
    dispatcher->addStandardDelegate(next.get(), 1);
    auto* pSet = new CCSet();
    auto* pTouch = new CCTouch(0, 1.0f, 2.0f);
    pSet->addObject(pTouch);
    // Leaves the set as the touch's only owner, so removing it from the set in the handler gives
    // up the last count outside the dispatch.
    pTouch->release();
    releaser->onCall = [&](int)
    {
        pSet->removeObject(pTouch);
        pSet->addObject(otherTouch.get());
        // Gives up the test's only count on the set; from here until the next delegate has run,
        // the dispatcher's hold keeps it alive.
        pSet->release();
    };
    next->onCall = [&](int) { EXPECT_EQ(pSet->count(), 1u) << "the held set is still readable"; };

    dispatcher->touchesBegan(pSet, nullptr);

    EXPECT_EQ(log, (Log{"releaser:touchesBegan/1", "next:touchesBegan/1"}));
}

TEST(TouchTest, SetTouchInfoKeepsThePreviousLocation)
{
    Held<CCTouch> touch(0, 3.0f, 4.0f);
    // The new position replaces the current one, and the old current one (3, 4) moves to the
    // previous location.
    touch->SetTouchInfo(0, 10.0f, 20.0f);

    EXPECT_FLOAT_EQ(touch->locationInView(0).x, 10.0f);
    EXPECT_FLOAT_EQ(touch->locationInView(0).y, 20.0f);
    EXPECT_FLOAT_EQ(touch->previousLocationInView(0).x, 3.0f);
    EXPECT_FLOAT_EQ(touch->previousLocationInView(0).y, 4.0f);
}

} // namespace

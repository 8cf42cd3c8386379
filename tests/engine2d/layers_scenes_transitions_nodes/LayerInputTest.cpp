// Layers as input delegates: touch and keypad registration, script touch handlers, leaving the stage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CCKeypadDispatcher.h"
#include "CCLayer.h"
#include "CCScheduler.h"
#include "CCSet.h"
#include "CCTouch.h"
#include "CCTouchDispatcher.h"
#include "EngineDoubles.h"
#include "Held.h"
#include "TouchProbe.h"
#include "TouchScriptEngine.h"

using namespace engine2d;
using engine2d::testing::DirectorState;
using engine2d::testing::Held;
using engine2d::testing::TouchProbe;
using engine2d::testing::TouchScriptEngine;
using Log = std::vector<std::string>;

namespace
{

// Drives a CCLayer through the shared touch and keypad dispatchers and compares the calls that
// arrive with an expected log. The probes and the script engine write into the same vector, so the
// order of its entries is the order of delivery and shows at which priority the layer was
// registered. The enable flags reach a dispatcher only while the layer is on stage, so the tests
// set them before onEnter in some cases and after it in others. A test that puts a layer on stage
// takes it off again before the fixture clears the dispatchers.
class LayerInputTest : public ::testing::Test
{
  protected:
    void SetUp() override { DirectorState::reset(); }
    void TearDown() override
    {
        // Runs before the fixture's members are destroyed, so the shared dispatcher drops the
        // probes and the layer while they still exist.
        touchDispatcher->forceRemoveAllDelegates();
        CCKeypadDispatcher::purgeSharedDispatcher();
        CCScheduler::purgeSharedScheduler();
    }

    void send(int phase)
    {
        // The set holds one touch, which is why the logged touch counts end in "/1".
        Held<CCSet> set;
        set->addObject(touch.get());
        touchDispatcher->touches(set.get(), nullptr, static_cast<unsigned int>(phase));
    }

    // Standard probes on both sides of priority 0, to show where the layer was registered.
    void surroundWithStandardProbes()
    {
        // Lower priorities are served first: -1 comes before a layer registered at 0, and 1 comes
        // after it.
        touchDispatcher->addStandardDelegate(before.get(), -1);
        touchDispatcher->addStandardDelegate(after.get(), 1);
    }

    std::string loggedDuring(const std::function<void()>& action)
    {
        ::testing::internal::CaptureStdout();
        action();
        return ::testing::internal::GetCapturedStdout();
    }

    // Declared before the engine and the probes, which keep references to it; members are
    // destroyed in reverse order, so the log outlives them.
    Log log;
    TouchScriptEngine engine{log};
    CCTouchDispatcher* touchDispatcher = CCTouchDispatcher::sharedDispatcher();
    Held<CCLayer> layer;
    Held<CCTouch> touch{0, 10.0f, 20.0f};
    Held<TouchProbe> before{"before", log};
    Held<TouchProbe> after{"after", log};
};

TEST(LayerTest, NodeFillsTheWindowAsALayer)
{
    // This test has no fixture, so it resets the director itself before the layer takes its size
    // from the window.
    DirectorState::reset();
    CCLayer* pLayer = CCLayer::node();

    ASSERT_NE(pLayer, nullptr);
    EXPECT_FLOAT_EQ(pLayer->getContentSize().width, 960.0f);
    EXPECT_FLOAT_EQ(pLayer->getContentSize().height, 640.0f);
    EXPECT_FLOAT_EQ(pLayer->getAnchorPoint().x, 0.5f);
    EXPECT_FALSE(pLayer->getIsRelativeAnchorPoint());
    EXPECT_EQ(pLayer->m_nNodeKind, 3);
    EXPECT_EQ(pLayer->getTouchDelegateType(), ccTouchDelegateAllBit);
}

TEST_F(LayerInputTest, TouchesRegisterAStandardDelegateAtZeroWhenTheLayerEnters)
{
    layer->registerScriptTouchHandler(CCTOUCHBEGAN, "onTouches");
    surroundWithStandardProbes();
    layer->setIsTouchEnabled(true);
    send(CCTOUCHBEGAN);
    EXPECT_EQ(log, (Log{"before:touchesBegan/1", "after:touchesBegan/1"})) << "not running yet";

    // The flag is already set, so onEnter alone has to make the registration.
    log.clear();
    layer->onEnter();
    send(CCTOUCHBEGAN);

    EXPECT_EQ(log, (Log{"before:touchesBegan/1", "named:onTouches/1", "after:touchesBegan/1"}));
    EXPECT_EQ(layer->getTouchDelegateType(), ccTouchDelegateStandardBit);
    // One count belongs to the fixture's Held and one to the dispatcher; onExit gives the second
    // back.
    EXPECT_EQ(layer->retainCount(), 2u) << "the dispatcher keeps the layer";
    layer->onExit();
    EXPECT_EQ(layer->retainCount(), 1u);
}

TEST_F(LayerInputTest, AScriptHandlerForSingleTouchesRegistersATargetedDelegate)
{
    Held<TouchProbe> higher("higher", log), lower("lower", log);
    lower->claims = true;
    // Priorities -11 and -9 enclose the layer's -10, so the log shows that the requested priority
    // was used.
    touchDispatcher->addTargetedDelegate(higher.get(), -11, false);
    touchDispatcher->addTargetedDelegate(lower.get(), -9, false);
    touchDispatcher->addStandardDelegate(after.get(), 0);
    layer->onEnter();
    layer->registerScriptTouchHandler(7, false, -10, true);

    // The layer is already on stage, so setting the flag registers it at once and the message
    // appears here, not in onEnter.
    std::string logged = loggedDuring([&] { layer->setIsTouchEnabled(true); });
    EXPECT_NE(logged.find("[LUA] Add touch event handler: 7"), std::string::npos) << logged;
    EXPECT_EQ(layer->getTouchDelegateType(), ccTouchDelegateTargetedBit);

    send(CCTOUCHBEGAN);
    send(CCTOUCHENDED);
    // The first probe does not claim the touch, so it goes on to the layer, whose answer 1 claims
    // it. Swallowing then keeps it from the probe at -9 and from the standard delegate. The ended
    // phase goes to the claimer alone.
    EXPECT_EQ(log, (Log{"higher:began", "ref:7/0", "ref:7/2"})) << "claimed and swallowed";

    log.clear();
    // With the answer 0 the layer lets the touch pass. The probe at -9 claims it but was added
    // without swallowing, so the standard delegate gets it too.
    engine.beganResult = 0;
    send(CCTOUCHBEGAN);
    EXPECT_EQ(log, (Log{"higher:began", "ref:7/0", "lower:began", "after:touchesBegan/1"}));
    layer->onExit();
}

TEST_F(LayerInputTest, AMultiTouchScriptHandlerRegistersStandardAtZero)
{
    surroundWithStandardProbes();
    // The -50 and the swallow flag have no effect for a multi-touch handler: the probe at -1 is
    // still served before the layer.
    layer->registerScriptTouchHandler(8, true, -50, true);
    layer->registerScriptTouchHandler(CCTOUCHMOVED, "onMoved");
    layer->setIsTouchEnabled(true);

    std::string logged = loggedDuring([&] { layer->onEnter(); });
    EXPECT_NE(logged.find("[LUA] Add multi-touches event handler: 8"), std::string::npos) << logged;

    send(CCTOUCHBEGAN);
    send(CCTOUCHMOVED);
    // The named handler was set for the moved phase only, so it is missing from the began calls
    // and follows the reference-id handler in the moved ones.
    EXPECT_EQ(log, (Log{"before:touchesBegan/1", "refs:8/0/1", "after:touchesBegan/1",
                        "before:touchesMoved/1", "refs:8/1/1", "named:onMoved/1", "after:touchesMoved/1"}));
    layer->onExit();
}

TEST_F(LayerInputTest, LeavingTheStageDropsTheScriptHandler)
{
    layer->registerScriptTouchHandler(9, false, 0, false);
    layer->registerScriptTouchHandler(CCTOUCHBEGAN, "onTouches");
    layer->setIsTouchEnabled(true);
    layer->onEnter();

    std::string logged = loggedDuring([&] { layer->onExit(); });
    EXPECT_NE(logged.find("[LUA] Remove touch event handler: 9"), std::string::npos) << logged;
    EXPECT_EQ(engine.releasesOf(9), 1);
    send(CCTOUCHBEGAN);
    EXPECT_TRUE(log.empty()) << "no longer registered";

    // Entering again finds only the named handler, since handler 9 was released on the way out.
    layer->onEnter();
    send(CCTOUCHBEGAN);
    EXPECT_EQ(layer->getTouchDelegateType(), ccTouchDelegateStandardBit);
    EXPECT_EQ(log, (Log{"named:onTouches/1"})) << "a plain standard delegate again";
    layer->onExit();
}

TEST_F(LayerInputTest, SingleTouchesWithoutAScriptHandlerAreAllClaimed)
{
    // Calls the delegate methods directly; the layer is neither on stage nor registered here.
    EXPECT_TRUE(layer->ccTouchBegan(touch.get(), nullptr));
    layer->ccTouchMoved(touch.get(), nullptr);
    layer->ccTouchEnded(touch.get(), nullptr);
    EXPECT_TRUE(log.empty());

    layer->registerScriptTouchHandler(4, false, 0, false);
    CCScriptEngineManager::sharedScriptEngineManager()->removeScriptEngine();
    EXPECT_FALSE(layer->ccTouchBegan(touch.get(), nullptr)) << "no script engine to claim it";
    CCScriptEngineManager::sharedScriptEngineManager()->setScriptEngine(&engine);
}

TEST_F(LayerInputTest, SettingAFlagToItsValueChangesNothing)
{
    layer->setIsTouchEnabled(true);
    layer->setIsKeypadEnabled(true);
    layer->onEnter();
    // Registered after onEnter, so the layer stays a standard delegate. Were the flag to register
    // it anew, it would become a targeted one and print a message, which the checks below would
    // catch.
    layer->registerScriptTouchHandler(5, false, -3, true);

    std::string logged = loggedDuring(
        [&]
        {
            layer->setIsTouchEnabled(true);
            layer->setIsKeypadEnabled(true);
        });
    EXPECT_TRUE(logged.empty()) << logged;
    EXPECT_EQ(layer->getTouchDelegateType(), ccTouchDelegateStandardBit);
    layer->registerScriptKeypadHandler(kTypeMenuClicked, "onMenu");
    CCKeypadDispatcher::sharedDispatcher()->dispatchKeypadMSG(kTypeMenuClicked);
    EXPECT_EQ(log, (Log{"keypad:onMenu/2"})) << "registered once";
    layer->onExit();
}

TEST_F(LayerInputTest, KeypadRegistrationFollowsTheStageAndTheFlag)
{
    CCKeypadDispatcher* pKeypad = CCKeypadDispatcher::sharedDispatcher();
    layer->registerScriptKeypadHandler(kTypeBackClicked, "onBack");
    layer->setIsKeypadEnabled(true);
    pKeypad->dispatchKeypadMSG(kTypeBackClicked);
    EXPECT_TRUE(log.empty()) << "not running yet";

    layer->onEnter();
    pKeypad->dispatchKeypadMSG(kTypeBackClicked);
    EXPECT_EQ(log, (Log{"keypad:onBack/1"}));
    EXPECT_EQ(layer->retainCount(), 2u);

    layer->setIsKeypadEnabled(false);
    pKeypad->dispatchKeypadMSG(kTypeBackClicked);
    layer->setIsKeypadEnabled(true);
    layer->onExit();
    pKeypad->dispatchKeypadMSG(kTypeBackClicked);
    // Still the single entry from the running layer: neither the dispatch with the flag off nor
    // the one after onExit added any.
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(layer->retainCount(), 1u);
}

// A script handler that takes its own layer off the stage: the last owner lets it go inside the dispatch.
TEST_F(LayerInputTest, ALayerRemovedByItsOwnHandlerOutlivesTheDispatch)
{
    Held<CCLayer> parent;
    parent->onEnter();
    CCLayer* pLayer = new CCLayer();
    parent->addChild(pLayer);
    // Gives up the creating reference; the parent and, once touch is enabled, the dispatcher are
    // the remaining owners.
    pLayer->release();
    pLayer->registerScriptTouchHandler(6, false, 0, true);
    pLayer->setIsTouchEnabled(true);
    touchDispatcher->addStandardDelegate(after.get(), 0);
    engine.onTouch = [&](int, int phase)
    {
        if (phase == CCTOUCHENDED)
            pLayer->removeFromParentAndCleanup(true);
    };

    send(CCTOUCHBEGAN);
    send(CCTOUCHENDED);
    // The callback refers to the layer, which is gone by now, so it is cleared before the next
    // touch.
    engine.onTouch = nullptr;
    send(CCTOUCHBEGAN);

    EXPECT_EQ(log, (Log{"ref:6/0", "ref:6/2", "after:touchesBegan/1"}));
    EXPECT_EQ(engine.releasesOf(6), 1);
    parent->onExit();
}

} // namespace

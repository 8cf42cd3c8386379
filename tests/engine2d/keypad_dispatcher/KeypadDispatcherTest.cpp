// Keypad dispatch: registration order, named script functions, the director's back handler, deferred changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "CCKeypadDispatcher.h"
#include "Held.h"
#include "RecordingScriptEngine.h"
#include "keypad_dispatcher/CCDirectorBackHandler.h"

using namespace engine2d;
using engine2d::testing::Held;
using Log = std::vector<std::string>;

namespace
{

// Drives the shared keypad dispatcher with probe delegates and reads the outcome from one global
// log. The probes and the script engine both append to g_log, so a delegate's call and the named
// function that follows it appear as one sequence that a test can compare whole. The back handler
// function defined at the end of the file forwards to g_backHandler, which a test may replace at
// any point. SetUp resets both globals and TearDown purges the dispatcher, so nothing registered
// by one test is still there for the next.
Log g_log;
// The director's script back handler as the test sets it; unset, there is none.
std::function<bool()> g_backHandler;

// The two counters show whether the dispatcher balances its holds: equal counts mean that each
// registration it kept has been let go. The hook onCall lets a test act from inside a delegate's
// handler, while a dispatch is running.
class KeypadProbe : public CCObject, public CCKeypadDelegate
{
  public:
    explicit KeypadProbe(std::string name) : name(std::move(name)) {}

    std::string name;
    int keeps = 0;
    int destroys = 0;
    std::function<void()> onCall;

    // Takes a real reference as well as counting, and KeypadDestroy gives it back, so an
    // unbalanced dispatcher also shows up in retainCount().
    void KeypadKeep() override
    {
        ++keeps;
        retain();
    }
    void KeypadDestroy() override
    {
        ++destroys;
        release();
    }
    void keyBackClicked() override { record("back"); }
    void keyMenuClicked() override { record("menu"); }

  private:
    // The entry is written before onCall runs, so a hook that checks g_log or raises another event
    // already finds its own call there.
    void record(const char* operation)
    {
        g_log.push_back(name + ":" + operation);
        if (onCall)
            onCall();
    }
};

// Logs the named functions it is asked to run among the delegates' calls.
class ScriptEngine : public engine2d::testing::RecordingScriptEngine
{
  public:
    // The event number goes into the entry, so "script:onMenuA/2" shows both the function and the
    // kind passed to it: 2 for menu, 1 for back.
    bool executeKeypadHandler(const char* pszFuncName, int nKeyEvent) override
    {
        g_log.push_back(std::string("script:") + pszFuncName + "/" + std::to_string(nKeyEvent));
        return RecordingScriptEngine::executeKeypadHandler(pszFuncName, nKeyEvent);
    }
};

class KeypadDispatcherTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        g_log.clear();
        g_backHandler = nullptr;
    }
    void TearDown() override { CCKeypadDispatcher::purgeSharedDispatcher(); }

    size_t timesTold(const std::string& entry) const
    {
        return static_cast<size_t>(std::count(g_log.begin(), g_log.end(), entry));
    }

    ScriptEngine engine;
    // GoogleTest builds a new fixture for each test, so this fetches the shared dispatcher again
    // after the previous TearDown purged it. A test that purges midway has to fetch it again too.
    CCKeypadDispatcher* dispatcher = CCKeypadDispatcher::sharedDispatcher();
};

// Each delegate's function runs before the next delegate is told; the functions are not gathered
// up and run after all the delegates.
TEST_F(KeypadDispatcherTest, DelegatesInRegistrationOrderEachFollowedByItsNamedFunction)
{
    Held<KeypadProbe> a("a"), b("b");
    a->registerScriptKeypadHandler(kTypeMenuClicked, "onMenuA");
    a->registerScriptKeypadHandler(kTypeBackClicked, "");
    b->registerScriptKeypadHandler(kTypeMenuClicked, "onMenuB");
    b->registerScriptKeypadHandler(kTypeBackClicked, "onBackB");
    dispatcher->addDelegate(a.get());
    dispatcher->addDelegate(b.get());

    EXPECT_TRUE(dispatcher->dispatchKeypadMSG(kTypeMenuClicked));
    EXPECT_TRUE(dispatcher->dispatchKeypadMSG(kTypeBackClicked));

    EXPECT_EQ(g_log, (Log{"a:menu", "script:onMenuA/2", "b:menu", "script:onMenuB/2", "a:back", "b:back",
                          "script:onBackB/1"}));
}

// A handler that returns true ends the event there, even for a delegate it has just added. The
// addition itself must not be lost with the event: the menu event that follows reaches both
// delegates, in registration order.
TEST_F(KeypadDispatcherTest, AConsumedBackEventReachesNoDelegate)
{
    Held<KeypadProbe> a("a"), late("late");
    dispatcher->addDelegate(a.get());
    g_backHandler = [&]
    {
        dispatcher->addDelegate(late.get());
        return true;
    };

    EXPECT_TRUE(dispatcher->dispatchKeypadMSG(kTypeBackClicked));
    EXPECT_TRUE(g_log.empty());

    g_backHandler = nullptr;
    dispatcher->dispatchKeypadMSG(kTypeMenuClicked);
    EXPECT_EQ(g_log, (Log{"a:menu", "late:menu"}));
}

TEST_F(KeypadDispatcherTest, ABackHandlerThatDoesNotConsumeLeavesTheEventToDelegates)
{
    Held<KeypadProbe> a("a");
    dispatcher->addDelegate(a.get());
    int asked = 0;
    // Returning false passes the event on. One back and one menu event are sent, yet the count
    // ends at 1.
    g_backHandler = [&]
    {
        ++asked;
        return false;
    };

    dispatcher->dispatchKeypadMSG(kTypeBackClicked);
    dispatcher->dispatchKeypadMSG(kTypeMenuClicked);

    EXPECT_EQ(asked, 1) << "only back events are offered to it";
    EXPECT_EQ(g_log, (Log{"a:back", "a:menu"}));
}

// Removal during a dispatch is put off so that the list is not changed while it is being walked
// and the delegate is not let go while its own handler runs. The first event therefore still
// reaches the other delegate, and the second reaches only that one.
TEST_F(KeypadDispatcherTest, ADelegateRemovedInsideItsHandlerIsRemovedWhenTheDispatchEnds)
{
    Held<KeypadProbe> leaver("leaver"), other("other");
    leaver->onCall = [&]
    {
        dispatcher->removeDelegate(leaver.get());
        EXPECT_EQ(leaver->destroys, 0);
    };
    dispatcher->addDelegate(leaver.get());
    dispatcher->addDelegate(other.get());

    dispatcher->dispatchKeypadMSG(kTypeBackClicked);
    dispatcher->dispatchKeypadMSG(kTypeBackClicked);

    EXPECT_EQ(g_log, (Log{"leaver:back", "other:back", "other:back"}));
    EXPECT_EQ(leaver->keeps, leaver->destroys);
    // The one reference left is the test's own, so the dispatcher's hold was released by the
    // deferred removal.
    EXPECT_EQ(leaver->retainCount(), 1u);
}

// A script that maps its menu key to "back" raises the back event from inside the menu dispatch.
TEST_F(KeypadDispatcherTest, AnEventRaisedDuringADispatchFollowsItInOrder)
{
    Held<KeypadProbe> mapper("mapper"), other("other");
    int raised = 0;
    mapper->onCall = [&]
    {
        // The mapper is called three times in all, for the outer menu event and the two raised
        // ones. Without this guard each delivery would raise two more events and the dispatch
        // would never end.
        if (raised++ == 0)
        {
            // A nested dispatch returns true even though its event is only waiting at that point,
            // so the result does not say that delegates have been told.
            EXPECT_TRUE(dispatcher->dispatchKeypadMSG(kTypeBackClicked));
            EXPECT_TRUE(dispatcher->dispatchKeypadMSG(kTypeMenuClicked));
            EXPECT_EQ(g_log, (Log{"mapper:menu"})) << "delivered only once the outer dispatch ends";
        }
    };
    dispatcher->addDelegate(mapper.get());
    dispatcher->addDelegate(other.get());

    dispatcher->dispatchKeypadMSG(kTypeMenuClicked);

    EXPECT_EQ(g_log,
              (Log{"mapper:menu", "other:menu", "mapper:back", "other:back", "mapper:menu", "other:menu"}));
}

// Kinds other than back and menu are still answered with true, but go to no one: not to the back
// handler, not to the delegate, and not to the function registered under 3, which would have left
// a script entry in the log.
TEST_F(KeypadDispatcherTest, OtherKindsReachNoDelegate)
{
    Held<KeypadProbe> a("a");
    a->registerScriptKeypadHandler(3, "onThree");
    dispatcher->addDelegate(a.get());
    g_backHandler = []
    {
        ADD_FAILURE() << "offered a non-back event";
        return true;
    };

    for (int kind : {0, 3, -1})
        EXPECT_TRUE(dispatcher->dispatchKeypadMSG(kind));
    EXPECT_TRUE(g_log.empty());
}

// Adding the same delegate twice makes two registrations. The first event adds 2 entries; after
// one removal the next adds 1, giving 3; with both gone the count stays at 3.
TEST_F(KeypadDispatcherTest, EachRegistrationIsToldAndRemovedSeparately)
{
    Held<KeypadProbe> twice("twice");
    dispatcher->addDelegate(twice.get());
    dispatcher->addDelegate(twice.get());
    dispatcher->dispatchKeypadMSG(kTypeMenuClicked);
    EXPECT_EQ(timesTold("twice:menu"), 2u);

    dispatcher->removeDelegate(twice.get());
    dispatcher->dispatchKeypadMSG(kTypeMenuClicked);
    EXPECT_EQ(timesTold("twice:menu"), 3u);

    dispatcher->removeDelegate(twice.get());
    // This removal finds no registration left. It must not call KeypadDestroy a third time, which
    // the equal counts at the end would reveal, and null must be ignored both ways.
    dispatcher->removeDelegate(twice.get());
    dispatcher->addDelegate(nullptr);
    dispatcher->removeDelegate(nullptr);
    dispatcher->dispatchKeypadMSG(kTypeMenuClicked);
    EXPECT_EQ(timesTold("twice:menu"), 3u);
    EXPECT_EQ(twice->keeps, twice->destroys);
}

// Requests made inside a handler are applied in the order made.
TEST_F(KeypadDispatcherTest, DeferredChangesFollowTheirOrder)
{
    struct Case
    {
        std::vector<std::string> requests;
        bool registeredBefore;
        size_t registrationsAfter;
    };
    // The first case shows why order matters: if removals were applied before additions, the
    // removal would find nothing and one registration would remain instead of 0. In the last case
    // two additions less one removal leave 1.
    for (const Case& c : {Case{{"add", "remove"}, false, 0}, Case{{"remove", "add"}, true, 1},
                          Case{{"add", "add", "remove"}, false, 1}})
    {
        Held<KeypadProbe> handler("handler"), target("target");
        dispatcher->addDelegate(handler.get());
        if (c.registeredBefore)
            dispatcher->addDelegate(target.get());
        handler->onCall = [&]
        {
            for (const std::string& request : c.requests)
            {
                if (request == "add")
                    dispatcher->addDelegate(target.get());
                else
                    dispatcher->removeDelegate(target.get());
            }
            handler->onCall = nullptr;
        };
        // This dispatch only makes the requests, which take effect when it ends. Its entries are
        // cleared so that the next one counts just the registrations that resulted.
        dispatcher->dispatchKeypadMSG(kTypeMenuClicked);
        g_log.clear();

        dispatcher->dispatchKeypadMSG(kTypeMenuClicked);

        EXPECT_EQ(timesTold("target:menu"), c.registrationsAfter) << c.requests.size() << " requests";
        dispatcher->removeDelegate(handler.get());
        // The dispatcher outlives each pass of the loop, so leftover registrations would carry
        // over into the next case. Keeps less destroys is the number still held, and each removal
        // lowers it by one.
        while (target->keeps > target->destroys)
            dispatcher->removeDelegate(target.get());
    }
}

TEST_F(KeypadDispatcherTest, PurgeLetsTheDelegatesGo)
{
    Held<KeypadProbe> a("a");
    dispatcher->addDelegate(a.get());

    // From here the fixture's dispatcher pointer is not used again; the test fetches a new one,
    // which must start with no delegates.
    CCKeypadDispatcher::purgeSharedDispatcher();

    EXPECT_EQ(a->keeps, a->destroys);
    CCKeypadDispatcher* pFresh = CCKeypadDispatcher::sharedDispatcher();
    pFresh->dispatchKeypadMSG(kTypeMenuClicked);
    EXPECT_TRUE(g_log.empty());
}

// A named function needs an engine to run it. With the engine removed, the delegate's own call
// still goes ahead and the function is passed over.
TEST_F(KeypadDispatcherTest, WithoutAScriptEngineOnlyTheDelegatesAreTold)
{
    Held<KeypadProbe> a("a");
    a->registerScriptKeypadHandler(kTypeMenuClicked, "onMenu");
    dispatcher->addDelegate(a.get());
    CCScriptEngineManager::sharedScriptEngineManager()->removeScriptEngine();

    dispatcher->dispatchKeypadMSG(kTypeMenuClicked);

    EXPECT_EQ(g_log, (Log{"a:menu"}));
    CCScriptEngineManager::sharedScriptEngineManager()->setScriptEngine(&engine);
}

} // namespace

namespace engine2d
{

// Supplies the function through which the dispatcher offers back events, so a test decides the
// answer without a director. The check matters because calling an empty std::function throws; with
// no handler set, the event is reported as not consumed.
bool CCDirectorExcuteBackHandler()
{
    return g_backHandler ? g_backHandler() : false;
}

} // namespace engine2d

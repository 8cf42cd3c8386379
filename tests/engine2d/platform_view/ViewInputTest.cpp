// Input from SDL's queue through the view: the left button as the single touch, everything else queued in
// the event dispatcher and handed to its delegates by priority at the end of the frame.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "CCEventDispatcher.h"
#include "CCLayer.h"
#include "CCTouch.h"
#include "CCTouchDispatcher.h"
#include "Held.h"
#include "CCIMEDispatcher.h"
#include "SdlInput.h"
#include "ViewFixture.h"

namespace engine2d
{
namespace testing
{
namespace
{

using platform::InputEvent;
using platform::InputKind;
using Log = std::vector<std::string>;

// The coordinates are cut to whole numbers, which keeps the expected strings short.
std::string describe(const char* phase, const CCPoint& p)
{
    return std::string(phase) + " " + std::to_string(static_cast<int>(p.x)) + "," +
           std::to_string(static_cast<int>(p.y));
}

// Claims every touch and logs each phase at its GL location.
class TouchLog : public CCLayer
{
  public:
    // Returning true claims the touch; without that its moved and ended phases would not be
    // delivered here.
    bool ccTouchBegan(CCTouch* pTouch, CCEvent*) override
    {
        note("began", pTouch);
        touches.push_back(pTouch);
        // Read at the press, before any motion can change it.
        previous = pTouch->previousLocationInView(pTouch->view());
        return true;
    }
    void ccTouchMoved(CCTouch* pTouch, CCEvent*) override { note("moved", pTouch); }
    void ccTouchEnded(CCTouch* pTouch, CCEvent*) override { note("ended", pTouch); }

    Log log;
    std::vector<CCTouch*> touches;
    CCPoint previous;

  private:
    void note(const char* phase, CCTouch* pTouch)
    {
        EXPECT_EQ(pTouch->view(), 0);
        // Turns the view's top-left origin into GL's bottom-left one: on the 640 high view (100,
        // 40) is logged as "100,600".
        log.push_back(describe(phase, CCDirector::sharedDirector()->convertToGL(pTouch->locationInView(0))));
    }
};

// Logs the events it is handed as "<name> <event>"; answers true for the kinds it is told to swallow.
class MouseLog : public CCObject, public CCMouseEventDelegate, public CCKeyboardEventDelegate
{
  public:
    // With the default kind the log swallows none of the events these tests send.
    MouseLog(std::string name, Log* log, InputKind swallowed = InputKind::None)
        : m_name(std::move(name)), m_log(log), m_swallowed(swallowed)
    {
    }
    bool ccRightMouseDown(const InputEvent& e) override { return note("rightDown", e); }
    bool ccRightMouseUp(const InputEvent& e) override { return note("rightUp", e); }
    bool ccMouseEntered(const InputEvent& e) override { return note("entered", e); }
    bool ccMouseExited(const InputEvent& e) override { return note("exited", e); }
    bool ccKeyDown(const InputEvent& e) override { return note("keyDown", e); }

  private:
    bool note(const char* event, const InputEvent& e)
    {
        m_log->push_back(m_name + " " + event);
        // True stops the event here, so delegates with a later place in the order do not get it.
        return e.kind == m_swallowed;
    }
    std::string m_name;
    Log* m_log;
    InputKind m_swallowed;
};

// An event with only its kind set, for tests that feed the dispatcher without going through SDL.
InputEvent eventOf(InputKind kind)
{
    InputEvent event;
    event.kind = kind;
    return event;
}

class ViewInputTest : public ViewTest
{
  protected:
    // The base set-up comes first, since it creates the view and sets the director used here.
    void SetUp() override
    {
        ViewTest::SetUp();
        CCTouchDispatcher::sharedDispatcher()->addTargetedDelegate(touchLog.get(), 0, true);
        director->runWithScene(CCScene::node());
    }
    // The event dispatcher is shared by all tests and retains its delegates. They are removed
    // while the log they point to still exists, and dispatching is turned on again for the test
    // that switched it off.
    void TearDown() override
    {
        CCEventDispatcher* pDispatcher = CCEventDispatcher::sharedDispatcher();
        pDispatcher->removeAllMouseDelegates();
        pDispatcher->removeAllKeyboardDelegates();
        pDispatcher->setDispatchEvents(true);
        ViewTest::TearDown();
    }

    Held<TouchLog> touchLog;
    Log log;
};

// The button state that SDL puts in a motion event while the left button is down.
const unsigned kLeftHeld = SDL_BUTTON_LMASK;

TEST_F(ViewInputTest, TheLeftButtonIsOneTouchAtItsGLLocation)
{
    // One step takes all three events from the queue, so a whole press, drag and release fits in a
    // single frame. The GL heights are 640 - 40 = 600, 640 - 60 = 580 and 640 - 70 = 570.
    pushMouseButton(platform::MouseButtonLeft, true, 100, 40);
    pushMouseMotion(120, 60, kLeftHeld, 20, 20);
    pushMouseButton(platform::MouseButtonLeft, false, 130, 70);
    step();
    EXPECT_EQ(touchLog->log, (Log{"began 100,600", "moved 120,580", "ended 130,570"}));
    EXPECT_EQ(touchLog->previous, CCPointZero) << "a new touch starts from the origin";
    EXPECT_EQ(view->indexBitsUsed(), 0u) << "the slot is free again";

    // The motion claims a held button, but without a press before it the view has no touch to move
    // or end.
    pushMouseMotion(150, 90, kLeftHeld);
    pushMouseButton(platform::MouseButtonLeft, false, 150, 90);
    step();
    EXPECT_EQ(touchLog->log.size(), 3u) << "a drag or release without a press is nothing";
}

TEST_F(ViewInputTest, ASecondPressBeginsTheSameTouchAgain)
{
    pushMouseButton(platform::MouseButtonLeft, true, 100, 40);
    // No release comes between the presses. The second begins again at 640 - 300 = 340, with no
    // "ended" in the log.
    pushMouseButton(platform::MouseButtonLeft, true, 200, 300);
    step();
    EXPECT_EQ(touchLog->log, (Log{"began 100,600", "began 200,340"}));
    ASSERT_EQ(touchLog->touches.size(), 2u);
    // Only the addresses are compared: the view uses the same touch object again, and one slot bit
    // stays set until the single release below.
    EXPECT_EQ(touchLog->touches[0], touchLog->touches[1]);
    EXPECT_EQ(view->indexBitsUsed(), 1u);
    pushMouseButton(platform::MouseButtonLeft, false, 200, 300);
    step();
    EXPECT_EQ(view->indexBitsUsed(), 0u);
}

TEST_F(ViewInputTest, OtherInputReachesTheDelegatesAtTheEndOfTheFrame)
{
    Held<MouseLog> mouse("mouse", &log);
    CCEventDispatcher::sharedDispatcher()->addMouseDelegate(mouse.get(), 0);
    EXPECT_EQ(mouse->retainCount(), 2u);
    // Notes how long the log was when the frame had been drawn. The start value 99 differs from
    // the expected 0, so the test also fails if the callback does not run.
    struct Seen
    {
        Log* log;
        size_t whileDrawing = 99;
    } seen{&log};
    director->setAfterDrawCallback(
        [](void* p) { static_cast<Seen*>(p)->whileDrawing = static_cast<Seen*>(p)->log->size(); }, &seen);
    pushMouseButton(platform::MouseButtonRight, true, 10, 10);
    pushMouseButton(platform::MouseButtonRight, false, 10, 10);
    // The step reads the input, draws, and then lets the dispatcher empty its queue: the log is
    // empty at the callback and holds both events afterwards.
    step();
    EXPECT_TRUE(touchLog->log.empty()) << "only the left button touches";
    EXPECT_EQ(seen.whileDrawing, 0u) << "queued until the frame was drawn";
    EXPECT_EQ(log, (Log{"mouse rightDown", "mouse rightUp"}));
    EXPECT_EQ(CCEventDispatcher::sharedDispatcher()->queuedEventCount(), 0);
}

TEST_F(ViewInputTest, A129thEventInOneFrameIsDropped)
{
    Held<MouseLog> mouse("mouse", &log);
    CCEventDispatcher::sharedDispatcher()->addMouseDelegate(mouse.get(), 0);
    // The dispatcher's queue takes 128 events. All of these wait in SDL's queue until the step
    // moves them over, and the last one is dropped with a message.
    for (int i = 0; i < 129; ++i)
        pushMouseButton(platform::MouseButtonRight, true, 10, 10);
    ::testing::internal::CaptureStdout();
    step();
    std::string output = ::testing::internal::GetCapturedStdout();
    // The whole captured output is compared, so the message must appear once and nothing else may
    // be printed during the step.
    EXPECT_EQ(output, "Engine2d: CCEventDispatcher: recompile. Increment QUEUE_EVENT_MAX value\n");
    EXPECT_EQ(log.size(), 128u);
    EXPECT_EQ(CCEventDispatcher::sharedDispatcher()->queuedEventCount(), 0);
}

TEST_F(ViewInputTest, DelegatesAreServedByPriorityUntilOneSwallowsTheEvent)
{
    CCEventDispatcher* pDispatcher = CCEventDispatcher::sharedDispatcher();
    // Two of the three swallow one kind each: early stops key presses, and second stops the mouse
    // leaving.
    Held<MouseLog> first("first5", &log), early("minus1", &log, InputKind::KeyDown),
        second("second5", &log, InputKind::MouseExited);
    // Added out of priority order on purpose. The dispatcher sorts -1 before 5 and keeps the two
    // delegates at 5 in the order they were added.
    for (auto pair :
         {std::make_pair(first.get(), 5), std::make_pair(early.get(), -1), std::make_pair(second.get(), 5)})
    {
        pDispatcher->addMouseDelegate(pair.first, pair.second);
        pDispatcher->addKeyboardDelegate(pair.first, pair.second);
    }
    // Priority 9 puts it last, so it shows which mouse events got past all the others.
    Held<MouseLog> last("last", &log);
    pDispatcher->addMouseDelegate(last.get(), 9);

    for (InputKind kind : {InputKind::MouseEntered, InputKind::MouseExited, InputKind::KeyDown})
        pDispatcher->queueEvent(eventOf(kind));
    // Dispatches without a frame. The entered event reaches all four delegates, the exited event
    // stops at second5 ahead of last, and the key press stops at minus1 before the other two.
    pDispatcher->dispatchQueuedEvents();
    EXPECT_EQ(log, (Log{"minus1 entered", "first5 entered", "second5 entered", "last entered",
                        "minus1 exited", "first5 exited", "second5 exited", "minus1 keyDown"}));

    log.clear();
    // Takes early out of the mouse list alone. Its two remaining references are the test's and the
    // keyboard list's.
    pDispatcher->removeMouseDelegate(early.get());
    pDispatcher->dispatchEvent(eventOf(InputKind::MouseEntered));
    EXPECT_EQ(log, (Log{"first5 entered", "second5 entered", "last entered"}));
    EXPECT_EQ(early->retainCount(), 2u) << "still a keyboard delegate";
}

TEST_F(ViewInputTest, WithDispatchingOffQueuedEventsAreDroppedUnseen)
{
    CCEventDispatcher* pDispatcher = CCEventDispatcher::sharedDispatcher();
    Held<MouseLog> mouse("mouse", &log);
    pDispatcher->addMouseDelegate(mouse.get(), 0);
    // The step still empties the queue while dispatching is off, so these events do not turn up
    // once it is on again.
    pDispatcher->setDispatchEvents(false);
    pushMouseButton(platform::MouseButtonRight, true, 10, 10);
    pushKey(SDLK_a, SDL_SCANCODE_A, true);
    step();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(pDispatcher->queuedEventCount(), 0);
}

// SDL's typed text and the editing keys reach the attached IME delegate through the view.
TEST_F(ViewInputTest, TypedTextGoesToTheAttachedInputDelegate)
{
    struct Field : CCIMEDelegate
    {
        std::string text;
        bool canAttachWithIME() override { return true; }
        bool canDetachWithIME() override { return true; }
        // The length counts bytes, not characters: the accented letter sent below takes two.
        void insertText(const char* pText, int nLen) override
        {
            text.append(pText, static_cast<size_t>(nLen));
        }
        void deleteBackward() override { text += "<del>"; }
    } field;
    // Nothing is attached yet, so this text is lost rather than kept for the delegate that
    // attaches next.
    pushTextInput("lost");
    step();
    EXPECT_EQ(field.text, "");
    ASSERT_TRUE(field.attachWithIME());
    view->becomeFirstResponder();
    pushTextInput("h\xc3\xa9");
    pushKey(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, true);
    pushKey(SDLK_RETURN, SDL_SCANCODE_RETURN, true);
    step();
    // Backspace arrives as deleteBackward, logged as "<del>", and Return as inserted text holding
    // a newline.
    EXPECT_EQ(field.text, "h\xc3\xa9<del>\n");
    // Undone before field, a local object, goes out of scope, so that no later typing is sent to
    // it.
    view->resignFirstResponder();
    EXPECT_TRUE(field.detachWithIME());
}

} // namespace
} // namespace testing
} // namespace engine2d

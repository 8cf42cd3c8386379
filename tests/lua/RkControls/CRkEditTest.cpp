// Text entry windows on the real view: tags, the length and digits rules, placement read back from the
// frame, the password field's bullets, and what the focus does to clicks, typed text and keys. Input goes in
// as SDL events through the view.
#include <gtest/gtest.h>

#include <SDL.h>
#include <poll.h>

#include <atomic>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "CCIMEDispatcher.h"
#include "CCLabelTTF.h"
#include "CCLayer.h"
#include "CCTextFieldTTF.h"
#include "CCTouchDispatcher.h"
#include "CRkEdit.h"
#include "CRkEditOverlay.h"
#include "InputEvent.h"
#include "SdlInput.h"
#include "WidgetFixture.h"
#include "XclipOwner.h"

// Xlib last: its macros (None, True, Bool) would clash with the headers above.
#include <X11/Xlib.h>

using namespace engine2d;

namespace RkCxControl
{
namespace testing
{
namespace
{

const Rgb kWhite{255, 255, 255};
const Rgb kBlack{0, 0, 0};

// Counts the touches that reach the scene's delegates.
class TouchProbe : public CCLayer
{
  public:
    TouchProbe()
    {
        init();
        autorelease();
        setIsTouchEnabled(true);
    }
    void registerWithTouchDispatcher() override
    {
        CCTouchDispatcher::sharedDispatcher()->addTargetedDelegate(this, 0, true);
    }
    bool ccTouchBegan(CCTouch*, CCEvent*) override
    {
        ++began;
        return true;
    }
    int began = 0;
};

// A clipboard owner that lists no targets (it refuses TARGETS) and answers every other request with its
// bytes under the type it was given, serving on a thread of its own until it is destroyed.
class UnlistedOwner
{
  public:
    UnlistedOwner(const std::string& bytes, const char* type) : m_bytes(bytes)
    {
        m_display = XOpenDisplay(nullptr);
        if (!m_display)
            return;
        m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
        m_type = XInternAtom(m_display, type, False);
        m_targets = XInternAtom(m_display, "TARGETS", False);
        const Atom clipboard = XInternAtom(m_display, "CLIPBOARD", False);
        XSetSelectionOwner(m_display, clipboard, m_window, CurrentTime);
        m_owns = XGetSelectionOwner(m_display, clipboard) == m_window;
        m_server = std::thread([this] { serve(); });
    }
    ~UnlistedOwner()
    {
        if (!m_display)
            return;
        m_stop = true;
        m_server.join();
        XDestroyWindow(m_display, m_window);
        XCloseDisplay(m_display);
    }
    bool owns() const { return m_owns; }

  private:
    void serve()
    {
        while (!m_stop)
        {
            XEvent event;
            if (!XPending(m_display))
            {
                pollfd connection = {ConnectionNumber(m_display), POLLIN, 0};
                poll(&connection, 1, 10);
                continue;
            }
            XNextEvent(m_display, &event);
            if (event.type == SelectionRequest)
                answer(event.xselectionrequest);
        }
    }
    void answer(const XSelectionRequestEvent& request)
    {
        XEvent reply = {};
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.time = request.time;
        reply.xselection.property = request.target == m_targets ? None : request.property;
        if (reply.xselection.property != None)
            XChangeProperty(m_display, request.requestor, request.property, m_type, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(m_bytes.data()),
                            static_cast<int>(m_bytes.size()));
        XSendEvent(m_display, request.requestor, False, 0, &reply);
        XFlush(m_display);
    }

    const std::string m_bytes;
    Display* m_display = nullptr;
    Window m_window = 0;
    Atom m_type = 0;
    Atom m_targets = 0;
    bool m_owns = false;
    std::atomic<bool> m_stop{false};
    std::thread m_server;
};

class EditTest : public WidgetTest
{
  protected:
    void TearDown() override
    {
        for (CRkEdit& edit : edits)
            edit.release();
        WidgetTest::TearDown();
    }

    CRkEdit& makeEdit(bool multiLine = false, bool password = false, CCRect rect = CCRect(100, 50, 200, 30))
    {
        edits.emplace_back();
        CRkEdit& edit = edits.back();
        EXPECT_TRUE(edit.init(multiLine, password));
        edit.setRect(rect);
        return edit;
    }

    // A click in SDL's window coordinates (y down from the top of the view), as the edit rectangles are.
    void clickAt(int x, int y)
    {
        engine2d::testing::pushMouseButton(engine2d::platform::MouseButtonLeft, true, x, y);
        engine2d::testing::pushMouseButton(engine2d::platform::MouseButtonLeft, false, x, y);
        step();
    }
    void type(const char* text)
    {
        engine2d::testing::pushTextInput(text);
        step();
    }
    void key(SDL_Keycode code, SDL_Scancode scan, unsigned modifiers = 0)
    {
        engine2d::testing::pushKey(code, scan, true, modifiers);
        engine2d::testing::pushKey(code, scan, false, modifiers);
        step();
    }
    void focus(CRkEdit& edit)
    {
        clickAt(110, 60);
        ASSERT_EQ(CRkEditOverlay::shared().focusedTag(), edit.tag());
    }
    // Control+V into the focused edit; the lines logged meanwhile.
    std::string pasteLogged()
    {
        ::testing::internal::CaptureStdout();
        key(SDLK_v, SDL_SCANCODE_V, KMOD_CTRL);
        return ::testing::internal::GetCapturedStdout();
    }
    // A paste into a fresh focused edit that holds "kept": its text after it, and the lines logged.
    void expectPasteAfterKept(bool multiLine, bool password, const std::string& text, const std::string& log)
    {
        CRkEdit& edit = makeEdit(multiLine, password);
        edit.setText("kept");
        focus(edit);
        EXPECT_EQ(pasteLogged(), log);
        EXPECT_EQ(edit.GetEditText(), text);
        edit.release();
    }

    int darkPixelsIn(int x, int y, int width, int height) const
    {
        int dark = 0;
        for (int j = y; j < y + height; ++j)
            for (int i = x; i < x + width; ++i)
                dark += pixel(i, j).r < 128 ? 1 : 0;
        return dark;
    }

    std::vector<CRkEdit> edits;
};

TEST_F(EditTest, TheFirstWindowsTakeTagsFrom3541)
{
    edits.reserve(2);
    CRkEdit handle;
    EXPECT_EQ(handle.tag(), 0);
    EXPECT_EQ(handle.GetEditText(), "") << "no window yet";
    EXPECT_EQ(makeEdit().tag(), 3541);
    EXPECT_EQ(makeEdit().tag(), 3542);
}

struct LimitCase
{
    const char* name;
    int limit;
    std::vector<const char*> typed;
    const char* expected;
};

void PrintTo(const LimitCase& c, std::ostream* out)
{
    *out << c.name;
}

class EditLimitTest : public EditTest, public ::testing::WithParamInterface<LimitCase>
{
};

TEST_P(EditLimitTest, CutsTypedTextToTheLimit)
{
    const LimitCase& c = GetParam();
    edits.reserve(1);
    CRkEdit& edit = makeEdit();
    edit.setMaxText(c.limit);
    focus(edit);
    for (const char* text : c.typed)
        type(text);
    EXPECT_EQ(edit.GetEditText(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, EditLimitTest,
    ::testing::Values(
        LimitCase{"zero_ignored", 0, {"123456"}, "123456"},
        LimitCase{"negative_ignored", -3, {"123", "456"}, "123456"},
        LimitCase{"four_cuts", 4, {"123456"}, "1234"},
        LimitCase{"four_cuts_keystrokes", 4, {"1", "2", "3", "4", "5"}, "1234"},
        LimitCase{"one_replaces", 1, {"a", "b"}, "b"},
        LimitCase{"one_keeps_the_last_pasted", 1, {"a", "bcd"}, "d"},
        // Lengths count characters, not bytes.
        LimitCase{"characters_not_bytes", 2, {"\xE4\xB8\xAD\xE6\x96\x87", "x"}, "\xE4\xB8\xAD\xE6\x96\x87"}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

TEST_F(EditTest, DigitsOnlyRefusesAChangeAndEndingTheEditCuts)
{
    edits.reserve(1);
    CRkEdit& edit = makeEdit();
    edit.setInputNumber();
    focus(edit);
    type("12a");
    EXPECT_EQ(edit.GetEditText(), "") << "refused as a whole";
    type("123");
    EXPECT_EQ(edit.GetEditText(), "123");
    key(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
    EXPECT_EQ(edit.GetEditText(), "12") << "deleting is no digit test";

    edit.setText("12a3");
    key(SDLK_RETURN, SDL_SCANCODE_RETURN);
    EXPECT_EQ(edit.GetEditText(), "12");
    EXPECT_EQ(CRkEditOverlay::shared().focusedTag(), -1) << "return ends a field";
}

TEST_F(EditTest, EditingKeysMoveTheCaretAndDelete)
{
    edits.reserve(2);
    CRkEdit& field = makeEdit();
    focus(field);
    type("abc");
    key(SDLK_LEFT, SDL_SCANCODE_LEFT);
    key(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
    type("X");
    key(SDLK_HOME, SDL_SCANCODE_HOME);
    key(SDLK_DELETE, SDL_SCANCODE_DELETE);
    key(SDLK_END, SDL_SCANCODE_END);
    type("\xE4\xB8\xAD"); // a CJK character
    EXPECT_EQ(field.GetEditText(), "Xc\xE4\xB8\xAD");
    key(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
    EXPECT_EQ(field.GetEditText(), "Xc") << "one character, three bytes";

    CRkEdit& view = makeEdit(true, false, CCRect(400, 100, 200, 100));
    clickAt(410, 110);
    type("ab");
    key(SDLK_RETURN, SDL_SCANCODE_RETURN);
    type("c");
    key(SDLK_UP, SDL_SCANCODE_UP);
    type("1");
    EXPECT_EQ(view.GetEditText(), "a1b\nc") << "return adds a line; up keeps the column";
    EXPECT_EQ(CRkEditOverlay::shared().focusedTag(), view.tag());
}

TEST_F(EditTest, TheBoxIsDrawnAtItsRectAndHidingMovesItToTheZeroRect)
{
    edits.reserve(1);
    CRkEdit& edit = makeEdit(); // (100, 50, 200, 30): GL rows 560..589, columns 100..299
    drawFrame();
    EXPECT_TRUE(colorNear(pixel(101, 561), kWhite));
    EXPECT_TRUE(colorNear(pixel(298, 588), kWhite));
    EXPECT_TRUE(colorNear(pixel(99, 570), kBlack)) << "left of the box";
    EXPECT_TRUE(colorNear(pixel(150, 591), kBlack)) << "above the box";
    EXPECT_TRUE(colorNear(pixel(150, 558), kBlack)) << "below the box";

    edit.setVisible(false);
    CRkEditWindow* window = CRkEditOverlay::shared().find(edit.tag());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(CCRect::CCRectEqualToRect(window->frame(), engine2d::CCRectZero));
    drawFrame();
    EXPECT_TRUE(colorNear(pixel(150, 570), kBlack)) << "hidden";

    edit.setVisible(true);
    EXPECT_TRUE(CCRect::CCRectEqualToRect(window->frame(), CCRect(100, 50, 200, 30)));
    EXPECT_FLOAT_EQ(window->controlFrame().size.height, 31) << "one-line kinds are one point higher";
    drawFrame();
    EXPECT_TRUE(colorNear(pixel(150, 570), kWhite)) << "back at the last rect";
}

TEST_F(EditTest, TextIsBlackAndThePasswordFieldShowsBullets)
{
    edits.reserve(3);
    CRkEdit& plain = makeEdit(false, false, CCRect(0, 0, 300, 40));
    CRkEdit& secret = makeEdit(false, true, CCRect(0, 100, 300, 40));
    CRkEdit& bullets = makeEdit(false, false, CCRect(0, 200, 300, 40));
    for (CRkEdit* edit : {&plain, &secret, &bullets})
        edit->SetTextSize(24);
    plain.setText("lllllpw");
    bullets.setText("\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2");
    secret.setText("lllll");
    ::testing::internal::CaptureStdout();
    clickAt(10, 110);
    type("pw");
    key(SDLK_c, SDL_SCANCODE_C, KMOD_CTRL);
    clickAt(900, 600); // no caret
    drawFrame();
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(secret.GetEditText(), "lllllpw");
    EXPECT_EQ(log.find("lllll"), std::string::npos) << "the password is in no log line";
    char* clipboard = SDL_GetClipboardText();
    EXPECT_EQ(std::string(clipboard ? clipboard : "").find("lllll"), std::string::npos) << "no copy";
    SDL_free(clipboard);

    // GL rows: plain 600..639, secret 500..539, bullets 400..439.
    const int plainInk = darkPixelsIn(0, 600, 300, 40);
    EXPECT_GT(plainInk, 0) << "black text on white";
    EXPECT_EQ(darkPixelsIn(0, 500, 300, 40), darkPixelsIn(0, 400, 300, 40)) << "one bullet a character";
    EXPECT_NE(darkPixelsIn(0, 500, 300, 40), plainInk);
}

// The caret stands where reading the text begins (Home) or ends (End): before Latin letters on their left,
// before Hebrew ones on their right.
TEST_F(EditTest, TheCaretStandsWhereReadingBeginsOrEnds)
{
    const struct
    {
        const char* text;
        SDL_Keycode key;
        SDL_Scancode scan;
        bool inkOnTheLeft;
    } cases[] = {
        {"abcd", SDLK_HOME, SDL_SCANCODE_HOME, false},
        {"abcd", SDLK_END, SDL_SCANCODE_END, true},
        {"\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", SDLK_HOME, SDL_SCANCODE_HOME, true},
        {"\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", SDLK_END, SDL_SCANCODE_END, false},
    };
    edits.reserve(std::size(cases));
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.text);
        CRkEdit& edit = makeEdit(false, false, CCRect(0, 0, 300, 40)); // GL rows 600..639
        edit.SetTextSize(24);
        edit.setText(row.text);
        clickAt(10, 10);
        key(row.key, row.scan);
        drawFrame();
        int caret = 0;
        while (caret < 300 && darkPixelsIn(caret, 600, 1, 40) < 29)
            ++caret;
        ASSERT_LT(caret, 300) << "a caret";
        const int left = darkPixelsIn(0, 600, caret, 40);
        const int right = darkPixelsIn(caret + 1, 600, 299 - caret, 40);
        EXPECT_EQ(left > 0, row.inkOnTheLeft) << left;
        EXPECT_EQ(right > 0, !row.inkOnTheLeft) << right;
        edit.release();
    }
}

// A line of 10,000 characters: head, then the body over and over, then tail.
struct LongLineCase
{
    const char* name;
    bool multiLine;
    bool password;
    bool rightToLeft;
    std::string head, body, tail;
};

void PrintTo(const LongLineCase& c, std::ostream* out)
{
    *out << c.name;
}

size_t characterCount(const std::string& text)
{
    size_t count = 0;
    for (char byte : text)
        count += (static_cast<unsigned char>(byte) & 0xC0) == 0x80 ? 0 : 1;
    return count;
}

class EditLongLineTest : public EditTest, public ::testing::WithParamInterface<LongLineCase>
{
  protected:
    // Ink in one of two boxes of 300 x 40 (GL rows from rowA and rowB) with none beside it in the other: the
    // parts of a long line are laid out apart, so a glyph may stand one pixel off its place in the whole
    // line.
    int inkApart(int rowA, int rowB) const { return inkMissingFrom(rowA, rowB) + inkMissingFrom(rowB, rowA); }
    int inkMissingFrom(int row, int otherRow) const
    {
        int missing = 0;
        for (int j = 0; j < 40; ++j)
            for (int i = 0; i < 300; ++i)
                missing += isInk(i, row + j) && !isInk(i - 1, otherRow + j) && !isInk(i, otherRow + j) &&
                                   !isInk(i + 1, otherRow + j)
                               ? 1
                               : 0;
        return missing;
    }
    bool isInk(int x, int y) const { return x >= 0 && x < 300 && pixel(x, y).r < 128; }
    // A caret is the one column dark all the way up its line, with the text on one side only: the box's
    // padding on the other is white.
    bool caretAt(int x, int row) const
    {
        const int padding = x < 150 ? darkPixelsIn(0, row, x, 40) : darkPixelsIn(x + 1, row, 299 - x, 40);
        return darkPixelsIn(x, row, 1, 40) >= 29 && padding == 0;
    }
    // Sets the start head + bodies and the end head + bodies + tail, with the body as often as it takes
    // to be wider than the box: narrow enough that each window draws its text as one label.
    void setReferences(CRkEdit& start, CRkEdit& end, const LongLineCase& c)
    {
        std::string bodies;
        do
        {
            bodies += c.body;
            start.setText((c.head + bodies).c_str());
        } while (shownWidth(start) < 310);
        end.setText((c.head + bodies + c.tail).c_str());
        EXPECT_LT(shownWidth(end), 590);
    }
    float shownWidth(CRkEdit& edit) const
    {
        const std::string shown = CRkEditOverlay::shared().find(edit.tag())->displayText();
        return CCLabelTTF::labelWithString(shown.c_str(), "Arial", 24)->getContentSize().width;
    }
    void drawWithoutTextureErrors()
    {
        ::testing::internal::CaptureStdout();
        drawFrame();
        const std::string log = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(log.find("bigger than"), std::string::npos) << log;
    }
    void pressInEdit(int top, SDL_Keycode code, SDL_Scancode scan)
    {
        clickAt(10, top + 10);
        key(code, scan);
    }
};

// The long line next to lines short enough for one label, each scrolled as far: the long one shows the same
// where it is shown, at its end as at its start, and its caret stands where it should.
TEST_P(EditLongLineTest, ALongLineDrawsThePartThatIsShown)
{
    const LongLineCase& c = GetParam();
    edits.reserve(3);
    // GL rows: long 600..639, its end alone 500..539, its start alone 400..439.
    CRkEdit& whole = makeEdit(c.multiLine, c.password, CCRect(0, 0, 300, 40));
    CRkEdit& end = makeEdit(c.multiLine, c.password, CCRect(0, 100, 300, 40));
    CRkEdit& start = makeEdit(c.multiLine, c.password, CCRect(0, 200, 300, 40));
    std::string text = c.head;
    for (size_t n = 10000 / characterCount(c.body) + 1; n > 0; --n)
        text += c.body;
    text += c.tail;
    for (CRkEdit* edit : {&whole, &end, &start})
        edit->SetTextSize(24);
    whole.setText(text.c_str());
    // The head gives them the whole line's direction.
    setReferences(start, end, c);

    // The caret after the last character: at the right for text read left to right, else at the left.
    const int lastCaret = c.rightToLeft ? 2 : 298;
    const int firstCaret = c.rightToLeft ? 298 : 2;
    drawWithoutTextureErrors();
    EXPECT_GT(darkPixelsIn(0, 600, 300, 40), 0) << "ink";
    EXPECT_EQ(inkApart(600, 500), 0) << "the end";
    clickAt(10, 10);
    drawWithoutTextureErrors();
    EXPECT_TRUE(caretAt(lastCaret, 600)) << "the caret at the end";

    key(SDLK_HOME, SDL_SCANCODE_HOME);
    drawWithoutTextureErrors();
    EXPECT_TRUE(caretAt(firstCaret, 600)) << "the caret at the start";
    pressInEdit(200, SDLK_HOME, SDL_SCANCODE_HOME);
    clickAt(900, 600);
    drawWithoutTextureErrors();
    EXPECT_EQ(inkApart(600, 400), 0) << "the start";

    pressInEdit(0, SDLK_END, SDL_SCANCODE_END);
    clickAt(900, 600);
    drawWithoutTextureErrors();
    EXPECT_EQ(inkApart(600, 500), 0) << "back at the end";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, EditLongLineTest,
    ::testing::Values(
        LongLineCase{"field", false, false, false, "abcdefgh", "0123456789", "ABCDEFGHIJ"},
        LongLineCase{"password", false, true, false, "abcdefgh", "0123456789", "ABCDEFGHIJ"},
        LongLineCase{"text_view", true, false, false, "abcdefgh", "0123456789", "ABCDEFGHIJ"},
        // Two- and three-byte characters and letters with combining marks.
        LongLineCase{"multibyte", false, false, false, "abcdefgh", "e\xCC\x81\xE2\x82\xAC\xC3\xB6o\xCC\x88x",
                     "ABCDEFGHIJ"},
        // Hebrew: read right to left, so the end is on the left.
        LongLineCase{"right_to_left", false, false, true, "\xD7\x90\xD7\x91\xD7\x92 ",
                     "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D ",
                     "\xD7\xAA\xD7\xA9\xD7\xA8"},
        // A bracket between Latin and Arabic digits in a line read right to left is a run of its own,
        // mirrored.
        LongLineCase{"right_to_left_brackets", false, false, true, "\xD7\x90\xD7\x91\xD7\x92 ",
                     "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D abc ( \xD9\xA1\xD9\xA2\xD9\xA3 ",
                     "\xD7\xAA\xD7\xA9\xD7\xA8"},
        // Hebrew words among Latin ones in a line read left to right: a part may begin with a Hebrew letter.
        LongLineCase{"mixed_words", false, false, false, "abcdefgh",
                     "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D x ", "ABCDEFGHIJ"},
        // Only Hebrew and numbers after the first word: one long run, its start drawn beside the end.
        LongLineCase{"mixed_runs", false, false, false, "abcdefgh",
                     "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D 12 ", "ABCDEFGHIJ"}),
    [](const ::testing::TestParamInfo<LongLineCase>& info) { return std::string(info.param.name); });

TEST_F(EditTest, AClickInsideFocusesAndIsNoTouch)
{
    edits.reserve(1);
    auto* probe = new TouchProbe();
    scene->addChild(probe);
    CRkEdit& edit = makeEdit();
    clickAt(150, 60);
    EXPECT_EQ(probe->began, 0) << "inside the edit";
    EXPECT_EQ(CRkEditOverlay::shared().focusedTag(), edit.tag());
    clickAt(500, 400);
    EXPECT_EQ(probe->began, 1) << "elsewhere the click goes on";
    EXPECT_EQ(CRkEditOverlay::shared().focusedTag(), -1);

    edit.setEnabled(false);
    clickAt(150, 60);
    EXPECT_EQ(probe->began, 2) << "a disabled edit takes no click";
    edit.setEnabled(true);
    edit.setVisible(false);
    clickAt(150, 60);
    EXPECT_EQ(probe->began, 3) << "nor does a hidden one";
}

TEST_F(EditTest, APasteIntoAOneLineEditIsTheClipboardsFirstLine)
{
    const struct
    {
        bool multiLine;
        bool password;
        const char* clipboard;
        const char* expected;
    } cases[] = {
        {false, false, "one\ntwo", "one"},
        {false, false, "one\r\ntwo", "one"},
        {false, true, "one\ntwo", "one"},
        {true, false, "one\ntwo", "one\ntwo"},
    };
    edits.reserve(std::size(cases));
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.clipboard);
        CRkEdit& edit = makeEdit(row.multiLine, row.password);
        focus(edit);
        SDL_SetClipboardText(row.clipboard);
        key(SDLK_v, SDL_SCANCODE_V, KMOD_CTRL);
        EXPECT_EQ(edit.GetEditText(), row.expected);
        edit.release();
    }
}

// Pastes from another program through the real X clipboard into a text view: line breaks of other systems
// become line feeds, and a text of 1 MiB (sent in parts) arrives whole.
TEST_F(EditTest, APasteFromAnotherProgramArrivesWithLineFeeds)
{
    std::string large;
    for (int line = 0; large.size() < 1024 * 1024; ++line)
        large += "line " + std::to_string(line) + " of a large paste\n";
    const struct
    {
        const char* name;
        std::string clipboard;
        std::string expected;
    } cases[] = {
        {"CR LF and a lone CR", "one\r\ntwo\rthree\r", "one\ntwo\nthree\n"},
        {"1 MiB", large, large},
    };
    edits.reserve(std::size(cases));
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.name);
        engine2d::testing::XclipOwner owner(row.clipboard);
        ASSERT_TRUE(owner.owns()) << "xclip did not take the clipboard";
        CRkEdit& edit = makeEdit(true, false, CCRect(100, 50, 300, 200));
        focus(edit);
        const std::string log = pasteLogged();
        EXPECT_TRUE(edit.GetEditText() == row.expected)
            << edit.GetEditText().size() << " bytes, not " << row.expected.size();
        EXPECT_EQ(log.find("clipboard:"), std::string::npos) << log;
        edit.release();
    }
}

// Only text is pasted: an image on the clipboard, or bytes that are not UTF-8 under a text type, leave each
// kind of edit as it was with a line saying why; a STRING is Latin-1.
TEST_F(EditTest, OnlyTextIsPastedFromAnotherProgram)
{
    const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    const std::string offersAnImage =
        "Engine2d: clipboard: the clipboard holds no text (its owner offers image/png): nothing is pasted\n";
    const struct
    {
        const char* name;
        std::string clipboard;
        const char* target;
        bool multiLine;
        bool password;
        std::string expected;
        std::string log;
    } cases[] = {
        {"an image, one line", png, "image/png", false, false, "kept", offersAnImage},
        {"an image, password", png, "image/png", false, true, "kept", offersAnImage},
        {"an image, multi-line", png, "image/png", true, false, "kept", offersAnImage},
        {"not UTF-8", png, nullptr, true, false, "kept",
         "Engine2d: clipboard: the clipboard holds no text (its 16 bytes are not UTF-8): nothing is "
         "pasted\n"},
        {"Latin-1", "caf\xe9 cr\xe8me", "STRING", true, false, "keptcaf\xc3\xa9 cr\xc3\xa8me", ""},
    };
    edits.reserve(std::size(cases));
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.name);
        engine2d::testing::XclipOwner owner(row.clipboard, row.target);
        ASSERT_TRUE(owner.owns()) << "xclip did not take the clipboard";
        expectPasteAfterKept(row.multiLine, row.password, row.expected, row.log);
    }
}

// An owner that does not list its targets is asked for UTF8_STRING: the type of its reply says whether it is
// text.
TEST_F(EditTest, AReplyOfATypeThatIsNotTextIsNotPasted)
{
    const struct
    {
        const char* type;
        std::string expected;
        std::string log;
    } cases[] = {
        {"image/png", "kept",
         "Engine2d: clipboard: the clipboard holds no text (its owner answered with image/png): nothing is "
         "pasted\n"},
        {"UTF8_STRING", "kept\xe2\x82\xac", ""},
    };
    edits.reserve(std::size(cases));
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.type);
        UnlistedOwner owner("\xe2\x82\xac", row.type);
        ASSERT_TRUE(owner.owns());
        expectPasteAfterKept(true, false, row.expected, row.log);
    }
}

// A clipboard owner that never answers: the paste gives up after a while and says so.
TEST_F(EditTest, APasteFromAnOwnerThatDoesNotAnswerSaysSo)
{
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display, XInternAtom(display, "CLIPBOARD", False), window, CurrentTime);
    XSync(display, False);
    edits.reserve(1);
    CRkEdit& edit = makeEdit(true);
    focus(edit);
    const std::string log = pasteLogged();
    EXPECT_EQ(edit.GetEditText(), "");
    EXPECT_NE(log.find("clipboard: the clipboard's owner did not answer within 2 s: nothing is pasted\n"),
              std::string::npos)
        << log;
    XDestroyWindow(display, window);
    XCloseDisplay(display);
}

// The field in the window's centre (content 200 x 40), the edit at its rect: a click on either takes the keys
// from the other, and so does a field attached by a call.
TEST_F(EditTest, AFocusedEditAndAnAttachedFieldNeverBothTakeKeys)
{
    edits.reserve(1);
    CCTextFieldTTF* field =
        CCTextFieldTTF::textFieldWithPlaceHolder("", CCSize(200, 40), CCTextAlignmentLeft, "Arial", 24);
    field->setPosition(CCPoint(480, 320));
    scene->addChild(field);
    CRkEdit& edit = makeEdit();
    CCIMEDispatcher* ime = CCIMEDispatcher::sharedDispatcher();
    clickAt(480, 320);
    ASSERT_TRUE(ime->hasAttachedDelegate());

    focus(edit);
    EXPECT_FALSE(ime->hasAttachedDelegate()) << "the edit took the click: the field detached";
    type("x");
    key(SDLK_RETURN, SDL_SCANCODE_RETURN);
    type("yz");
    EXPECT_EQ(edit.GetEditText(), "x");
    EXPECT_STREQ(field->getString(), "") << "the field the player left takes nothing";
    EXPECT_FALSE(SDL_IsTextInputActive());

    focus(edit);
    field->attachWithIME();
    type("w");
    EXPECT_EQ(CRkEditOverlay::shared().focusedTag(), -1) << "the field attached: the edit lost the focus";
    EXPECT_STREQ(field->getString(), "w");
    EXPECT_EQ(edit.GetEditText(), "x");

    // A field whose delegate keeps it attached keeps the keys: the edit takes no focus.
    struct KeepsAttached : CCTextFieldDelegate
    {
        bool onTextFieldDetachWithIME(CCTextFieldTTF*) override { return true; }
    } keepsAttached;
    field->setDelegate(&keepsAttached);
    clickAt(110, 60);
    EXPECT_EQ(CRkEditOverlay::shared().focusedTag(), -1);
    EXPECT_TRUE(ime->hasAttachedDelegate());
    field->setDelegate(nullptr);
    field->detachWithIME();
}

TEST_F(EditTest, KeysGoToTheFocusedEditOnly)
{
    edits.reserve(1);
    CRkEdit& edit = makeEdit();
    CRkEditOverlay& overlay = CRkEditOverlay::shared();
    engine2d::platform::InputEvent press;
    press.kind = engine2d::platform::InputKind::KeyDown;
    press.keyCode = SDLK_a;
    engine2d::platform::InputEvent escape = press;
    escape.keyCode = SDLK_ESCAPE;
    EXPECT_FALSE(overlay.handleInput(press)) << "no focus: the engine gets the key";
    focus(edit);
    EXPECT_TRUE(overlay.handleInput(press)) << "a typing key is the edit's";
    EXPECT_FALSE(overlay.handleInput(escape)) << "a key the edit does not use goes on";

    edit.release();
    EXPECT_EQ(overlay.focusedTag(), -1);
    EXPECT_FALSE(overlay.handleInput(press));
    edit.setText("gone");
    EXPECT_EQ(edit.GetEditText(), "") << "calls on a released window do nothing";
}

} // namespace
} // namespace testing
} // namespace RkCxControl

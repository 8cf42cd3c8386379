// The text field in a running scene on the real view: taps attach it, SDL's typed text and editing keys
// reach it through the IME dispatcher, and its insertion, deletion and keyboard rules.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "CCIMEDispatcher.h"
#include "CCTextFieldTTF.h"
#include "Pixels.h"
#include "ReaderTestFiles.h"
#include "SdlInput.h"
#include "ViewFixture.h"
#include "XclipOwner.h"

namespace engine2d
{
namespace testing
{
namespace
{

// Records what it is asked and vetoes what it is told to.
class VetoingDelegate : public CCTextFieldDelegate
{
  public:
    // True means refusal in these three callbacks, so the default false lets the field go on.
    bool onTextFieldAttachWithIME(CCTextFieldTTF*) override { return vetoAttach; }
    // The offered text is recorded before the answer, so refused insertions show in `asked` too.
    // The veto needs the whole text to match, not a part of it.
    bool onTextFieldInsertText(CCTextFieldTTF*, const char* text, int nLen) override
    {
        asked.emplace_back(text, static_cast<size_t>(nLen));
        return std::string(text, static_cast<size_t>(nLen)) == vetoInsert;
    }
    bool onTextFieldDeleteBackward(CCTextFieldTTF*, const char* delText, int nLen) override
    {
        // The prefix tells a deletion from an insertion of the same text in the one list.
        asked.emplace_back("del:" + std::string(delText, static_cast<size_t>(nLen)));
        return vetoDelete;
    }
    bool vetoAttach = false;
    bool vetoDelete = false;
    std::string vetoInsert = "-";
    std::vector<std::string> asked;
};

class TextFieldTest : public ViewTest
{
  protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        scene = CCScene::node();
        field = CCTextFieldTTF::textFieldWithPlaceHolder("name", CCSize(200, 40), CCTextAlignmentLeft,
                                                         "Arial", 24);
        ASSERT_NE(field, nullptr);
        // The field thus covers x 380 to 580 and y 300 to 340, the rectangle that the colour test
        // reads back and the keyboard test counts from.
        field->setPosition(CCPoint(480, 320)); // the window's centre; content 200 x 40 around it
        scene->addChild(field);
        director->runWithScene(scene);
        step();
    }
    void TearDown() override
    {
        // The dispatcher is shared and outlives the test, so a field still attached is taken off
        // before the view goes. When it is not attached the call just answers false.
        field->detachWithIME();
        ViewTest::TearDown();
    }
    // A press and release of the left button in window coordinates (y down).
    void click(int x, int y, int releaseX, int releaseY)
    {
        // Both events are queued before the one step, so a single step has to handle the press and
        // the release in order.
        pushMouseButton(platform::MouseButtonLeft, true, x, y);
        pushMouseButton(platform::MouseButtonLeft, false, releaseX, releaseY);
        step();
    }
    void click(int x, int y) { click(x, y, x, y); }
    void insert(const char* text)
    {
        // The length is in bytes, not characters. This path goes round SDL and the view, so the
        // field must have been attached first.
        CCIMEDispatcher::sharedDispatcher()->dispatchInsertText(text, strlen(text));
    }
    // The qualified call skips the field's own getString, which answers the typed content, and
    // reads what the label draws: the placeholder when empty, asterisks in password mode.
    const char* shown() { return field->CCLabelTTF::getString(); }

    CCScene* scene = nullptr;
    CCTextFieldTTF* field = nullptr;
};

TEST_F(TextFieldTest, AClickOnTheFieldTakesTypedTextUntilReturn)
{
    EXPECT_STREQ(field->getString(), "");
    EXPECT_STREQ(shown(), "name");
    pushTextInput("lost");
    step();
    EXPECT_STREQ(field->getString(), "") << "not attached yet";

    click(480, 320);
    ASSERT_TRUE(CCIMEDispatcher::sharedDispatcher()->hasAttachedDelegate());
    EXPECT_TRUE(SDL_IsTextInputActive()) << "the view took the keyboard focus";
    pushTextInput("ab");
    pushTextInput("\xe4\xb8\xad"); // one Chinese character, three bytes
    step();
    EXPECT_STREQ(field->getString(), "ab\xe4\xb8\xad");
    // Characters are counted, not bytes: "ab" and the three-byte character make 5 bytes but 3
    // characters. The backspace below then has to remove 3 bytes at once.
    EXPECT_EQ(field->getCharCount(), 3);

    pushKey(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, true);
    step();
    EXPECT_STREQ(field->getString(), "ab") << "the whole character goes";
    pushKey(SDLK_RETURN, SDL_SCANCODE_RETURN, true);
    step();
    EXPECT_FALSE(CCIMEDispatcher::sharedDispatcher()->hasAttachedDelegate());
    EXPECT_FALSE(SDL_IsTextInputActive());
    EXPECT_STREQ(field->getString(), "ab");
}

TEST_F(TextFieldTest, OnlyATapOnTheFieldAttachesIt)
{
    click(480, 320, 486, 320); // ends 6 points away: no tap
    EXPECT_FALSE(CCIMEDispatcher::sharedDispatcher()->hasAttachedDelegate());
    // The limit holds for each axis by itself: 5 right and 5 up is about 7.1 in a straight line
    // and still a tap, while 6 along x alone is not.
    click(480, 320, 485, 315); // within 5 points
    EXPECT_TRUE(CCIMEDispatcher::sharedDispatcher()->hasAttachedDelegate());
    click(100, 100); // elsewhere: detaches
    EXPECT_FALSE(CCIMEDispatcher::sharedDispatcher()->hasAttachedDelegate());
    // A null touch is refused at its beginning, and its end must pass without being read.
    EXPECT_FALSE(field->ccTouchBegan(nullptr, nullptr));
    field->ccTouchEnded(nullptr, nullptr);
}

struct InsertCase
{
    // Also the suffix of the test's name, so it must be unique and hold nothing but letters,
    // digits and underscores.
    const char* name;
    bool numberMode;
    // Counted in characters of the whole content; 0 means no limit.
    int maxLength;
    const char* before;
    const char* typed;
    const char* after;
    bool staysAttached;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// InsertCase. Without it a failure would print the struct as raw bytes.
void PrintTo(const InsertCase& c, std::ostream* out)
{
    *out << c.name;
}

// Adds the parameter to the fixture without touching TextFieldTest, whose plain TEST_F cases run
// without one.
class TextFieldInsertTest : public TextFieldTest, public ::testing::WithParamInterface<InsertCase>
{
};

TEST_P(TextFieldInsertTest, InsertionFollowsTheModesAndTheLimit)
{
    const InsertCase& c = GetParam();
    // The starting text is set directly and before attaching, so the insertion below is the one
    // step that goes through the dispatcher.
    field->setString(c.before);
    field->setNumberMode(c.numberMode);
    field->setMaxLength(c.maxLength);
    ASSERT_TRUE(field->attachWithIME());
    insert(c.typed);
    EXPECT_STREQ(field->getString(), c.after);
    EXPECT_EQ(CCIMEDispatcher::sharedDispatcher()->hasAttachedDelegate(), c.staysAttached);
}

// "12a4" stops at the first non-digit, so the 4 is lost as well. "ab" plus "cd" would be 4 against
// a limit of 3, and the insertion is refused whole, not cut to "abc". A line feed drops what
// follows it and detaches. In a full field it is ignored, but in number mode it is no digit, adds
// nothing to the count and so still ends the input.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextFieldInsertTest,
    ::testing::Values(InsertCase{"DigitsUpToALetter", true, 0, "", "12a4", "12", true},
                      InsertCase{"ALetterAloneInNumberMode", true, 0, "", "a", "", true},
                      InsertCase{"TwoMoreThanTheLimit", false, 3, "ab", "cd", "ab", true},
                      InsertCase{"OneUpToTheLimit", false, 3, "ab", "c", "abc", true},
                      InsertCase{"NoLimit", false, 0, "ab", "cdefgh", "abcdefgh", true},
                      InsertCase{"ALineFeedEndsTheInput", false, 0, "", "ok\nmore", "ok", false},
                      InsertCase{"ALineFeedIntoAFullFieldIsIgnored", false, 2, "ab", "\n", "ab", true},
                      InsertCase{"ALineFeedIsNoDigitAndNotCounted", true, 2, "12", "\n", "12", false}),
    [](const ::testing::TestParamInfo<InsertCase>& info) { return info.param.name; });

TEST_F(TextFieldTest, ThePasswordModeShowsOneAsteriskPerCharacter)
{
    field->setPasswordMode(true);
    // The asterisks follow the characters, not the bytes: the second text has 7 bytes and 6
    // characters, the third 3 + 4 bytes and 2 characters.
    const struct
    {
        const char* text;
        const char* stars;
    } cases[] = {
        {"abcd", "****"},
        {"sesam\xc3\xa9", "******"},
        {"\xe4\xb8\xad\xf0\x9f\x99\x82", "**"}, // a Chinese character and an emoji
    };
    for (const auto& row : cases)
    {
        field->setString(row.text);
        EXPECT_STREQ(shown(), row.stars) << row.text;
    }
    // Null empties the field, and the placeholder then appears in clear although password mode is
    // still on.
    field->setString(nullptr);
    EXPECT_STREQ(shown(), "name");
}

// The line break of a pasted text would end the input: the field takes the first line and stays attached.
TEST_F(TextFieldTest, APasteIsTheClipboardsFirstLine)
{
    click(480, 320);
    ASSERT_TRUE(CCIMEDispatcher::sharedDispatcher()->hasAttachedDelegate());
    // The three breaks are a line feed, a carriage return with line feed, and the Unicode line
    // separator U+2028, which takes three bytes in UTF-8. No part of a break may stay behind
    // "one"; the last row has no break at all.
    for (const char* clipboard : {"one\ntwo", "one\r\ntwo", "one\xe2\x80\xa8two", "one"})
    {
        // Without this the second paste would follow the first and give "oneone".
        field->setString("");
        SDL_SetClipboardText(clipboard);
        pushKey(SDLK_v, SDL_SCANCODE_V, true, KMOD_CTRL);
        step();
        EXPECT_STREQ(field->getString(), "one") << clipboard;
        EXPECT_TRUE(CCIMEDispatcher::sharedDispatcher()->hasAttachedDelegate()) << clipboard;
    }
}

// An image that another program put on the clipboard is not text: nothing is pasted, and a line says why.
TEST_F(TextFieldTest, AnImageOnTheClipboardPastesNothing)
{
    // The length is explicit because the bytes contain zeros: taken as a C string, the text would
    // end after the first 8 of its 16 bytes.
    XclipOwner owner(std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "image/png");
    ASSERT_TRUE(owner.owns()) << "xclip did not take the clipboard";
    click(480, 320);
    ASSERT_TRUE(CCIMEDispatcher::sharedDispatcher()->hasAttachedDelegate());
    field->setString("kept");
    // Capturing starts just before the paste, so that the log can be compared as a whole with the
    // one expected line.
    readertest::LogCapture log;
    pushKey(SDLK_v, SDL_SCANCODE_V, true, KMOD_CTRL);
    step();
    EXPECT_STREQ(field->getString(), "kept");
    EXPECT_EQ(
        log.text(),
        "Engine2d: clipboard: the clipboard holds no text (its owner offers image/png): nothing is pasted\n");
}

TEST_F(TextFieldTest, TheDelegateVetoesAttachingInsertingAndDeleting)
{
    VetoingDelegate delegate;
    field->setDelegate(&delegate);
    delegate.vetoAttach = true;
    EXPECT_FALSE(field->attachWithIME());
    delegate.vetoAttach = false;
    ASSERT_TRUE(field->attachWithIME());

    // The field offers "x" and the line feed separately, so one can be accepted and the other
    // refused. The "y" behind the line feed is never offered, as `asked` shows below.
    delegate.vetoInsert = "\n";
    insert("x\ny");
    EXPECT_STREQ(field->getString(), "x");
    EXPECT_TRUE(CCIMEDispatcher::sharedDispatcher()->hasAttachedDelegate()) << "the line feed was vetoed";
    delegate.vetoDelete = true;
    CCIMEDispatcher::sharedDispatcher()->dispatchDeleteBackward();
    EXPECT_STREQ(field->getString(), "x");
    EXPECT_EQ(delegate.asked, (std::vector<std::string>{"x", "\n", "del:x"}));
    // The delegate is a local and the field lives on into TearDown, so the pointer is taken back
    // first.
    field->setDelegate(nullptr);
}

TEST_F(TextFieldTest, DeletingTheLastCharacterDrawsThePlaceHolderInItsColour)
{
    field->setColorSpaceHolder(ccc3(0, 255, 0));
    ASSERT_TRUE(field->attachWithIME());
    insert("W");
    CCIMEDispatcher::sharedDispatcher()->dispatchDeleteBackward();
    EXPECT_STREQ(field->getString(), "");
    EXPECT_EQ(field->getCharCount(), 0);
    EXPECT_STREQ(shown(), "name");

    // The brightest pixel of the field's area: green ink only, and the field's own colour kept.
    struct Brightest
    {
        // Starts at black, so each channel can only rise to the largest value found. The maxima
        // may come from different pixels.
        Rgb max{0, 0, 0};
        // Static, with the object passed as void*, because the callback is a plain function and a
        // pointer.
        static void read(void* p)
        {
            Rgb& max = static_cast<Brightest*>(p)->max;
            const std::vector<std::uint8_t> rgba = readRgba(380, 300, 200, 40);
            for (size_t i = 0; i < rgba.size(); i += 4)
                max =
                    Rgb{std::max(max.r, rgba[i]), std::max(max.g, rgba[i + 1]), std::max(max.b, rgba[i + 2])};
        }
    } brightest;
    director->setAfterDrawCallback(Brightest::read, &brightest);
    step();
    // Ink in the field's own white would raise red as high as green, so the low red proves that
    // the placeholder's colour was used.
    EXPECT_GT(brightest.max.g, 200);
    EXPECT_LT(brightest.max.r, 30);
    const ccColor3B own = field->getColor();
    EXPECT_EQ(own.r + own.g + own.b, 3 * 255);
}

TEST_F(TextFieldTest, AKeyboardOverTheFieldLiftsTheSceneOnceUntilItHides)
{
    // A second child shows that the scene's content moves as a whole, not the field alone.
    CCNode* other = CCNode::node();
    other->setPosition(CCPoint(10, 10));
    scene->addChild(other);
    click(480, 320);
    // The two heights differ, which shows that the second rectangle counts: with 400 in place of
    // 310 the lift would be 150.
    CCIMEKeyboardNotificationInfo info{CCRect(0, 0, 960, 400), CCRect(0, 0, 960, 310), 0.25f};
    CCIMEDispatcher* dispatcher = CCIMEDispatcher::sharedDispatcher();
    // The field's 200 x 40 rectangle is centred on its origin's world point (380, 300): bottom 280, so the
    // scene goes up by 310 - 280 + 30.
    ASSERT_FLOAT_EQ(field->convertToWorldSpace(CCPointZero).y, 300);
    const float shift = 60;
    dispatcher->dispatchKeyboardWillShow(info);
    EXPECT_FLOAT_EQ(other->getPosition().y, 10 + shift);
    // A repeated notice must not add to the lift, which would put the node at 130, nor may the
    // hiding below take it back by more than was given.
    dispatcher->dispatchKeyboardWillShow(info);
    EXPECT_FLOAT_EQ(other->getPosition().y, 10 + shift) << "moved once";
    dispatcher->dispatchKeyboardWillHide(info);
    EXPECT_FLOAT_EQ(other->getPosition().y, 10);
    EXPECT_FLOAT_EQ(field->getPosition().y, 320);
}

} // namespace
} // namespace testing
} // namespace engine2d

// The push button: label layout and font rule, images and reports on touches that go in through the view,
// listeners against named handlers, and the drawn images read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Button.h"
#include "CCLabelTTF.h"
#include "CCSprite.h"
#include "CxScriptHooks.h"
#include "WidgetFixture.h"

using namespace engine2d;

namespace RkCxControl
{
namespace testing
{
namespace
{

// The two images differ only in colour, so one pixel tells which of them is drawn.
const Rgb kRed{255, 0, 0};
const Rgb kGreen{0, 255, 0};

// Logs what reaches it as "click", "press", "move" and "release".
class Recorder : public ButtonListener, public ButtonEventListener
{
  public:
    // pDeleted, if given, is set by the destructor and must outlive the recorder; it lets a test
    // see when an owned listener is freed.
    explicit Recorder(std::vector<std::string>& log, bool* pDeleted = nullptr)
        : m_log(log), m_pDeleted(pDeleted)
    {
    }
    ~Recorder() override
    {
        if (m_pDeleted)
            *m_pDeleted = true;
    }
    void onClick(Button*, CCTouch*) override { m_log.push_back("click"); }
    void onPress(Button*, CCTouch*) override { m_log.push_back("press"); }
    void onMove(Button*, CCTouch*) override { m_log.push_back("move"); }
    void onRelease(Button*, CCTouch*) override { m_log.push_back("release"); }

  private:
    std::vector<std::string>& m_log;
    bool* m_pDeleted;
};

// The script hook is a plain function and cannot capture the fixture, so it reaches the running
// test's log through this pointer.
std::vector<std::string>* s_pScriptLog = nullptr;

// Stands in for the script side and reports the call as handled; the prefix tells its entries from
// those of the listener's own methods.
bool recordScriptCall(const std::string& name, Button*, CCTouch*)
{
    s_pScriptLog->push_back("script " + name);
    return true;
}

class ButtonTest : public WidgetTest
{
  protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        s_pScriptLog = &log;
        // Hooks are shared by the whole program, so the ones found here are put back in TearDown.
        m_savedHooks = scriptHooks();
    }
    void TearDown() override
    {
        // Restored before the log pointer is cleared, so recordScriptCall is no longer installed
        // when the pointer is null.
        installScriptHooks(m_savedHooks);
        s_pScriptLog = nullptr;
        WidgetTest::TearDown();
    }

    // A 100 x 40 button of a red normal and a green pressed image, its lower-left corner at (100, 100).
    Button* addButton(const char* text = "")
    {
        Button* button =
            Button::buttonWithTextures(solidTexture(100, 40, kRed), solidTexture(100, 40, kGreen), text);
        button->setPosition(CCPoint(100, 100));
        // false keeps ownership with the fixture: the recorder is a member and must not be deleted
        // by the button.
        button->setButtonListener(&recorder, false);
        button->setButtonEventListener(&recorder, false);
        scene->addChild(button);
        step();
        return button;
    }

    // Which image the frame shows in the middle of the button.
    Rgb shown()
    {
        drawFrame();
        // The button covers 100 to 200 across and 100 to 140 up, so its centre is (150, 120).
        return pixel(150, 120);
    }

    std::vector<std::string> takeLog()
    {
        std::vector<std::string> taken;
        // The swap leaves log empty, so each check sees only what happened since the previous one.
        taken.swap(log);
        return taken;
    }

    std::vector<std::string> log;
    // Holds a reference to log and is therefore declared after it.
    Recorder recorder{log};
    ScriptHooks m_savedHooks;
};

typedef std::vector<std::string> Log;

TEST_F(ButtonTest, LabelIsPlacedByAlignmentAndPadding)
{
    Button* button = addButton("Ab");
    CCLabelTTF* label = button->getLabel();
    ASSERT_NE(nullptr, label);
    // A fixed size makes the expected positions independent of the font's measurements.
    label->setContentSize(CCSize(30, 20));
    button->setPadding(5, 0, 0, 2);
    struct
    {
        int h, v;
        // The offset for the alignment plus the padding: centred is (100 - 30) / 2 + 5 = 40 and
        // (40 - 20) / 2 + 2 = 12, right is 70 + 5 = 75, top is 20 + 2 = 22. The unknown values 7
        // and 9 land at the right and at the bottom.
        CCPoint at;
    } cases[] = {
        {1, 4, CCPoint(40, 12)}, {0, 3, CCPoint(5, 22)}, {2, 0, CCPoint(75, 2)}, {7, 9, CCPoint(75, 2)}};
    for (const auto& c : cases)
    {
        button->setAlignment(c.h, c.v);
        EXPECT_EQ(c.at, label->getPosition()) << c.h << "," << c.v;
    }
    EXPECT_EQ(Button::kLabelZ, label->getZOrder());
}

TEST_F(ButtonTest, SettingTheFontWrapsATextWiderThanTheButton)
{
    const char* longText = "a text far wider than the button it sits on";
    Button* button = addButton(longText);
    EXPECT_GT(button->getLabel()->getContentSize().width, 100) << "the creation path does not wrap";
    button->setLabelColor(ccc3(1, 2, 3));
    // The scale enters into the wrapping width: 100 * 2 less 5 gives the 195 expected below.
    button->setScaleX(2);
    button->setFont("Arial", 12);
    CCLabelTTF* wrapped = button->getLabel();
    EXPECT_EQ(CCSize(195, 0), wrapped->getDimensions());
    EXPECT_EQ(CCTextAlignmentLeft, wrapped->getAlignment());
    EXPECT_EQ(1, wrapped->getColor().r) << "the colour is kept";
    // The new text fits, so the wrapping box set for the long one must be gone again.
    button->setText("ok");
    EXPECT_STREQ("ok", button->getText());
    EXPECT_EQ(CCSize(0, 0), button->getLabel()->getDimensions()) << "a short text stays on one line";
}

TEST_F(ButtonTest, TouchesSwapImagesAndReportOnlyWhenTheyEndOnTheButton)
{
    addButton();
    EXPECT_TRUE(colorNear(shown(), kRed));
    press(150, 120);
    EXPECT_TRUE(colorNear(shown(), kGreen)) << "pressed";
    release(150, 120);
    EXPECT_TRUE(colorNear(shown(), kRed));
    // The order matters: the click is reported before the release.
    EXPECT_EQ((Log{"press", "click", "release"}), takeLog());

    drag(150, 120, 400, 400);
    EXPECT_TRUE(colorNear(shown(), kRed)) << "images restored";
    EXPECT_EQ((Log{"press"}), takeLog()) << "ended outside: no click, no release";

    press(150, 120);
    // Outside the button a move is not reported; only the second one, back at (160, 125), adds
    // "move" to the log.
    moveTo(400, 400);
    moveTo(160, 125);
    release(160, 125);
    EXPECT_EQ((Log{"press", "move", "click", "release"}), takeLog()) << "out and back in";

    pressAndCancel(150, 120);
    EXPECT_EQ((Log{"press"}), takeLog()) << "a cancel reports nothing";
}

TEST_F(ButtonTest, HighlightedAndSelectedLooks)
{
    Button* button = addButton();
    button->setSelected(true);
    EXPECT_TRUE(colorNear(shown(), kGreen));
    tap(150, 120);
    EXPECT_TRUE(colorNear(shown(), kGreen)) << "selected: pressed image after release";
    // The cancel brings back the normal image although the button is still selected, unlike the
    // release before it.
    pressAndCancel(150, 120);
    EXPECT_TRUE(colorNear(shown(), kRed)) << "a cancel shows the normal image";

    button->setSelected(false);
    button->setHighlighted(true);
    EXPECT_TRUE(button->getPressedSprite()->getIsVisible());
    press(150, 120);
    // Hidden by hand, so that any code which still swapped the images would show it again and fail
    // the check below.
    button->getPressedSprite()->setIsVisible(false);
    release(150, 120);
    pressAndCancel(150, 120);
    button->setSelected(true);
    EXPECT_FALSE(button->getPressedSprite()->getIsVisible()) << "highlighted: nothing changes the images";
    EXPECT_TRUE(button->getNormalSprite()->getIsVisible());
}

// Its sprites and label are children that anyone walking the scene may remove: the button keeps them.
TEST_F(ButtonTest, TheButtonKeepsItsPartsWhenTheyAreRemoved)
{
    Button* button = addButton("OK");
    // Takes the sprites and the label out of the scene; from here on only the button's own
    // references can keep them alive.
    button->removeAllChildrenWithCleanup(true);
    step();
    // This call and the next two each use a removed part, and would touch freed memory if the
    // button had not kept it.
    button->setHighlighted(true);
    button->setLabelColor(engine2d::ccc3(1, 2, 3));
    button->setText("Cancel");
    EXPECT_EQ(button->getLabel()->getString(), std::string("Cancel"));
    EXPECT_TRUE(button->getPressedSprite()->getIsVisible());
}

TEST_F(ButtonTest, NamedHandlersTakeThePlaceOfTheListenersOperations)
{
    // Starts from the current hooks and replaces just the one for button touches, so the others
    // stay in force.
    ScriptHooks hooks = scriptHooks();
    hooks.buttonTouch = &recordScriptCall;
    installScriptHooks(hooks);
    addButton();
    recorder.registerClickHandler("on_click");
    recorder.registerPressHandler("on_press");
    // Neither null nor an empty name registers a handler, so the release still reaches onRelease.
    recorder.registerReleaseHandler(nullptr);
    recorder.registerReleaseHandler("");
    tap(150, 120);
    EXPECT_EQ((Log{"script on_press", "script on_click", "release"}), takeLog());
    recorder.registerClickHandler("");
    tap(150, 120);
    EXPECT_EQ((Log{"script on_press", "click", "release"}), takeLog()) << "an empty click name clears it";
}

TEST_F(ButtonTest, TransparencyOwnedListenersAndMissingImages)
{
    Button* button = addButton();
    button->setPressedTransparency(55);
    button->setNormalTransparency(0);
    // Opacity is 255 less the transparency: 55 gives 200, and 0 gives 255.
    EXPECT_EQ(200, button->getPressedSprite()->getOpacity());
    EXPECT_EQ(255, button->getNormalSprite()->getOpacity());

    bool clickDeleted = false, eventDeleted = false;
    // Not added to the scene, so nothing but the autorelease pool holds it and the next step frees
    // it.
    Button* owner = Button::buttonWithTextures(solidTexture(8, 8, kRed), nullptr, "", CCRect(0, 0, 8, 8));
    ASSERT_NE(nullptr, owner);
    // true hands the recorder over to the button, which then deletes it; the flags outside show
    // when.
    owner->setButtonListener(new Recorder(log, &clickDeleted), true);
    owner->setButtonEventListener(new Recorder(log, &eventDeleted), true);
    step();
    EXPECT_TRUE(clickDeleted && eventDeleted) << "freed with the autoreleased button";

    // Without a normal image or a rectangle there is no size to take, so no button is made, even
    // with a pressed image.
    EXPECT_EQ(nullptr, Button::buttonWithTextures(nullptr, solidTexture(8, 8, kRed), "x"));
    EXPECT_EQ(nullptr, Button::buttonWithFiles("/no/such/normal.png", "/no/such/pressed.png", "x"));
    Button* sized = Button::buttonWithFiles("/no/such/normal.png", nullptr, "", CCRect(0, 0, 30, 10));
    ASSERT_NE(nullptr, sized) << "a rectangle gives the size without images";
    EXPECT_EQ(CCSize(30, 10), sized->getContentSize());
}

TEST_F(ButtonTest, AnOwnedListenerIsDeletedWhenAnotherTakesItsPlace)
{
    Button* owner = Button::buttonWithTextures(solidTexture(8, 8, kRed), nullptr, "", CCRect(0, 0, 8, 8));
    ASSERT_NE(nullptr, owner);
    bool firstDeleted = false, secondDeleted = false;
    auto* first = new Recorder(log, &firstDeleted);
    owner->setButtonEventListener(first, true);
    // Setting the listener it already owns must not delete it, or the button would be left with a
    // dangling pointer.
    owner->setButtonEventListener(first, true);
    EXPECT_FALSE(firstDeleted) << "the same listener again stays";
    owner->setButtonEventListener(new Recorder(log, &secondDeleted), true);
    EXPECT_TRUE(firstDeleted);
    // The replaced recorder is deleted because it was owned; whether the new listener is owned
    // plays no part in that.
    owner->setButtonEventListener(&recorder, false);
    EXPECT_TRUE(secondDeleted);
    // Frees the button while the fixture's recorder is its listener; that one is not owned and
    // lives on.
    step();
}

} // namespace
} // namespace testing
} // namespace RkCxControl

// The message box on real image files: its geometry, the dimming read back, its touches (taken without
// swallowing), and the result order towards the caller's int, a native callback and a Lua function.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CCArray.h"
#include "CCDirector.h"
#include "CCLabelTTF.h"
#include "CCLuaScriptModule.h"
#include "CCSprite.h"
#include "CCTouchDispatcher.h"
#include "ImageFixtures.h"
#include "MessageBox.h"
#include "TempDir.h"
#include "TouchProbe.h"
#include "WidgetFixture.h"

using namespace engine2d;

namespace RkCxControl
{
namespace testing
{
namespace
{

// Notes each result with the caller's int as it stood when the callback ran: "result/slot".
class RecordingCallback : public MessageBoxCallback
{
  public:
    // Keeps references, so the log and the slot must outlive the callback. Reading the slot
    // through a reference is what shows whether it was written before or after the callback ran.
    RecordingCallback(std::vector<std::string>& log, const int& slot) : m_log(log), m_slot(slot) {}
    void callback(int result, void* pData) override
    {
        // The suffix appears only for a non-null pData, so the plain "0/0" entries also show that
        // null was passed.
        m_log.push_back(std::to_string(result) + "/" + std::to_string(m_slot) + (pData ? " data" : ""));
    }

  private:
    std::vector<std::string>& m_log;
    const int& m_slot;
};

class MessageBoxTest : public WidgetTest
{
  protected:
    // The image paths are set through static functions and are not tied to one box. Setting them
    // again before each test undoes what MissingImagesLeaveTheBoxUnshown changes. The white layer
    // gives the dimming a known colour to act on.
    void SetUp() override
    {
        WidgetTest::SetUp();
        RkMessageBox::setBackgroundImage(image("bg.png", 300, 200, 0, 0, 255).c_str());
        const std::string normal = image("nor.png", 100, 40, 255, 0, 0),
                          pressed = image("down.png", 100, 40, 0, 255, 0);
        RkMessageBox::setOkBtnImage(normal.c_str(), pressed.c_str());
        RkMessageBox::setLeftBtnImage(normal.c_str(), pressed.c_str());
        RkMessageBox::setRightBtnImage(normal.c_str(), pressed.c_str());
        CCLayerColor* white = CCLayerColor::layerWithColor(ccc4(255, 255, 255, 255));
        scene->addChild(white);
    }

    // Builds an opaque single-colour PNG in the temporary directory and returns its path, so the
    // box loads a real file.
    std::string image(const char* name, unsigned width, unsigned height, unsigned char r, unsigned char g,
                      unsigned char b)
    {
        imagefixture::Bytes rgba;
        for (unsigned i = 0; i < width * height; ++i)
            rgba.insert(rgba.end(), {r, g, b, 255});
        const imagefixture::Bytes file = imagefixture::rgbaPng(width, height, rgba);
        return files.writeFile(name, std::string(file.begin(), file.end()));
    }

    // A shown box of two buttons; its background's lower-left corner is at (330, 220).
    RkMessageBox* showTwoButtons(bool modal)
    {
        // The test does not release a box that was shown: from then on the scene holds it, and a
        // button tap removes it. The slot pointer is written later, when a button is hit, so the
        // slot has to live as long as the box.
        auto* box = new RkMessageBox(scene, &callback, nullptr, false);
        box->setLeftBtnText("no");
        box->setRightBtnText("yes");
        EXPECT_TRUE(box->showMessage("short", 2, modal, &slot));
        step();
        return box;
    }

    engine2d::testing::TempDir files;
    std::vector<std::string> log;
    int slot = -1;
    // Has to stay below log and slot, because members are constructed in the order of their
    // declaration and this one refers to both.
    RecordingCallback callback{log, slot};
};

// The 300 x 200 background centred on (480, 320) has its corner at (330, 220), which puts the
// first button's corner at (335, 225) in the window.
TEST_F(MessageBoxTest, BuildsTheBoxInTheMiddleOfTheWindow)
{
    RkMessageBox* box = showTwoButtons(true);
    EXPECT_EQ(scene, box->getParent());
    EXPECT_EQ(RkMessageBox::kZOrder, box->getZOrder());
    EXPECT_EQ(221, box->getOpacity());
    EXPECT_EQ(CCSize(960, 640), box->getContentSize());
    CCNode* background = box->getFirstButton()->getParent();
    EXPECT_EQ(CCPoint(480, 320), background->getPosition());
    EXPECT_EQ(CCPoint(5, 5), box->getFirstButton()->getPosition());
    EXPECT_EQ(CCPoint(151, 5), box->getSecondButton()->getPosition());
    EXPECT_EQ(CCSize(100, 40), box->getFirstButton()->getContentSize());
    EXPECT_STREQ("yes", box->getSecondButton()->getText());
    EXPECT_EQ(255, box->getSecondButton()->getLabel()->getColor().g);

    drawFrame();
    // Black at opacity 221 over white leaves 255 - 221 = 34 in each channel.
    EXPECT_TRUE(colorNear(pixel(10, 10), Rgb{34, 34, 34})) << "dimmed: " << pixel(10, 10);
    // Above the buttons, which end at y = 265, so the plain background shows; the next pixel is
    // one point inside the first button's corner.
    EXPECT_TRUE(colorNear(pixel(340, 300), Rgb{0, 0, 255})) << pixel(340, 300);
    EXPECT_TRUE(colorNear(pixel(336, 226), Rgb{255, 0, 0})) << pixel(336, 226);
}

TEST_F(MessageBoxTest, TextIsCentredAboveTheMiddleOrWrappedLeft)
{
    for (const char* text : {"short", "a message text that is much wider than the box's background image"})
    {
        auto* box = new RkMessageBox(scene, &callback, nullptr, false);
        ASSERT_TRUE(box->showMessage(text, 1, false, nullptr));
        CCNode* background = box->getFirstButton()->getParent();
        CCLabelTTF* label = nullptr;
        // The label is looked up among the background's direct children, and the last match wins.
        // Labels nested deeper, such as one inside a button, are not visited.
        for (unsigned i = 0; i < background->getChildren()->count(); ++i)
            if (auto* found = dynamic_cast<CCLabelTTF*>(background->getChildren()->objectAtIndex(i)))
                label = found;
        ASSERT_NE(nullptr, label);
        EXPECT_EQ(CCPoint(150, 125), label->getPosition()) << text;
        const bool wraps = std::string(text) != "short";
        // The long text gets a fixed width of 280, which is 20 less than the background, while the
        // short one is left without dimensions.
        EXPECT_EQ(wraps ? CCSize(280, 0) : CCSize(0, 0), label->getDimensions()) << text;
        EXPECT_EQ(box->getSecondButton(), nullptr) << "one button";
        box->removeFromParentAndCleanup(true);
    }
}

// The buttons are 100 x 40, so their centres are 335 + 50 = 385 and 330 + 151 + 50 = 531 across,
// and 225 + 20 = 245 up.
TEST_F(MessageBoxTest, ResultsReachTheSlotAndTheCallbackInOrder)
{
    showTwoButtons(true);
    tap(385, 245);
    EXPECT_EQ(0, slot);
    EXPECT_EQ((std::vector<std::string>{"0/0"}), log) << "left: slot first, then callback";
    EXPECT_EQ(1u, scene->getChildren()->count()) << "the box removed itself";

    // -1 is neither button's result, so it marks a slot that has not been written yet. Without
    // this reset the second log entry would show the first box's 0.
    slot = -1;
    log.clear();
    showTwoButtons(false);
    tap(531, 245);
    EXPECT_EQ(1, slot);
    EXPECT_EQ((std::vector<std::string>{"1/-1"}), log) << "right: callback first, then slot";
}

// The probe gets both the beginning and the end of the touch, which it could not if the box had
// swallowed it. The tap at (10, 10) lies far outside the box's background.
TEST_F(MessageBoxTest, ANonModalBoxTakesEveryTouchWithoutSwallowingIt)
{
    std::vector<std::string> touches;
    engine2d::testing::TouchProbe below("below", touches);
    below.claims = true;
    CCTouchDispatcher::sharedDispatcher()->addTargetedDelegate(&below, 0, true);
    RkMessageBox* box = showTwoButtons(false);
    EXPECT_EQ(0, box->getOpacity());
    drawFrame();
    EXPECT_TRUE(colorNear(pixel(10, 10), Rgb{255, 255, 255})) << "not dimmed";
    tap(10, 10);
    EXPECT_EQ((std::vector<std::string>{"below:began", "below:ended"}), touches);
    EXPECT_EQ(scene, box->getParent()) << "no button was hit";
    // The probe lives on the stack, so the dispatcher has to let go of it before the test returns.
    CCTouchDispatcher::sharedDispatcher()->removeDelegate(&below);
    step();
}

// Only the right button's files are missing, which is enough to make a box of two buttons fail as
// a whole.
TEST_F(MessageBoxTest, MissingImagesLeaveTheBoxUnshown)
{
    RkMessageBox::setRightBtnImage("/no/such/right.png", "/no/such/down.png");
    auto* box = new RkMessageBox(scene, &callback, nullptr, false);
    EXPECT_FALSE(box->showMessage("text", 2, true, &slot));
    EXPECT_EQ(nullptr, box->getParent());
    // The box never got a parent, so the reference from new still belongs to the test, unlike with
    // a box that was shown.
    box->release();
}

TEST_F(MessageBoxTest, ARegisteredLuaFunctionReceivesTheResultAsText)
{
    CCLuaScriptModule* module = CCLuaScriptModule::sharedLuaScriptModule();
    // The module is shared across the process and may already have a Lua state from an earlier
    // test; it is initialised only when it has none.
    if (!module->getLuaState())
    {
        ASSERT_TRUE(module->init());
    }
    ASSERT_TRUE(module->executeString("box_results = {} function on_box(result, data) "
                                      "box_results[#box_results + 1] = type(result) .. ' ' .. result end"));
    callback.registerCallback("on_box");
    // Neither an empty nor a null name clears the registration: both taps below still reach
    // on_box.
    callback.registerCallback("");
    callback.registerCallback(nullptr);
    for (float x : {385.f, 531.f})
    {
        showTwoButtons(true);
        tap(x, 245);
    }
    // Joins the collected results into one global string, so that a single stack value is enough
    // for the comparison.
    ASSERT_TRUE(module->executeString("box_text = table.concat(box_results, ',')"));
    lua_State* L = module->getLuaState();
    lua_getglobal(L, "box_text");
    EXPECT_STREQ("string 0,string 1", lua_tostring(L, -1));
    lua_pop(L, 1);
    EXPECT_TRUE(log.empty()) << "the virtual callback is not called";
}

} // namespace
} // namespace testing
} // namespace RkCxControl

// The list row: the layout rules as a table, its drawing read back from the real GL, and the touches it
// hands to its controls, which go in through the view.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "CCTouch.h"
#include "ContainerLayer.h"
#include "RkCxList.h"
#include "RkCxListItem.h"
#include "WidgetFixture.h"

using namespace engine2d;

namespace RkCxControl
{
namespace testing
{
namespace
{

// One child's request: each kind goes into a LayoutParam axis type and each value into pixel_val,
// which carries the fraction too when the kind is a percentage (0.5 for half).
struct Child
{
    int kindX;
    float valueX;
    int kindY;
    float valueY;
    float width, height;
    float padding;
    bool wrap;
};

// The test compares the last child's position alone; the children before it are there to set up
// the budget or the previous place that the last one is measured against.
struct RowLayoutCase
{
    const char* name;
    std::vector<Child> children;
    CCPoint last; // where the last child ends up
};

// Test names stay the same between discovery and run.
void PrintTo(const RowLayoutCase& c, std::ostream* out)
{
    *out << c.name;
}

class RowLayoutTest : public ::testing::TestWithParam<RowLayoutCase>
{
};

// Builds a 300x40 row without a list or scene, so the result depends on nothing but the row size
// and the children's parameters.
TEST_P(RowLayoutTest, PlacesEachChildInTheBudget)
{
    const RowLayoutCase& c = GetParam();
    RkCxListItem* row = RkCxListItem::itemWithColor(ccc3(0, 0, 0));
    // The row has no parent to hold it, so the test keeps its own reference and gives it back at
    // the end.
    row->retain();
    row->resize(300, 40);
    CCNode* last = nullptr;
    for (const Child& child : c.children)
    {
        LayoutParam param = CxLayout();
        param.val_x.t = child.kindX;
        param.val_x.val.pixel_val = child.valueX;
        param.val_y.t = child.kindY;
        param.val_y.val.pixel_val = child.valueY;
        param.padding = child.padding;
        param.wrap = child.wrap;
        // The row holds the child; this pointer is borrowed, so the position has to be read before
        // the row is released.
        last = CCLayerColor::layerWithColorWidthHeight(ccc4(0, 0, 0, 0), child.width, child.height);
        row->addChildItem(last, param);
    }
    row->layoutChildren();
    EXPECT_FLOAT_EQ(last->getPosition().x, c.last.x);
    EXPECT_FLOAT_EQ(last->getPosition().y, c.last.y);
    row->release();
}

const int kPixel = ABS_WITH_PIXEL;

// Traces with a margin of 10: in the 40-high row a 20-high child gets y 10 from the bottom (the
// margin) and also from the top (40 - 20 - 10). Flow: left margin 10 + width 50 + padding 4 = 64.
// Half of the 300 width is x 150. References to the previous child: 40 - 6 = 34 and 5 + 6 = 11. In
// the last case a vertical kind stands on the x axis and a horizontal one on y, so neither applies
// and the child takes the previous 7 and 9.
INSTANTIATE_TEST_SUITE_P(
    Kinds, RowLayoutTest,
    ::testing::Values(RowLayoutCase{"Bottom", {{kPixel, 0, VERTICAL_BOTTOM, 0, 10, 20, 0, true}}, {0, 10}},
                      RowLayoutCase{"Top", {{kPixel, 0, VERTICAL_TOP, 0, 10, 20, 0, true}}, {0, 10}},
                      // y 35 + 20 + 10 grows the budget to 65: (65 - 5) / 2.
                      RowLayoutCase{"BudgetGrows",
                                    {{kPixel, 0, kPixel, 35, 10, 20, 0, true},
                                     {kPixel, 0, PARENT_CENTER, 0, 10, 5, 0, true}},
                                    {0, 30}},
                      RowLayoutCase{"FlowAfterANonWrappingChild",
                                    {{HORIZONTAL_LEFT, 0, kPixel, 0, 50, 10, 0, false},
                                     {REL_FLOW, 0, kPixel, 0, 20, 10, 4, true}},
                                    {64, 0}},
                      RowLayoutCase{"RightAndPercent",
                                    {{HORIZONTAL_RIGHT, 0, kPixel, 0, 30, 10, 0, true},
                                     {ABS_WITH_PERCENT, 0.5f, ABS_WITH_PERCENT, 0.5f, 10, 10, 0, true}},
                                    {150, 10}},
                      RowLayoutCase{"ReferencesToThePrevious",
                                    {{kPixel, 40, kPixel, 5, 10, 10, 0, true},
                                     {REF_PREV_X_DEC, 0, REF_PREV_Y_INC, 0, 10, 10, 6, true}},
                                    {34, 11}},
                      // 5 - (10 + 6) is below the margin: the child sits on the margin.
                      RowLayoutCase{"BelowThePreviousStopsAtTheMargin",
                                    {{kPixel, 0, kPixel, 5, 10, 10, 0, true},
                                     {REF_PREV_X_INC, 0, REF_PREV_Y_DEC, 0, 10, 10, 6, true}},
                                    {6, 10}},
                      RowLayoutCase{"OtherKindsKeepThePrevious",
                                    {{kPixel, 7, kPixel, 9, 10, 10, 0, true},
                                     {VERTICAL_TOP, 0, HORIZONTAL_LEFT, 0, 10, 10, 0, true}},
                                    {7, 9}}),
    [](const ::testing::TestParamInfo<RowLayoutCase>& info) { return std::string(info.param.name); });

// A child put in with plain addChild has no LayoutParam. It stands before the placed one, so the
// pass stops there and the second child is not reached.
TEST(RowLayoutTest, AChildWithoutALayoutEndsThePass)
{
    RkCxListItem* row = RkCxListItem::itemWithColor(ccc3(0, 0, 0));
    row->retain();
    row->resize(300, 40);
    CCNode* plain = CCNode::node();
    row->addChild(plain);
    CCNode* placed = CCNode::node();
    // A position set by hand serves as the marker: x is still 3 afterwards if the layout did not
    // touch this child.
    placed->setPosition(CCPoint(3, 4));
    LayoutParam param = CxLayout();
    row->addChildItem(placed, param);
    row->layoutChildren();
    EXPECT_EQ(placed->getPosition().x, 3);
    row->release();
}

// A control taken off the row and added again (the same address, as a new control made where a removed
// one was would have) is placed by its new layout, whichever way it went.
TEST(RowLayoutTest, ARemovedControlsLayoutGoesWithIt)
{
    // Four routes out of the row, through the row or through the control itself. The lambdas
    // capture nothing, so they convert to plain function pointers, and they share one signature so
    // that the loop can treat them alike.
    const struct
    {
        const char* way;
        void (*remove)(RkCxListItem* row, CCNode* control);
    } ways[] = {
        {"removeChild", [](RkCxListItem* row, CCNode* control) { row->removeChild(control, true); }},
        {"removeFromParentAndCleanup",
         [](RkCxListItem*, CCNode* control) { control->removeFromParentAndCleanup(true); }},
        {"removeChildByTag", [](RkCxListItem* row, CCNode*) { row->removeChildByTag(7, true); }},
        {"removeAllChildrenWithCleanup",
         [](RkCxListItem* row, CCNode*) { row->removeAllChildrenWithCleanup(true); }},
    };
    for (const auto& way : ways)
    {
        RkCxListItem* row = RkCxListItem::itemWithColor(ccc3(0, 0, 0));
        row->retain();
        row->resize(300, 40);
        CCNode* control = CCNode::node();
        // Removal drops the row's reference; this one keeps the object alive, so the second add
        // uses the very same address.
        control->retain();
        LayoutParam first = CxLayout();
        first.val_x.t = ABS_WITH_PIXEL;
        first.val_x.val.pixel_val = 5;
        // Tag 7 is what the removeChildByTag entry looks for; the other routes do not use it.
        row->addChildItem(control, first, 7);
        way.remove(row, control);
        LayoutParam second = first;
        second.val_x.val.pixel_val = 20;
        // The two layouts differ in x alone, 5 against 20, so the final position tells which of
        // them was used. A leftover entry for this address would show as 5.
        row->addChildItem(control, second, 7);
        row->layoutChildren();
        EXPECT_FLOAT_EQ(20, control->getPosition().x) << way.way;
        control->release();
        row->release();
    }
}

// Adding a control that already has a parent must have no effect on either side: the parent stays,
// the control's anchor setting stays, and no layout is remembered for it.
TEST(RowLayoutTest, AControlRefusedForItsOtherParentLeavesNothingInTheRow)
{
    RkCxListItem* row = RkCxListItem::itemWithColor(ccc3(0, 0, 0));
    row->retain();
    row->resize(300, 40);
    CCNode* other = CCNode::node();
    CCNode* control = CCNode::node();
    control->retain();
    other->addChild(control);
    LayoutParam first = CxLayout();
    first.val_x.t = ABS_WITH_PIXEL;
    first.val_x.val.pixel_val = 5;
    row->addChildItem(control, first, 7);
    EXPECT_EQ(control->getParent(), other);
    EXPECT_TRUE(control->getIsRelativeAnchorPoint());
    // Once it has left the other parent the control can be added for real. An entry kept from the
    // refused attempt would place it at 5 instead of 20.
    other->removeChild(control, true);
    LayoutParam second = first;
    second.val_x.val.pixel_val = 20;
    row->addChildItem(control, second, 7);
    row->layoutChildren();
    EXPECT_FLOAT_EQ(20, control->getPosition().x) << "placed by the layout it came with";
    control->release();
    row->release();
}

// Claims every touch when told to and logs what it is handed.
class ButtonProbe : public CCLayerColor
{
  public:
    // The constructor ends with autorelease, so code that creates a probe with new must not
    // release it for that; a test that needs it beyond its parent takes its own reference. Touch
    // is switched on here so that the row's switching it off can be observed.
    explicit ButtonProbe(bool claim) : m_bClaim(claim)
    {
        initWithColorWidthHeight(ccc4(0, 0, 0, 0), 40, 30);
        setIsTouchEnabled(true);
        autorelease();
    }
    // Logs before it answers, so a touch the probe turns down still leaves a "began".
    bool ccTouchBegan(CCTouch*, CCEvent*) override
    {
        log.push_back("began");
        return m_bClaim;
    }
    void ccTouchMoved(CCTouch*, CCEvent*) override { log.push_back("moved"); }
    void ccTouchEnded(CCTouch*, CCEvent*) override { log.push_back("ended"); }
    std::vector<std::string> log;

  private:
    bool m_bClaim;
};

// Logs the row clicks that reach the subclass hook.
class ClickLoggingList : public RkCxList
{
  public:
    // Replaces the base hook without calling it, and keeps the indices in the order they arrive.
    void onItemClick(int index, RkCxListItem*) override { clicks.push_back(index); }
    std::vector<int> clicks;
};

// The scene holds the list, and the raw pointer is good for as long as the list stays in it.
// Window coordinates are the list's (100, 100) plus the row's position plus the offset inside the
// row.
class RowInListTest : public WidgetTest
{
  protected:
    // A 300x200 vertical list at (100, 100), rows 50 high: row 0 covers y 250..300.
    void SetUp() override
    {
        WidgetTest::SetUp();
        list = new ClickLoggingList();
        list->initWithRowSize(50, ccc4(0, 0, 80, 255), CCSize(300, 200));
        list->autorelease();
        list->setPosition(CCPoint(100, 100));
        scene->addChild(list);
    }
    RkCxListItem* addRow(ccColor3B color = ccc3(0, 80, 0))
    {
        RkCxListItem* row = RkCxListItem::itemWithColor(color);
        list->addListItem(row, false);
        return row;
    }

    ClickLoggingList* list = nullptr;
};

// Runs the same tap twice. The button hears the whole touch whether or not it claims it; the claim
// decides just whether the row click is raised, 0 clicks when claimed and 1 when not.
TEST_F(RowInListTest, AButtonGetsItsTouchesFromTheRowAndAClaimedTapIsNoRowClick)
{
    for (bool claim : {true, false})
    {
        RkCxListItem* row = addRow();
        ButtonProbe* button = new ButtonProbe(claim);
        LayoutParam at = CxLayout();
        at.val_x.t = ABS_WITH_PIXEL;
        at.val_x.val.pixel_val = 20;
        row->addChildItem(button, at, 5);
        EXPECT_FALSE(button->getIsTouchEnabled()) << "taken over from the dispatcher";
        row->layoutChildren();
        list->clicks.clear();
        // For row 0 this is 100 + 150 + 20 = 270. The button starts at window x 120 and is 40
        // wide, so a press at 130 lands on it.
        const float y = 100 + row->getPosition().y + 20;
        press(130, y);
        moveTo(130, y);
        release(130, y);
        EXPECT_EQ(button->log, (std::vector<std::string>{"began", "moved", "ended"})) << "claim " << claim;
        EXPECT_EQ(list->clicks.size(), claim ? 0u : 1u) << "claim " << claim;
        // Empties the list so that the next round's row is row 0 again and sits in the same place.
        list->clear();
    }
}

// Taken off the row while it is pressed and added back elsewhere in it with addChild (the same address,
// as a new control made where a freed one was would have): it is neither pressed nor taken over.
TEST_F(RowInListTest, AControlTakenOffTheRowLeavesNeitherAPressedNorATakenOverEntry)
{
    RkCxListItem* row = addRow();
    ButtonProbe* button = new ButtonProbe(true);
    // Needed because removeChild drops the row's reference while the test goes on using the
    // button.
    button->retain();
    LayoutParam at = CxLayout();
    at.val_x.t = ABS_WITH_PIXEL;
    at.val_x.val.pixel_val = 20;
    row->addChildItem(button, at, 5);
    row->layoutChildren();
    const float y = 100 + row->getPosition().y + 20;
    press(130, y);
    // The order matters: the button leaves between press and release, when the row has it down as
    // the pressed control.
    row->removeChild(button, true);
    button->setPosition(CCPoint(200, button->getPosition().y));
    // addChild, unlike addChildItem, does not take the button's touches over, so it comes back as
    // an ordinary child. Its new window x range is 300 to 340.
    row->addChild(button);
    release(130, y);
    EXPECT_EQ(button->log, (std::vector<std::string>{"began"})) << "no end outside once it left";

    list->clicks.clear();
    // 310 is 100 + 200 + 10, inside the button's new place. The log was not cleared, so the first
    // "began" still heads the expected list.
    press(310, y);
    moveTo(310, y);
    release(310, y);
    EXPECT_EQ(button->log, (std::vector<std::string>{"began", "began", "moved", "ended"}))
        << "at its new place";
    EXPECT_EQ(list->clicks.size(), 1u) << "a claim of a control not taken over is no taken tap";
    button->release();
}

// Row 0 covers window y 250 to 300 and the second row 200 to 250, so 299 and 250 are the outermost
// pixel rows of the first and 225 is the middle of the second.
TEST_F(RowInListTest, SelectedRowsShowTheGradientAndLinesTheirColour)
{
    RkCxListItem* row = addRow(ccc3(0, 80, 0));
    row->setDrawTopLine(true);
    row->setDrawBottomLine(true);
    list->setSelectedItemColor(ccc3(255, 0, 0), ccc3(0, 0, 255));
    RkCxListItem* second = addRow(ccc3(0, 80, 0));
    drawFrame();
    EXPECT_EQ(pixel(200, 275), (Rgb{0, 80, 0})) << "plain row";
    EXPECT_TRUE(colorNear(pixel(200, 299), Rgb{189, 189, 189})) << "top line: " << pixel(200, 299);
    EXPECT_TRUE(colorNear(pixel(200, 250), Rgb{189, 189, 189})) << "bottom line: " << pixel(200, 250);
    EXPECT_EQ(pixel(200, 225), (Rgb{0, 80, 0})) << "the second row draws no lines";

    list->selectChild(1);
    ASSERT_EQ(list->getSelectedChild(), second);
    drawFrame();
    // The gradient runs from the first colour, red, at the bottom to the second, blue, at the top;
    // halfway both channels are near 127. Pixels come from the last drawn frame, hence a drawFrame
    // after each change.
    const Rgb bottom = pixel(200, 201), middle = pixel(200, 225), top = pixel(200, 248);
    EXPECT_GT(bottom.r, 240);
    EXPECT_LT(bottom.b, 15);
    EXPECT_GT(top.b, 240);
    EXPECT_LT(top.r, 15);
    EXPECT_TRUE(colorNear(middle, Rgb{127, 0, 127}, 6)) << middle;

    second->setDrawSelected(false);
    drawFrame();
    EXPECT_EQ(pixel(200, 225), (Rgb{0, 0, 0})) << "no background (and the list in a parent draws none)";
}

// The row's bottom lands at 150 + 60 = 210 in a list 200 high, window y 310. The control hangs 30
// below that, so it covers y 280 to 300 and x 110 to 130, inside the list, and the pixel at (115,
// 290) belongs to it.
TEST_F(RowInListTest, ARowScrolledAboveTheListIsNotDrawnButItsControlsAre)
{
    RkCxListItem* row = addRow(ccc3(0, 80, 0));
    CCLayerColor* control = CCLayerColor::layerWithColorWidthHeight(ccc4(200, 200, 0, 255), 20, 20);
    control->setPosition(CCPoint(10, -30));
    row->addChildItem(control);
    // Row 0 sits at 150 in the 200-high inner layer: moved up by 60 it starts above the top.
    list->getInnerLayer()->setPosition(CCPoint(0, 60));
    drawFrame();
    EXPECT_EQ(pixel(115, 290), (Rgb{200, 200, 0})) << "the control below the row";
    EXPECT_EQ(pixel(200, 290), (Rgb{0, 0, 0}));
}

} // namespace
} // namespace testing
} // namespace RkCxControl

// The list view with its data source in Lua, through the real script host and bindings: cells made only for
// the rows in view, drags put in as mouse input through the view, flings timed by a hand-set processor
// clock, taps, nested views, deleted rows and the cells' pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CCArray.h"
#include "CCMenuItem.h"
#include "CxScriptHooks.h"
#include "HandClock.h"
#include "RkListView.h"
#include "RkListViewCell.h"
#include "ScriptedWidgetFixture.h"

using namespace engine2d;

namespace RkCxControl
{
namespace testing
{
namespace
{

// The table Rows answers for the views named after it: Rows.count cells of Rows.width (0 unless set) by
// Rows.height points, coloured (original row, 20, 30) where the original row skips the rows in
// Rows.removed; Rows.made, Rows.clicks and Rows.scrolled record the rows asked for, clicked and scrolled to.
// Rows.answer, when set, answers instead.
const char* const kDataSource = R"(
Rows = { count = 100, height = 30, opacity = 255, removed = {}, made = {}, clicks = {}, scrolled = {} }
function Rows.original(row)
  local original = -1
  for _ = 0, row do
    repeat original = original + 1 until not Rows.removed[original]
  end
  return original
end
function Rows.RkListView_numberOfCells(view, data) data.nNumberOfRows = Rows.count end
function Rows.RkListView_cellForRow(view, data)
  table.insert(Rows.made, data.nRow)
  if Rows.answer then return Rows.answer(view, data) end
  local cell = RkCxControl.RkListViewCell:node()
  cell:setContentSize(engine2d.CCSizeMake(Rows.width or 0, Rows.height))
  cell:setColor(Rows.color or engine2d.ccc3(Rows.original(data.nRow), 20, 30))
  cell:setOpacity(Rows.opacity)
  data.cell = cell
end
function Rows.RkListView_didClickCellAtRow(view, data) table.insert(Rows.clicks, data.nRow) end
function Rows.RkListView_didScrollToRow(view, data) table.insert(Rows.scrolled, data.nRow) end
function listView(mode, x, y, width, height, name)
  local view = RkCxControl.RkListView:viewWithMode(mode)
  view:setContentSize(engine2d.CCSizeMake(width, height))
  view:setPosition(engine2d.CCPointMake(x, y))
  view:setDelegateName(name or 'Rows')
  engine2d.CCDirector:sharedDirector():getRunningScene():addChild(view)
  return view
end
)";

class ListViewTest : public ScriptedWidgetTest
{
  protected:
    void SetUp() override
    {
        ScriptedWidgetTest::SetUp();
        setProcessorClock(handClock);
        s_ticks = 0;
        run(kDataSource);
    }
    void TearDown() override
    {
        setProcessorClock(nullptr);
        ScriptedWidgetTest::TearDown();
    }

    std::string recorded(const char* list)
    {
        return eval(std::string("table.concat(Rows.") + list + ", ',')");
    }
    // A view in the running scene made by the script; vertical views stand at (100, 100), 200 x 300.
    RkListView*
    makeView(const std::string& arguments = "RkCxControl.RkListViewModeVertical, 100, 100, 200, 300")
    {
        return static_cast<RkListView*>(object("listView(" + arguments + ")"));
    }
    // The rows that have cells, as "first-last"; "" when none.
    static std::string cellRows(RkListView* view)
    {
        int first = -1, last = -1;
        for (int row = 0; row < 200; ++row)
            if (view->cellAtRow(row))
            {
                if (first < 0)
                    first = row;
                last = row;
            }
        return first < 0 ? "" : std::to_string(first) + "-" + std::to_string(last);
    }
    static float layerY(RkListView* view) { return view->getCellLayer()->getPosition().y; }
    static std::string range(int first, int last)
    {
        std::string text;
        for (int row = first; row <= last; ++row)
            text += (text.empty() ? "" : ",") + std::to_string(row);
        return text;
    }
};

TEST_F(ListViewTest, OnlyTheRowsInViewHaveCellsAndDragsAddAndDropThem)
{
    RkListView* view = makeView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(recorded("made"), range(0, 9));
    EXPECT_EQ(cellRows(view), "0-9");
    for (int row : {0, 4, 9})
    {
        RkListViewCell* cell = view->cellAtRow(row);
        EXPECT_EQ(cell->getPosition().y, 270 - 30 * row) << row;
        EXPECT_EQ(cell->getContentSize().width, 200) << "as wide as the view";
        EXPECT_EQ(cell->getZOrder(), row);
    }

    // Up by 45 points in three moves: a cell is added at each move that finds the last cell's bottom in
    // view. A slow release aligns the last cell with the bottom and drops the cells above the view.
    press(200, 250);
    for (float y : {265.f, 280.f, 295.f})
        moveTo(200, y);
    EXPECT_EQ(recorded("made"), range(0, 11));
    s_ticks = 1000;
    release(200, 295);
    settle();
    EXPECT_FLOAT_EQ(layerY(view), 60);
    EXPECT_EQ(cellRows(view), "2-11");
    EXPECT_EQ(recorded("scrolled"), "2");

    // Down again: rows 1 and 0 come back, the first row aligns with the top, the lowest rows go.
    press(200, 200);
    for (float y : {185.f, 170.f, 155.f})
        moveTo(200, y);
    s_ticks = 3000;
    release(200, 155);
    settle();
    EXPECT_EQ(recorded("made"), range(0, 11) + ",1,0");
    EXPECT_FLOAT_EQ(layerY(view), 0);
    EXPECT_EQ(cellRows(view), "0-9");
    EXPECT_EQ(recorded("scrolled"), "2,0");
}

TEST_F(ListViewTest, AFastReleaseFlingsToACellEdgeAndASlowOneAligns)
{
    // 50 points in 200 ticks fling 150, fitted to the next cell edge past the far edge: 160. 300 ticks are
    // too slow: the last cell aligns with the far edge. Horizontal views drag left, vertical ones up.
    const struct
    {
        bool horizontal;
        std::clock_t ticks;
        float moved;
        const char* rows;
    } cases[] = {
        {false, 200, 50 + 160, "7-16"},
        {false, 300, 60, "2-11"},
        {true, 200, -(50 + 160), "7-16"},
        {true, 300, -60, "2-11"},
    };
    run("Rows.width = 30");
    for (const auto& c : cases)
    {
        RkListView* view = makeView(c.horizontal ? "RkCxControl.RkListViewModeHorizontal, 100, 100, 300, 200"
                                                 : "RkCxControl.RkListViewModeVertical, 100, 100, 200, 300");
        const float sign = c.horizontal ? -1 : 1;
        auto at = [&c](float along)
        { return c.horizontal ? CCPoint(250 + along, 200) : CCPoint(200, 200 + along); };
        s_ticks = 0;
        press(at(0).x, at(0).y);
        moveTo(at(25 * sign).x, at(25 * sign).y);
        moveTo(at(50 * sign).x, at(50 * sign).y);
        s_ticks = c.ticks;
        release(at(50 * sign).x, at(50 * sign).y);
        settle();
        const CCPoint& layer = view->getCellLayer()->getPosition();
        EXPECT_FLOAT_EQ(c.horizontal ? layer.x : layer.y, c.moved) << c.horizontal << " " << c.ticks;
        EXPECT_EQ(cellRows(view), c.rows) << c.horizontal << " " << c.ticks;
        view->removeFromParentAndCleanup(true);
    }
}

TEST_F(ListViewTest, ATapReportsItsRowAndATapOnAMenuItemOnlySelects)
{
    RkListView* view = makeView();
    // Row r lies between y = 370 - 30 r and 400 - 30 r in the window.
    tap(200, 295);
    EXPECT_EQ(recorded("clicks"), "3");
    EXPECT_TRUE(view->cellAtRow(3)->isSelected());

    RkListViewCell* five = view->cellAtRow(5);
    CCMenuItem* item = CCMenuItem::itemWithTarget(nullptr, nullptr);
    item->setAnchorPoint(CCPointZero);
    item->setContentSize(five->getContentSize());
    five->addChild(item);
    tap(200, 235);
    EXPECT_EQ(recorded("clicks"), "3") << "nothing raised for the menu item";
    EXPECT_TRUE(five->isSelected());
    EXPECT_FALSE(view->cellAtRow(3)->isSelected()) << "the earlier selection goes";

    // In a window 640 points high a drag of 6 points slides, 5 points do not.
    press(200, 205);
    moveTo(200, 210);
    EXPECT_FLOAT_EQ(layerY(view), 0);
    release(200, 210);
    EXPECT_EQ(recorded("clicks"), "3,6") << "5 points are still a tap";
    press(200, 205);
    moveTo(200, 211);
    EXPECT_FLOAT_EQ(layerY(view), 6);
    release(200, 211);
    settle();
    EXPECT_EQ(recorded("clicks"), "3,6") << "6 points are a drag";
}

TEST_F(ListViewTest, ANestedViewTakesTheDragAlongItsAxisAndLeavesTheOtherToItsParent)
{
    run(R"(
Outer = {}
function Outer.RkListView_numberOfCells(view, data) data.nNumberOfRows = 10 end
function Outer.RkListView_didScrollToRow(view, data) end
function Outer.RkListView_cellForRow(view, data)
  local cell = RkCxControl.RkListViewCell:node()
  cell:setContentSize(engine2d.CCSizeMake(200, 0))
  local inner = RkCxControl.RkListView:viewWithMode(RkCxControl.RkListViewModeVertical)
  inner:setContentSize(engine2d.CCSizeMake(200, 300))
  inner:setListViewParent(view)
  inner:setDelegateName('Rows')
  cell:addChild(inner)
  data.cell = cell
end
)");
    RkListView* outer = makeView("RkCxControl.RkListViewModeHorizontal, 100, 100, 400, 300, 'Outer'");
    ASSERT_EQ(cellRows(outer), "0-1");
    auto* inner = static_cast<RkListView*>(outer->cellAtRow(0)->getChildren()->objectAtIndex(0));
    ASSERT_EQ(inner->getListViewParent(), outer);
    EXPECT_EQ(cellRows(inner), "0-9");

    press(200, 250);
    moveTo(200, 280);
    EXPECT_FLOAT_EQ(layerY(inner), 30) << "the inner view takes the vertical drag";
    EXPECT_FLOAT_EQ(outer->getCellLayer()->getPosition().x, 0);
    EXPECT_FALSE(outer->getIsEnabled()) << "the parent waits for the inner scroll";
    s_ticks = 1000;
    release(200, 280);
    settle();
    EXPECT_TRUE(outer->getIsEnabled());

    s_ticks = 0;
    press(250, 250);
    moveTo(225, 252);
    moveTo(200, 254);
    EXPECT_FLOAT_EQ(outer->getCellLayer()->getPosition().x, -50) << "the parent takes the horizontal drag";
    EXPECT_FLOAT_EQ(layerY(inner), 30) << "the inner view stands still";
    s_ticks = 1000;
    release(200, 254);
    settle();
}

TEST_F(ListViewTest, DeletedRowsLeaveTheOthersInOrder)
{
    RkListView* view = makeView();
    run("Rows.removed[2], Rows.removed[3], Rows.removed[4], Rows.count = true, true, true, 97");
    view->deleteCellsAtRow(2, 3);
    EXPECT_EQ(cellRows(view), "0-9");
    const int originals[] = {0, 1, 5, 6, 7, 8, 9, 10, 11, 12};
    for (int row = 0; row < 10; ++row)
    {
        RkListViewCell* cell = view->cellAtRow(row);
        EXPECT_EQ(cell->getColor().r, originals[row]) << row;
        EXPECT_EQ(cell->getPosition().y, 270 - 30 * row) << row;
    }

    // A row before the drawn ones renumbers them without moving them.
    view->scrollCellToFront(50, false);
    ASSERT_EQ(cellRows(view), "50-59");
    const float y = layerY(view);
    run("Rows.removed[13], Rows.count = true, 96");
    view->deleteCellsAtRow(10, 1);
    EXPECT_EQ(cellRows(view), "49-58");
    EXPECT_EQ(view->cellAtRow(49)->getColor().r, 53);
    EXPECT_FLOAT_EQ(layerY(view), y);
}

TEST_F(ListViewTest, ScrollingARowToTheFrontOrTheBack)
{
    const struct
    {
        int count;
        bool toBack;
        int row;
        float layerY;
        const char* rows;
    } cases[] = {
        {3, true, 2, 0, "0-2"},          // cells that do not fill the view do not move
        {100, true, 20, 330, "11-20"},   // row 20's bottom on the view's bottom
        {100, false, 50, 1500, "50-59"}, // row 50's top on the view's top
        {100, false, 95, 2700, "90-99"}, // near the end the rows before it fill the view
    };
    for (const auto& c : cases)
    {
        run("Rows.count = " + std::to_string(c.count));
        RkListView* view = makeView();
        if (c.toBack)
            view->scrollCellToBack(c.row, false);
        else
            view->scrollCellToFront(c.row, false);
        EXPECT_FLOAT_EQ(layerY(view), c.layerY) << c.row;
        EXPECT_EQ(cellRows(view), c.rows) << c.row;
        view->removeFromParentAndCleanup(true);
    }
}

TEST_F(ListViewTest, TheRecordIsValidOnlyDuringItsCallAndBadAnswersLeaveRowsOut)
{
    run(R"(
Rows.answer = function(view, data)
  Rows.kept = data
  local row = data.nRow
  if row == 4 then data.cell = Rows.last return end
  if row == 6 then return end
  Rows.wrongType = select(2, pcall(function() data.cell = 5 end))
  local cell = RkCxControl.RkListViewCell:node()
  cell:setContentSize(engine2d.CCSizeMake(0, 30))
  data.cell = cell
  Rows.last = cell
end
)");
    RkListView* view = makeView();
    EXPECT_EQ(view->cellAtRow(4), nullptr) << "a cell that has a parent";
    EXPECT_EQ(view->cellAtRow(6), nullptr) << "no cell";
    EXPECT_EQ(view->cellAtRow(5)->getPosition().y, 270 - 30 * 4) << "the next row closes the gap";
    EXPECT_NE(eval("Rows.wrongType").find("invalid type in variable assignment."), std::string::npos);
    run("Rows.late = select(2, pcall(function() return Rows.kept.nRow end))");
    EXPECT_NE(eval("Rows.late").find("invalid 'self'"), std::string::npos) << eval("Rows.late");
}

TEST_F(ListViewTest, ScriptsReachTheRowsOfTheViewAndTheCell)
{
    run("V = listView(RkCxControl.RkListViewModeVertical, 100, 100, 200, 300)");
    EXPECT_EQ(eval("V:getMode()"), "1");
    EXPECT_EQ(eval("V:getSeparatorStyle() == RkCxControl.RkListViewCellSeparatorStyleSingleLine"), "true");
    EXPECT_EQ(eval("V:getListViewParent()"), "nil");
    EXPECT_EQ(eval("V:cellAtRow(50)"), "nil");
    EXPECT_EQ(eval("tolua.type(V:cellAtRow(1))"), "RkCxControl::RkListViewCell");
    EXPECT_EQ(eval("V:cellAtRow(8):getSeparatorStyle()"), "1");
    EXPECT_EQ(eval("V:cellAtRow(9):getSeparatorStyle()"), "0") << "the last cell";
    run("V:setIsEnabled(false)");
    EXPECT_EQ(eval("V:getIsEnabled()"), "false");
    run("C = V:cellAtRow(1) C:setSelectionColor(engine2d.ccc4(1, 2, 3, 4)) C:getSelectionColor().r = 9");
    EXPECT_EQ(eval("C:getSelectionColor().r"), "1") << "a copy";
    EXPECT_EQ(eval("C:getSeparatorLineColor().g"), "128");
    run("V:setDelegateName(nil) V:reload()");
    EXPECT_EQ(eval("V:cellAtRow(0)"), "nil") << "no data source, no rows";
}

// Cells of (10, 20, 30) at opacity 200 over white: the selection shows opaque blue, separators grey lines
// on each cell's bottom row of pixels, except on the last cell.
TEST_F(ListViewTest, CellsShowTheirColourTheSelectionAndTheSeparators)
{
    CCLayerColor* white = CCLayerColor::layerWithColor(ccc4(255, 255, 255, 255));
    scene->addChild(white, -1);
    run("Rows.count, Rows.color, Rows.opacity = 3, engine2d.ccc3(10, 20, 30), 200");
    RkListView* view = makeView();
    const Rgb normal{63, 71, 79};
    const Rgb grey{128, 128, 128};
    drawFrame();
    EXPECT_TRUE(colorNear(pixel(200, 355), normal)) << pixel(200, 355);
    EXPECT_TRUE(colorNear(pixel(200, 370), grey)) << pixel(200, 370);
    EXPECT_TRUE(colorNear(pixel(200, 340), grey)) << pixel(200, 340);
    EXPECT_TRUE(colorNear(pixel(200, 310), normal))
        << "no separator under the last cell: " << pixel(200, 310);

    view->selectCellAtRow(1);
    drawFrame();
    EXPECT_TRUE(colorNear(pixel(200, 355), Rgb{0, 0, 255})) << pixel(200, 355);
    view->unselectCellAtRow(1);
    drawFrame();
    EXPECT_TRUE(colorNear(pixel(200, 355), normal)) << pixel(200, 355);

    RkListViewCell* cell = view->cellAtRow(1);
    cell->selected();
    cell->setColor(ccc3(40, 50, 60));
    drawFrame();
    EXPECT_TRUE(colorNear(pixel(200, 355), Rgb{40, 50, 60})) << "shown at once: " << pixel(200, 355);
    cell->unselected();
    drawFrame();
    EXPECT_TRUE(colorNear(pixel(200, 355), Rgb{86, 95, 102})) << "kept for later: " << pixel(200, 355);

    // In a horizontal view the separators are the cells' rightmost columns of pixels.
    run("Rows.width = 30");
    makeView("RkCxControl.RkListViewModeHorizontal, 400, 100, 200, 100");
    drawFrame();
    EXPECT_TRUE(colorNear(pixel(415, 150), normal)) << pixel(415, 150);
    EXPECT_TRUE(colorNear(pixel(429, 150), grey)) << pixel(429, 150);
    EXPECT_TRUE(colorNear(pixel(459, 150), grey)) << pixel(459, 150);
    EXPECT_TRUE(colorNear(pixel(489, 150), normal)) << "none after the last cell: " << pixel(489, 150);
}

} // namespace
} // namespace testing
} // namespace RkCxControl

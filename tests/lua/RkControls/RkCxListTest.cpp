// The paged list: rows per page and page turns as tables, and lists in page and free mode driven by
// touches through the view with a hand-set processor clock, clipped as the pixels show.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <ostream>
#include <string>
#include <vector>

#include "CCActionManager.h"
#include "CCTouch.h"
#include "CxScriptHooks.h"
#include "HandClock.h"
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

// Records the native page events as "load N" and "unload N", and row clicks as "click N".
class PageLog : public CRkListLoaderListener, public RkCxListItemClickListener
{
  public:
    // Page events and clicks share one log, so a test can check their order and also that nothing
    // else was raised.
    void loadPage(int page) override { log.push_back("load " + std::to_string(page)); }
    void unloadPage(int page) override { log.push_back("unload " + std::to_string(page)); }
    void onClick(unsigned index, RkCxListItem*) override { log.push_back("click " + std::to_string(index)); }
    std::vector<std::string> log;
};

class ListTest : public WidgetTest
{
  protected:
    // The clock is swapped after the base fixture is up and put back before it goes down. Ticks
    // restart at 0 for each test, so no time carries over from the one before.
    void SetUp() override
    {
        WidgetTest::SetUp();
        setProcessorClock(handClock);
        s_ticks = 0;
    }
    void TearDown() override
    {
        setProcessorClock(nullptr);
        WidgetTest::TearDown();
    }
    // A list at (100, 100) with `count` rows, in the scene.
    RkCxList* makeList(bool horizontal, float rowSize, CCSize size, int count)
    {
        RkCxList* list = RkCxList::node(rowSize, ccc4(0, 0, 80, 255), size);
        // The creator makes a vertical list: a horizontal one's rows per page are set by hand.
        list->setHorizontal(horizontal);
        // Whole rows along the width: 400 / 80 gives 5 per page.
        if (horizontal)
            list->setRecodeNumPerPage(static_cast<int>(size.width / rowSize));
        list->setPosition(CCPoint(100, 100));
        // The list gets the address of a fixture member, which outlives TearDown and so is still
        // there while the scene is taken apart.
        list->m_pLoaderListener = &pages;
        list->registerItemClickListener(&pages);
        // Even rows are green 80 and odd rows green 120, so neighbours can be told apart in the
        // pixels.
        for (int i = 0; i < count; ++i)
            list->addListItem(RkCxListItem::itemWithColor(ccc3(0, 40 * (i % 2) + 80, 0)), false);
        scene->addChild(list);
        return list;
    }
    // Presses at from, moves along (dx, dy) and releases after `ticks` of processor time.
    void swipe(CCPoint from, float dx, float dy, std::clock_t ticks = 1000000)
    {
        // Time moves on between the last move and the release, so ticks is the length of the drag
        // as the list sees it. The default is long enough to count as slow; pass a small number
        // for a fling.
        press(from.x, from.y);
        moveTo(from.x + dx, from.y + dy);
        s_ticks += ticks;
        release(from.x + dx, from.y + dy);
        settle();
    }

    PageLog pages;
};

TEST_F(ListTest, RowsPerPageAreTruncatedIntoEightSignedBits)
{
    // The quotient is cut to a whole number and then wrapped into -128..127: 300 / 40 = 7.5 gives
    // 7, 640 / 2 = 320 gives 320 - 256 = 64, 200 gives 200 - 256 = -56 and -300 gives -300 + 256 =
    // -44. A row size of 0 gives 0.
    struct Case
    {
        float rowSize;
        float height;
        int perPage;
    } cases[] = {{40, 300, 7}, {2, 640, 64}, {1, 200, -56}, {0, 300, 0}, {-1, 300, -44}, {300, 300, 1}};
    for (const Case& c : cases)
    {
        RkCxList* list = RkCxList::node(c.rowSize, ccc4(0, 0, 0, 255), CCSize(100, c.height));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->getRecodeNumPerPage(), c.perPage) << "row size " << c.rowSize << " in " << c.height;
    }
    RkCxList* list = RkCxList::node(40, ccc4(0, 0, 0, 255), CCSize(100, 100));
    // The setter wraps in the same way as the creator.
    list->setRecodeNumPerPage(200);
    EXPECT_EQ(list->getRecodeNumPerPage(), -56);
}

// One zero side is enough to replace both: the height of 300 is dropped too. Rows per page follow
// from the window's height, 640 / 40 = 16.
TEST_F(ListTest, ASizeOfZeroTakesTheWindow)
{
    RkCxList* list = RkCxList::node(40, ccc4(0, 0, 0, 255), CCSize(0, 300));
    EXPECT_EQ(list->getContentSize().width, 960);
    EXPECT_EQ(list->getContentSize().height, 640);
    EXPECT_EQ(list->getRecodeNumPerPage(), 16);
}

// page is what the caller asks for, target the page the list is expected to end on.
struct PageCase
{
    const char* name;
    int rows;
    int page;
    int target;
};

// Test names stay the same between discovery and run.
void PrintTo(const PageCase& c, std::ostream* out)
{
    *out << c.name;
}

// Joins the list fixture with a parameter, since ListTest itself also serves the plain TEST_F
// cases.
class TurnToPageTest : public ListTest, public ::testing::WithParamInterface<PageCase>
{
};

TEST_P(TurnToPageTest, GoesToTheLastPageAtMostAndReportsBothPages)
{
    const PageCase& c = GetParam();
    // A horizontal list of 5 rows of 80 per page.
    RkCxList* list = makeList(true, 80, CCSize(400, 100), c.rows);
    list->turnToPage(c.page);
    settle();
    // The load comes before the unload, and both are reported even if the target is the page
    // already shown, as "load 0", "unload 0".
    EXPECT_EQ(pages.log, (std::vector<std::string>{"load " + std::to_string(c.target), "unload 0"}));
    // A page is as wide as the list, and later pages are reached by moving the layer left: page 2
    // rests at -800.
    EXPECT_FLOAT_EQ(list->getInnerLayer()->getPosition().x, -400.0f * c.target);
}

// With 5 rows per page, 10 rows fill pages 0 and 1, and the eleventh row opens page 2. An empty
// list still has page 0 to go to.
INSTANTIATE_TEST_SUITE_P(Pages, TurnToPageTest,
                         ::testing::Values(PageCase{"Negative", 10, -3, 0},
                                           PageCase{"PastTheEndOfTen", 10, 99, 1},
                                           PageCase{"PastTheEndOfEleven", 11, 99, 2},
                                           PageCase{"Empty", 0, 99, 0}, PageCase{"SamePage", 10, 0, 0}),
                         [](const ::testing::TestParamInfo<PageCase>& info)
                         { return std::string(info.param.name); });

// Row size 0 leaves 0 rows per page, and setting the row height afterwards does not work it out
// again: turnToPage raises it to 1, not to 200 / 50 = 4.
TEST_F(ListTest, TurnToPageRepairsRowsPerPageAndReportsThePageLeft)
{
    RkCxList* list = RkCxList::node(0, ccc4(0, 0, 80, 255), CCSize(300, 200));
    list->m_pLoaderListener = &pages;
    list->setRowHeight(50);
    for (int i = 0; i < 3; ++i)
        list->addListItem(RkCxListItem::itemWithColor(ccc3(0, 80, 0)), false);
    scene->addChild(list);
    list->turnToPage(2);
    EXPECT_EQ(list->getRecodeNumPerPage(), 1);
    settle();
    // One row of 50 per page puts page 2 at 2 * 50 = 100, upwards because the list is vertical.
    EXPECT_FLOAT_EQ(list->getInnerLayer()->getPosition().y, 100);
    pages.log.clear();
    list->turnToPage(0);
    // Checked without settling first: the events are raised by the call itself, not at the end of
    // the movement.
    EXPECT_EQ(pages.log, (std::vector<std::string>{"load 0", "unload 2"}));
}

// 30 points is the last distance that does not turn the page, and the direction of the drag picks
// the next or the previous page. In both cases the layer comes to rest on a page boundary.
TEST_F(ListTest, PageModeTurnsOnePageAfterThirtyOnePointsAndSnapsBackAfterThirty)
{
    RkCxList* list = makeList(true, 80, CCSize(400, 100), 12);
    list->setPageTurnEffect(true);
    swipe(CCPoint(300, 150), -30, 0);
    EXPECT_FLOAT_EQ(list->getInnerLayer()->getPosition().x, 0) << "snapped back";
    EXPECT_TRUE(pages.log.empty());
    swipe(CCPoint(300, 150), -31, 0);
    EXPECT_FLOAT_EQ(list->getInnerLayer()->getPosition().x, -400);
    EXPECT_EQ(pages.log, (std::vector<std::string>{"load 1", "unload 0"}));
    pages.log.clear();
    swipe(CCPoint(300, 150), 31, 0);
    EXPECT_FLOAT_EQ(list->getInnerLayer()->getPosition().x, 0) << "back to the first page";
    EXPECT_EQ(pages.log, (std::vector<std::string>{"load 0", "unload 1"}));
}

TEST_F(ListTest, TheAxisIsDecidedAfterMoreThanFourPointsAndTiesAreVertical)
{
    RkCxList* list = makeList(true, 80, CCSize(400, 100), 12);
    CCLayer* inner = list->getInnerLayer();
    press(300, 150);
    moveTo(296, 153);
    EXPECT_EQ(inner->getPosition().x, 0) << "4 points decide nothing";
    // The layer follows the full distance from the press, so the points moved before the decision
    // are not lost: 300 - 295 = 5.
    moveTo(295, 150);
    EXPECT_EQ(inner->getPosition().x, -5) << "5 points decide the horizontal axis";
    moveTo(290, 200);
    EXPECT_EQ(inner->getPosition().x, -10) << "once decided the axis stays";
    release(290, 200);
    settle();

    // The layer rests wherever the first drag left it, so the tie is compared with that place and
    // not with 0.
    const float before = inner->getPosition().x;
    press(300, 150);
    moveTo(306, 156);
    EXPECT_EQ(inner->getPosition().x, before) << "dx equal to dy: vertical, which a horizontal list ignores";
    release(306, 156);
}

// The limit lies between 399 and 400 ticks. Below it a drag of 100 carries on for another 300 and
// ends at -400; from 400 on it adds 26 and ends at -126, which is no page boundary in free mode.
TEST_F(ListTest, FreeModeFlingsFurtherOnAQuickLongDrag)
{
    struct Fling
    {
        std::clock_t ticks;
        float x;
    } flings[] = {{399, -100 - 300}, {400, -100 - 26}};
    for (const Fling& f : flings)
    {
        RkCxList* list = makeList(true, 80, CCSize(400, 100), 12);
        pages.log.clear();
        swipe(CCPoint(450, 150), -100, 0, f.ticks);
        EXPECT_FLOAT_EQ(list->getInnerLayer()->getPosition().x, f.x) << f.ticks << " ticks";
        EXPECT_EQ(pages.log, (std::vector<std::string>{"load 1", "unload 0"}));
        // The next round puts its list in the same place, so the old one must not be there to take
        // the touch.
        scene->removeChild(list, true);
    }
}

// Six rows of 50 in a height of 200 leave 100 to scroll. The quick drag of 90 would run past that
// and is held at 100; the slow one back pulls to 100 - 150 = -50 and returns to 0.
TEST_F(ListTest, AVerticalFreeListStopsAtItsEnds)
{
    RkCxList* list = makeList(false, 50, CCSize(300, 200), 6);
    EXPECT_FLOAT_EQ(list->getOverflow().y, 100);
    swipe(CCPoint(200, 200), 0, 90, 10);
    EXPECT_FLOAT_EQ(list->getInnerLayer()->getPosition().y, 100) << "a fling up ends at the overflow";
    swipe(CCPoint(200, 200), 0, -150);
    EXPECT_FLOAT_EQ(list->getInnerLayer()->getPosition().y, 0) << "pulled past the start";
}

// Row 2 covers window y 150 to 200, so 180 falls in it. The tap both reports the click and selects
// the row.
TEST_F(ListTest, ATapClicksTheRowUnderIt)
{
    RkCxList* list = makeList(false, 50, CCSize(300, 200), 4);
    tap(200, 180);
    EXPECT_EQ(pages.log, (std::vector<std::string>{"click 2"}));
    EXPECT_EQ(list->getSelectedChild(), list->getChild(2));
    EXPECT_TRUE(list->getChild(2)->isSelected());
    pages.log.clear();
    drag(200, 180, 200, 190);
    EXPECT_TRUE(pages.log.empty()) << "a drag is no tap";
}

TEST_F(ListTest, ASilentListRefusesTouchesAndResetsATrackedOne)
{
    RkCxList* list = makeList(false, 50, CCSize(300, 200), 4);
    list->SetSilence(true);
    tap(200, 180);
    EXPECT_TRUE(pages.log.empty());
    list->SetSilence(false);
    press(200, 180);
    EXPECT_EQ(list->getState(), LS_TRACKINGTOUCH);
    // Silence set in mid-touch: the release still brings the list back to waiting, but no click
    // comes of it.
    list->SetSilence(true);
    release(200, 180);
    EXPECT_EQ(list->getState(), LS_WAITING);
    EXPECT_TRUE(pages.log.empty());
}

TEST_F(ListTest, AParentListRectangleWidensTheTouchArea)
{
    RkCxList* list = makeList(false, 50, CCSize(300, 200), 4);
    tap(50, 500);
    EXPECT_EQ(list->getState(), LS_WAITING);
    // View coordinates: y from the top.
    list->SetParentListRect(0, 0, 100, 200);
    // The rectangle covers x 0 to 100 and the top 200 points of the 640-high window, which is y
    // 440 to 640 from the bottom. The press at (50, 500) is inside it though far from the list.
    press(50, 500);
    EXPECT_EQ(list->getState(), LS_TRACKINGTOUCH);
    release(50, 500);
}

// The selection is cleared whether the row goes through the list or through the node's own
// removal. After the first deletion the old row 2 is row 1, at 200 - 2 * 50 = 100.
TEST_F(ListTest, TheSelectionGoesWithItsRow)
{
    RkCxList* list = makeList(false, 50, CCSize(300, 200), 4);
    list->selectChild(1);
    list->DeleteChild(1);
    EXPECT_EQ(list->getSelectedChild(), nullptr);
    EXPECT_EQ(list->getChildCount(), 3);
    EXPECT_FLOAT_EQ(list->getChild(1)->getPosition().y, 100) << "the rows close up";
    list->selectChild(2);
    list->getChild(2)->removeFromParentAndCleanup(true);
    EXPECT_EQ(list->getSelectedChild(), nullptr) << "removed behind the list's back";
    // A null row is turned down with 0, and an index past the end or below zero gives null.
    EXPECT_EQ(list->addListItem(nullptr, false), 0);
    EXPECT_EQ(list->getChild(5), nullptr);
    EXPECT_EQ(list->getChild(-1), nullptr);
}

// Moved up by 20, the rows span window y 20 to 320, beyond the list's 100 to 300 at both ends, so
// the black pixels there come from the clip.
TEST_F(ListTest, RowsAreClippedToTheListAndTheScissorIsOffAfterwards)
{
    RkCxList* list = makeList(false, 50, CCSize(300, 200), 6);
    list->getInnerLayer()->setPosition(CCPoint(0, 20));
    drawFrame();
    EXPECT_EQ(pixel(200, 299), (Rgb{0, 80, 0})) << "row 0, moved up past the top";
    EXPECT_EQ(pixel(200, 301), (Rgb{0, 0, 0})) << "clipped above the list";
    EXPECT_EQ(pixel(200, 99), (Rgb{0, 0, 0})) << "rows below the list are clipped";
    EXPECT_EQ(pixel(99, 200), (Rgb{0, 0, 0}));
    // A scissor left on would cut whatever is drawn after the list.
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

TEST_F(ListTest, AParentListRectangleClipsFromItsBottom)
{
    RkCxList* list = makeList(false, 50, CCSize(300, 200), 6);
    list->SetParentListRect(150, 50, 100, 300);
    drawFrame();
    // x from 150, width 100; y from the smaller 50, height 200. The list at (100, 100) draws no background
    // of its own with this rectangle.
    EXPECT_EQ(pixel(149, 200), (Rgb{0, 0, 0}));
    // Any colour but black will do, since the point is that a row shows here. The clip spans x 150
    // to 250 and y 50 to 250, so row 0, from 250 up, is cut away whole.
    EXPECT_FALSE(pixel(151, 210) == (Rgb{0, 0, 0})) << "a row inside the clip";
    EXPECT_EQ(pixel(251, 200), (Rgb{0, 0, 0}));
    EXPECT_EQ(pixel(200, 251), (Rgb{0, 0, 0})) << "50 + 200";
}

} // namespace
} // namespace testing
} // namespace RkCxControl

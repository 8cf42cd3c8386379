// The layout container: placement by kind and flow cursor, taps on wrapped controls and on the container,
// and panning, with touches going in through the view.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "CCTouch.h"
#include "ContainerLayer.h"
#include "WidgetFixture.h"

using namespace engine2d;

namespace RkCxControl
{
namespace testing
{
namespace
{

// Starts from CxLayout() and overwrites the kinds, the values and the padding, so anything else in
// the struct keeps its CxLayout() value. The percent rows also pass their fraction through
// pixel_val: 0.5f with ABS_WITH_PERCENT means half the container.
LayoutParam param(int kindX, float valueX, int kindY, float valueY, float padding = 0)
{
    LayoutParam p = CxLayout();
    p.val_x.t = kindX;
    p.val_x.val.pixel_val = valueX;
    p.val_y.t = kindY;
    p.val_y.val.pixel_val = valueY;
    p.padding = padding;
    return p;
}

CCLayerColor* box(float width, float height)
{
    return CCLayerColor::layerWithColorWidthHeight(ccc4(0, 0, 255, 255), width, height);
}

// Records the hooks' calls as texts.
class RecordingContainer : public ContainerLayer
{
  public:
    // Autoreleases itself, so a test that creates one with new must hand it to a parent and must
    // not release it. That also rules out an instance on the stack.
    explicit RecordingContainer(float width, float height, bool draggable = false)
    {
        initWithColorWidthHeight(ccc4(0, 0, 0, 0), width, height);
        m_bDraggable = draggable;
        autorelease();
    }
    void onClick(CCTouch*) override { log.push_back("container"); }
    // Wrapped controls arrive here with their event id, and taps on the container itself through
    // the overload above. Both write to the same log, so its order is the order of the calls.
    void onClick(int nEventId, CCNode*, CCTouch*) override
    {
        log.push_back("control " + std::to_string(nEventId));
    }
    std::vector<std::string> log;
};

// The expected point is the child's lower-left corner inside a container of 200 x 100.
struct PlacementCase
{
    const char* name;
    LayoutParam param;
    CCSize child;
    CCPoint expected;
};

// Test names stay the same between discovery and run.
void PrintTo(const PlacementCase& c, std::ostream* out)
{
    *out << c.name;
}

class ContainerPlacementTest : public ::testing::TestWithParam<PlacementCase>
{
};

// The child is added straight to an initialised container without a scene, because
// addChildWithLayout sets the position at once.
TEST_P(ContainerPlacementTest, PutsTheLowerLeftCornerWhereTheKindSays)
{
    const PlacementCase& c = GetParam();
    ContainerLayer container;
    container.initWithColorWidthHeight(ccc4(0, 0, 0, 0), 200, 100);
    CCLayerColor* child = box(c.child.width, c.child.height);
    container.addChildWithLayout(child, 0, 1, c.param);
    EXPECT_FLOAT_EQ(child->getPosition().x, c.expected.x);
    EXPECT_FLOAT_EQ(child->getPosition().y, c.expected.y);
}

// Centring halves the space left over: (200 - 40) / 2 = 80 and (100 - 20) / 2 = 40. A larger child
// gives a negative remainder, (200 - 300) / 2 = -50, and sticks out equally on both sides. Percent
// multiplies the container's size and leaves the child's size out: 0.5 * 200 = 100 and 1 * 100 =
// 100. The row names become part of the test names, so they must be unique and contain letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ContainerPlacementTest,
    ::testing::Values(
        PlacementCase{"Centred", param(PARENT_CENTER, 0, PARENT_CENTER, 0), {40, 20}, {80, 40}},
        PlacementCase{
            "LargerThanTheContainer", param(PARENT_CENTER, 0, PARENT_CENTER, 0), {300, 120}, {-50, -10}},
        PlacementCase{"Pixels", param(ABS_WITH_PIXEL, 12.5f, ABS_WITH_PIXEL, -3), {10, 10}, {12.5f, -3}},
        PlacementCase{
            "PercentIsTheCorner", param(ABS_WITH_PERCENT, 0.5f, ABS_WITH_PERCENT, 1), {40, 20}, {100, 100}},
        // The container knows four kinds; the row's others put the coordinate at 0.
        PlacementCase{"OtherKinds", param(HORIZONTAL_RIGHT, 9, VERTICAL_TOP, 9), {10, 10}, {0, 0}},
        PlacementCase{"OutOfRange", param(99, 9, -1, 9), {10, 10}, {0, 0}}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

// The padding of 5 goes before each child: 0 + 5 = 5, then 15 + 5 = 20, then 40 + 5 = 45. The
// cursor ends at the last child's right edge, 45 + 30 = 75, with no padding after it.
TEST(ContainerFlowTest, ChildrenFollowTheFlowCursor)
{
    ContainerLayer container;
    container.initWithColorWidthHeight(ccc4(0, 0, 0, 0), 200, 100);
    const float widths[] = {10, 20, 30};
    const float expected[] = {5, 20, 45};
    for (int i = 0; i < 3; ++i)
    {
        CCLayerColor* child = box(widths[i], 10);
        container.addChildWithLayout(child, 0, i, param(REL_FLOW, 0, ABS_WITH_PIXEL, 0, 5));
        EXPECT_FLOAT_EQ(child->getPosition().x, expected[i]) << "child " << i;
    }
    EXPECT_FLOAT_EQ(container.getFlowCursor().x, 75);
}

TEST(ContainerFlowTest, AChildThatDoesNotFitBelowTheTopGoesAboveItsPlace)
{
    ContainerLayer container;
    container.initWithColorWidthHeight(ccc4(0, 0, 0, 0), 200, 100);
    const LayoutParam flowY = param(ABS_WITH_PIXEL, 0, REL_FLOW, 0, 10);
    CCLayerColor* first = box(10, 50);
    CCLayerColor* second = box(10, 50);
    container.addChildWithLayout(first, 0, 1, flowY);
    container.addChildWithLayout(second, 0, 2, flowY);
    EXPECT_FLOAT_EQ(first->getPosition().y, 10) << "10 + 50 fits in 100";
    EXPECT_FLOAT_EQ(second->getPosition().y, 120) << "70 + 50 does not: 60 + 10 + 50";
    // The cursor ends at the second child's own position, not at its upper edge of 170.
    EXPECT_FLOAT_EQ(container.getFlowCursor().y, 120);
}

// The size-only init returns false here; the tests set containers up through the init that also
// takes a colour.
TEST_F(WidgetTest, TheBaseSizedInitAndABrokenEventNodeRefuse)
{
    ContainerLayer container;
    EXPECT_FALSE(container.initWithWidthHeight(10, 10));

    // Made directly, without addNodeWithLayout, so it wraps no control and sits in no container.
    // Its size of 4000 x 4000 leaves the missing links, not a missed hit, as the reason for
    // refusing the touch.
    ContainerLayer::EventNode* orphan = new ContainerLayer::EventNode(3);
    orphan->initWithColorWidthHeight(ccc4(0, 0, 0, 0), 4000, 4000);
    CCTouch touch(0, 1, 1);
    EXPECT_FALSE(orphan->ccTouchBegan(&touch, nullptr)) << "no child and no parent";
    // The node was never added to a parent, so the reference from new is still the test's to give
    // back.
    orphan->release();
}

// Nothing is compared here. The test passes when the second setBackground can still deal with the
// first background after that one has left the child list and a frame has run.
TEST_F(WidgetTest, TheBackgroundStaysTheContainersWhenItIsRemoved)
{
    ContainerLayer* container = ContainerLayer::node();
    // Keeps the container alive across step(), since no parent holds it.
    container->retain();
    container->setBackground(solidTexture(8, 8, Rgb{255, 0, 0}));
    container->removeAllChildrenWithCleanup(true);
    step();
    container->setBackground(solidTexture(8, 8, Rgb{0, 255, 0}));
    container->release();
}

class ContainerTouchTest : public WidgetTest
{
  protected:
    // A 400x300 container at (100, 100) with a 50x40 control wrapped under id 7 at (20, 30) inside it.
    void SetUp() override
    {
        // In window coordinates the container covers 100 to 500 by 100 to 400, and the control 120
        // to 170 by 130 to 170. The touch at (145, 150) is therefore the control's centre, and
        // (300, 300) is bare container.
        WidgetTest::SetUp();
        container = new RecordingContainer(400, 300);
        // Makes the position mean the lower-left corner instead of the anchor point; the window
        // coordinates in these tests depend on it.
        container->setIsRelativeAnchorPoint(false);
        container->setPosition(CCPoint(100, 100));
        control = box(50, 40);
        container->addNodeWithLayout(7, control, 1, 2, param(ABS_WITH_PIXEL, 20, ABS_WITH_PIXEL, 30));
        scene->addChild(container);
    }

    RecordingContainer* container = nullptr;
    CCNode* control = nullptr;
};

TEST_F(ContainerTouchTest, AControlReportsItsIdWhenTheTouchBeginsAndSwallowsIt)
{
    press(145, 150);
    EXPECT_EQ(container->log, (std::vector<std::string>{"control 7"}));
    release(145, 150);
    EXPECT_EQ(container->log, (std::vector<std::string>{"control 7"})) << "the container never saw the touch";
}

// Both axes count together: (3, 3) is no click although neither axis passes 4, because the
// straight distance is about 4.24.
TEST_F(ContainerTouchTest, TapsOnTheContainerMoveAtMostFourPoints)
{
    struct Move
    {
        float dx, dy;
        bool click;
    } moves[] = {{0, 0, true}, {4, 0, true}, {0, -4, true}, {3, 3, false}, {5, 0, false}};
    for (const Move& m : moves)
    {
        container->log.clear();
        drag(300, 300, 300 + m.dx, 300 + m.dy);
        EXPECT_EQ(container->log.size(), m.click ? 1u : 0u) << "moved " << m.dx << ", " << m.dy;
    }
    container->log.clear();
    drag(490, 300, 510, 300);
    EXPECT_TRUE(container->log.empty()) << "an end outside the container";
}

TEST_F(ContainerTouchTest, AnInvisibleControlOrAncestorDoesNotTakeTheTouch)
{
    control->setIsVisible(false);
    tap(145, 150);
    EXPECT_EQ(container->log, (std::vector<std::string>{"container"})) << "the tap reaches the container";

    control->setIsVisible(true);
    CCNode* hidden = CCNode::node();
    hidden->setIsVisible(false);
    container->addChild(hidden);
    RecordingContainer* nested = new RecordingContainer(100, 100);
    // The nested control lies at 200 in a container whose parents add only the outer container's
    // 100, so it covers 300 to 330 on both axes and the tap at (310, 310) would hit it if its
    // ancestor were visible.
    nested->addNodeWithLayout(9, box(30, 30), 0, 0, param(ABS_WITH_PIXEL, 200, ABS_WITH_PIXEL, 200));
    hidden->addChild(nested);
    tap(310, 310);
    // Only the control's report is ruled out; other entries in the nested log do not matter here.
    for (const std::string& call : nested->log)
        EXPECT_NE(call, "control 9");
}

// The window is 960 x 640, so x may run from 960 - 1500 = -540 to 0, while the height leaves no
// room to move. The rows depend on their order, because each pan starts where the last one ended:
// 0 - 400 = -400, then -400 - 500 stops at -540, then -540 + 400 = -140, then -140 + 450 stops at
// 0.
TEST_F(WidgetTest, ADraggableContainerPansOnlyWhereItIsLargerThanTheWindow)
{
    RecordingContainer* wide = new RecordingContainer(1500, 640, true);
    wide->setIsRelativeAnchorPoint(false);
    scene->addChild(wide);
    struct Pan
    {
        float toX, toY, x;
    } pans[] = {{100, 300, -400}, {0, 0, -540}, {900, 600, -140}, {950, 300, 0}};
    for (const Pan& pan : pans)
    {
        const float startX = wide->getPosition().x;
        press(500, 300);
        moveTo(pan.toX, pan.toY);
        EXPECT_FLOAT_EQ(wide->getPosition().x, pan.x) << "from " << startX << " to " << pan.toX;
        EXPECT_FLOAT_EQ(wide->getPosition().y, 0) << "640 high: no vertical pan";
        release(pan.toX, pan.toY);
    }
    EXPECT_TRUE(wide->log.empty()) << "a draggable container reports no taps";
}

} // namespace
} // namespace testing
} // namespace RkCxControl

// A panel that its child's entry takes out of the running scene, through the paths a script has: a node's
// "enter" handler, a script layer's enter function and a list view's data source. The panel and the child
// run nothing afterwards and no dispatcher holds them.
#include <gtest/gtest.h>

#include <string>

#include "CCLayer.h"
#include "CCScheduler.h"
#include "ScriptedWidgetFixture.h"

using namespace engine2d;

namespace RkCxControl
{
namespace testing
{
namespace
{

// Panel.make puts the child in a touch and keypad layer that turns (an action); takePanelOut is what the
// child's entry calls.
const char* const kPanel = R"(
local e = engine2d
Panel = {}
function takePanelOut() Panel.layer:removeFromParentAndCleanup(false) end
function Panel.make(child)
  local layer = e.CCLayer:node()
  layer:setIsTouchEnabled(true)
  layer:setIsKeypadEnabled(true)
  layer:runAction(e.CCRotateBy:actionWithDuration(10, 90))
  layer:addChild(child)
  Panel.layer = layer
  return layer
end
function Panel.listView(asked)
  local view = RkCxControl.RkListView:viewWithMode(RkCxControl.RkListViewModeVertical)
  view:setContentSize(e.CCSizeMake(200, 300))
  view:setDelegateName('Panel')
  Panel.RkListView_numberOfCells = function(_, data)
    data.nNumberOfRows = 3
    if asked == 'rows' then takePanelOut() end
  end
  Panel.RkListView_cellForRow = function(_, data)
    local cell = RkCxControl.RkListViewCell:node()
    cell:setContentSize(e.CCSizeMake(200, 30))
    data.cell = cell
    if asked == 'cell' then takePanelOut() end
  end
  return view
end
)";

class LeavingWhileEnteringTest : public ScriptedWidgetTest
{
  protected:
    void SetUp() override
    {
        ScriptedWidgetTest::SetUp();
        run(kPanel);
    }
};

TEST_F(LeavingWhileEnteringTest, APanelThatAChildsEntryTakesOutRunsNothingAndIsHeldByNoDispatcher)
{
    const struct
    {
        const char* path;
        const char* child;
    } cases[] = {
        {"a node's enter handler", "(function() local n = engine2d.CCNode:node()\n"
                                   "  n:registerScriptHandler(function(event)\n"
                                   "    if event == engine2d.kCCNodeOnEnter then takePanelOut() end end)\n"
                                   "  return n end)()"},
        {"a script layer's enter function", "(function() local l = RkCxControl.RkLayer:node() "
                                            "l:registerOnEnter('takePanelOut') return l end)()"},
        {"a list view's data source asked for rows", "Panel.listView('rows')"},
        {"a list view's data source asked for a cell", "Panel.listView('cell')"},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.path);
        run(std::string("Panel.child = ") + row.child);
        auto* pChild = static_cast<CCLayer*>(object("Panel.child"));
        auto* pPanel = static_cast<CCLayer*>(object("Panel.make(Panel.child)"));
        pPanel->schedule(schedule_selector(SelectorProtocol::tick));
        pPanel->retain(); // past the frames below, whatever the script keeps
        pChild->retain();
        const unsigned int nPanelHeld = pPanel->retainCount();
        const unsigned int nChildHeld = pChild->retainCount();
        scene->addChild(pPanel);

        EXPECT_EQ(pPanel->getParent(), nullptr);
        EXPECT_FALSE(pPanel->getIsRunning());
        EXPECT_FALSE(pChild->getIsRunning());
        EXPECT_TRUE(CCScheduler::sharedScheduler()->isTargetPaused(pPanel)) << "its timers stay paused";
        EXPECT_EQ(pPanel->retainCount(), nPanelHeld)
            << "neither the touch nor the keypad dispatcher holds it";
        EXPECT_EQ(pChild->retainCount(), nChildHeld) << "no dispatcher holds the child";
        settle();
        EXPECT_EQ(pPanel->getRotation(), 0.0f) << "its action stays paused";
        pPanel->cleanup();
        pChild->release();
        pPanel->release();
    }
}

} // namespace
} // namespace testing
} // namespace RkCxControl

// The list view: its data source, the cells in the cell layer, inserting and deleting rows, the clip.
#include "RkListView.h"

#include <algorithm>

#include "CCArray.h"
#include "CCDirector.h"
#include "CCScriptSupport.h"
#include "CCTouchDispatcher.h"
#include "CxNumbers.h"
#include "RkListViewCell.h"
#include "ccMacros.h"
#include "CCCommon.h"

using namespace engine2d;

namespace RkCxControl
{

namespace
{

// Indexed by DataSourceCall in askDataSource, so the order here must match the values of that
// enum.
const char* const kDataSourceFunctions[] = {"RkListView_numberOfCells", "RkListView_cellForRow",
                                            "RkListView_didClickCellAtRow", "RkListView_didScrollToRow"};

} // namespace

// Row -1 stands for no selected or pressed row. The row count of 0 is what makes onEnter ask the
// data source for the first time.
RkListView::RkListView()
    : m_nState(RkListViewStateWaiting), m_nMode(RkListViewModeVertical), m_nSlideDirection(kSlideNone),
      m_nSeparatorStyle(RkListViewCellSeparatorStyleSingleLine), m_nRowCount(0), m_fDuration(kScrollSeconds),
      m_tTouchStartClock(0), m_pDelegate(nullptr), m_pCellLayer(nullptr), m_pListViewParent(nullptr),
      m_nRowCalls(0), m_nSelectedRow(-1), m_nPressedRow(-1), m_bIsEnabled(true)
{
    m_bIsTouchEnabled = true;
}

RkListView::~RkListView()
{
    CC_SAFE_RELEASE(m_pCellLayer);
    setListViewParent(nullptr);
    // The links between views are raw pointers and must be cut on both sides. The nested views'
    // pointers are cleared directly, since setListViewParent(nullptr) would erase from
    // m_nestedViews while this loop walks it.
    for (RkListView* pNested : m_nestedViews)
        pNested->m_pListViewParent = nullptr;
}

RkListView* RkListView::viewWithMode(int nMode)
{
    RkListView* pView = new RkListView();
    if (!pView->initWithMode(nMode))
    {
        delete pView;
        return nullptr;
    }
    pView->autorelease();
    return pView;
}

bool RkListView::initWithMode(int nMode)
{
    m_nMode = nMode;
    if (!m_pCellLayer)
    {
        m_pCellLayer = CCLayer::node();
        if (!m_pCellLayer)
            return false;
        // The view's own reference besides the one it gets as a child; the destructor releases it.
        // A second init keeps the existing layer.
        m_pCellLayer->retain();
        addChild(m_pCellLayer);
    }
    return initWithColorWidthHeight(ccc4(255, 255, 255, 0), 0, 0);
}

void RkListView::setListViewParent(RkListView* pParent)
{
    if (m_pListViewParent)
    {
        std::vector<RkListView*>& siblings = m_pListViewParent->m_nestedViews;
        // Erasing needs a valid position: this view is in the list whenever m_pListViewParent is
        // set, because both are changed together here and in the destructor. Setting the same
        // parent again moves the view to the end of its list.
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    }
    m_pListViewParent = pParent;
    if (pParent)
        pParent->m_nestedViews.push_back(this);
}

void RkListView::setDelegateName(const char* pszName)
{
    // The dot is stored with the name so that askDataSource can append the function directly:
    // "shop" leads to "shop.RkListView_numberOfCells". Null clears the name and with it the script
    // calls.
    m_strDelegateName = pszName ? std::string(pszName) + "." : std::string();
}

// Keeps the view alive across calls into the data source and notes whether it had a parent at the
// start, so that the caller can tell afterwards if it was taken out of the scene.
RkListView::CallHold::CallHold(RkListView* pView)
    : m_pView(pView), m_bHadParent(pView->getParent() != nullptr)
{
    m_pView->retain();
}

RkListView::CallHold::~CallHold()
{
    m_pView->release();
}

bool RkListView::CallHold::left() const
{
    // A view that had no parent to begin with never counts as left, so it can be filled before it
    // is added anywhere.
    return m_bHadParent && !m_pView->getParent();
}

// ---- data source

// The script may drop the view from the scene while it answers: the view stays until the call is over.
// The record's script box goes with the call.
void RkListView::askDataSource(DataSourceCall call, RkListViewProtrolData* pData)
{
    const CallHold hold(this);
    CCScriptEngineProtocol* pEngine = CCScriptEngineManager::sharedScriptEngineManager()->getScriptEngine();
    if (!m_strDelegateName.empty() && pEngine)
    {
        const std::string name = m_strDelegateName + kDataSourceFunctions[call];
        pEngine->executeCallFuncNTDT(name.c_str(), this, "RkCxControl::RkListView", pData,
                                     "RkCxControl::RkListViewProtrolData");
        CCObject::nativeDestroyed(pData);
    }
    // The native delegate is asked after the script with the same record, so when both are set it
    // sees the script's answer and may overwrite it.
    if (m_pDelegate)
        askDelegate(call, pData);
}

void RkListView::askDelegate(DataSourceCall call, RkListViewProtrolData* pData)
{
    switch (call)
    {
    case kNumberOfCells:
        m_pDelegate->numberOfCells(this, pData);
        break;
    case kCellForRow:
        m_pDelegate->cellForRow(this, pData);
        break;
    case kDidClickCellAtRow:
        m_pDelegate->didClickCellAtRow(this, pData);
        break;
    case kDidScrollToRow:
        m_pDelegate->didScrollToRow(this, pData);
        break;
    }
}

void RkListView::askForRows(DataSourceCall call, RkListViewProtrolData* pData)
{
    // A counter rather than a flag, because a data source may cause another row request while it
    // answers; refusesRebuild lifts its ban once the outermost request has returned.
    ++m_nRowCalls;
    askDataSource(call, pData);
    --m_nRowCalls;
}

int RkListView::askNumberOfRows()
{
    // The record starts zeroed, so a data source that does not answer yields 0 rows here and a
    // null cell in askCell.
    RkListViewProtrolData data = {};
    askForRows(kNumberOfCells, &data);
    return data.nNumberOfRows;
}

// A cell that already sits in a parent cannot be placed again: the row stays out.
RkListViewCell* RkListView::askCell(int nRow)
{
    RkListViewProtrolData data = {};
    data.nRow = nRow;
    askForRows(kCellForRow, &data);
    if (data.cell && data.cell->getParent())
    {
        CCLogMessage("RkListView cell of row %d already has a parent", nRow);
        return nullptr;
    }
    return data.cell;
}

void RkListView::tellRow(DataSourceCall call, int nRow)
{
    // Goes straight to askDataSource, past the counter in askForRows, so a click or scroll handler
    // may reload the list.
    RkListViewProtrolData data = {};
    data.nRow = nRow;
    askDataSource(call, &data);
}

// ---- cells

void RkListView::setDrawnRows(int nFirst, int nCount)
{
    // The range is unsigned: a negative value must be cut to 0 before the cast or it would turn
    // into a huge row number. First -1 with count 3 is stored as 0 and 3.
    m_tDrawnRows =
        CCRange(static_cast<unsigned>(std::max(0, nFirst)), static_cast<unsigned>(std::max(0, nCount)));
}

RkListViewCell* RkListView::cellAtRow(int nRow)
{
    if (!m_pCellLayer)
        return nullptr;
    // A cell's tag is its row number. The result is null for a row that is not drawn, but also for
    // a drawn row whose cell the data source did not supply, so callers have to check it.
    return dynamic_cast<RkListViewCell*>(m_pCellLayer->getChildByTag(nRow));
}

float RkListView::sizeAlong(CCNode* pNode)
{
    return isVertical() ? pNode->getContentSize().height : pNode->getContentSize().width;
}

float RkListView::viewLength()
{
    return sizeAlong(this);
}

// The cell's rectangle in the view's own space.
CCRect RkListView::frameInView(CCNode* pCell)
{
    // Cell positions are relative to the cell layer, which moves when the list scrolls. With the
    // layer at y 50, a cell at y -80 lies at -30 in the view.
    const CCPoint& layer = m_pCellLayer->getPosition();
    const CCPoint& cell = pCell->getPosition();
    const CCSize& size = pCell->getContentSize();
    return CCRect(layer.x + cell.x, layer.y + cell.y, size.width, size.height);
}

void RkListView::insertCell(RkListViewCell* pCell, int nRow)
{
    // The row serves both as z order and as tag; cellAtRow depends on the tag, and renumber keeps
    // the two equal.
    m_pCellLayer->addChild(pCell, nRow, nRow);
}

void RkListView::renumber(RkListViewCell* pCell, int nRow)
{
    pCell->setTag(nRow);
    m_pCellLayer->reorderChild(pCell, nRow);
}

// Lays out rows from the first drawn one until they cover one view length, reusing cells that are
// already there. The cursor is the edge where the next cell starts; in a vertical view it moves
// down from the top. With height 100, the layer at 0 and cells 40 high, the cells stand at y 60,
// 20 and -20, then the cursor is below the limit 0 and the drawn rows are 0 to 2.
void RkListView::fill(const CallHold& hold)
{
    const CCSize& view = getContentSize();
    const int first = firstDrawnRow();
    CCNode* pStart = cellAtRow(first);
    float cursor, limit;
    if (!isVertical())
    {
        cursor = (pStart ? pStart : m_pCellLayer)->getPosition().x;
        limit = cursor + view.width;
    }
    else
    {
        cursor = pStart ? pStart->getPosition().y + pStart->getContentSize().height
                        : view.height - m_pCellLayer->getPosition().y;
        limit = cursor - view.height;
    }
    // The data source may change the cell layer while it is asked: only the row of the last cell is kept.
    int row = first;
    int lastRow = -1;
    for (; row < m_nRowCount && (isVertical() ? cursor > limit : cursor < limit); ++row)
    {
        RkListViewCell* pCell = cellAtRow(row);
        if (!pCell)
        {
            pCell = askCell(row);
            // Once the view has left the scene no more cells are asked for; the rows placed so far
            // are still recorded below.
            if (hold.left())
                break;
            // A row without a cell takes no space, so the next row moves into its place, yet it is
            // counted in the drawn range.
            if (!pCell)
                continue;
            if (isVertical())
            {
                // The cell keeps its own length along the list and is stretched to the view across
                // it.
                pCell->setContentSize(CCSize(view.width, pCell->getContentSize().height));
                pCell->setPosition(CCPoint(0, cursor - pCell->getContentSize().height));
            }
            else
            {
                pCell->setContentSize(CCSize(pCell->getContentSize().width, view.height));
                pCell->setPosition(CCPoint(cursor, 0));
            }
            insertCell(pCell, row);
        }
        cursor += isVertical() ? -pCell->getContentSize().height : pCell->getContentSize().width;
        pCell->setSeparatorStyle(m_nSeparatorStyle);
        lastRow = row;
    }
    setDrawnRows(first, row - first);
    m_tVisibleRows = m_tDrawnRows;
    // The last cell gets no separator, since no row is drawn after it.
    if (RkListViewCell* pLast = lastRow >= 0 ? cellAtRow(lastRow) : nullptr)
        pLast->setSeparatorStyle(RkListViewCellSeparatorStyleNone);
}

// Places the cell flush against its neighbour. In a vertical view "after" means below: beside a
// neighbour at y 60 with height 40, a cell 30 high goes to y 30 after it or to y 100 before it.
void RkListView::placeNextTo(RkListViewCell* pCell, RkListViewCell* pNeighbour, bool bAfter)
{
    const CCSize& view = getContentSize();
    const CCPoint& at = pNeighbour->getPosition();
    const CCSize& beside = pNeighbour->getContentSize();
    if (isVertical())
    {
        pCell->setContentSize(CCSize(view.width, pCell->getContentSize().height));
        const float y = bAfter ? at.y - pCell->getContentSize().height : at.y + beside.height;
        pCell->setPosition(CCPoint(0, y));
    }
    else
    {
        pCell->setContentSize(CCSize(pCell->getContentSize().width, view.height));
        const float x = bAfter ? at.x + beside.width : at.x - pCell->getContentSize().width;
        pCell->setPosition(CCPoint(x, 0));
    }
}

// A cell with no drawn neighbour to stand next to is not added: nothing would show where it belongs.
RkListViewCell* RkListView::addCell(int nRow, bool bAfter)
{
    // The row should be the one directly before or after the drawn range, because the cell is
    // attached to that end and the range is widened to include the row.
    if (nRow < 0 || (bAfter && nRow >= m_nRowCount))
        return nullptr;
    if (RkListViewCell* pExisting = cellAtRow(nRow))
        return pExisting;
    RkListViewCell* pCell = askCell(nRow);
    if (!pCell)
    {
        CCLogMessage("RkListView cell == NULL at line %d", __LINE__);
        return nullptr;
    }
    // Looked up only after askCell, whose data source may have changed the cell layer in the
    // meantime.
    RkListViewCell* pNeighbour = cellAtRow(bAfter ? lastDrawnRow() : firstDrawnRow());
    if (!pNeighbour)
    {
        CCLogMessage("RkListView cell == NULL at line %d", __LINE__);
        return nullptr;
    }
    placeNextTo(pCell, pNeighbour, bAfter);
    // A cell dropped out of view is removed along with its state, so a selected row needs its mark
    // again when a new cell is made for it.
    if (nRow == m_nSelectedRow)
        pCell->selected();
    insertCell(pCell, nRow);
    const int first = std::min(firstDrawnRow(), nRow);
    // With rows 3 to 7 drawn, adding row 8 gives first 3 and count 8 - 3 + 1 = 6.
    setDrawnRows(first, std::max(lastDrawnRow(), nRow) - first + 1);
    if (bAfter)
    {
        // The new cell is now the last one and goes without a separator, while the former last
        // cell gets the list's style back.
        pCell->setSeparatorStyle(RkListViewCellSeparatorStyleNone);
        pNeighbour->setSeparatorStyle(m_nSeparatorStyle);
    }
    else
    {
        pCell->setSeparatorStyle(m_nSeparatorStyle);
    }
    return pCell;
}

bool RkListView::overflows()
{
    // Drawn rows without a cell add nothing, and cells exactly as long as the view already count
    // as covering it.
    float sum = 0;
    for (int row = firstDrawnRow(); row <= lastDrawnRow(); ++row)
        if (RkListViewCell* pCell = cellAtRow(row))
            sum += sizeAlong(pCell);
    return sum >= viewLength();
}

// Before the view is the side of the first rows: left of it, or above it in a vertical view.
void RkListView::dropCellsOutOfView()
{
    // Cells are taken off the front and then off the end, each time up to the first one that still
    // shows. In a view 100 high, a cell whose lower edge is at y 100 goes and one at 99 stays.
    // Rows without a cell at either end are dropped from the range as well, and every pass shrinks
    // the count, so both loops finish.
    const CCSize& view = getContentSize();
    while (drawnCount() > 0)
    {
        RkListViewCell* pCell = cellAtRow(firstDrawnRow());
        if (pCell)
        {
            const CCRect frame = frameInView(pCell);
            if (isVertical() ? CCRect::CCRectGetMinY(frame) < view.height : CCRect::CCRectGetMaxX(frame) > 0)
                break;
            m_pCellLayer->removeChild(pCell, true);
        }
        setDrawnRows(firstDrawnRow() + 1, drawnCount() - 1);
    }
    while (drawnCount() > 0)
    {
        RkListViewCell* pCell = cellAtRow(lastDrawnRow());
        if (pCell)
        {
            const CCRect frame = frameInView(pCell);
            if (isVertical() ? CCRect::CCRectGetMaxY(frame) > 0 : CCRect::CCRectGetMinX(frame) < view.width)
                break;
            m_pCellLayer->removeChild(pCell, true);
        }
        setDrawnRows(firstDrawnRow(), drawnCount() - 1);
    }
    m_tVisibleRows = m_tDrawnRows;
}

// ---- operations

// The operations that rebuild the cells are refused while the data source hands out rows or cells: the
// cells being laid out would go, and a data source that rebuilds on every call would never end.
bool RkListView::refusesRebuild(const char* pszOperation)
{
    // Checked before an operation touches anything, so a refused call leaves the cells and the row
    // count as they were.
    if (m_nRowCalls == 0)
        return false;
    CCLogMessage("RkListView %s refused: the data source is handing out rows", pszOperation);
    return true;
}

void RkListView::reload()
{
    if (refusesRebuild("reload"))
        return;
    const CallHold hold(this);
    // Cells, scroll position and drawn range are reset before the count is asked for, so that fill
    // finds no old cell to start from and asks for every row anew.
    m_pCellLayer->removeAllChildrenWithCleanup(true);
    m_pCellLayer->setPosition(CCPointZero);
    m_tDrawnRows = m_tVisibleRows = CCRange();
    m_nRowCount = askNumberOfRows();
    if (!hold.left())
        fill(hold);
}

void RkListView::selectCellAtRow(int nRow)
{
    if (RkListViewCell* pCell = cellAtRow(nRow))
        pCell->selected();
}

void RkListView::unselectCellAtRow(int nRow)
{
    // The row is forgotten even if it has no cell at the moment; otherwise addCell would mark it
    // as selected when it scrolls back in.
    if (nRow == m_nSelectedRow)
        m_nSelectedRow = -1;
    if (RkListViewCell* pCell = cellAtRow(nRow))
        pCell->unselected();
}

void RkListView::insertCellsAtRow(int, int)
{
    if (refusesRebuild("insertCellsAtRow"))
        return;
    const CallHold hold(this);
    // Holds the layer's running actions, such as a scroll, while its cells change. Every way out
    // after this has to resume them.
    m_pCellLayer->pauseSchedulerAndActions();
    m_nRowCount = askNumberOfRows();
    // If the drawn cells already cover the view, only the row count changes.
    if (!hold.left() && !overflows())
        fill(hold);
    m_pCellLayer->resumeSchedulerAndActions();
}

// A drawn row's cell goes; the cells after it close the gap and take the row numbers one lower.
void RkListView::removeDrawnRow(int nRow)
{
    RkListViewCell* pRemoved = cellAtRow(nRow);
    // Measured before the removal, which may free the cell. A row without a cell leaves no gap,
    // but the rows after it are still renumbered.
    const float fGap = pRemoved ? sizeAlong(pRemoved) : 0;
    if (pRemoved)
        m_pCellLayer->removeChild(pRemoved, true);
    // Must run upwards: each cell takes the number just freed before it, so two cells never share
    // a tag. Removing row 4 of the drawn rows 3 to 7 with a cell 40 high moves rows 5 to 7 up by
    // 40 and makes them 4 to 6.
    for (int row = nRow + 1; row <= lastDrawnRow(); ++row)
    {
        RkListViewCell* pCell = cellAtRow(row);
        if (!pCell)
            continue;
        const CCPoint& at = pCell->getPosition();
        pCell->setPosition(isVertical() ? CCPoint(at.x, at.y + fGap) : CCPoint(at.x - fGap, at.y));
        renumber(pCell, row - 1);
    }
    setDrawnRows(firstDrawnRow(), drawnCount() - 1);
}

// The rows go one at a time at the same row number; only then are the cells after the drawn ones asked
// for, under the numbers the data source now gives them, one for each drawn row removed. So several rows,
// and rows before or after the drawn ones, leave the remaining cells numbered and shown in order.
void RkListView::deleteCellsAtRow(int nRow, int nCount)
{
    if (m_nRowCount == 0 || refusesRebuild("deleteCellsAtRow"))
        return;
    const CallHold hold(this);
    // The request refers to rows as they were numbered before the deletion, so it is clamped with
    // the old count, while m_nRowCount takes the new one. The data source must therefore have
    // dropped the rows before this call.
    const int oldCount = m_nRowCount;
    m_pCellLayer->pauseSchedulerAndActions();
    m_nRowCount = askNumberOfRows();
    if (hold.left())
    {
        m_pCellLayer->resumeSchedulerAndActions();
        return;
    }
    // Of 10 rows, deleting 5 from row 8 removes 2; a start of 20 is pulled back to row 9 and
    // removes 1.
    const int row = std::max(0, std::min(nRow, oldCount - 1));
    const int removed = std::min(nCount, oldCount - row);
    int removedDrawn = 0;
    for (int i = 0; i < removed; ++i)
    {
        // A row before the drawn ones moves nothing on screen: the cells and the range just get
        // numbers one lower. With rows 3 to 6 drawn, deleting two rows at 2 first renumbers them
        // to 2 to 5, then removes the cell that is now row 2. Rows past the drawn range need no
        // work on the cells.
        if (row < firstDrawnRow())
        {
            for (int drawn = firstDrawnRow(); drawn <= lastDrawnRow(); ++drawn)
                if (RkListViewCell* pCell = cellAtRow(drawn))
                    renumber(pCell, drawn - 1);
            setDrawnRows(firstDrawnRow() - 1, drawnCount());
        }
        else if (row <= lastDrawnRow())
        {
            removeDrawnRow(row);
            ++removedDrawn;
        }
    }
    // With no drawn cell left, addCell would have no neighbour to attach to, so the view is laid
    // out again by fill. Otherwise the end is extended row by row, and addCell refuses rows past
    // the new count.
    if (drawnCount() == 0 && removedDrawn > 0)
        fill(hold);
    else
        for (int i = 0; i < removedDrawn && !hold.left(); ++i)
            addCell(lastDrawnRow() + 1, true);
    m_pCellLayer->resumeSchedulerAndActions();
}

// ---- node

void RkListView::onEnter()
{
    // A view that already has rows keeps its cells and scroll position when it enters again. The
    // cells are added before CCLayer::onEnter, so that they enter the stage together with the
    // view's other children.
    if (m_nRowCount == 0)
    {
        const CallHold hold(this);
        m_pCellLayer->setPosition(CCPointZero);
        m_pCellLayer->setContentSize(getContentSize());
        m_nRowCount = askNumberOfRows();
        if (!hold.left())
            fill(hold);
    }
    CCLayer::onEnter();
}

void RkListView::onExit()
{
    CCLayer::onExit();
}

void RkListView::registerWithTouchDispatcher()
{
    // The priority is read at registration, so a list parent set later does not change one already
    // made. The false lets claimed touches travel on, so a nested view and its parent can both
    // follow the same finger.
    CCTouchDispatcher::sharedDispatcher()->addTargetedDelegate(
        this, m_pListViewParent ? kNestedTouchPriority : kTouchPriority, false);
}

// A nested view lies inside its parent's clip.
void RkListView::visit()
{
    if (m_pListViewParent)
    {
        CCLayerColor::visit();
        return;
    }
    // glScissor works in framebuffer pixels from the lower left corner, hence the scale factor: a
    // view at (10, 20) of size 100 by 50 at factor 2 gives the box 20, 40, 200, 100. The size is
    // the unscaled content size, so the box fits a view that is neither scaled nor rotated.
    const float fScale = CCDirector::sharedDirector()->getContentScaleFactor();
    const CCPoint origin = convertToWorldSpace(CCPointZero);
    const CCSize& size = getContentSize();
    glEnable(GL_SCISSOR_TEST);
    glScissor(truncToInt(origin.x * fScale), truncToInt(origin.y * fScale), truncToInt(size.width * fScale),
              truncToInt(size.height * fScale));
    CCLayerColor::visit();
    // The test has to stay on until the children are drawn, and off afterwards, or the rest of the
    // scene would be clipped to this view.
    glDisable(GL_SCISSOR_TEST);
}

} // namespace RkCxControl

// The list view's touches and scrolls: the slide direction, cells added while dragging, the tap, the fling
// fitted to a cell edge, the alignment of an end, and the slide to a row.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "CCActionEase.h"
#include "CCActionInstant.h"
#include "CCActionInterval.h"
#include "CCActionTransform.h"
#include "CCArray.h"
#include "CCDirector.h"
#include "CCPointExtension.h"
#include "CCTouch.h"
#include "CxNumbers.h"
#include "CxScriptHooks.h"
#include "RkListView.h"
#include "RkListViewCell.h"

using namespace engine2d;

namespace RkCxControl
{

namespace
{

// Releases within this many processor ticks after the press, faster than the speed, fling.
const std::uint32_t kFlingTicks = 299;
// In points per processor tick, compared with the size of the drag whatever its sign.
const float kFlingSpeed = 0.1f;
// A fling asks for this many times the drag's length, before it is fitted to a cell edge.
const float kFlingFactor = 3;
const float kFlingEaseRate = 3;
const float kAlignEaseRate = 2;
// The m_nNodeKind by which touchOnMenuItem() recognises an item.
const int kMenuItemKind = 2;

CCPoint glLocation(CCTouch* pTouch)
{
    return CCDirector::sharedDirector()->convertToGL(pTouch->locationInView(pTouch->view()));
}

bool containsInNodeSpace(CCNode* pNode, const CCPoint& glPoint)
{
    // The point is converted into the node's own space, so the position and scale of the node and
    // its ancestors are accounted for and a plain rectangle from (0, 0) is enough.
    const CCSize& size = pNode->getContentSize();
    return CCRect::CCRectContainsPoint(CCRect(0, 0, size.width, size.height),
                                       pNode->convertToNodeSpace(glPoint));
}

float minX(const CCRect& rect)
{
    return CCRect::CCRectGetMinX(rect);
}
float maxX(const CCRect& rect)
{
    return CCRect::CCRectGetMaxX(rect);
}
float minY(const CCRect& rect)
{
    return CCRect::CCRectGetMinY(rect);
}
float maxY(const CCRect& rect)
{
    return CCRect::CCRectGetMaxY(rect);
}

} // namespace

// ---- touches

int RkListView::slideDirection(int nMode, const CCPoint& start, const CCPoint& end)
{
    // A hundredth of the window's height serves both axes: with a height of 640 the threshold is 6
    // points, and a shorter movement counts as no slide, which leaves the touch a tap.
    const int threshold = truncToInt(CCDirector::sharedDirector()->getWinSize().height / 100);
    if (nMode == RkListViewModeHorizontal)
    {
        const int d = truncToInt(end.x - start.x);
        return d >= threshold ? kSlideRight : d <= -threshold ? kSlideLeft : kSlideNone;
    }
    const int d = truncToInt(end.y - start.y);
    return d >= threshold ? kSlideUp : d <= -threshold ? kSlideDown : kSlideNone;
}

bool RkListView::hitTest(CCTouch* pTouch)
{
    CCNode* pSpace = m_pListViewParent ? static_cast<CCNode*>(m_pListViewParent) : this;
    const CCSize& size = getContentSize();
    return CCRect::CCRectContainsPoint(CCRect(0, 0, size.width, size.height),
                                       pSpace->convertTouchToNodeSpace(pTouch));
}

int RkListView::rowUnderTouch(CCTouch* pTouch)
{
    const CCPoint at = glLocation(pTouch);
    CCArray* pCells = m_pCellLayer->getChildren();
    for (unsigned i = 0; pCells && i < pCells->count(); ++i)
    {
        CCNode* pCell = static_cast<CCNode*>(pCells->objectAtIndex(i));
        if (!pCell)
            break;
        // A cell's tag is its row number. A point between or beyond the visible cells gives -1.
        if (pCell->getIsVisible() && containsInNodeSpace(pCell, at))
            return pCell->getTag();
    }
    return -1;
}

bool RkListView::touchOnMenuItem(CCNode* pNode, const CCPoint& glPoint)
{
    CCArray* pChildren = pNode->getChildren();
    for (unsigned i = 0; pChildren && i < pChildren->count(); ++i)
    {
        CCNode* pChild = static_cast<CCNode*>(pChildren->objectAtIndex(i));
        if (pChild->m_nNodeKind == kMenuItemKind && containsInNodeSpace(pChild, glPoint))
            return true;
        // The search goes on below a child that does not contain the point itself, since a node's
        // children may lie outside its content size.
        if (touchOnMenuItem(pChild, glPoint))
            return true;
    }
    return false;
}

bool RkListView::ccTouchBegan(CCTouch* pTouch, CCEvent*)
{
    if (!pTouch || !hitTest(pTouch) || !getIsVisible() || !m_bIsEnabled)
        return false;
    // Once the parent list view slides, the drag belongs to it and the nested view takes no new
    // touch.
    if (m_pListViewParent && m_pListViewParent->getSlideDirection() != kSlideNone)
        return false;
    if (!m_pCellLayer->getChildren() || m_pCellLayer->getChildren()->count() == 0)
        return false;
    // Start and end begin equal, so a touch that never moves is released with a drag of 0.
    m_tTouchStart = m_tTouchEnd = glLocation(pTouch);
    m_tLayerStart = m_pCellLayer->getPosition();
    m_tTouchStartClock = processorClock();
    m_nPressedRow = rowUnderTouch(pTouch);
    if (m_nPressedRow == -1)
        return false;
    if (m_nState != RkListViewStateWaiting)
    {
        const bool bSliding = m_nState == RkListViewStateSliding;
        // Stopping the actions also discards the callback at the end of the sequence, so neither
        // afterFling() nor finishScroll() will follow by itself. A slide to a row is therefore
        // completed by hand below, while a fling or an alignment stays where the finger caught it.
        stopScroll();
        if (bSliding)
        {
            m_pCellLayer->setPosition(m_tSlideTarget);
            finishScroll();
        }
    }
    m_nState = RkListViewStateTrackingTouch;
    // A direction still set here comes from the fling or alignment just caught. Such a touch
    // serves to stop the list: with no pressed row its release cannot count as a tap, and
    // releaseSlide() aligns the cells by the old direction.
    if (m_nSlideDirection != kSlideNone)
        m_nPressedRow = -1;
    else
        selectCellAtRow(m_nPressedRow);
    return true;
}

// One cell at most per move, on the side that the drag uncovers.
void RkListView::addCellWhileDragging()
{
    // The frames are read after ccTouchMoved() has moved the layer, so they show the gap that this
    // very move may have opened.
    const CCSize& view = getContentSize();
    RkListViewCell* pFirst = cellAtRow(firstDrawnRow());
    RkListViewCell* pLast = cellAtRow(lastDrawnRow());
    switch (m_nSlideDirection)
    {
    case kSlideUp:
        // Dragging up uncovers the bottom: the next row is due once the last drawn cell's lower
        // edge has reached the view's lower edge at 0.
        if (pLast && lastDrawnRow() < m_nRowCount - 1 && minY(frameInView(pLast)) >= 0)
            addCell(lastDrawnRow() + 1, true);
        break;
    case kSlideDown:
        if (pFirst && firstDrawnRow() > 0 && maxY(frameInView(pFirst)) <= view.height)
            addCell(firstDrawnRow() - 1, false);
        break;
    case kSlideLeft:
        if (pLast && maxX(frameInView(pLast)) <= view.width)
            addCell(lastDrawnRow() + 1, true);
        break;
    case kSlideRight:
        if (pFirst && minX(frameInView(pFirst)) >= 0)
            addCell(firstDrawnRow() - 1, false);
        break;
    default:
        break;
    }
}

void RkListView::ccTouchMoved(CCTouch* pTouch, CCEvent*)
{
    if (!pTouch || m_nState != RkListViewStateTrackingTouch || !hitTest(pTouch) || !m_bIsEnabled)
        return;
    m_tTouchEnd = glLocation(pTouch);
    // Movement along the parent's axis is left to the parent, and this view's layer stays where it
    // is. The end point is already recorded by then.
    if (m_pListViewParent &&
        slideDirection(m_pListViewParent->getMode(), m_tTouchStart, m_tTouchEnd) != kSlideNone)
        return;
    const int direction = slideDirection(m_nMode, m_tTouchStart, m_tTouchEnd);
    if (direction != kSlideNone)
    {
        // The direction is that of the whole drag from the press: 40 points up and then 10 back is
        // still up. When the finger returns to within the threshold, the last direction and
        // position stay.
        m_nSlideDirection = direction;
        const CCPoint& at = m_pCellLayer->getPosition();
        // The position is worked out from where the layer stood at the press, not added up move by
        // move, so no error accumulates. A layer that began at y = -100 with a drag from 50 to 80
        // stands at -70.
        m_pCellLayer->setPosition(isVertical()
                                      ? CCPoint(at.x, m_tLayerStart.y + (m_tTouchEnd.y - m_tTouchStart.y))
                                      : CCPoint(m_tLayerStart.x + (m_tTouchEnd.x - m_tTouchStart.x), at.y));
    }
    addCellWhileDragging();
    if (m_nSlideDirection == kSlideNone)
        return;
    // Once the list slides the press is no longer a tap, so the pressed cell loses its highlight
    // unless it is the selected row.
    if (m_nPressedRow != m_nSelectedRow)
        if (RkListViewCell* pPressed = cellAtRow(m_nPressedRow))
            pPressed->unselected();
    // Disabled, the parent ignores the rest of this touch in its own handlers. finishScroll()
    // enables it again, so every way out of a slide has to end there.
    if (m_pListViewParent)
        m_pListViewParent->setIsEnabled(false);
}

void RkListView::ccTouchEnded(CCTouch* pTouch, CCEvent*)
{
    if (!pTouch || m_nState != RkListViewStateTrackingTouch || !m_bIsEnabled)
        return;
    // The data source may let the view go while it answers.
    const CallHold hold(this);
    // Read before releaseSlide(), which may reset the direction through finishScroll() and would
    // make a slide look like a tap.
    const bool bSlid = m_nSlideDirection != kSlideNone ||
                       (m_pListViewParent && m_pListViewParent->getSlideDirection() != kSlideNone);
    // Set afresh for each release, as fitting an earlier vertical fling may have halved it.
    m_fDuration = kScrollSeconds;
    releaseSlide();
    releaseClick(pTouch, bSlid);
}

void RkListView::ccTouchCancelled(CCTouch*, CCEvent*)
{
    // A cancelled touch ends without a click, a fling or an alignment.
    finishScroll();
}

void RkListView::releaseSlide()
{
    if (m_nSlideDirection == kSlideNone)
    {
        finishScroll();
        return;
    }
    const auto ticks = static_cast<std::uint32_t>(processorTicksSince(m_tTouchStartClock));
    const float fDrag = isVertical() ? m_tTouchEnd.y - m_tTouchStart.y : m_tTouchEnd.x - m_tTouchStart.x;
    // With no ticks elapsed the speed cannot be divided out, so any movement at all counts as
    // fast.
    const bool bFast = ticks == 0 ? fDrag != 0 : std::fabs(fDrag / static_cast<float>(ticks)) > kFlingSpeed;
    // Content moving up or left brings later rows into view, which is towards the end of the list.
    const bool bTowardsEnd = m_nSlideDirection == (isVertical() ? kSlideUp : kSlideLeft);
    // A drag of 30 points in 200 ticks has speed 0.15 and flings with 90 points; 15 points in the
    // same time give 0.075 and the list merely aligns. Cells that do not overflow the view go back
    // to the start, whichever way they were dragged.
    if (bFast && ticks <= kFlingTicks)
        fling(kFlingFactor * fDrag);
    else if (bTowardsEnd && overflows())
        alignEnd();
    else
        alignStart();
}

void RkListView::releaseClick(CCTouch* pTouch, bool bSlid)
{
    // The row is looked up again at the release: a click needs the finger to come up on the row it
    // pressed, inside the view.
    const int row = rowUnderTouch(pTouch);
    if (row == -1 || !hitTest(pTouch))
    {
        if (RkListViewCell* pPressed = cellAtRow(m_nPressedRow))
            pPressed->unselected();
        m_nPressedRow = -1;
        return;
    }
    if (row != m_nPressedRow)
        return;
    if (bSlid)
    {
        if (m_nPressedRow != m_nSelectedRow)
            if (RkListViewCell* pPressed = cellAtRow(m_nPressedRow))
                pPressed->unselected();
        return;
    }
    // One row is selected at a time, so the former one gives up its highlight before the new one
    // is recorded.
    if (m_nSelectedRow != -1 && m_nSelectedRow != row)
        if (RkListViewCell* pSelected = cellAtRow(m_nSelectedRow))
            pSelected->unselected();
    m_nSelectedRow = row;
    RkListViewCell* pCell = cellAtRow(row);
    // A release on a menu item inside the cell still selects the row, but the row's click is not
    // reported.
    if (pCell && touchOnMenuItem(pCell, glLocation(pTouch)))
        return;
    tellRow(kDidClickCellAtRow, row);
}

// ---- scrolls (distances along the view's axis, in the cell layer's coordinates)

void RkListView::runScroll(CCActionInterval* pEase, SEL_CallFunc pfnDone)
{
    // Movement and callback form one sequence on the cell layer, so stopScroll() cancels both
    // together.
    m_pCellLayer->runAction(CCSequence::actionOneTwo(pEase, CCCallFunc::actionWithTarget(this, pfnDone)));
}

void RkListView::stopScroll()
{
    m_pCellLayer->stopAllActions();
}

CCPoint RkListView::alongAxis(float fDistance)
{
    return isVertical() ? CCPoint(0, fDistance) : CCPoint(fDistance, 0);
}

void RkListView::fling(float fDistance)
{
    m_nState = RkListViewStateEasingOut;
    const bool bTowardsEnd = isVertical() ? fDistance > 0 : fDistance < 0;
    // Fitting comes before the action is built, because it may add cells and halve m_fDuration,
    // which the move then uses.
    fDistance = bTowardsEnd ? fitFlingTowardsEnd(fDistance) : fitFlingTowardsStart(fDistance);
    runScroll(CCEaseOut::actionWithAction(CCMoveBy::actionWithDuration(m_fDuration, alongAxis(fDistance)),
                                          kFlingEaseRate),
              callfunc_selector(RkListView::afterFling));
}

// Appends cells while the last one would leave a gap at the far edge, then stops the fling at a cell edge;
// at the last row the end may pass the far edge by a fifth of the cell only. Mirrors fitFlingTowardsStart
// except at that row, where the view's rules differ by axis: vertical halves the duration and has one limit,
// horizontal keeps it and also holds the last cell's right edge inside the view.
float RkListView::fitFlingTowardsEnd(float fDistance)
{
    const CCSize& view = getContentSize();
    // Each pass looks at the newest last cell, so the loop ends when a cell reaches beyond the
    // fling, when the rows run out or when a cell cannot be made.
    while (RkListViewCell* pLast = cellAtRow(lastDrawnRow()))
    {
        const CCRect frame = frameInView(pLast);
        if (lastDrawnRow() < m_nRowCount - 1)
        {
            const bool bGap =
                isVertical() ? minY(frame) + fDistance > 0 : maxX(frame) + fDistance < view.width;
            // The fling is lengthened to the next cell edge. In a view 300 high with cells of 50,
            // a last cell with its lower edge at -20 and a fling of 90 needs two more cells, whose
            // edges lie at -70 and -120; the second leaves no gap, and the fling becomes 120.
            if (!bGap)
                return isVertical() ? -minY(frame) : view.width - maxX(frame);
            if (!addCell(lastDrawnRow() + 1, true))
                return fDistance;
            continue;
        }
        if (isVertical())
        {
            m_fDuration /= 2;
            // The last cell's lower edge may rise until a fifth of the cell is left at the top:
            // with a view of 300 and a cell of 50 the limit is 290, so from -20 a fling of 400 is
            // cut to 310. afterFling() then brings the end back.
            const float fLimit = view.height - frame.size.height / 5;
            if (minY(frame) + fDistance > fLimit)
                fDistance = fLimit - minY(frame);
        }
        else
        {
            const float fFifth = frame.size.width / 5;
            if (maxX(frame) + fDistance < -fFifth)
                fDistance = fFifth - maxX(frame);
            // A fling too short to bring the last cell fully into view is lengthened: with a view
            // 300 wide and the right edge at 400, -60 becomes -100.
            if (maxX(frame) + fDistance > view.width)
                fDistance = view.width - maxX(frame);
        }
        return fDistance;
    }
    return fDistance;
}

// Prepends cells as fitFlingTowardsEnd appends them. At row 0 the rules differ by axis as there: vertical
// halves the duration and has one limit, horizontal keeps it and then aligns a first cell that starts left of
// the view.
float RkListView::fitFlingTowardsStart(float fDistance)
{
    const CCSize& view = getContentSize();
    while (RkListViewCell* pFirst = cellAtRow(firstDrawnRow()))
    {
        const CCRect frame = frameInView(pFirst);
        if (firstDrawnRow() > 0)
        {
            const bool bGap =
                isVertical() ? maxY(frame) + fDistance < view.height : minX(frame) + fDistance > 0;
            // The same rounding up to a cell edge, downwards: in a view 300 high with cells of 50,
            // an upper edge at 320 and a fling of -90 take two more cells, up to 420, and the
            // fling becomes -120.
            if (!bGap)
                return isVertical() ? view.height - maxY(frame) : -minX(frame);
            if (!addCell(firstDrawnRow() - 1, false))
                return fDistance;
            continue;
        }
        if (isVertical())
        {
            m_fDuration /= 2;
            // The first cell's upper edge may sink until a fifth of the cell is left at the
            // bottom, at 10 for a cell 50 high; afterFling() aligns it afterwards.
            const float fLimit = frame.size.height / 5;
            if (maxY(frame) + fDistance < fLimit)
                fDistance = fLimit - maxY(frame);
        }
        else
        {
            const float fFifth = frame.size.width / 5;
            if (minX(frame) + fDistance > view.width + fFifth)
                fDistance = view.width - fFifth - minX(frame);
            // This has the last word over the limit above: a first cell at -30 moves by exactly 30
            // and stops flush with the left edge, however hard the fling.
            if (minX(frame) < 0)
                fDistance = -minX(frame);
        }
        return fDistance;
    }
    return fDistance;
}

void RkListView::afterFling()
{
    const CCSize& view = getContentSize();
    const bool bOverflows = overflows();
    // The direction of the drag is kept through the fling and tells here which end to check;
    // finishScroll() clears it.
    if (m_nSlideDirection == (isVertical() ? kSlideUp : kSlideLeft) && bOverflows)
    {
        RkListViewCell* pLast = cellAtRow(m_nRowCount - 1);
        // The end is pulled back only if the list's last row is drawn and has left a gap behind
        // it; otherwise the fling already stopped on a cell edge.
        if (pLast && (isVertical() ? minY(frameInView(pLast)) > 0 : maxX(frameInView(pLast)) < view.width))
            alignEnd();
        else
            finishScroll();
        return;
    }
    RkListViewCell* pFirst = cellAtRow(0);
    if (!pFirst)
    {
        finishScroll();
        return;
    }
    const CCRect frame = frameInView(pFirst);
    // A gap before row 0 is closed, and a list too short to fill the view returns to its start
    // even without one.
    if ((isVertical() ? maxY(frame) < view.height : minX(frame) > 0) || !bOverflows)
        alignStart();
    else
        finishScroll();
}

void RkListView::alignEnd()
{
    RkListViewCell* pLast = cellAtRow(lastDrawnRow());
    if (!pLast)
    {
        finishScroll();
        return;
    }
    const CCRect frame = frameInView(pLast);
    // The sign follows from the gap: a lower edge at 40 moves the layer by -40, and a right edge
    // at 250 in a view 300 wide moves it by 50. The cell is the last one drawn, which need not be
    // the last of the list.
    const float fDistance = isVertical() ? -minY(frame) : getContentSize().width - maxX(frame);
    m_nState = RkListViewStateAligning;
    runScroll(CCEaseInOut::actionWithAction(CCMoveBy::actionWithDuration(m_fDuration, alongAxis(fDistance)),
                                            kAlignEaseRate),
              callfunc_selector(RkListView::finishScroll));
}

void RkListView::alignStart()
{
    RkListViewCell* pFirst = cellAtRow(firstDrawnRow());
    if (!pFirst)
    {
        finishScroll();
        return;
    }
    const CCRect frame = frameInView(pFirst);
    // Measured from the near edge: an upper edge at 260 in a view 300 high moves the layer up by
    // 40, and a left edge at 30 moves it by -30.
    const float fDistance = isVertical() ? getContentSize().height - maxY(frame) : -minX(frame);
    m_nState = RkListViewStateAligning;
    runScroll(CCEaseInOut::actionWithAction(CCMoveBy::actionWithDuration(m_fDuration, alongAxis(fDistance)),
                                            kAlignEaseRate),
              callfunc_selector(RkListView::finishScroll));
}

void RkListView::finishScroll()
{
    // Taps, cancelled touches and completed scrolls all end here. The state is reset before the
    // data source is told, so that a scroll it starts in its answer is not overwritten afterwards;
    // that call has to stay last.
    if (m_pListViewParent)
        m_pListViewParent->setIsEnabled(true);
    m_nState = RkListViewStateWaiting;
    m_nSlideDirection = kSlideNone;
    dropCellsOutOfView();
    tellRow(kDidScrollToRow, static_cast<int>(m_tVisibleRows.location));
}

// ---- slides to a row

void RkListView::scrollCellToFront(int nRow, bool bAnimated)
{
    scrollCellTo(nRow, bAnimated, false);
}

void RkListView::scrollCellToBack(int nRow, bool bAnimated)
{
    scrollCellTo(nRow, bAnimated, true);
}

// Makes the cells between the drawn ones and the row, so that all stand edge to edge.
bool RkListView::createCellsUpTo(int nRow, const CallHold& hold)
{
    // At most one of the two loops does anything. With rows 5 to 9 drawn, row 12 makes 10, 11 and
    // 12, and row 2 makes 4, 3 and 2: outward from the drawn cells, since each new cell is placed
    // against the outermost one.
    for (int row = lastDrawnRow() + 1; row <= nRow; ++row)
        if (!addCell(row, true) || hold.left())
            return false;
    for (int row = firstDrawnRow() - 1; row >= nRow; --row)
        if (!addCell(row, false) || hold.left())
            return false;
    return true;
}

// From the row by the step, while rows last and the cells walked do not yet fill the view: makes the
// missing cells and adds their sizes. The last row walked, or -1 for none.
int RkListView::createCellsFrom(int nRow, int nStep, float& fFilled, const CallHold& hold)
{
    int last = -1;
    // fFilled is carried in and out, so a second walk to the other side continues the first one's
    // sum. A starting row outside the list makes nothing and gives -1.
    for (int row = nRow; row >= 0 && row < m_nRowCount && fFilled < viewLength(); row += nStep)
    {
        RkListViewCell* pCell = addCell(row, nStep > 0);
        if (!pCell || hold.left())
            break;
        fFilled += sizeAlong(pCell);
        last = row;
    }
    return last;
}

// To the back: the row's far edge on the view's far edge, the rows before it above or left of it; to the
// front: its near edge on the view's near edge. Near an end of the list the rows of the other side fill
// the view, and the slide ends on the last of them.
void RkListView::scrollCellTo(int nRow, bool bAnimated, bool bToBack)
{
    if (m_nRowCount <= 0 || !overflows())
        return;
    const CallHold hold(this);
    // The layer must stand still before distances are measured, and the callback of an interrupted
    // scroll must not end this one.
    stopScroll();
    m_nSlideDirection = kSlideNone;
    // Rows outside the list are brought to its ends: of 20 rows, 99 means 19 and -3 means 0.
    int target = std::max(0, std::min(nRow, m_nRowCount - 1));
    const int lastVisible =
        static_cast<int>(m_tVisibleRows.location) + static_cast<int>(m_tVisibleRows.length) - 1;
    const bool bTowardsEnd = target > lastVisible;
    if (!createCellsUpTo(target, hold))
        return;
    const int step = bToBack ? -1 : 1;
    float fFilled = 0;
    createCellsFrom(target, step, fFilled, hold);
    // The list ended before the view was full. With 20 rows of 50 in a view of 300, bringing row
    // 18 to the front from further up fills just 100 with rows 18 and 19; walking back adds 17 to
    // 14, and row 14 becomes the one to align, so that the list ends flush with the view.
    if (!hold.left() && fFilled < viewLength() && bTowardsEnd != bToBack)
    {
        const int other = createCellsFrom(target - step, -step, fFilled, hold);
        if (other >= 0)
            target = other;
    }
    // The walks stop early without saying why, so the view is checked again before its cells are
    // touched.
    if (hold.left())
        return;
    RkListViewCell* pTarget = cellAtRow(target);
    if (!pTarget)
        return;
    const CCRect frame = frameInView(pTarget);
    const CCSize& view = getContentSize();
    float fDistance;
    if (bToBack)
        fDistance = isVertical() ? -minY(frame) : view.width - maxX(frame);
    else
        fDistance = isVertical() ? view.height - maxY(frame) : -minX(frame);
    // The end position is kept as an absolute one, so that a touch during the slide can put the
    // layer there at once.
    m_tSlideTarget = ccpAdd(m_pCellLayer->getPosition(), alongAxis(fDistance));
    m_nState = RkListViewStateSliding;
    if (!bAnimated)
    {
        m_pCellLayer->setPosition(m_tSlideTarget);
        finishScroll();
        return;
    }
    runScroll(CCEaseOut::actionWithAction(CCMoveBy::actionWithDuration(m_fDuration, alongAxis(fDistance)),
                                          kFlingEaseRate),
              callfunc_selector(RkListView::finishScroll));
}

} // namespace RkCxControl

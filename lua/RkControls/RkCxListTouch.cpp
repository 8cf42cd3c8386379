// The paged list's touches: tracking, the drag axis, the tap on a row and the release rules of page and
// free mode.
#include <cmath>

#include "CCArray.h"
#include "CCDirector.h"
#include "CCScriptSupport.h"
#include "CCTouch.h"
#include "CxNumbers.h"
#include "CxScriptHooks.h"
#include "RkCxList.h"
#include "RkCxListItem.h"

using namespace engine2d;

namespace RkCxControl
{

namespace
{

// Movements below this along the axis are no movement.
const float kStill = 0.05f;
// The axis is decided once the finger is more than this many whole points away.
const int kAxisSlop = 4;
// A page turns when the finger went further than this.
const float kPageTurnDistance = 30;
// Releases within this many processor ticks after the press fling further.
const std::int32_t kFlingTicks = 399;

const int kAxisNone = 0;
const int kAxisVertical = 1;
const int kAxisHorizontal = 2;

CCPoint glLocation(CCTouch* pTouch)
{
    return CCDirector::sharedDirector()->convertToGL(pTouch->locationInView(pTouch->view()));
}

// The fling distance: fast long drags go three times their length, everything else a third of a row.
float flingDistance(float fDrag, float fRowSize, std::int32_t ticks)
{
    if (ticks <= kFlingTicks && fDrag > fRowSize)
        return fDrag / fRowSize * fRowSize * 3;
    return static_cast<float>(truncToInt(fRowSize) / 3);
}

// The page the inner layer's start lies on.
int startPage(float fInnerStart, float fRowSize, int perPage)
{
    return truncToInt(nearAbs(fInnerStart / static_cast<double>(fRowSize)) / static_cast<double>(perPage));
}

} // namespace

bool RkCxList::hitTest(CCTouch* pTouch)
{
    if (CCRect::CCRectContainsPoint(rect(), convertTouchToNodeSpace(pTouch)))
        return true;
    if (!hasParentListRect())
        return false;
    const CCRect parent(static_cast<float>(m_nParentRect[0]), static_cast<float>(m_nParentRect[1]),
                        static_cast<float>(m_nParentRect[2]), static_cast<float>(m_nParentRect[3]));
    return CCRect::CCRectContainsPoint(parent, pTouch->locationInView(pTouch->view()));
}

bool RkCxList::ccTouchBegan(CCTouch* pTouch, CCEvent*)
{
    if (!pTouch || m_bSilent || !hitTest(pTouch) || !getIsVisible() || m_eState != LS_WAITING || !rows())
        return false;
    m_eState = LS_TRACKINGTOUCH;
    m_tInnerStart = m_pInnerLayer->getPosition();
    m_tTouchStart = m_tTouchCurrent = glLocation(pTouch);
    const CCPoint inInner = m_pInnerLayer->convertTouchToNodeSpace(pTouch);
    RkCxListItem* pUnder = nullptr;
    for (int i = 0; i < getChildCount() && !pUnder; ++i)
        if (CCRect::CCRectContainsPoint(getChild(i)->boundingBox(), inInner))
            pUnder = getChild(i);
    RkCxListItem* pSelected = validSelection();
    if (pUnder != pSelected)
    {
        if (pUnder)
            pUnder->selected();
        if (pSelected)
            pSelected->unselected();
        m_pSelected = pUnder;
    }
    m_tTouchStartClock = processorClock();
    return true;
}

void RkCxList::ccTouchMoved(CCTouch* pTouch, CCEvent*)
{
    if (!pTouch || m_eState != LS_TRACKINGTOUCH)
        return;
    m_tTouchCurrent = glLocation(pTouch);
    if (m_nDragAxis == kAxisNone)
    {
        const int dx = std::abs(truncToInt(m_tTouchCurrent.x - m_tTouchStart.x));
        const int dy = std::abs(truncToInt(m_tTouchCurrent.y - m_tTouchStart.y));
        if (dx > dy)
        {
            if (dx > kAxisSlop)
                m_nDragAxis = kAxisHorizontal;
        }
        else if (dy > kAxisSlop)
        {
            m_nDragAxis = kAxisVertical;
        }
    }
    const CCPoint& position = m_pInnerLayer->getPosition();
    if (m_bHorizontal && m_nDragAxis == kAxisHorizontal)
        m_pInnerLayer->setPosition(
            CCPoint(m_tInnerStart.x + (m_tTouchCurrent.x - m_tTouchStart.x), position.y));
    else if (!m_bHorizontal && m_nDragAxis == kAxisVertical)
        m_pInnerLayer->setPosition(
            CCPoint(position.x, m_tInnerStart.y + (m_tTouchCurrent.y - m_tTouchStart.y)));
}

void RkCxList::resetTouch()
{
    m_nDragAxis = kAxisNone;
    m_eState = LS_WAITING;
}

void RkCxList::ccTouchCancelled(CCTouch*, CCEvent*)
{
    resetTouch();
}

void RkCxList::tapSelectedRow()
{
    RkCxListItem* pRow = validSelection();
    const float fMoved =
        m_bHorizontal ? m_tTouchStart.x - m_tTouchCurrent.x : m_tTouchStart.y - m_tTouchCurrent.y;
    if (!pRow || std::fabs(fMoved) >= kStill)
        return;
    if (m_pClickListener)
    {
        m_pClickListener->onClick(static_cast<unsigned>(indexOfRow(pRow)), pRow);
        pRow = validSelection();
        if (!pRow)
            return;
    }
    if (pRow->controlTookTouch())
    {
        pRow->clearControlTookTouch();
        return;
    }
    if (!m_strClickHandler.empty())
        if (CCScriptEngineProtocol* pEngine =
                CCScriptEngineManager::sharedScriptEngineManager()->getScriptEngine())
            pEngine->executeCallFuncUintNode(m_strClickHandler.c_str(),
                                             static_cast<unsigned>(indexOfRow(pRow)), pRow);
    RkCxListItem* pAfter = validSelection();
    onItemClick(indexOfRow(pAfter), pAfter);
}

void RkCxList::ccTouchEnded(CCTouch*, CCEvent*)
{
    if (m_bSilent)
    {
        resetTouch();
        return;
    }
    if (m_eState != LS_TRACKINGTOUCH)
        return;
    // The handlers may let the list go: it stays until the release is done.
    retain();
    tapSelectedRow();
    if (m_bHorizontal && m_nDragAxis == kAxisHorizontal)
        releaseHorizontal();
    else if (!m_bHorizontal && m_nDragAxis == kAxisVertical)
        releaseVertical();
    resetTouch();
    release();
}

// Mirrors releaseVertical, but the horizontal list's rules differ and scripts' lists rely on both: a long
// pull past the start turns to page 0, the page turn towards the end divides by row width and rows per page
// (not by the truncated page span), and the target is held between the end and 0 whichever way the drag
// went (page mode may pass the end by a page less one row).
void RkCxList::releaseHorizontal()
{
    const float x = m_pInnerLayer->getPosition().x;
    if (std::fabs(m_fOverflowX) < kStill)
    {
        if (std::fabs(x) >= kStill)
            scrollTo(0);
        return;
    }
    if (x > 0)
    {
        if (m_tInnerStart.x < 0 && x - m_tInnerStart.x > m_fRowWidth)
            turnToPage(0);
        else
            scrollTo(0);
        return;
    }
    if (x < -m_fOverflowX && !m_bPageMode)
    {
        scrollTo(-m_fOverflowX);
        return;
    }
    const float fMoved = m_tTouchStart.x - m_tTouchCurrent.x;
    if (std::fabs(fMoved) < kStill)
        return;
    const float fling =
        flingDistance(std::fabs(fMoved), m_fRowWidth, processorTicksSince(m_tTouchStartClock));
    const int perPage = m_cRowsPerPage;
    const int pageSpan = truncToInt(perPage * m_fRowWidth);
    const bool bTowardsEnd = fMoved > 0;
    float target = m_tInnerStart.x;
    if (m_bPageMode)
    {
        if (std::fabs(fMoved) > kPageTurnDistance)
        {
            const double fStart = m_tInnerStart.x;
            turnToPage(bTowardsEnd ? nearAbs((fStart - pageSpan) / m_fRowWidth / perPage)
                                   : nearAbs((fStart + pageSpan) / pageSpan));
            return;
        }
    }
    else
    {
        target = bTowardsEnd ? x - fling : x + fling;
        changePage(startPage(m_tInnerStart.x, m_fRowWidth, perPage), bTowardsEnd);
    }
    target = std::min(target, 0.0f);
    if (target < -m_fOverflowX)
        target = m_bPageMode ? std::max(target, -m_fOverflowX - (perPage - 1) * m_fRowWidth) : -m_fOverflowX;
    scrollTo(target);
}

// Mirrors releaseHorizontal, but the vertical list's rules differ and scripts' lists rely on both: the drag
// of the same sign goes towards the start, a pull past the start always scrolls back, both page turns divide
// by the page span, and the target is held only on the side the drag went to.
void RkCxList::releaseVertical()
{
    const float y = m_pInnerLayer->getPosition().y;
    if (std::fabs(m_fOverflowY) < kStill)
    {
        if (std::fabs(y) >= kStill)
            scrollTo(0);
        return;
    }
    if (y < 0)
    {
        scrollTo(0);
        return;
    }
    if (y > m_fOverflowY && !m_bPageMode)
    {
        scrollTo(m_fOverflowY);
        return;
    }
    const float fMoved = m_tTouchStart.y - m_tTouchCurrent.y;
    if (std::fabs(fMoved) < kStill)
        return;
    const float fling =
        flingDistance(std::fabs(fMoved), m_fRowHeight, processorTicksSince(m_tTouchStartClock));
    const int perPage = m_cRowsPerPage;
    const int pageSpan = truncToInt(perPage * m_fRowHeight);
    // Dragging down shows the rows above: towards the start.
    const bool bTowardsStart = fMoved > 0;
    float target = m_tInnerStart.y;
    if (m_bPageMode)
    {
        if (std::fabs(fMoved) > kPageTurnDistance)
        {
            const double fStart = m_tInnerStart.y;
            turnToPage(nearAbs((bTowardsStart ? fStart - pageSpan : fStart + pageSpan) / pageSpan));
            return;
        }
    }
    else
    {
        target = bTowardsStart ? y - fling : y + fling;
        changePage(startPage(m_tInnerStart.y, m_fRowHeight, perPage), !bTowardsStart);
    }
    scrollTo(bTowardsStart ? std::max(0.0f, target) : std::min(m_fOverflowY, target));
}

} // namespace RkCxControl

// The grid action base, its two families, the amplitude actions and the grid switches.
#include "CCActionGrid.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <typeinfo>

#include "CCCommon.h"
#include "CCGrid.h"
#include "CCNode.h"
#include "actions/CCActionSupport.h"
#include "ccMacros.h"

namespace engine2d
{

namespace
{

const size_t kMaxGridVertices = 65536;

// Checks that a grid has at least one cell each way and not too many corners. A grid of w by h
// cells has (w + 1) * (h + 1) corners: 255 by 255 gives exactly 65536 and passes, 256 by 255 gives
// 65792 and fails. The sizes are widened before multiplying so that the product is not computed in
// int.
bool holdsGridSize(const ccGridSize& gridSize)
{
    if (gridSize.x < 1 || gridSize.y < 1)
        return false;
    const size_t corners = (static_cast<size_t>(gridSize.x) + 1) * (static_cast<size_t>(gridSize.y) + 1);
    return corners <= kMaxGridVertices;
}

// A grid that the next effect may take over: active, of the effect's size and kind.
bool reusable(CCGridBase* pGrid, CCGridBase* pNewGrid, const ccGridSize& gridSize)
{
    const ccGridSize& size = pGrid->getGridSize();
    // typeid compares the exact dynamic classes, so a tiled grid does not pass for a plain one of
    // the same size.
    return pGrid->getIsActive() && size.x == gridSize.x && size.y == gridSize.y &&
           typeid(*pGrid) == typeid(*pNewGrid);
}

// Gives null when there is no target, no grid, or a grid of another kind, which the accessors
// below turn into zero values or ignored writes.
template <class Grid> Grid* gridOf(CCNode* pTarget)
{
    return pTarget ? dynamic_cast<Grid*>(pTarget->getGrid()) : nullptr;
}

} // namespace

// ---- grid action base

CCGridAction* CCGridAction::actionWithSize(const ccGridSize& gridSize, ccTime duration)
{
    CCGridAction* pAction = new CCGridAction();
    return ccAutoreleasedOrNull(pAction, pAction->initWithSize(gridSize, duration));
}

bool CCGridAction::initWithSize(const ccGridSize& gridSize, ccTime duration)
{
    // The size is checked first and stored last, so a refused size or duration leaves m_sGridSize
    // unchanged.
    if (!CC_CHECK(holdsGridSize(gridSize)))
        return false;
    if (!initWithDuration(duration))
        return false;
    m_sGridSize = gridSize;
    return true;
}

CCGridBase* CCGridAction::getGrid()
{
    CCLogMessage("CCGridAction: a plain grid action has no grid of its own");
    // startWithTarget takes null as "nothing to install" and leaves the node's grid untouched.
    return nullptr;
}

CCObject* CCGridAction::copyWithZone(CCZone* pZone)
{
    CCCopyInto<CCGridAction> copy(pZone);
    CCActionInterval::copyWithZone(copy.zone());
    copy.object()->initWithSize(m_sGridSize, m_fDuration);
    return copy.object();
}

// Gives the node a grid to deform: either the one it already has, if CCReuseGrid has raised its
// reuse count and it matches, or a new one.
void CCGridAction::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    if (!pTarget)
        return;
    // The new grid is created even if the old one ends up being reused, because reusable needs it
    // to compare classes.
    CCGridBase* pNewGrid = getGrid();
    if (!pNewGrid)
        return;
    CCGridBase* pTargetGrid = pTarget->getGrid();
    if (pTargetGrid && pTargetGrid->getReuseCount() > 0)
    {
        if (reusable(pTargetGrid, pNewGrid, m_sGridSize))
        {
            // The node keeps its present grid, with the deformation that the previous effect left
            // in it.
            pTargetGrid->reuse();
            return;
        }
        CCLogMessage(
            "CCGridAction: the node's grid cannot be reused by this effect; a new grid is installed");
    }
    // The old grid is switched off while the node still holds it; the new one is installed before
    // it is switched on.
    if (pTargetGrid && pTargetGrid->getIsActive())
        pTargetGrid->setIsActive(false);
    pTarget->setGrid(pNewGrid);
    pNewGrid->setIsActive(true);
}

// Plays this same action backwards in time, so an effect gets a reverse without providing its own.
CCActionInterval* CCGridAction::reverse()
{
    return CCReverseTime::actionWithAction(this);
}

// ---- the two families

CCGridBase* CCGrid3DAction::getGrid()
{
    return CCGrid3D::gridWithGridSize(m_sGridSize);
}

// Looked up on each call instead of cached, so the accessors follow whichever grid the node holds
// at the time, new or reused.
CCGrid3D* CCGrid3DAction::targetGrid()
{
    return gridOf<CCGrid3D>(m_pTarget);
}

ccVertex3F CCGrid3DAction::getVertex(const ccGridSize& pos)
{
    CCGrid3D* pGrid = targetGrid();
    return pGrid ? pGrid->getVertex(pos) : vertex3(0, 0, 0);
}

ccVertex3F CCGrid3DAction::getUndeformedVertex(const ccGridSize& pos)
{
    CCGrid3D* pGrid = targetGrid();
    return pGrid ? pGrid->getUndeformedVertex(pos) : vertex3(0, 0, 0);
}

void CCGrid3DAction::setVertex(const ccGridSize& pos, const ccVertex3F& vertex)
{
    if (CCGrid3D* pGrid = targetGrid())
        pGrid->setVertex(pos, vertex);
}

CCGridBase* CCTiledGrid3DAction::getGrid()
{
    return CCTiledGrid3D::gridWithGridSize(m_sGridSize);
}

CCTiledGrid3D* CCTiledGrid3DAction::targetGrid()
{
    return gridOf<CCTiledGrid3D>(m_pTarget);
}

ccQuad3 CCTiledGrid3DAction::getTile(const ccGridSize& pos)
{
    CCTiledGrid3D* pGrid = targetGrid();
    // A missing or different grid yields a tile with all corners at zero.
    return pGrid ? pGrid->getTile(pos) : ccQuad3{};
}

ccQuad3 CCTiledGrid3DAction::getUndeformedTile(const ccGridSize& pos)
{
    CCTiledGrid3D* pGrid = targetGrid();
    return pGrid ? pGrid->getUndeformedTile(pos) : ccQuad3{};
}

void CCTiledGrid3DAction::setTile(const ccGridSize& pos, const ccQuad3& coords)
{
    if (CCTiledGrid3D* pGrid = targetGrid())
        pGrid->setTile(pos, coords);
}

// ---- amplitude actions

CCAmplitudeAction::~CCAmplitudeAction()
{
    CC_SAFE_RELEASE(m_pOther);
}

bool CCAmplitudeAction::initWithAction(CCAction* pAction, ccTime duration)
{
    // The cast gives null for a null action and for one that is not an interval action, so both
    // are refused by the same check.
    CCActionInterval* pInterval = dynamic_cast<CCActionInterval*>(pAction);
    if (!CC_CHECK(pInterval) || !initWithDuration(duration))
        return false;
    // A rate of 1 leaves the amplitude curve linear. As this runs on each init, a different rate
    // has to be set afterwards.
    m_fRate = 1.0f;
    replaceRetained(m_pOther, pInterval);
    return true;
}

void CCAmplitudeAction::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    if (m_pOther)
        m_pOther->startWithTarget(pTarget);
}

// Sets the strength before updating the inner action, so that the update already uses it. The time
// is passed on unchanged: just the amplitude is shaped, not the progress.
void CCAmplitudeAction::updateInner(float fAmplitudeRate, ccTime time)
{
    if (!m_pOther)
        return;
    if (CCGridAction* pEffect = dynamic_cast<CCGridAction*>(m_pOther))
        pEffect->setAmplitudeRate(fAmplitudeRate);
    else
        m_pOther->setAmplitudeRate(fAmplitudeRate);
    m_pOther->update(time);
}

// T is the wrapper's own class, so a reversed amplitude action stays of the same kind around the
// reversed inner action, and keeps the wrapper's duration.
template <class T> CCActionInterval* CCAmplitudeAction::reverseAs()
{
    return m_pOther ? T::actionWithAction(m_pOther->reverse(), m_fDuration) : nullptr;
}

template <class T> CCObject* CCAmplitudeAction::copyAs(CCZone* pZone)
{
    CCCopyInto<T> copy(pZone);
    CCActionInterval::copyWithZone(copy.zone());
    if (m_pOther)
        copy.object()->initWithAction(autoreleasedCopy(m_pOther), m_fDuration);
    // Must follow initWithAction, which resets the rate to 1.
    copy.object()->setRate(m_fRate);
    return copy.object();
}

CCAccelAmplitude* CCAccelAmplitude::actionWithAction(CCAction* pAction, ccTime duration)
{
    CCAccelAmplitude* pAmplitude = new CCAccelAmplitude();
    return ccAutoreleasedOrNull(pAmplitude, pAmplitude->initWithAction(pAction, duration));
}

CCObject* CCAccelAmplitude::copyWithZone(CCZone* pZone)
{
    return copyAs<CCAccelAmplitude>(pZone);
}

void CCAccelAmplitude::updateTarget(ccTime time)
{
    // Strength grows from 0 to 1; with rate 2 it is 0.25 at time 0.5.
    updateInner(powf(time, m_fRate), time);
}

CCActionInterval* CCAccelAmplitude::reverse()
{
    return reverseAs<CCAccelAmplitude>();
}

CCDeccelAmplitude* CCDeccelAmplitude::actionWithAction(CCAction* pAction, ccTime duration)
{
    CCDeccelAmplitude* pAmplitude = new CCDeccelAmplitude();
    return ccAutoreleasedOrNull(pAmplitude, pAmplitude->initWithAction(pAction, duration));
}

CCObject* CCDeccelAmplitude::copyWithZone(CCZone* pZone)
{
    return copyAs<CCDeccelAmplitude>(pZone);
}

void CCDeccelAmplitude::updateTarget(ccTime time)
{
    // Strength falls from 1 to 0; with rate 2 it is 0.0625 at time 0.75.
    updateInner(powf(1 - time, m_fRate), time);
}

CCActionInterval* CCDeccelAmplitude::reverse()
{
    return reverseAs<CCDeccelAmplitude>();
}

CCAccelDeccelAmplitude* CCAccelDeccelAmplitude::actionWithAction(CCAction* pAction, ccTime duration)
{
    CCAccelDeccelAmplitude* pAmplitude = new CCAccelDeccelAmplitude();
    return ccAutoreleasedOrNull(pAmplitude, pAmplitude->initWithAction(pAction, duration));
}

CCObject* CCAccelDeccelAmplitude::copyWithZone(CCZone* pZone)
{
    return copyAs<CCAccelDeccelAmplitude>(pZone);
}

void CCAccelDeccelAmplitude::updateTarget(ccTime time)
{
    float f = time * 2;
    // Folds the second half back, so strength peaks at the middle: time 0.75 gives 1.5, folded to
    // 0.5, and with rate 2 a strength of 0.25. The fold also keeps the base of powf from going
    // negative for times within 0..1.
    if (f > 1)
        f = 1 - (f - 1);
    updateInner(powf(f, m_fRate), time);
}

CCActionInterval* CCAccelDeccelAmplitude::reverse()
{
    return reverseAs<CCAccelDeccelAmplitude>();
}

// ---- grid switches

CCStopGrid* CCStopGrid::action()
{
    CCStopGrid* pAction = new CCStopGrid();
    pAction->autorelease();
    return pAction;
}

CCObject* CCStopGrid::copyWithZone(CCZone* pZone)
{
    CCCopyInto<CCStopGrid> copy(pZone);
    CCActionInstant::copyWithZone(copy.zone());
    return copy.object();
}

// Does all its work at the start. The grid is switched off but stays on the node, and an inactive
// grid does not qualify for reuse.
void CCStopGrid::startWithTarget(CCNode* pTarget)
{
    CCActionInstant::startWithTarget(pTarget);
    CCGridBase* pGrid = pTarget ? pTarget->getGrid() : nullptr;
    if (pGrid && pGrid->getIsActive())
        pGrid->setIsActive(false);
}

CCReuseGrid* CCReuseGrid::actionWithTimes(int times)
{
    CCReuseGrid* pAction = new CCReuseGrid();
    return ccAutoreleasedOrNull(pAction, pAction->initWithTimes(times));
}

bool CCReuseGrid::initWithTimes(int times)
{
    m_nTimes = times;
    return true;
}

CCObject* CCReuseGrid::copyWithZone(CCZone* pZone)
{
    CCCopyInto<CCReuseGrid> copy(pZone);
    CCActionInstant::copyWithZone(copy.zone());
    copy.object()->initWithTimes(m_nTimes);
    return copy.object();
}

// Adds to the reuse count of the node's active grid, which CCGridAction::startWithTarget reads. It
// therefore belongs between two effects, after the first has installed its grid and before the
// second starts.
void CCReuseGrid::startWithTarget(CCNode* pTarget)
{
    CCActionInstant::startWithTarget(pTarget);
    CCGridBase* pGrid = pTarget ? pTarget->getGrid() : nullptr;
    if (pGrid && pGrid->getIsActive())
    {
        // Summed in 64 bits and then held to the int range, so a count near INT_MAX stays at
        // INT_MAX instead of overflowing.
        const long long count = static_cast<long long>(pGrid->getReuseCount()) + m_nTimes;
        pGrid->setReuseCount(
            static_cast<int>(std::min<long long>(std::max<long long>(count, INT_MIN), INT_MAX)));
    }
}

} // namespace engine2d

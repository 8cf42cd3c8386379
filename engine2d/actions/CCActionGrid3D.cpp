// The vertex effects.
#include "CCActionGrid3D.h"

#include <cmath>
#include <cstdlib>

#include "CCDirector.h"
#include "CCGrid.h"
#include "CCPointExtension.h"
#include "actions/CCActionSupport.h"

namespace engine2d
{

namespace
{

const float kPi = 3.1415927f;

// Every corner (i from 0 to x, j from 0 to y inside it) within the given bounds: the undeformed vertex is
// changed by change(i, j, v) and written as the current one.
template <class Change>
void changeCorners(CCGrid3D* pGrid, int fromX, int toX, int fromY, int toY, Change change)
{
    // Both bounds are inclusive, because a grid of 4 x 3 cells has 5 x 4 corners. Bounds that
    // cross, such as 1 to 0, visit no corner.
    for (int i = fromX; i <= toX; ++i)
    {
        for (int j = fromY; j <= toY; ++j)
        {
            // Starting from the undeformed vertex on each call keeps offsets from adding up from
            // one update to the next. The vertex is written back even when change leaves it alone,
            // which returns a corner to its rest place once an effect no longer reaches it.
            ccVertex3F v = pGrid->getUndeformedVertex(ccg(i, j));
            change(i, j, v);
            pGrid->setVertex(ccg(i, j), v);
        }
    }
}

// The size comes from the action, so the grid must have been built with at least that many cells
// in both directions.
template <class Change> void changeEveryCorner(CCGrid3D* pGrid, const ccGridSize& size, Change change)
{
    changeCorners(pGrid, 0, size.x, 0, size.y, change);
}

// A whole-pixel offset from -range to range - 1; none for a range of 0 or less.
float randomOffset(int range)
{
    if (range <= 0)
        return 0;
    // The span is widened to long long before doubling, so a large range cannot overflow int. For
    // a range of 5 the span is 10, rand() % 10 gives 0 to 9, and the result lies between -5 and 4.
    const long long span = 2LL * range;
    return static_cast<float>(rand() % span - range);
}

// Effect centres are given in points but compared with vertices in pixels. With a scale factor of
// 2, the position (100, 50) becomes (200, 100).
CCPoint inPixels(const CCPoint& position)
{
    return ccpMult(position, CCDirector::sharedDirector()->getContentScaleFactor());
}

// The turn of a 1 x 1 grid: the corners of the first pair are set to diff along the axis and raised by
// diffZ, those of the second pair moved back by both.
void flipCorners(CCGrid3D* pGrid, const ccGridSize (&first)[2], const ccGridSize (&second)[2],
                 GLfloat ccVertex3F::*axis, float diff, float diffZ)
{
    // The first pair gets an absolute coordinate, which assumes that its rest place on the axis is
    // 0. The second pair is moved relative to its own rest place. With a far edge at 480 and diff
    // at 480, the first pair lands on 480 and the second on 0, so the picture has changed sides.
    for (const ccGridSize& pos : first)
    {
        ccVertex3F v = pGrid->getUndeformedVertex(pos);
        v.*axis = diff;
        v.z += diffZ;
        pGrid->setVertex(pos, v);
    }
    for (const ccGridSize& pos : second)
    {
        ccVertex3F v = pGrid->getUndeformedVertex(pos);
        v.*axis -= diff;
        v.z -= diffZ;
        pGrid->setVertex(pos, v);
    }
}

} // namespace

// ---- waves in depth

CCWaves3D* CCWaves3D::actionWithWaves(int wav, float amp, const ccGridSize& gridSize, ccTime duration)
{
    CCWaves3D* pAction = new CCWaves3D();
    return ccAutoreleasedOrNull(pAction, pAction->initWithWaves(wav, amp, gridSize, duration));
}

// The base initialiser runs first and can refuse; the wave count is stored only once it has
// accepted the size and duration.
bool CCWaves3D::initWithWaves(int wav, float amp, const ccGridSize& gridSize, ccTime duration)
{
    if (!initWithAmplitude(amp, gridSize, duration))
        return false;
    m_nWaves = wav;
    return true;
}

CCObject* CCWaves3D::copyWithZone(CCZone* pZone)
{
    CCCopyInto<CCWaves3D> copy(pZone);
    // The interval part is copied first into the object that the zone now carries, then the
    // initialiser fills in this effect's own parameters along with the grid size and duration. The
    // other effects here copy in the same order.
    CCActionInterval::copyWithZone(copy.zone());
    copy.object()->initWithWaves(m_nWaves, m_fAmplitude, m_sGridSize, m_fDuration);
    return copy.object();
}

// Height follows a sine whose phase has a time part and a place part. Over the whole action the
// time part makes m_nWaves full turns: with 2 waves, time 0.25 gives a phase of pi. The place part
// grows by 0.01 radians per unit of x + y, so crests run diagonally, about 628 units apart.
void CCWaves3D::updateTarget(ccTime time)
{
    CCGrid3D* pGrid = targetGrid();
    if (!pGrid)
        return;
    changeEveryCorner(
        pGrid, m_sGridSize,
        [&](int, int, ccVertex3F& v)
        { v.z += sinf(kPi * time * m_nWaves * 2 + (v.y + v.x) * .01f) * m_fAmplitude * m_fAmplitudeRate; });
}

// ---- flips

CCFlipX3D* CCFlipX3D::actionWithDuration(ccTime duration)
{
    CCFlipX3D* pAction = new CCFlipX3D();
    return ccAutoreleasedOrNull(pAction, pAction->initWithDuration(duration));
}

bool CCFlipX3D::initWithDuration(ccTime duration)
{
    return initWithSize(ccg(1, 1), duration);
}

bool CCFlipX3D::initWithSize(const ccGridSize& gridSize, ccTime duration)
{
    // The turn addresses the four corners of a single cell by fixed indices, so any other grid
    // size is refused before the base is initialised.
    if (!CC_CHECK(gridSize.x == 1 && gridSize.y == 1))
        return false;
    return CCGrid3DAction::initWithSize(gridSize, duration);
}

CCObject* CCFlipX3D::copyWithZone(CCZone* pZone)
{
    CCCopyInto<CCFlipX3D> copy(pZone);
    CCActionInterval::copyWithZone(copy.zone());
    copy.object()->initWithSize(m_sGridSize, m_fDuration);
    return copy.object();
}

// The horizontal turn. The cosine of half the angle falls from 1 to 0 and carries the edges
// across, while the sine of the full angle rises and falls to give depth. With a width of 480 at
// time 0.5, the left edge is at about 140.6, the right edge at about 339.4, and the depth offset
// is 120.
void CCFlipX3D::updateTarget(ccTime time)
{
    CCGrid3D* pGrid = targetGrid();
    if (!pGrid)
        return;
    const float angle = kPi * time;
    const float mz = sinf(angle);
    const float mx = cosf(angle / 2);
    const float x0 = pGrid->getUndeformedVertex(ccg(1, 1)).x;
    const float x1 = pGrid->getUndeformedVertex(ccg(0, 0)).x;
    // The grid's x axis may run either way. The pairs are chosen so that first always holds the
    // corners with the smaller x and second those with the larger, and x is the larger coordinate.
    const bool normal = x0 > x1;
    const float x = normal ? x0 : x1;
    const ccGridSize first[2] = {normal ? ccg(0, 0) : ccg(1, 0), normal ? ccg(0, 1) : ccg(1, 1)};
    const ccGridSize second[2] = {normal ? ccg(1, 0) : ccg(0, 0), normal ? ccg(1, 1) : ccg(0, 1)};
    flipCorners(pGrid, first, second, &ccVertex3F::x, x - x * mx, fabsf(floorf(x * mz / 4.0f)));
}

CCFlipY3D* CCFlipY3D::actionWithDuration(ccTime duration)
{
    CCFlipY3D* pAction = new CCFlipY3D();
    return ccAutoreleasedOrNull(pAction, pAction->initWithDuration(duration));
}

CCObject* CCFlipY3D::copyWithZone(CCZone* pZone)
{
    CCCopyInto<CCFlipY3D> copy(pZone);
    CCActionInterval::copyWithZone(copy.zone());
    copy.object()->initWithSize(m_sGridSize, m_fDuration);
    return copy.object();
}

// The same turn as in CCFlipX3D::updateTarget, but along y: the pairs are now the bottom and top
// edges, and the height of the grid takes the place of its width.
void CCFlipY3D::updateTarget(ccTime time)
{
    CCGrid3D* pGrid = targetGrid();
    if (!pGrid)
        return;
    const float angle = kPi * time;
    const float mz = sinf(angle);
    const float my = cosf(angle / 2);
    const float y0 = pGrid->getUndeformedVertex(ccg(1, 1)).y;
    const float y1 = pGrid->getUndeformedVertex(ccg(0, 0)).y;
    // As with x, first receives the corners with the smaller y whichever way the grid's y axis
    // runs.
    const bool normal = y0 > y1;
    const float y = normal ? y0 : y1;
    // a and c, then b and d.
    const ccGridSize first[2] = {normal ? ccg(0, 0) : ccg(0, 1), normal ? ccg(1, 0) : ccg(1, 1)};
    const ccGridSize second[2] = {normal ? ccg(0, 1) : ccg(0, 0), normal ? ccg(1, 1) : ccg(1, 0)};
    flipCorners(pGrid, first, second, &ccVertex3F::y, y - y * my, fabsf(floorf(y * mz / 4.0f)));
}

// ---- lens

CCLens3D* CCLens3D::actionWithPosition(const CCPoint& pos, float r, const ccGridSize& gridSize,
                                       ccTime duration)
{
    CCLens3D* pAction = new CCLens3D();
    return ccAutoreleasedOrNull(pAction, pAction->initWithPosition(pos, r, gridSize, duration));
}

bool CCLens3D::initWithPosition(const CCPoint& pos, float r, const ccGridSize& gridSize, ccTime duration)
{
    if (!initWithSize(gridSize, duration))
        return false;
    m_position = CCPoint(-1, -1);
    setPosition(pos);
    m_fRadius = r;
    m_fLensEffect = 0.7f;
    // Radius and lens strength are set after setPosition, so the flag is raised here as well to
    // have the next update build the lens from the new values.
    m_bDirty = true;
    return true;
}

void CCLens3D::setPosition(const CCPoint& position)
{
    // An unchanged position leaves the flag alone, so setting the same centre on every frame does
    // not cause the grid to be recomputed.
    if (position.x == m_position.x && position.y == m_position.y)
        return;
    m_position = position;
    m_positionInPixels = inPixels(position);
    m_bDirty = true;
}

CCObject* CCLens3D::copyWithZone(CCZone* pZone)
{
    CCCopyInto<CCLens3D> copy(pZone);
    CCActionInterval::copyWithZone(copy.zone());
    copy.object()->initWithPosition(m_position, m_fRadius, m_sGridSize, m_fDuration);
    return copy.object();
}

// The lens does not depend on time, so the corners are computed only when the flag is set. Without
// a grid the flag stays set, and the work is done on the first update that has one.
void CCLens3D::updateTarget(ccTime time)
{
    (void)time;
    CCGrid3D* pGrid = targetGrid();
    if (!pGrid || !m_bDirty)
        return;
    changeEveryCorner(pGrid, m_sGridSize,
                      [&](int, int, ccVertex3F& v)
                      {
                          const CCPoint vect = ccpSub(m_positionInPixels, CCPoint(v.x, v.y));
                          const float r = ccpLength(vect);
                          // Corners outside the radius stay flat. This test also turns away a
                          // radius of 0 or less, so the division below never has a zero divisor.
                          if (r >= m_fRadius)
                              return;
                          // p runs from 1 at the centre towards 0 at the rim.
                          float p = (m_fRadius - r) / m_fRadius;
                          // The logarithm of 0 is minus infinity, so a p that comes out as 0 is
                          // replaced by a small positive value.
                          if (p == 0)
                              p = 0.001f;
                          // This is p raised to the power m_fLensEffect, times the radius. With a
                          // radius of 100, a distance of 50 and an effect of 0.7, p is 0.5, newR
                          // is about 61.6 and the corner rises by about 43.1.
                          const float newR = expf(logf(p) * m_fLensEffect) * m_fRadius;
                          // A corner exactly at the centre gives a zero vector, which has no
                          // direction to normalise, so its height is left as it is.
                          if (r > 0)
                              v.z += ccpLength(ccpMult(ccpNormalize(vect), newR)) * m_fLensEffect;
                      });
    m_bDirty = false;
}

// ---- ripples

CCRipple3D* CCRipple3D::actionWithPosition(const CCPoint& pos, float r, int wav, float amp,
                                           const ccGridSize& gridSize, ccTime duration)
{
    CCRipple3D* pAction = new CCRipple3D();
    return ccAutoreleasedOrNull(pAction, pAction->initWithPosition(pos, r, wav, amp, gridSize, duration));
}

bool CCRipple3D::initWithPosition(const CCPoint& pos, float r, int wav, float amp, const ccGridSize& gridSize,
                                  ccTime duration)
{
    if (!initWithAmplitude(amp, gridSize, duration))
        return false;
    setPosition(pos);
    m_fRadius = r;
    m_nWaves = wav;
    return true;
}

void CCRipple3D::setPosition(const CCPoint& position)
{
    // Both forms are kept: the pixel form for the update, and the original for copying, since the
    // copy's initialiser converts it again.
    m_position = position;
    m_positionInPixels = inPixels(position);
}

CCObject* CCRipple3D::copyWithZone(CCZone* pZone)
{
    CCCopyInto<CCRipple3D> copy(pZone);
    CCActionInterval::copyWithZone(copy.zone());
    copy.object()->initWithPosition(m_position, m_fRadius, m_nWaves, m_fAmplitude, m_sGridSize, m_fDuration);
    return copy.object();
}

void CCRipple3D::updateTarget(ccTime time)
{
    CCGrid3D* pGrid = targetGrid();
    if (!pGrid)
        return;
    changeEveryCorner(pGrid, m_sGridSize,
                      [&](int, int, ccVertex3F& v)
                      {
                          // The distance is measured in the plane of the undeformed grid, so the
                          // ripple's own height never feeds back into it.
                          const float r = ccpLength(ccpSub(m_positionInPixels, CCPoint(v.x, v.y)));
                          if (r >= m_fRadius)
                              return;
                          const float d = m_fRadius - r;
                          // The strength falls with the square of the distance to the rim and
                          // reaches 0 there, so the ripple meets the flat part without a step.
                          // With a radius of 100, a corner 50 from the centre gets 0.25 of the
                          // amplitude.
                          const float rate = powf(d / m_fRadius, 2);
                          // d shrinks away from the centre while the time part grows, so with a
                          // positive wave count the rings travel outwards.
                          v.z += sinf(kPi * time * m_nWaves * 2 + d * 0.1f) * m_fAmplitude *
                                 m_fAmplitudeRate * rate;
                      });
}

// ---- shaking

CCShaky3D* CCShaky3D::actionWithRange(int range, bool shakeZ, const ccGridSize& gridSize, ccTime duration)
{
    CCShaky3D* pAction = new CCShaky3D();
    return ccAutoreleasedOrNull(pAction, pAction->initWithRange(range, shakeZ, gridSize, duration));
}

bool CCShaky3D::initWithRange(int range, bool shakeZ, const ccGridSize& gridSize, ccTime duration)
{
    if (!initWithSize(gridSize, duration))
        return false;
    m_nRandrange = range;
    m_bShakeZ = shakeZ;
    return true;
}

CCObject* CCShaky3D::copyWithZone(CCZone* pZone)
{
    CCCopyInto<CCShaky3D> copy(pZone);
    CCActionInterval::copyWithZone(copy.zone());
    copy.object()->initWithRange(m_nRandrange, m_bShakeZ, m_sGridSize, m_fDuration);
    return copy.object();
}

void CCShaky3D::updateTarget(ccTime time)
{
    (void)time;
    CCGrid3D* pGrid = targetGrid();
    if (!pGrid)
        return;
    changeEveryCorner(pGrid, m_sGridSize,
                      [&](int, int, ccVertex3F& v)
                      {
                          // Each axis draws its own number, so corners move independently. The
                          // draws are repeated on every update, and the order of the rand() calls
                          // decides the pattern for a given seed.
                          v.x += randomOffset(m_nRandrange);
                          v.y += randomOffset(m_nRandrange);
                          if (m_bShakeZ)
                              v.z += randomOffset(m_nRandrange);
                      });
}

// ---- liquid

CCLiquid* CCLiquid::actionWithWaves(int wav, float amp, const ccGridSize& gridSize, ccTime duration)
{
    CCLiquid* pAction = new CCLiquid();
    return ccAutoreleasedOrNull(pAction, pAction->initWithWaves(wav, amp, gridSize, duration));
}

bool CCLiquid::initWithWaves(int wav, float amp, const ccGridSize& gridSize, ccTime duration)
{
    if (!initWithAmplitude(amp, gridSize, duration))
        return false;
    m_nWaves = wav;
    return true;
}

CCObject* CCLiquid::copyWithZone(CCZone* pZone)
{
    CCCopyInto<CCLiquid> copy(pZone);
    CCActionInterval::copyWithZone(copy.zone());
    copy.object()->initWithWaves(m_nWaves, m_fAmplitude, m_sGridSize, m_fDuration);
    return copy.object();
}

void CCLiquid::updateTarget(ccTime time)
{
    CCGrid3D* pGrid = targetGrid();
    if (!pGrid)
        return;
    const float s = kPi * time * m_nWaves * 2;
    const float strength = m_fAmplitude * m_fAmplitudeRate;
    // The bounds leave out the outermost corners, so the edge of the picture stays still while the
    // inside moves. A grid only one cell wide or high has no inner corners and does not change.
    changeCorners(pGrid, 1, m_sGridSize.x - 1, 1, m_sGridSize.y - 1,
                  [&](int, int, ccVertex3F& v)
                  {
                      // Each coordinate is displaced by a sine of its own rest value, so
                      // neighbouring corners draw together and apart along both axes.
                      const float x = v.x, y = v.y;
                      v.x = x + sinf(s + x * .01f) * strength;
                      v.y = y + sinf(s + y * .01f) * strength;
                  });
}

// ---- waves in the plane

CCWaves* CCWaves::actionWithWaves(int wav, float amp, bool h, bool v, const ccGridSize& gridSize,
                                  ccTime duration)
{
    CCWaves* pAction = new CCWaves();
    return ccAutoreleasedOrNull(pAction, pAction->initWithWaves(wav, amp, h, v, gridSize, duration));
}

bool CCWaves::initWithWaves(int wav, float amp, bool h, bool v, const ccGridSize& gridSize, ccTime duration)
{
    if (!initWithAmplitude(amp, gridSize, duration))
        return false;
    m_nWaves = wav;
    // h drives the movement in y and v the movement in x. copyWithZone passes the two flags back
    // in this same order, so a change to the parameters must be made in both places.
    m_bSwayY = h;
    m_bSwayX = v;
    return true;
}

CCObject* CCWaves::copyWithZone(CCZone* pZone)
{
    CCCopyInto<CCWaves> copy(pZone);
    CCActionInterval::copyWithZone(copy.zone());
    copy.object()->initWithWaves(m_nWaves, m_fAmplitude, m_bSwayY, m_bSwayX, m_sGridSize, m_fDuration);
    return copy.object();
}

void CCWaves::updateTarget(ccTime time)
{
    CCGrid3D* pGrid = targetGrid();
    if (!pGrid)
        return;
    const float s = kPi * time * m_nWaves * 2;
    const float strength = m_fAmplitude * m_fAmplitudeRate;
    changeEveryCorner(pGrid, m_sGridSize,
                      [&](int, int, ccVertex3F& v)
                      {
                          // Sway in x depends on y, and sway in y depends on x. With both on, x is
                          // changed first and the y step reads the displaced x, so swapping the
                          // two steps changes the picture.
                          if (m_bSwayX)
                              v.x += sinf(s + v.y * .01f) * strength;
                          if (m_bSwayY)
                              v.y += sinf(s + v.x * .01f) * strength;
                      });
}

// ---- twirl

CCTwirl* CCTwirl::actionWithPosition(CCPoint pos, int t, float amp, const ccGridSize& gridSize,
                                     ccTime duration)
{
    CCTwirl* pAction = new CCTwirl();
    return ccAutoreleasedOrNull(pAction, pAction->initWithPosition(pos, t, amp, gridSize, duration));
}

bool CCTwirl::initWithPosition(CCPoint pos, int t, float amp, const ccGridSize& gridSize, ccTime duration)
{
    if (!initWithAmplitude(amp, gridSize, duration))
        return false;
    setPosition(pos);
    m_nTwirls = t;
    return true;
}

void CCTwirl::setPosition(const CCPoint& position)
{
    m_position = position;
    m_positionInPixels = inPixels(position);
}

CCObject* CCTwirl::copyWithZone(CCZone* pZone)
{
    CCCopyInto<CCTwirl> copy(pZone);
    CCActionInterval::copyWithZone(copy.zone());
    copy.object()->initWithPosition(m_position, m_nTwirls, m_fAmplitude, m_sGridSize, m_fDuration);
    return copy.object();
}

void CCTwirl::updateTarget(ccTime time)
{
    CCGrid3D* pGrid = targetGrid();
    if (!pGrid)
        return;
    const CCPoint c = m_positionInPixels;
    // The cosine starts a quarter turn in, so turn is practically 0 at time 0 and the twirl grows
    // out of the undeformed picture. It then swings both ways m_nTwirls times. It is the same for
    // all corners and is computed once per update.
    const float turn = cosf(kPi / 2 + time * kPi * m_nTwirls * 2) * 0.1f * m_fAmplitude * m_fAmplitudeRate;
    changeEveryCorner(pGrid, m_sGridSize,
                      [&](int i, int j, ccVertex3F& v)
                      {
                          // The distance here is counted in cells from the middle of the grid, not
                          // from the twirl's centre. In a 12 x 8 grid, corner (0, 0) has r of
                          // about 7.2; with amplitude and rate 1, one twirl and time 0.25, turn is
                          // -0.1 and the angle about -0.72 radians.
                          const float r =
                              ccpLength(CCPoint(i - m_sGridSize.x / 2.0f, j - m_sGridSize.y / 2.0f));
                          const float a = r * turn;
                          const float dx = v.x - c.x, dy = v.y - c.y;
                          // A plain rotation about c by the angle a: it keeps the corner's
                          // distance from c. dx and dy were taken beforehand because v.x is
                          // overwritten before v.y is computed.
                          v.x = c.x + sinf(a) * dy + cosf(a) * dx;
                          v.y = c.y + cosf(a) * dy - sinf(a) * dx;
                      });
}

} // namespace engine2d

// The tile effects.
#include "CCActionTiledGrid.h"

#include <cmath>
#include <cstdlib>
#include <numeric>

#include "CCDirector.h"
#include "CCGrid.h"
#include "actions/CCActionSupport.h"

namespace engine2d
{

namespace
{

const float kPi = 3.1415927f;

// Every tile, i from 0 to x - 1 and j from 0 to y - 1 inside it.
template <class Visit> void eachTile(const ccGridSize& size, Visit visit)
{
    for (int i = 0; i < size.x; ++i)
        for (int j = 0; j < size.y; ++j)
            visit(ccg(i, j));
}

// Lets the helpers below walk the quad as an array of four vertices. This relies on bl being the
// first member of ccQuad3 and on the other three corners following it without gaps; a change to
// that struct's layout must keep both.
ccVertex3F* cornersOf(ccQuad3& quad)
{
    return &quad.bl;
}

// Random whole-pixel offsets of the four corners: their x, then their y, then (with shakeZ) their z.
void shakeTile(ccQuad3& quad, int range, bool shakeZ)
{
    // A range of zero would also make the span below zero, and the remainder by zero is undefined.
    if (range <= 0)
        return;
    // Computed in long long, because doubling a large int range could overflow. With range 3 the
    // span is 6, the remainder runs from 0 to 5 and the offset from -3 to 2, so the upper bound
    // itself is not reached.
    const long long span = 2LL * range;
    ccVertex3F* pCorners = cornersOf(quad);
    for (GLfloat ccVertex3F::*axis : {&ccVertex3F::x, &ccVertex3F::y, &ccVertex3F::z})
    {
        if (axis == &ccVertex3F::z && !shakeZ)
            break;
        for (int k = 0; k < 4; ++k)
            pCorners[k].*axis += static_cast<float>(rand() % span - range);
    }
}

void moveTile(ccQuad3& quad, float dx, float dy)
{
    ccVertex3F* pCorners = cornersOf(quad);
    for (int k = 0; k < 4; ++k)
    {
        pCorners[k].x += dx;
        pCorners[k].y += dy;
    }
}

// Gives the four corners one depth, or with add moves each by the same amount, so a flat tile
// stays flat.
void setTileDepth(ccQuad3& quad, float z, bool add)
{
    ccVertex3F* pCorners = cornersOf(quad);
    for (int k = 0; k < 4; ++k)
        pCorners[k].z = add ? pCorners[k].z + z : z;
}

// Walks down from the last entry and swaps each with a random one at or before it, so an entry
// once passed is not touched again and the array stays a permutation. A length of 0 skips the
// loop.
void shuffleArray(int* pArray, unsigned int nLen)
{
    for (int i = static_cast<int>(nLen) - 1; i >= 0; --i)
    {
        const int j = rand() % (i + 1);
        const int v = pArray[i];
        pArray[i] = pArray[j];
        pArray[j] = v;
    }
}

// The order 0 .. count - 1, shuffled after reseeding unless the seed is -1.
std::vector<int> shuffledOrder(int seed, unsigned int count)
{
    // srand reseeds the generator for the whole program, so other users of rand() are affected
    // too. An equal seed and count repeat the same order; with -1 the order depends on how far the
    // generator has already run.
    if (seed != -1)
        srand(static_cast<unsigned int>(seed));
    std::vector<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    shuffleArray(order.data(), count);
    return order;
}

unsigned int tileCount(const ccGridSize& size)
{
    return static_cast<unsigned int>(size.x) * static_cast<unsigned int>(size.y);
}

// A tile is turned off by setting all its corners to the origin: a quad without area draws
// nothing. Turning it on writes the undeformed corners back, which also undoes any shrinking or
// shifting.
template <class Effect> void turnTile(Effect* pEffect, const ccGridSize& pos, bool on)
{
    pEffect->setTile(pos, on ? pEffect->getUndeformedTile(pos) : ccQuad3{});
}

// The inverse of index = x * rows + y, the order in which eachTile visits. With 4 rows, index 6 is
// cell (1, 2), since 1 * 4 + 2 = 6. The number of rows must not be zero.
ccGridSize cellOfIndex(int k, int rows)
{
    return ccg(k / rows, k % rows);
}

} // namespace

// ---- shaking and shattering

CCShakyTiles3D* CCShakyTiles3D::actionWithRange(int nRange, bool bShakeZ, const ccGridSize& gridSize,
                                                ccTime duration)
{
    CCShakyTiles3D* pAction = new CCShakyTiles3D();
    return ccAutoreleasedOrNull(pAction, pAction->initWithRange(nRange, bShakeZ, gridSize, duration));
}

bool CCShakyTiles3D::initWithRange(int nRange, bool bShakeZ, const ccGridSize& gridSize, ccTime duration)
{
    if (!initWithSize(gridSize, duration))
        return false;
    m_nRandrange = nRange;
    m_bShakeZ = bShakeZ;
    return true;
}

CCObject* CCShakyTiles3D::copyWithZone(CCZone* pZone)
{
    CCCopyInto<CCShakyTiles3D> copy(pZone);
    CCActionInterval::copyWithZone(copy.zone());
    copy.object()->initWithRange(m_nRandrange, m_bShakeZ, m_sGridSize, m_fDuration);
    return copy.object();
}

void CCShakyTiles3D::updateTarget(ccTime time)
{
    (void)time;
    if (!targetGrid())
        return;
    eachTile(m_sGridSize,
             [&](const ccGridSize& pos)
             {
                 // Starts from the undeformed tile at each update, so the offsets replace those of
                 // the last update and do not add up.
                 ccQuad3 quad = getUndeformedTile(pos);
                 shakeTile(quad, m_nRandrange, m_bShakeZ);
                 setTile(pos, quad);
             });
}

CCShatteredTiles3D* CCShatteredTiles3D::actionWithRange(int nRange, bool bShatterZ,
                                                        const ccGridSize& gridSize, ccTime duration)
{
    CCShatteredTiles3D* pAction = new CCShatteredTiles3D();
    return ccAutoreleasedOrNull(pAction, pAction->initWithRange(nRange, bShatterZ, gridSize, duration));
}

bool CCShatteredTiles3D::initWithRange(int nRange, bool bShatterZ, const ccGridSize& gridSize,
                                       ccTime duration)
{
    if (!initWithSize(gridSize, duration))
        return false;
    // Lets an action that is initialised again shatter once more with its new range.
    m_bOnce = false;
    m_nRandrange = nRange;
    m_bShatterZ = bShatterZ;
    return true;
}

CCObject* CCShatteredTiles3D::copyWithZone(CCZone* pZone)
{
    CCCopyInto<CCShatteredTiles3D> copy(pZone);
    CCActionInterval::copyWithZone(copy.zone());
    copy.object()->initWithRange(m_nRandrange, m_bShatterZ, m_sGridSize, m_fDuration);
    return copy.object();
}

void CCShatteredTiles3D::updateTarget(ccTime time)
{
    (void)time;
    // The flag is set only after the tiles have been written, so an update that finds no grid does
    // not use up the single shattering.
    if (m_bOnce || !targetGrid())
        return;
    eachTile(m_sGridSize,
             [&](const ccGridSize& pos)
             {
                 ccQuad3 quad = getUndeformedTile(pos);
                 shakeTile(quad, m_nRandrange, m_bShatterZ);
                 setTile(pos, quad);
             });
    m_bOnce = true;
}

// ---- shuffle

CCShuffleTiles* CCShuffleTiles::actionWithSeed(int s, const ccGridSize& gridSize, ccTime duration)
{
    CCShuffleTiles* pAction = new CCShuffleTiles();
    return ccAutoreleasedOrNull(pAction, pAction->initWithSeed(s, gridSize, duration));
}

bool CCShuffleTiles::initWithSeed(int s, const ccGridSize& gridSize, ccTime duration)
{
    if (!initWithSize(gridSize, duration))
        return false;
    m_nSeed = s;
    m_nTilesCount = 0;
    // The order and the tiles belong to the previous grid size. Until startWithTarget builds them
    // anew, getDelta returns (0, 0) and updateTarget moves nothing.
    m_pTilesOrder.clear();
    m_pTiles.clear();
    return true;
}

void CCShuffleTiles::shuffle(int* pArray, unsigned int nLen)
{
    shuffleArray(pArray, nLen);
}

// How many cells the tile at pos has to travel, as a column and row difference. With 3 rows, tile
// (1, 0) has index 3; if the order holds 5 there, the destination is cell (1, 2) and the result is
// (0, 2). A position outside the grid, or one the order does not cover, gives (0, 0).
ccGridSize CCShuffleTiles::getDelta(const ccGridSize& pos)
{
    const int rows = m_sGridSize.y;
    if (pos.x < 0 || pos.y < 0 || pos.x >= m_sGridSize.x || pos.y >= rows)
        return ccg(0, 0);
    const size_t index = static_cast<size_t>(pos.x) * rows + pos.y;
    if (index >= m_pTilesOrder.size())
        return ccg(0, 0);
    const ccGridSize target = cellOfIndex(m_pTilesOrder[index], rows);
    return ccg(target.x - pos.x, target.y - pos.y);
}

// Here the tile's position is an offset from its own cell, counted in cells. It is scaled by the
// grid step and cut to whole pixels towards zero: an offset of 1 with a step of 32.5 moves the
// tile by 32.
void CCShuffleTiles::placeTile(const ccGridSize& pos, Tile* t)
{
    CCTiledGrid3D* pGrid = targetGrid();
    if (!t || !pGrid)
        return;
    ccQuad3 quad = pGrid->getUndeformedTile(pos);
    const CCPoint& step = pGrid->getStep();
    moveTile(quad, static_cast<float>(static_cast<int>(t->position.x * step.x)),
             static_cast<float>(static_cast<int>(t->position.y * step.y)));
    pGrid->setTile(pos, quad);
}

CCObject* CCShuffleTiles::copyWithZone(CCZone* pZone)
{
    CCCopyInto<CCShuffleTiles> copy(pZone);
    CCActionInterval::copyWithZone(copy.zone());
    // The shuffled order is not handed over: the copy draws its own when it starts, so only a seed
    // other than -1 makes the two match.
    copy.object()->initWithSeed(m_nSeed, m_sGridSize, m_fDuration);
    return copy.object();
}

void CCShuffleTiles::startWithTarget(CCNode* pTarget)
{
    CCTiledGrid3DAction::startWithTarget(pTarget);
    m_nTilesCount = tileCount(m_sGridSize);
    // Must be filled before the loop below, because getDelta looks up each tile's destination in
    // it.
    m_pTilesOrder = shuffledOrder(m_nSeed, m_nTilesCount);
    m_pTiles.clear();
    m_pTiles.reserve(m_nTilesCount);
    eachTile(m_sGridSize,
             [&](const ccGridSize& pos)
             {
                 const CCPoint own(static_cast<float>(pos.x), static_cast<float>(pos.y));
                 // The cell stored as the position is only a first value; updateTarget overwrites
                 // it with the offset that placeTile expects.
                 m_pTiles.push_back(Tile{own, own, getDelta(pos)});
             });
}

// Slides each tile in a straight line from its own cell at time 0 to its destination at time 1.
// The counter k relies on eachTile visiting in the same order as when startWithTarget filled the
// list, so that entry k belongs to pos.
void CCShuffleTiles::updateTarget(ccTime time)
{
    size_t k = 0;
    eachTile(m_sGridSize,
             [&](const ccGridSize& pos)
             {
                 if (k >= m_pTiles.size())
                     return;
                 Tile& tile = m_pTiles[k++];
                 tile.position = CCPoint(tile.delta.x * time, tile.delta.y * time);
                 placeTile(pos, &tile);
             });
}

// ---- fading tiles

CCFadeOutTRTiles* CCFadeOutTRTiles::actionWithSize(const ccGridSize& gridSize, ccTime time)
{
    CCFadeOutTRTiles* pAction = new CCFadeOutTRTiles();
    return ccAutoreleasedOrNull(pAction, pAction->initWithSize(gridSize, time));
}

// Compares the tile's diagonal, x + y, with a front that moves from the bottom left to the top
// right as time grows. On an 8 by 8 grid at time 0.5 the front is at 8: tile (2, 2) gives (4 /
// 8)^6, about 0.016, and is nearly gone, while (4, 4) gives 1 and is whole. The sixth power keeps
// the band of partly shrunk tiles narrow.
float CCFadeOutTRTiles::testFunc(const ccGridSize& pos, ccTime time)
{
    const float nx = m_sGridSize.x * time, ny = m_sGridSize.y * time;
    // At time 0 the front has not left the corner and the division would be by zero; 1 shows every
    // tile whole.
    if (nx + ny == 0.0f)
        return 1.0f;
    return powf((pos.x + pos.y) / (nx + ny), 6);
}

void CCFadeOutTRTiles::turnOnTile(const ccGridSize& pos)
{
    turnTile(this, pos, true);
}

void CCFadeOutTRTiles::turnOffTile(const ccGridSize& pos)
{
    turnTile(this, pos, false);
}

// Shrinks the tile about its centre to the fraction given by distance. With a step of 32 and a
// distance of 0.25, each side moves in by 16 * 0.75 = 12, which leaves a width of 8, a quarter of
// 32.
void CCFadeOutTRTiles::transformTile(const ccGridSize& pos, float distance)
{
    CCTiledGrid3D* pGrid = targetGrid();
    if (!pGrid)
        return;
    ccQuad3 quad = pGrid->getUndeformedTile(pos);
    const CCPoint step = pGrid->getStep();
    const float dx = step.x / 2 * (1.0f - distance), dy = step.y / 2 * (1.0f - distance);
    quad.bl.x += dx;
    quad.bl.y += dy;
    quad.br.x -= dx;
    quad.br.y += dy;
    quad.tl.x += dx;
    quad.tl.y -= dy;
    quad.tr.x -= dx;
    quad.tr.y -= dy;
    pGrid->setTile(pos, quad);
}

CCObject* CCFadeOutTRTiles::copyWithZone(CCZone* pZone)
{
    CCCopyInto<CCFadeOutTRTiles> copy(pZone);
    CCActionInterval::copyWithZone(copy.zone());
    copy.object()->initWithSize(m_sGridSize, m_fDuration);
    return copy.object();
}

// The value of testFunc selects what happens to a tile: exactly 0 hides it, between 0 and 1
// shrinks it, and 1 or more restores it. Every tile is written at each update, so the picture
// depends on time alone and also comes out right when time runs backwards.
void CCFadeOutTRTiles::updateTarget(ccTime time)
{
    if (!targetGrid())
        return;
    eachTile(m_sGridSize,
             [&](const ccGridSize& pos)
             {
                 const float distance = testFunc(pos, time);
                 if (distance == 0)
                     turnOffTile(pos);
                 else if (distance < 1)
                     transformTile(pos, distance);
                 else
                     turnOnTile(pos);
             });
}

CCFadeOutBLTiles* CCFadeOutBLTiles::actionWithSize(const ccGridSize& gridSize, ccTime time)
{
    CCFadeOutBLTiles* pAction = new CCFadeOutBLTiles();
    return ccAutoreleasedOrNull(pAction, pAction->initWithSize(gridSize, time));
}

// The fraction is turned over and the front moves back from the top right to the bottom left, so
// the far tiles go first. On an 8 by 8 grid at time 0.5, tile (6, 6) gives (8 / 12)^6, about 0.09,
// while (2, 2) gives 64 and stays whole.
float CCFadeOutBLTiles::testFunc(const ccGridSize& pos, ccTime time)
{
    const float nx = m_sGridSize.x * (1.0f - time), ny = m_sGridSize.y * (1.0f - time);
    // For tile (0, 0) the divisor below is zero, so it counts as whole at any time.
    if (pos.x + pos.y == 0)
        return 1.0f;
    return powf((nx + ny) / (pos.x + pos.y), 6);
}

CCObject* CCFadeOutBLTiles::copyWithZone(CCZone* pZone)
{
    CCCopyInto<CCFadeOutBLTiles> copy(pZone);
    CCActionInterval::copyWithZone(copy.zone());
    copy.object()->initWithSize(m_sGridSize, m_fDuration);
    return copy.object();
}

CCFadeOutUpTiles* CCFadeOutUpTiles::actionWithSize(const ccGridSize& gridSize, ccTime time)
{
    CCFadeOutUpTiles* pAction = new CCFadeOutUpTiles();
    return ccAutoreleasedOrNull(pAction, pAction->initWithSize(gridSize, time));
}

float CCFadeOutUpTiles::testFunc(const ccGridSize& pos, ccTime time)
{
    const float ny = m_sGridSize.y * time;
    if (ny == 0.0f)
        return 1.0f;
    return powf(pos.y / ny, 6);
}

// Closes the tile towards its horizontal middle line and keeps its full width, like the slat of a
// blind. With a step of 32 and a distance of 0.5, top and bottom each move in by 8, leaving a
// height of 16.
void CCFadeOutUpTiles::transformTile(const ccGridSize& pos, float distance)
{
    CCTiledGrid3D* pGrid = targetGrid();
    if (!pGrid)
        return;
    ccQuad3 quad = pGrid->getUndeformedTile(pos);
    const float dy = pGrid->getStep().y / 2 * (1.0f - distance);
    quad.bl.y += dy;
    quad.br.y += dy;
    quad.tl.y -= dy;
    quad.tr.y -= dy;
    pGrid->setTile(pos, quad);
}

CCObject* CCFadeOutUpTiles::copyWithZone(CCZone* pZone)
{
    CCCopyInto<CCFadeOutUpTiles> copy(pZone);
    CCActionInterval::copyWithZone(copy.zone());
    copy.object()->initWithSize(m_sGridSize, m_fDuration);
    return copy.object();
}

CCFadeOutDownTiles* CCFadeOutDownTiles::actionWithSize(const ccGridSize& gridSize, ccTime time)
{
    CCFadeOutDownTiles* pAction = new CCFadeOutDownTiles();
    return ccAutoreleasedOrNull(pAction, pAction->initWithSize(gridSize, time));
}

// The front comes down from the top row. With 8 rows at time 0.5 it is at row 4: row 6 gives (4 /
// 6)^6, about 0.09, and row 4 gives 1. Row 0 would divide by zero and counts as whole at any time.
float CCFadeOutDownTiles::testFunc(const ccGridSize& pos, ccTime time)
{
    const float ny = m_sGridSize.y * (1.0f - time);
    if (pos.y == 0)
        return 1.0f;
    return powf(ny / pos.y, 6);
}

CCObject* CCFadeOutDownTiles::copyWithZone(CCZone* pZone)
{
    CCCopyInto<CCFadeOutDownTiles> copy(pZone);
    CCActionInterval::copyWithZone(copy.zone());
    copy.object()->initWithSize(m_sGridSize, m_fDuration);
    return copy.object();
}

// ---- turning tiles off

CCTurnOffTiles* CCTurnOffTiles::actionWithSize(const ccGridSize& size, ccTime d)
{
    // The seed -1 leaves the random generator as it is, so the tiles go off in an order that is
    // not fixed by the action.
    return actionWithSeed(-1, size, d);
}

CCTurnOffTiles* CCTurnOffTiles::actionWithSeed(int s, const ccGridSize& gridSize, ccTime duration)
{
    CCTurnOffTiles* pAction = new CCTurnOffTiles();
    return ccAutoreleasedOrNull(pAction, pAction->initWithSeed(s, gridSize, duration));
}

bool CCTurnOffTiles::initWithSeed(int s, const ccGridSize& gridSize, ccTime duration)
{
    if (!initWithSize(gridSize, duration))
        return false;
    m_nSeed = s;
    m_nTilesCount = 0;
    // With an empty order updateTarget has no tile to visit until startWithTarget fills it.
    m_pTilesOrder.clear();
    return true;
}

void CCTurnOffTiles::shuffle(int* pArray, unsigned int nLen)
{
    shuffleArray(pArray, nLen);
}

void CCTurnOffTiles::turnOnTile(const ccGridSize& pos)
{
    turnTile(this, pos, true);
}

void CCTurnOffTiles::turnOffTile(const ccGridSize& pos)
{
    turnTile(this, pos, false);
}

CCObject* CCTurnOffTiles::copyWithZone(CCZone* pZone)
{
    CCCopyInto<CCTurnOffTiles> copy(pZone);
    CCActionInterval::copyWithZone(copy.zone());
    copy.object()->initWithSeed(m_nSeed, m_sGridSize, m_fDuration);
    return copy.object();
}

void CCTurnOffTiles::startWithTarget(CCNode* pTarget)
{
    CCTiledGrid3DAction::startWithTarget(pTarget);
    m_nTilesCount = tileCount(m_sGridSize);
    // Drawn at each start and then kept for the whole run. Started again, an action with a seed of
    // its own repeats its order, and one with -1 draws a new one.
    m_pTilesOrder = shuffledOrder(m_nSeed, m_nTilesCount);
}

void CCTurnOffTiles::updateTarget(ccTime time)
{
    // Rounded down: of 12 tiles at time 0.3, 3.6 becomes 3. The first entries of the order are off
    // and the rest on, so growing time only adds to the tiles already off, and a smaller time
    // brings the latest ones back.
    const unsigned int turnedOff = static_cast<unsigned int>(m_pTilesOrder.size() * time);
    for (unsigned int i = 0; i < m_pTilesOrder.size(); ++i)
    {
        const ccGridSize pos = cellOfIndex(m_pTilesOrder[i], m_sGridSize.y);
        if (i < turnedOff)
            turnOffTile(pos);
        else
            turnOnTile(pos);
    }
}

// ---- waves and jumps

CCWavesTiles3D* CCWavesTiles3D::actionWithWaves(int wav, float amp, const ccGridSize& gridSize,
                                                ccTime duration)
{
    CCWavesTiles3D* pAction = new CCWavesTiles3D();
    return ccAutoreleasedOrNull(pAction, pAction->initWithWaves(wav, amp, gridSize, duration));
}

bool CCWavesTiles3D::initWithWaves(int wav, float amp, const ccGridSize& gridSize, ccTime duration)
{
    if (!initWithAmplitude(amp, gridSize, duration))
        return false;
    m_nWaves = wav;
    return true;
}

CCObject* CCWavesTiles3D::copyWithZone(CCZone* pZone)
{
    CCCopyInto<CCWavesTiles3D> copy(pZone);
    CCActionInterval::copyWithZone(copy.zone());
    copy.object()->initWithWaves(m_nWaves, m_fAmplitude, m_sGridSize, m_fDuration);
    return copy.object();
}

// Each tile moves up and down as a flat piece, because its four corners get the same depth. The
// sine goes through m_nWaves full turns over the duration. The tile's undeformed bottom left
// corner shifts the phase by 0.01 radian per unit of x + y, which makes the wave run diagonally;
// tiles about 628 units apart in that sum are level. The depth replaces the undeformed one.
void CCWavesTiles3D::updateTarget(ccTime time)
{
    if (!targetGrid())
        return;
    eachTile(m_sGridSize,
             [&](const ccGridSize& pos)
             {
                 ccQuad3 quad = getUndeformedTile(pos);
                 setTileDepth(quad,
                              sinf(kPi * time * m_nWaves * 2 + (quad.bl.y + quad.bl.x) * .01f) *
                                  m_fAmplitude * m_fAmplitudeRate,
                              false);
                 setTile(pos, quad);
             });
}

CCJumpTiles3D* CCJumpTiles3D::actionWithJumps(int j, float amp, const ccGridSize& gridSize, ccTime duration)
{
    CCJumpTiles3D* pAction = new CCJumpTiles3D();
    return ccAutoreleasedOrNull(pAction, pAction->initWithJumps(j, amp, gridSize, duration));
}

bool CCJumpTiles3D::initWithJumps(int j, float amp, const ccGridSize& gridSize, ccTime duration)
{
    if (!initWithAmplitude(amp, gridSize, duration))
        return false;
    m_nJumps = j;
    return true;
}

CCObject* CCJumpTiles3D::copyWithZone(CCZone* pZone)
{
    CCCopyInto<CCJumpTiles3D> copy(pZone);
    CCActionInterval::copyWithZone(copy.zone());
    copy.object()->initWithJumps(m_nJumps, m_fAmplitude, m_sGridSize, m_fDuration);
    return copy.object();
}

void CCJumpTiles3D::updateTarget(ccTime time)
{
    if (!targetGrid())
        return;
    const float z1 = sinf(kPi * time * m_nJumps * 2) * m_fAmplitude * m_fAmplitudeRate;
    // The added 1 is half a turn, so z2 is the opposite of z1. With 2 jumps at time 0.125 the
    // first sine is at a quarter turn: z1 is the full amplitude and z2 its negative.
    const float z2 = sinf(kPi * (time * m_nJumps * 2 + 1)) * m_fAmplitude * m_fAmplitudeRate;
    eachTile(m_sGridSize,
             [&](const ccGridSize& pos)
             {
                 ccQuad3 quad = getUndeformedTile(pos);
                 // Odd and even sums of column and row form a chequerboard, so tiles that share an
                 // edge jump in opposite directions. The depth is added to that of the undeformed
                 // tile.
                 setTileDepth(quad, (pos.x + pos.y) % 2 == 1 ? z2 : z1, true);
                 setTile(pos, quad);
             });
}

// ---- splits

CCSplitRows* CCSplitRows::actionWithRows(int nRows, ccTime duration)
{
    CCSplitRows* pAction = new CCSplitRows();
    return ccAutoreleasedOrNull(pAction, pAction->initWithRows(nRows, duration));
}

bool CCSplitRows::initWithRows(int nRows, ccTime duration)
{
    // Kept for copyWithZone. The grid has a single column, so each of its tiles is a strip across
    // the full width.
    m_nRows = nRows;
    return initWithSize(ccg(1, nRows), duration);
}

CCObject* CCSplitRows::copyWithZone(CCZone* pZone)
{
    CCCopyInto<CCSplitRows> copy(pZone);
    CCActionInterval::copyWithZone(copy.zone());
    copy.object()->initWithRows(m_nRows, m_fDuration);
    return copy.object();
}

void CCSplitRows::startWithTarget(CCNode* pTarget)
{
    CCTiledGrid3DAction::startWithTarget(pTarget);
    // Read once per start: a window size that changes during the run does not alter the distance
    // the strips travel.
    m_winSize = CCDirector::sharedDirector()->getWinSizeInPixels();
}

void CCSplitRows::updateTarget(ccTime time)
{
    if (!targetGrid())
        return;
    for (int j = 0; j < m_sGridSize.y; ++j)
    {
        ccQuad3 quad = getUndeformedTile(ccg(0, j));
        // Even rows go left and odd rows right. At time 1 each has moved by a full window width;
        // with a width of 480, time 0.25 gives 120. The shift is applied to the undeformed strip,
        // so it does not add up from update to update.
        const float direction = j % 2 == 1 ? 1.0f : -1.0f;
        moveTile(quad, direction * m_winSize.width * time, 0);
        setTile(ccg(0, j), quad);
    }
}

CCSplitCols* CCSplitCols::actionWithCols(int nCols, ccTime duration)
{
    CCSplitCols* pAction = new CCSplitCols();
    return ccAutoreleasedOrNull(pAction, pAction->initWithCols(nCols, duration));
}

bool CCSplitCols::initWithCols(int nCols, ccTime duration)
{
    m_nCols = nCols;
    // A single row, so each tile is a strip over the full height; CCSplitCols is CCSplitRows with
    // the axes exchanged.
    return initWithSize(ccg(nCols, 1), duration);
}

CCObject* CCSplitCols::copyWithZone(CCZone* pZone)
{
    CCCopyInto<CCSplitCols> copy(pZone);
    CCActionInterval::copyWithZone(copy.zone());
    copy.object()->initWithCols(m_nCols, m_fDuration);
    return copy.object();
}

void CCSplitCols::startWithTarget(CCNode* pTarget)
{
    CCTiledGrid3DAction::startWithTarget(pTarget);
    m_winSize = CCDirector::sharedDirector()->getWinSizeInPixels();
}

void CCSplitCols::updateTarget(ccTime time)
{
    if (!targetGrid())
        return;
    for (int i = 0; i < m_sGridSize.x; ++i)
    {
        ccQuad3 quad = getUndeformedTile(ccg(i, 0));
        // Even columns go down and odd columns up, by a full window height at time 1.
        const float direction = i % 2 == 1 ? 1.0f : -1.0f;
        moveTile(quad, 0, direction * m_winSize.height * time);
        setTile(ccg(i, 0), quad);
    }
}

} // namespace engine2d

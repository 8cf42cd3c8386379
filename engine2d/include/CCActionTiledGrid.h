// The tile effects: each update moves, raises, hides or shrinks the target's tiles from their undeformed
// quads.
#ifndef ENGINE2D_CCACTIONTILEDGRID_H
#define ENGINE2D_CCACTIONTILEDGRID_H

#include <vector>

#include "CCActionGrid.h"
#include "CCGeometry.h"

namespace engine2d
{

// Tiles moved by random whole-pixel offsets on every update.
class CCShakyTiles3D : public CCTiledGrid3DAction
{
  public:
    CCShakyTiles3D() : m_nRandrange(0), m_bShakeZ(false) {}

    // Autoreleased; null when the init fails. A range of 0 or less gives no offset.
    static CCShakyTiles3D* actionWithRange(int nRange, bool bShakeZ, const ccGridSize& gridSize,
                                           ccTime duration);
    bool initWithRange(int nRange, bool bShakeZ, const ccGridSize& gridSize, ccTime duration);

    CCObject* copyWithZone(CCZone* pZone) override;
    void updateTarget(ccTime time) override;

  protected:
    int m_nRandrange;
    bool m_bShakeZ;
};

// Tiles moved by random offsets once, at the first update, and held there; a restart does not move them
// again.
class CCShatteredTiles3D : public CCTiledGrid3DAction
{
  public:
    CCShatteredTiles3D() : m_nRandrange(0), m_bOnce(false), m_bShatterZ(false) {}

    static CCShatteredTiles3D* actionWithRange(int nRange, bool bShatterZ, const ccGridSize& gridSize,
                                               ccTime duration);
    bool initWithRange(int nRange, bool bShatterZ, const ccGridSize& gridSize, ccTime duration);

    CCObject* copyWithZone(CCZone* pZone) override;
    void updateTarget(ccTime time) override;

  protected:
    int m_nRandrange;
    bool m_bOnce;
    bool m_bShatterZ;
};

// One shuffled tile: how far it has moved, its own cell and the cells to its target.
struct Tile
{
    CCPoint position;
    CCPoint startPosition;
    ccGridSize delta;
};

// Tiles fly from their cells to a shuffled order of cells.
class CCShuffleTiles : public CCTiledGrid3DAction
{
  public:
    CCShuffleTiles() : m_nSeed(-1), m_nTilesCount(0) {}

    // A seed of -1 leaves the C library's random generator as it is at start.
    static CCShuffleTiles* actionWithSeed(int s, const ccGridSize& gridSize, ccTime duration);
    // Also forgets any tile order.
    bool initWithSeed(int s, const ccGridSize& gridSize, ccTime duration);

    // Walks the array from its last element down, swapping each with one at a random index up to its own.
    void shuffle(int* pArray, unsigned int nLen);
    // Cells from pos to the cell its tile travels to; (0, 0) before a start or off the grid.
    ccGridSize getDelta(const ccGridSize& pos);
    // The tile at pos moved by the record's position times the tile step, in whole pixels.
    void placeTile(const ccGridSize& pos, Tile* t);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void updateTarget(ccTime time) override;

  protected:
    int m_nSeed;
    unsigned int m_nTilesCount;
    std::vector<int> m_pTilesOrder;
    std::vector<Tile> m_pTiles;
};

// Tiles shrink away from the bottom-left towards the top-right corner.
class CCFadeOutTRTiles : public CCTiledGrid3DAction
{
  public:
    static CCFadeOutTRTiles* actionWithSize(const ccGridSize& gridSize, ccTime time);

    // The fade threshold of the tile at pos at progress time: 0 off, below 1 shrunk, else whole.
    virtual float testFunc(const ccGridSize& pos, ccTime time);
    // The tile shrunk towards its centre by half a step times (1 - distance) in both axes.
    virtual void transformTile(const ccGridSize& pos, float distance);
    void turnOnTile(const ccGridSize& pos);
    void turnOffTile(const ccGridSize& pos);

    CCObject* copyWithZone(CCZone* pZone) override;
    void updateTarget(ccTime time) override;
};

// Tiles shrink away from the top-right towards the bottom-left corner.
class CCFadeOutBLTiles : public CCFadeOutTRTiles
{
  public:
    static CCFadeOutBLTiles* actionWithSize(const ccGridSize& gridSize, ccTime time);
    float testFunc(const ccGridSize& pos, ccTime time) override;
    CCObject* copyWithZone(CCZone* pZone) override;
};

// Tiles shrink upwards, in y only.
class CCFadeOutUpTiles : public CCFadeOutTRTiles
{
  public:
    static CCFadeOutUpTiles* actionWithSize(const ccGridSize& gridSize, ccTime time);
    float testFunc(const ccGridSize& pos, ccTime time) override;
    void transformTile(const ccGridSize& pos, float distance) override;
    CCObject* copyWithZone(CCZone* pZone) override;
};

// Tiles shrink downwards, in y only.
class CCFadeOutDownTiles : public CCFadeOutUpTiles
{
  public:
    static CCFadeOutDownTiles* actionWithSize(const ccGridSize& gridSize, ccTime time);
    float testFunc(const ccGridSize& pos, ccTime time) override;
    CCObject* copyWithZone(CCZone* pZone) override;
};

// Tiles disappear one by one in a random order.
class CCTurnOffTiles : public CCTiledGrid3DAction
{
  public:
    CCTurnOffTiles() : m_nSeed(-1), m_nTilesCount(0) {}

    // Without a seed: the generator is not reseeded at start.
    static CCTurnOffTiles* actionWithSize(const ccGridSize& size, ccTime d);
    static CCTurnOffTiles* actionWithSeed(int s, const ccGridSize& gridSize, ccTime duration);
    // Also forgets any tile order.
    bool initWithSeed(int s, const ccGridSize& gridSize, ccTime duration);

    void shuffle(int* pArray, unsigned int nLen);
    void turnOnTile(const ccGridSize& pos);
    void turnOffTile(const ccGridSize& pos);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void updateTarget(ccTime time) override;

  protected:
    int m_nSeed;
    unsigned int m_nTilesCount;
    std::vector<int> m_pTilesOrder;
};

// Tiles lifted in depth by waves across the grid.
class CCWavesTiles3D : public CCAmplitudeEffect<CCTiledGrid3DAction>
{
  public:
    CCWavesTiles3D() : m_nWaves(0) {}

    static CCWavesTiles3D* actionWithWaves(int wav, float amp, const ccGridSize& gridSize, ccTime duration);
    bool initWithWaves(int wav, float amp, const ccGridSize& gridSize, ccTime duration);

    CCObject* copyWithZone(CCZone* pZone) override;
    void updateTarget(ccTime time) override;

  protected:
    int m_nWaves;
};

// Tiles jumping in depth, neighbours in opposite phase.
class CCJumpTiles3D : public CCAmplitudeEffect<CCTiledGrid3DAction>
{
  public:
    CCJumpTiles3D() : m_nJumps(0) {}

    static CCJumpTiles3D* actionWithJumps(int j, float amp, const ccGridSize& gridSize, ccTime duration);
    bool initWithJumps(int j, float amp, const ccGridSize& gridSize, ccTime duration);

    CCObject* copyWithZone(CCZone* pZone) override;
    void updateTarget(ccTime time) override;

  protected:
    int m_nJumps;
};

// The rows slide out to alternate sides by up to the window's width.
class CCSplitRows : public CCTiledGrid3DAction
{
  public:
    CCSplitRows() : m_nRows(0) {}

    // A grid of 1 column x rows.
    static CCSplitRows* actionWithRows(int nRows, ccTime duration);
    bool initWithRows(int nRows, ccTime duration);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void updateTarget(ccTime time) override;

  protected:
    int m_nRows;
    CCSize m_winSize;
};

// The columns slide up and down alternately by up to the window's height.
class CCSplitCols : public CCTiledGrid3DAction
{
  public:
    CCSplitCols() : m_nCols(0) {}

    // A grid of columns x 1 row.
    static CCSplitCols* actionWithCols(int nCols, ccTime duration);
    bool initWithCols(int nCols, ccTime duration);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void updateTarget(ccTime time) override;

  protected:
    int m_nCols;
    CCSize m_winSize;
};

} // namespace engine2d

#endif

// The vertex effects: each update rewrites the target's vertex grid from its undeformed corners.
#ifndef ENGINE2D_CCACTIONGRID3D_H
#define ENGINE2D_CCACTIONGRID3D_H

#include "CCActionGrid.h"
#include "CCGeometry.h"

namespace engine2d
{

// Depth waves across the mesh.
class CCWaves3D : public CCAmplitudeEffect<CCGrid3DAction>
{
  public:
    CCWaves3D() : m_nWaves(0) {}

    // Autoreleased; null when the init fails.
    static CCWaves3D* actionWithWaves(int wav, float amp, const ccGridSize& gridSize, ccTime duration);
    bool initWithWaves(int wav, float amp, const ccGridSize& gridSize, ccTime duration);

    CCObject* copyWithZone(CCZone* pZone) override;
    void updateTarget(ccTime time) override;

  protected:
    int m_nWaves;
};

// Turns the picture over about its vertical axis, on a 1 x 1 grid.
class CCFlipX3D : public CCGrid3DAction
{
  public:
    static CCFlipX3D* actionWithDuration(ccTime duration);
    bool initWithDuration(ccTime duration);
    // Only a 1 x 1 grid: any other size gives false and changes nothing.
    bool initWithSize(const ccGridSize& gridSize, ccTime duration) override;

    CCObject* copyWithZone(CCZone* pZone) override;
    void updateTarget(ccTime time) override;
};

// Turns the picture over about its horizontal axis.
class CCFlipY3D : public CCFlipX3D
{
  public:
    static CCFlipY3D* actionWithDuration(ccTime duration);

    CCObject* copyWithZone(CCZone* pZone) override;
    void updateTarget(ccTime time) override;
};

// A lens that bulges the mesh inside a circle; recomputed only after the centre moves.
class CCLens3D : public CCGrid3DAction
{
  public:
    CCLens3D() : m_fRadius(0), m_fLensEffect(0.7f), m_bDirty(true) {}

    static CCLens3D* actionWithPosition(const CCPoint& pos, float r, const ccGridSize& gridSize,
                                        ccTime duration);
    bool initWithPosition(const CCPoint& pos, float r, const ccGridSize& gridSize, ccTime duration);

    float getLensEffect() { return m_fLensEffect; }
    // Taken at the next recomputation.
    void setLensEffect(float fLensEffect) { m_fLensEffect = fLensEffect; }
    const CCPoint& getPosition() { return m_position; }
    // A point equal to the current one changes nothing; any other marks the lens for recomputation.
    void setPosition(const CCPoint& position);

    CCObject* copyWithZone(CCZone* pZone) override;
    void updateTarget(ccTime time) override;

  protected:
    CCPoint m_position;
    float m_fRadius;
    float m_fLensEffect;
    CCPoint m_positionInPixels;
    bool m_bDirty;
};

// Circular depth ripples from a centre, fading towards the radius.
class CCRipple3D : public CCAmplitudeEffect<CCGrid3DAction>
{
  public:
    CCRipple3D() : m_fRadius(0), m_nWaves(0) {}

    static CCRipple3D* actionWithPosition(const CCPoint& pos, float r, int wav, float amp,
                                          const ccGridSize& gridSize, ccTime duration);
    bool initWithPosition(const CCPoint& pos, float r, int wav, float amp, const ccGridSize& gridSize,
                          ccTime duration);

    const CCPoint& getPosition() { return m_position; }
    void setPosition(const CCPoint& position);

    CCObject* copyWithZone(CCZone* pZone) override;
    void updateTarget(ccTime time) override;

  protected:
    CCPoint m_position;
    float m_fRadius;
    int m_nWaves;
    CCPoint m_positionInPixels;
};

// Random whole-pixel offsets of every corner, drawn anew each update.
class CCShaky3D : public CCGrid3DAction
{
  public:
    CCShaky3D() : m_nRandrange(0), m_bShakeZ(false) {}

    // A range of 0 or less gives no offset.
    static CCShaky3D* actionWithRange(int range, bool shakeZ, const ccGridSize& gridSize, ccTime duration);
    bool initWithRange(int range, bool shakeZ, const ccGridSize& gridSize, ccTime duration);

    CCObject* copyWithZone(CCZone* pZone) override;
    void updateTarget(ccTime time) override;

  protected:
    int m_nRandrange;
    bool m_bShakeZ;
};

// Waves that move the inner corners in the plane; the border stays.
class CCLiquid : public CCAmplitudeEffect<CCGrid3DAction>
{
  public:
    CCLiquid() : m_nWaves(0) {}

    static CCLiquid* actionWithWaves(int wav, float amp, const ccGridSize& gridSize, ccTime duration);
    bool initWithWaves(int wav, float amp, const ccGridSize& gridSize, ccTime duration);

    CCObject* copyWithZone(CCZone* pZone) override;
    void updateTarget(ccTime time) override;

  protected:
    int m_nWaves;
};

// Waves in the plane: sideways along rows (sway x) and up and down along columns (sway y).
class CCWaves : public CCAmplitudeEffect<CCGrid3DAction>
{
  public:
    CCWaves() : m_nWaves(0), m_bSwayX(false), m_bSwayY(false) {}

    static CCWaves* actionWithWaves(int wav, float amp, bool h, bool v, const ccGridSize& gridSize,
                                    ccTime duration);
    // h sets the y sway, v the x sway.
    bool initWithWaves(int wav, float amp, bool h, bool v, const ccGridSize& gridSize, ccTime duration);

    CCObject* copyWithZone(CCZone* pZone) override;
    void updateTarget(ccTime time) override;

  protected:
    int m_nWaves;
    // Corners move sideways.
    bool m_bSwayX;
    // Corners move up and down.
    bool m_bSwayY;
};

// A twirl about a centre, stronger away from the grid's middle.
class CCTwirl : public CCAmplitudeEffect<CCGrid3DAction>
{
  public:
    CCTwirl() : m_nTwirls(0) {}

    static CCTwirl* actionWithPosition(CCPoint pos, int t, float amp, const ccGridSize& gridSize,
                                       ccTime duration);
    bool initWithPosition(CCPoint pos, int t, float amp, const ccGridSize& gridSize, ccTime duration);

    const CCPoint& getPosition() { return m_position; }
    void setPosition(const CCPoint& position);

    CCObject* copyWithZone(CCZone* pZone) override;
    void updateTarget(ccTime time) override;

  protected:
    CCPoint m_position;
    int m_nTwirls;
    CCPoint m_positionInPixels;
};

} // namespace engine2d

#endif

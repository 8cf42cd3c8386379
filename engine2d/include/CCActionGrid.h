// The grid action base with its vertex and tile families, the amplitude actions that drive another effect's
// strength, and the instant actions that switch a node's grid off or keep it for the next effects.
#ifndef ENGINE2D_CCACTIONGRID_H
#define ENGINE2D_CCACTIONGRID_H

#include "CCActionInstant.h"
#include "CCActionInterval.h"
#include "ccTypes.h"

namespace engine2d
{

class CCGrid3D;
class CCGridBase;
class CCTiledGrid3D;

// Puts a grid on its target when started; the concrete effects deform it in update. Stopping leaves the
// grid on the node.
class CCGridAction : public CCActionInterval
{
  public:
    CCGridAction() : m_sGridSize(ccg(0, 0)) {}

    // Autoreleased; a plain grid action has no grid of its own and does nothing when started.
    static CCGridAction* actionWithSize(const ccGridSize& gridSize, ccTime duration);
    // False for a grid smaller than 1 x 1 or with more than 65,536 vertices.
    virtual bool initWithSize(const ccGridSize& gridSize, ccTime duration);
    // A new autoreleased grid of the action's size; null for a plain grid action.
    virtual CCGridBase* getGrid();

    // The effects with an amplitude keep their own rate; the others leave it to the interval base.
    virtual float getAmplitudeRate() { return CCActionInterval::getAmplitudeRate(); }
    virtual void setAmplitudeRate(float fAmplitudeRate)
    {
        CCActionInterval::setAmplitudeRate(fAmplitudeRate);
    }

    // Without an object in the zone the copy is a plain grid action of the same size and duration.
    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    // The same effect played backwards in time.
    CCActionInterval* reverse() override;

  protected:
    ccGridSize m_sGridSize;
};

// Vertex effects. The accessors work on the target's current vertex grid: without one, or for a corner
// outside it, they read zero and write nothing.
class CCGrid3DAction : public CCGridAction
{
  public:
    CCGridBase* getGrid() override;
    ccVertex3F getVertex(const ccGridSize& pos);
    ccVertex3F getUndeformedVertex(const ccGridSize& pos);
    void setVertex(const ccGridSize& pos, const ccVertex3F& vertex);

  protected:
    CCGrid3D* targetGrid();
};

// Tile effects; the accessors work on the target's current tiled grid as the vertex accessors do.
class CCTiledGrid3DAction : public CCGridAction
{
  public:
    CCGridBase* getGrid() override;
    ccQuad3 getTile(const ccGridSize& pos);
    ccQuad3 getUndeformedTile(const ccGridSize& pos);
    void setTile(const ccGridSize& pos, const ccQuad3& coords);

  protected:
    CCTiledGrid3D* targetGrid();
};

// The amplitude of the effects that have one, and its rate, which multiplies it and which the amplitude
// actions drive.
template <class Family> class CCAmplitudeEffect : public Family
{
  public:
    float getAmplitude() { return m_fAmplitude; }
    void setAmplitude(float fAmplitude) { m_fAmplitude = fAmplitude; }
    float getAmplitudeRate() override { return m_fAmplitudeRate; }
    void setAmplitudeRate(float fAmplitudeRate) override { m_fAmplitudeRate = fAmplitudeRate; }

  protected:
    // The grid action's init, then the amplitude at full rate.
    bool initWithAmplitude(float fAmplitude, const ccGridSize& gridSize, ccTime duration)
    {
        if (!this->initWithSize(gridSize, duration))
            return false;
        m_fAmplitude = fAmplitude;
        m_fAmplitudeRate = 1.0f;
        return true;
    }

    float m_fAmplitude = 0;
    float m_fAmplitudeRate = 1.0f;
};

// What the three amplitude actions share: the wrapped effect (retained) and the exponent of the rate curve.
// Each update sets the inner effect's amplitude rate from the curve and updates it with the same time.
class CCAmplitudeAction : public CCActionInterval
{
  public:
    CCAmplitudeAction() : m_fRate(1.0f), m_pOther(nullptr) {}
    ~CCAmplitudeAction() override;

    // False, nothing changed, for a null action or one that is not an interval action.
    bool initWithAction(CCAction* pAction, ccTime duration);

    float getRate() { return m_fRate; }
    void setRate(float fRate) { m_fRate = fRate; }

    void startWithTarget(CCNode* pTarget) override;

  protected:
    // Sets the inner effect's amplitude rate and updates it.
    void updateInner(float fAmplitudeRate, ccTime time);
    // A new T around the inner action's reverse, rate 1; null when the inner action has no reverse.
    template <class T> CCActionInterval* reverseAs();
    template <class T> CCObject* copyAs(CCZone* pZone);

    float m_fRate;
    CCActionInterval* m_pOther;
};

// Strength rises from 0 to full: t^rate.
class CCAccelAmplitude : public CCAmplitudeAction
{
  public:
    // Autoreleased; null when the init fails.
    static CCAccelAmplitude* actionWithAction(CCAction* pAction, ccTime duration);
    CCObject* copyWithZone(CCZone* pZone) override;
    void updateTarget(ccTime time) override;
    CCActionInterval* reverse() override;
};

// Strength falls from full to 0: (1 - t)^rate.
class CCDeccelAmplitude : public CCAmplitudeAction
{
  public:
    static CCDeccelAmplitude* actionWithAction(CCAction* pAction, ccTime duration);
    CCObject* copyWithZone(CCZone* pZone) override;
    void updateTarget(ccTime time) override;
    CCActionInterval* reverse() override;
};

// Strength rises to full at the middle and falls back to 0.
class CCAccelDeccelAmplitude : public CCAmplitudeAction
{
  public:
    static CCAccelDeccelAmplitude* actionWithAction(CCAction* pAction, ccTime duration);
    CCObject* copyWithZone(CCZone* pZone) override;
    void updateTarget(ccTime time) override;
    CCActionInterval* reverse() override;
};

// Switches the target's active grid off.
class CCStopGrid : public CCActionInstant
{
  public:
    static CCStopGrid* action();
    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
};

// Lets the next effects on the target's active grid start from the picture it shows.
class CCReuseGrid : public CCActionInstant
{
  public:
    CCReuseGrid() : m_nTimes(0) {}

    static CCReuseGrid* actionWithTimes(int times);
    bool initWithTimes(int times);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;

  protected:
    int m_nTimes;
};

} // namespace engine2d

#endif

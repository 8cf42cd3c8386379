// The root of the action classes, the finite-time base, the speed action and the follow action.
#ifndef ENGINE2D_CCACTION_H
#define ENGINE2D_CCACTION_H

#include "CCGeometry.h"
#include "CCNodeLink.h"
#include "CCObject.h"

namespace engine2d
{

class CCNode;
class CCActionInterval;

// The object that a class's copyWithZone fills in: the one the zone carries (made by a subclass's copy),
// or a new T, named by a zone that lives as long as this helper.
template <class T> class CCCopyInto
{
  public:
    explicit CCCopyInto(CCZone* pZone)
    {
        if (pZone && pZone->m_pCopyTarget)
        {
            m_pZone = pZone;
        }
        else
        {
            m_ownZone.m_pCopyTarget = new T();
            m_pZone = &m_ownZone;
        }
    }
    T* object() const { return static_cast<T*>(m_pZone->m_pCopyTarget); }
    CCZone* zone() const { return m_pZone; }

    CCCopyInto(const CCCopyInto&) = delete;
    CCCopyInto& operator=(const CCCopyInto&) = delete;

  private:
    CCZone m_ownZone;
    CCZone* m_pZone;
};

enum
{
    kCCActionTagInvalid = -1,
};

// Changes a node over time. The action manager starts it on a target, steps it once per frame, asks
// whether it is done and then stops it. Neither target is retained: a target that dies is cleared, and
// an action without a target changes nothing.
class CCAction : public CCObject
{
  public:
    CCAction();

    // Autoreleased.
    static CCAction* action();

    // A new 100-byte text that the caller frees with delete[].
    char* description();

    // Every level copies its own fields into the object the zone carries; a copy is unstarted.
    CCObject* copyWithZone(CCZone* pZone) override;

    virtual bool isDone() { return true; }
    virtual void startWithTarget(CCNode* pTarget);
    virtual void stop() { m_pTarget = nullptr; }
    virtual void step(ccTime dt) { (void)dt; }
    // t is the fraction done, 0 to 1; called by the manager and by composites on their parts. Without a
    // target (stopped, or its node has died, perhaps during this very step) nothing changes: the engine's
    // classes leave update as it is, with this one check, and make their change in updateTarget. A class
    // that overrides update itself does its own check.
    virtual void update(ccTime t)
    {
        if (m_pTarget)
            updateTarget(t);
    }

    int getTag() { return m_nTag; }
    void setTag(int nTag) { m_nTag = nTag; }
    CCNode* getTarget() { return m_pTarget; }
    void setTarget(CCNode* pTarget) { m_pTarget = pTarget; }
    CCNode* getOriginalTarget() { return m_pOriginalTarget; }
    void setOriginalTarget(CCNode* pOriginalTarget) { m_pOriginalTarget = pOriginalTarget; }

  protected:
    // The change at fraction t; update calls it only while there is a target.
    virtual void updateTarget(ccTime t) { (void)t; }

    // The node the action was last started on; kept after stop, so the manager finds the action's record.
    CCNodeLink m_pOriginalTarget;
    // The node being changed; null while stopped.
    CCNodeLink m_pTarget;
    int m_nTag;
};

// An action with a duration in seconds.
class CCFiniteTimeAction : public CCAction
{
  public:
    CCFiniteTimeAction() : m_fDuration(0) {}

    ccTime getDuration() { return m_fDuration; }
    void setDuration(ccTime fDuration) { m_fDuration = fDuration; }

    // The action that undoes this one; null for a class without one, which callers must accept.
    virtual CCFiniteTimeAction* reverse() { return nullptr; }

  protected:
    ccTime m_fDuration;
};

// Runs an interval action with its time scaled by a factor. Not a finite-time action: a speed of 0
// never finishes.
class CCSpeed : public CCAction
{
  public:
    CCSpeed() : m_fSpeed(0), m_pInnerAction(nullptr) {}
    ~CCSpeed() override;

    // Autoreleased; null when the action is null.
    static CCSpeed* actionWithAction(CCActionInterval* pAction, float fRate);
    bool initWithAction(CCActionInterval* pAction, float fRate);

    CCObject* copyWithZone(CCZone* pZone) override;
    // Without an inner action a speed action is done and changes nothing.
    bool isDone() override;
    void startWithTarget(CCNode* pTarget) override;
    void stop() override;
    void step(ccTime dt) override;
    // A speed action around the inner action's reverse, same factor; null when that has none.
    virtual CCSpeed* reverse();

    float getSpeed() { return m_fSpeed; }
    void setSpeed(float fSpeed) { m_fSpeed = fSpeed; }

  protected:
    float m_fSpeed;
    CCActionInterval* m_pInnerAction;
};

// Moves its target so that the followed node stays in the middle of the window, within an optional
// world rectangle. Done once the followed node is no longer running.
class CCFollow : public CCAction
{
  public:
    CCFollow();
    ~CCFollow() override;

    // Autoreleased; null when the followed node is null.
    static CCFollow* actionWithTarget(CCNode* pFollowedNode);
    static CCFollow* actionWithTarget(CCNode* pFollowedNode, const CCRect& rect);

    bool initWithTarget(CCNode* pFollowedNode);
    bool initWithTarget(CCNode* pFollowedNode, const CCRect& rect);

    CCObject* copyWithZone(CCZone* pZone) override;
    bool isDone() override;
    // Stopping keeps the followed node retained until the action is destroyed.
    void step(ccTime dt) override;

    bool isBoundarySet() { return m_bBoundarySet; }
    void setBoudarySet(bool bValue) { m_bBoundarySet = bValue; }

  protected:
    CCNode* m_pobFollowedNode;
    bool m_bBoundarySet;
    bool m_bBoundaryFullyCovered;
    CCPoint m_obHalfScreenSize;
    CCPoint m_obFullScreenSize;
    float m_fLeftBoundary;
    float m_fRightBoundary;
    float m_fTopBoundary;
    float m_fBottomBoundary;
};

} // namespace engine2d

#endif

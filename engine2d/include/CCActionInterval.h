// The interval action base and the composites that combine other finite actions in time.
#ifndef ENGINE2D_CCACTIONINTERVAL_H
#define ENGINE2D_CCACTIONINTERVAL_H

#include "CCAction.h"

namespace engine2d
{

// Turns the frame deltas given to step into the fraction of the duration done and hands it to update.
// The first step after a start applies time 0.
class CCActionInterval : public CCFiniteTimeAction
{
  public:
    CCActionInterval() : m_elapsed(0), m_bFirstTick(true) {}

    // Autoreleased; a bare interval action counts time and changes nothing.
    static CCActionInterval* actionWithDuration(ccTime d);
    // A duration of exactly 0 is kept as FLT_EPSILON.
    bool initWithDuration(ccTime d);

    ccTime getElapsed() { return m_elapsed; }
    // Only the grid effects keep an amplitude rate: the base reports a failed check, gives 0, keeps nothing.
    float getAmplitudeRate();
    void setAmplitudeRate(float amp);

    // Without an object in the zone (a bare interval action) the copy is a new bare interval action.
    CCObject* copyWithZone(CCZone* pZone) override;
    bool isDone() override;
    void startWithTarget(CCNode* pTarget) override;
    void step(ccTime dt) override;
    CCActionInterval* reverse() override { return nullptr; }

  protected:
    ccTime m_elapsed;
    bool m_bFirstTick;
};

// Runs its first action to its end, then its second, on the same target.
class CCSequence : public CCActionInterval
{
  public:
    CCSequence();
    ~CCSequence() override;

    // Autoreleased; null when either action is null.
    static CCSequence* actionOneTwo(CCFiniteTimeAction* pActionOne, CCFiniteTimeAction* pActionTwo);
    // A null-terminated list folded from the left into nested pairs; the first alone when it is the only one.
    static CCFiniteTimeAction* actionWithActions(CCFiniteTimeAction* pAction1, ...);
    bool initOneTwo(CCFiniteTimeAction* pActionOne, CCFiniteTimeAction* pActionTwo);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void stop() override;
    void updateTarget(ccTime t) override;
    CCActionInterval* reverse() override;

  protected:
    CCFiniteTimeAction* m_pActions[2];
    // The first action's share of the duration.
    ccTime m_split;
    // The index of the action that ran last; -1 before the first update.
    int m_last;
};

// Runs an action a given number of times.
class CCRepeat : public CCActionInterval
{
  public:
    CCRepeat() : m_uTimes(0), m_uTotal(0), m_pInnerAction(nullptr) {}
    ~CCRepeat() override;

    // Autoreleased; null when the action is null.
    static CCRepeat* actionWithAction(CCFiniteTimeAction* pAction, unsigned int times);
    bool initWithAction(CCFiniteTimeAction* pAction, unsigned int times);

    CCObject* copyWithZone(CCZone* pZone) override;
    bool isDone() override;
    void startWithTarget(CCNode* pTarget) override;
    void stop() override;
    void updateTarget(ccTime t) override;
    CCActionInterval* reverse() override;

  protected:
    unsigned int m_uTimes;
    // Runs finished.
    unsigned int m_uTotal;
    CCFiniteTimeAction* m_pInnerAction;
};

// Repeats an interval action until it is removed; never done.
class CCRepeatForever : public CCActionInterval
{
  public:
    CCRepeatForever() : m_pInnerAction(nullptr) {}
    ~CCRepeatForever() override;

    // Autoreleased; null when the action is null.
    static CCRepeatForever* actionWithAction(CCActionInterval* pAction);
    bool initWithAction(CCActionInterval* pAction);

    CCObject* copyWithZone(CCZone* pZone) override;
    bool isDone() override { return false; }
    void startWithTarget(CCNode* pTarget) override;
    void step(ccTime dt) override;
    CCActionInterval* reverse() override;

  protected:
    CCActionInterval* m_pInnerAction;
};

// Runs two actions at once; the shorter one is padded with a delay.
class CCSpawn : public CCActionInterval
{
  public:
    CCSpawn() : m_pOne(nullptr), m_pTwo(nullptr) {}
    ~CCSpawn() override;

    // Autoreleased; null when either action is null.
    static CCSpawn* actionOneTwo(CCFiniteTimeAction* pAction1, CCFiniteTimeAction* pAction2);
    // A null-terminated list folded from the left into nested pairs; the first alone when it is the only one.
    static CCFiniteTimeAction* actionWithActions(CCFiniteTimeAction* pAction1, ...);
    bool initOneTwo(CCFiniteTimeAction* pAction1, CCFiniteTimeAction* pAction2);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void stop() override;
    void updateTarget(ccTime t) override;
    CCActionInterval* reverse() override;

  protected:
    CCFiniteTimeAction* m_pOne;
    CCFiniteTimeAction* m_pTwo;
};

// Plays an action backwards: at progress t the inner action is updated with 1 - t.
class CCReverseTime : public CCActionInterval
{
  public:
    CCReverseTime() : m_pOther(nullptr) {}
    ~CCReverseTime() override;

    // Autoreleased; null when the action is null.
    static CCReverseTime* actionWithAction(CCFiniteTimeAction* pAction);
    bool initWithAction(CCFiniteTimeAction* pAction);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void stop() override;
    void updateTarget(ccTime t) override;
    // An autoreleased copy of the inner action.
    CCActionInterval* reverse() override;

  protected:
    CCFiniteTimeAction* m_pOther;
};

// Takes time and changes nothing.
class CCDelayTime : public CCActionInterval
{
  public:
    // Autoreleased.
    static CCDelayTime* actionWithDuration(ccTime d);

    CCObject* copyWithZone(CCZone* pZone) override;
    void updateTarget(ccTime t) override { (void)t; }
    CCActionInterval* reverse() override;
};

} // namespace engine2d

#endif

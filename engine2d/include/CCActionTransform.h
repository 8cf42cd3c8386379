// The interval actions that change a node's rotation, position or scale over their duration.
#ifndef ENGINE2D_CCACTIONTRANSFORM_H
#define ENGINE2D_CCACTIONTRANSFORM_H

#include "CCActionInterval.h"

namespace engine2d
{

// Turns the target to an angle in degrees, the shorter way round.
class CCRotateTo : public CCActionInterval
{
  public:
    CCRotateTo() : m_fDstAngle(0), m_fStartAngle(0), m_fDiffAngle(0) {}
    static CCRotateTo* actionWithDuration(ccTime duration, float fDeltaAngle);
    bool initWithDuration(ccTime duration, float fDeltaAngle);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void updateTarget(ccTime time) override;

  protected:
    float m_fDstAngle;
    float m_fStartAngle;
    float m_fDiffAngle;
};

// Turns the target by an angle in degrees.
class CCRotateBy : public CCActionInterval
{
  public:
    CCRotateBy() : m_fAngle(0), m_fStartAngle(0) {}
    static CCRotateBy* actionWithDuration(ccTime duration, float fDeltaAngle);
    bool initWithDuration(ccTime duration, float fDeltaAngle);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void updateTarget(ccTime time) override;
    CCActionInterval* reverse() override;

  protected:
    float m_fAngle;
    float m_fStartAngle;
};

// Moves the target in a straight line to a position.
class CCMoveTo : public CCActionInterval
{
  public:
    static CCMoveTo* actionWithDuration(ccTime duration, const CCPoint& position);
    bool initWithDuration(ccTime duration, const CCPoint& position);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void updateTarget(ccTime time) override;

  protected:
    CCPoint m_endPosition;
    CCPoint m_startPosition;
    CCPoint m_delta;
};

// Moves the target in a straight line by an offset.
class CCMoveBy : public CCMoveTo
{
  public:
    static CCMoveBy* actionWithDuration(ccTime duration, const CCPoint& position);
    bool initWithDuration(ccTime duration, const CCPoint& position);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    CCActionInterval* reverse() override;
};

// Moves the target by an offset in hops of a height.
class CCJumpBy : public CCActionInterval
{
  public:
    CCJumpBy() : m_height(0), m_nJumps(0) {}
    static CCJumpBy* actionWithDuration(ccTime duration, const CCPoint& position, ccTime height, int jumps);
    bool initWithDuration(ccTime duration, const CCPoint& position, ccTime height, int jumps);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void updateTarget(ccTime time) override;
    CCActionInterval* reverse() override;

  protected:
    CCPoint m_startPosition;
    CCPoint m_delta;
    ccTime m_height;
    int m_nJumps;
};

// Hops to a position; every start aims at the position it was made with.
class CCJumpTo : public CCJumpBy
{
  public:
    static CCJumpTo* actionWithDuration(ccTime duration, const CCPoint& position, ccTime height, int jumps);
    bool initWithDuration(ccTime duration, const CCPoint& position, ccTime height, int jumps);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;

  protected:
    CCPoint m_endPosition;
};

// The end point and the two control points of a cubic Bezier move.
struct ccBezierConfig
{
    CCPoint endPosition;
    CCPoint controlPoint_1;
    CCPoint controlPoint_2;
};

// Moves the target along a cubic Bezier curve whose points are offsets from where it starts.
class CCBezierBy : public CCActionInterval
{
  public:
    static CCBezierBy* actionWithDuration(ccTime t, const ccBezierConfig& c);
    bool initWithDuration(ccTime t, const ccBezierConfig& c);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void updateTarget(ccTime time) override;
    CCActionInterval* reverse() override;

  protected:
    ccBezierConfig m_sConfig;
    CCPoint m_startPosition;
};

// The Bezier move with its points given as positions; every start turns them into offsets.
class CCBezierTo : public CCBezierBy
{
  public:
    static CCBezierTo* actionWithDuration(ccTime t, const ccBezierConfig& c);
    bool initWithDuration(ccTime t, const ccBezierConfig& c);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;

  protected:
    ccBezierConfig m_sToConfig;
};

// Scales the target to factors.
class CCScaleTo : public CCActionInterval
{
  public:
    CCScaleTo()
        : m_fStartScaleX(0), m_fStartScaleY(0), m_fEndScaleX(0), m_fEndScaleY(0), m_fDeltaX(0), m_fDeltaY(0)
    {
    }
    static CCScaleTo* actionWithDuration(ccTime duration, float s);
    static CCScaleTo* actionWithDuration(ccTime duration, float sx, float sy);
    bool initWithDuration(ccTime duration, float s);
    bool initWithDuration(ccTime duration, float sx, float sy);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void updateTarget(ccTime time) override;

  protected:
    float m_fStartScaleX;
    float m_fStartScaleY;
    float m_fEndScaleX;
    float m_fEndScaleY;
    float m_fDeltaX;
    float m_fDeltaY;
};

// Multiplies the target's scale by factors.
class CCScaleBy : public CCScaleTo
{
  public:
    static CCScaleBy* actionWithDuration(ccTime duration, float s);
    static CCScaleBy* actionWithDuration(ccTime duration, float sx, float sy);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    CCActionInterval* reverse() override;
};

} // namespace engine2d

#endif

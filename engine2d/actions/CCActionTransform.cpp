// The rotation, position and scale interval actions.
#include "CCActionTransform.h"

#include <cmath>

#include "CCActionSupport.h"
#include "CCNode.h"
#include "CCPointExtension.h"

namespace engine2d
{

// ---- rotation

CCRotateTo* CCRotateTo::actionWithDuration(ccTime duration, float fDeltaAngle)
{
    // Creation and init are separate steps because init can fail; the helper receives the new
    // object together with init's result and turns both into the returned pointer.
    CCRotateTo* pAction = new CCRotateTo();
    return ccAutoreleasedOrNull(pAction, pAction->initWithDuration(duration, fDeltaAngle));
}

bool CCRotateTo::initWithDuration(ccTime duration, float fDeltaAngle)
{
    // The base init runs first, so a refused duration leaves the angle unwritten.
    if (!CCActionInterval::initWithDuration(duration))
        return false;
    m_fDstAngle = fDeltaAngle;
    return true;
}

// Hands over only the configured values, duration and destination. The start angle and difference
// belong to one run and are worked out by the copy's own startWithTarget.
CCObject* CCRotateTo::copyWithZone(CCZone* pZone)
{
    CCCopyInto<CCRotateTo> copy(pZone);
    // The base gets copy.zone() rather than pZone, so it works on the object made here instead of
    // making its own. The other copy methods chain the same way.
    CCActionInterval::copyWithZone(copy.zone());
    copy.object()->initWithDuration(m_fDuration, m_fDstAngle);
    return copy.object();
}

// Fixes the turn from the node's rotation at this moment, which is why the difference can't be
// computed in init. With a null target only the base start runs.
void CCRotateTo::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    if (!pTarget)
        return;
    const float rotation = pTarget->getRotation();
    // fmodf keeps the sign of its first argument, so whole turns drop out on either side of zero:
    // 730 becomes 10 and -730 becomes -10.
    m_fStartAngle = rotation > 0 ? fmodf(rotation, 360.0f) : fmodf(rotation, -360.0f);
    m_fDiffAngle = m_fDstAngle - m_fStartAngle;
    // The shorter turn.
    if (m_fDiffAngle > 180)
        m_fDiffAngle -= 360;
    // For a start of 350 and a destination of 10 the difference is -340, which becomes 20; the
    // node turns forward to 370, the same heading as 10. The two corrections never both apply,
    // since a value above 180 less 360 is not below -180.
    if (m_fDiffAngle < -180)
        m_fDiffAngle += 360;
}

// Needs a start with a real target first. A time of 0 gives the start angle and 1 the start plus
// the full difference.
void CCRotateTo::updateTarget(ccTime time)
{
    m_pTarget->setRotation(m_fStartAngle + m_fDiffAngle * time);
}

CCRotateBy* CCRotateBy::actionWithDuration(ccTime duration, float fDeltaAngle)
{
    CCRotateBy* pAction = new CCRotateBy();
    return ccAutoreleasedOrNull(pAction, pAction->initWithDuration(duration, fDeltaAngle));
}

bool CCRotateBy::initWithDuration(ccTime duration, float fDeltaAngle)
{
    if (!CCActionInterval::initWithDuration(duration))
        return false;
    m_fAngle = fDeltaAngle;
    return true;
}

CCObject* CCRotateBy::copyWithZone(CCZone* pZone)
{
    CCCopyInto<CCRotateBy> copy(pZone);
    CCActionInterval::copyWithZone(copy.zone());
    copy.object()->initWithDuration(m_fDuration, m_fAngle);
    return copy.object();
}

// Unlike CCRotateTo, the angle is not reduced to the shorter turn, so a configured 720 spins the
// node twice.
void CCRotateBy::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    if (pTarget)
        m_fStartAngle = pTarget->getRotation();
}

void CCRotateBy::updateTarget(ccTime time)
{
    m_pTarget->setRotation(m_fStartAngle + m_fAngle * time);
}

CCActionInterval* CCRotateBy::reverse()
{
    return CCRotateBy::actionWithDuration(m_fDuration, -m_fAngle);
}

// ---- straight moves

CCMoveTo* CCMoveTo::actionWithDuration(ccTime duration, const CCPoint& position)
{
    CCMoveTo* pAction = new CCMoveTo();
    return ccAutoreleasedOrNull(pAction, pAction->initWithDuration(duration, position));
}

bool CCMoveTo::initWithDuration(ccTime duration, const CCPoint& position)
{
    if (!CCActionInterval::initWithDuration(duration))
        return false;
    m_endPosition = position;
    return true;
}

CCObject* CCMoveTo::copyWithZone(CCZone* pZone)
{
    CCCopyInto<CCMoveTo> copy(pZone);
    CCActionInterval::copyWithZone(copy.zone());
    copy.object()->initWithDuration(m_fDuration, m_endPosition);
    return copy.object();
}

// The offset is taken from where the node stands now, so one configured end position works from
// any starting point.
void CCMoveTo::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    if (!pTarget)
        return;
    m_startPosition = pTarget->getPosition();
    m_delta = ccpSub(m_endPosition, m_startPosition);
}

void CCMoveTo::updateTarget(ccTime time)
{
    // Each position is computed from the stored start, not from the node's current place, so
    // rounding does not build up and position changes made by others during the run are
    // overwritten.
    m_pTarget->setPosition(
        CCPoint(m_startPosition.x + m_delta.x * time, m_startPosition.y + m_delta.y * time));
}

CCMoveBy* CCMoveBy::actionWithDuration(ccTime duration, const CCPoint& position)
{
    CCMoveBy* pAction = new CCMoveBy();
    return ccAutoreleasedOrNull(pAction, pAction->initWithDuration(duration, position));
}

bool CCMoveBy::initWithDuration(ccTime duration, const CCPoint& position)
{
    if (!CCActionInterval::initWithDuration(duration))
        return false;
    m_delta = position;
    return true;
}

CCObject* CCMoveBy::copyWithZone(CCZone* pZone)
{
    CCCopyInto<CCMoveBy> copy(pZone);
    CCMoveTo::copyWithZone(copy.zone());
    // Must follow the base copy, which passes on m_endPosition; a relative move is configured
    // through m_delta, so that is what the copy has to end up with.
    copy.object()->initWithDuration(m_fDuration, m_delta);
    return copy.object();
}

void CCMoveBy::startWithTarget(CCNode* pTarget)
{
    // The base start replaces m_delta with end minus start, so the configured offset is saved
    // around the call and put back. The inherited updateTarget then moves by that offset from the
    // start position the base recorded.
    const CCPoint configured = m_delta;
    CCMoveTo::startWithTarget(pTarget);
    m_delta = configured;
}

CCActionInterval* CCMoveBy::reverse()
{
    return CCMoveBy::actionWithDuration(m_fDuration, ccpNeg(m_delta));
}

// ---- jumps

CCJumpBy* CCJumpBy::actionWithDuration(ccTime duration, const CCPoint& position, ccTime height, int jumps)
{
    CCJumpBy* pAction = new CCJumpBy();
    return ccAutoreleasedOrNull(pAction, pAction->initWithDuration(duration, position, height, jumps));
}

bool CCJumpBy::initWithDuration(ccTime duration, const CCPoint& position, ccTime height, int jumps)
{
    if (!CCActionInterval::initWithDuration(duration))
        return false;
    m_delta = position;
    m_height = height;
    m_nJumps = jumps;
    return true;
}

CCObject* CCJumpBy::copyWithZone(CCZone* pZone)
{
    CCCopyInto<CCJumpBy> copy(pZone);
    CCActionInterval::copyWithZone(copy.zone());
    // The qualified call picks this class's init even when the object being filled is a CCJumpTo,
    // whose own init takes an end position rather than an offset.
    copy.object()->CCJumpBy::initWithDuration(m_fDuration, m_delta, m_height, m_nJumps);
    return copy.object();
}

void CCJumpBy::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    if (pTarget)
        m_startPosition = pTarget->getPosition();
}

// Adds a row of equal arcs to a straight move. With 2 jumps, height 50 and offset (100, 0), time
// 0.25 gives frac 0.5, so the node is 25 across and 50 up, the top of the first arc.
void CCJumpBy::updateTarget(ccTime time)
{
    const float frac = fmodf(time * m_nJumps, 1.0f);
    // 4 * frac * (1 - frac) is 0 at both ends of a jump and 1 in the middle, so m_height is the
    // peak. At time 1 a whole number of jumps gives frac 0, and the node lands exactly on the
    // offset.
    const float y = m_height * 4 * frac * (1 - frac) + m_delta.y * time;
    const float x = m_delta.x * time;
    m_pTarget->setPosition(CCPoint(m_startPosition.x + x, m_startPosition.y + y));
}

CCActionInterval* CCJumpBy::reverse()
{
    // Only the offset changes sign; the height stays, so the way back also arcs upward for a
    // positive height.
    return CCJumpBy::actionWithDuration(m_fDuration, ccpNeg(m_delta), m_height, m_nJumps);
}

CCJumpTo* CCJumpTo::actionWithDuration(ccTime duration, const CCPoint& position, ccTime height, int jumps)
{
    CCJumpTo* pAction = new CCJumpTo();
    return ccAutoreleasedOrNull(pAction, pAction->initWithDuration(duration, position, height, jumps));
}

bool CCJumpTo::initWithDuration(ccTime duration, const CCPoint& position, ccTime height, int jumps)
{
    if (!CCJumpBy::initWithDuration(duration, position, height, jumps))
        return false;
    // The position is kept apart from m_delta, which the base init also set to it but which each
    // start overwrites with a relative offset.
    m_endPosition = position;
    return true;
}

CCObject* CCJumpTo::copyWithZone(CCZone* pZone)
{
    CCCopyInto<CCJumpTo> copy(pZone);
    CCJumpBy::copyWithZone(copy.zone());
    // Configures the copy from m_endPosition, because m_delta may already hold the offset of a run
    // that has started.
    copy.object()->initWithDuration(m_fDuration, m_endPosition, m_height, m_nJumps);
    return copy.object();
}

void CCJumpTo::startWithTarget(CCNode* pTarget)
{
    CCJumpBy::startWithTarget(pTarget);
    // Comes after the base start, which records m_startPosition. From (30, 0) to (100, 0) the
    // offset is (70, 0), and the inherited updateTarget does the rest.
    if (pTarget)
        m_delta = ccpSub(m_endPosition, m_startPosition);
}

// ---- Bezier moves

namespace
{

// The cubic Bezier polynomial of one coordinate.
float bezierAt(float a, float b, float c, float d, ccTime t)
{
    // The four weights add up to 1; at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125, so points
    // 0, 0, 100, 100 give 50.
    return powf(1 - t, 3) * a + 3 * t * powf(1 - t, 2) * b + 3 * powf(t, 2) * (1 - t) * c + powf(t, 3) * d;
}

// Turns absolute points into offsets from origin, the form CCBezierBy::updateTarget expects.
ccBezierConfig offsetBy(const ccBezierConfig& config, const CCPoint& origin)
{
    ccBezierConfig offsets;
    offsets.endPosition = ccpSub(config.endPosition, origin);
    offsets.controlPoint_1 = ccpSub(config.controlPoint_1, origin);
    offsets.controlPoint_2 = ccpSub(config.controlPoint_2, origin);
    return offsets;
}

} // namespace

CCBezierBy* CCBezierBy::actionWithDuration(ccTime t, const ccBezierConfig& c)
{
    CCBezierBy* pAction = new CCBezierBy();
    return ccAutoreleasedOrNull(pAction, pAction->initWithDuration(t, c));
}

bool CCBezierBy::initWithDuration(ccTime t, const ccBezierConfig& c)
{
    if (!CCActionInterval::initWithDuration(t))
        return false;
    m_sConfig = c;
    return true;
}

CCObject* CCBezierBy::copyWithZone(CCZone* pZone)
{
    CCCopyInto<CCBezierBy> copy(pZone);
    CCActionInterval::copyWithZone(copy.zone());
    copy.object()->CCBezierBy::initWithDuration(m_fDuration, m_sConfig);
    return copy.object();
}

void CCBezierBy::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    if (pTarget)
        m_startPosition = pTarget->getPosition();
}

void CCBezierBy::updateTarget(ccTime time)
{
    const ccBezierConfig& c = m_sConfig;
    // The curve's first point is 0 because the configuration is relative to the start position,
    // which is added back at the end.
    const float x = bezierAt(0, c.controlPoint_1.x, c.controlPoint_2.x, c.endPosition.x, time);
    const float y = bezierAt(0, c.controlPoint_1.y, c.controlPoint_2.y, c.endPosition.y, time);
    m_pTarget->setPosition(ccpAdd(m_startPosition, CCPoint(x, y)));
}

CCActionInterval* CCBezierBy::reverse()
{
    // The same curve from its end: the control points swap and everything is seen from the end point.
    ccBezierConfig r;
    r.endPosition = ccpNeg(m_sConfig.endPosition);
    // With end (100, 0) and control points (20, 50) and (80, 50), the reverse has end (-100, 0)
    // and control points (-20, 50) and (-80, 50).
    r.controlPoint_1 = ccpSub(m_sConfig.controlPoint_2, m_sConfig.endPosition);
    r.controlPoint_2 = ccpSub(m_sConfig.controlPoint_1, m_sConfig.endPosition);
    return CCBezierBy::actionWithDuration(m_fDuration, r);
}

CCBezierTo* CCBezierTo::actionWithDuration(ccTime t, const ccBezierConfig& c)
{
    CCBezierTo* pAction = new CCBezierTo();
    return ccAutoreleasedOrNull(pAction, pAction->initWithDuration(t, c));
}

bool CCBezierTo::initWithDuration(ccTime t, const ccBezierConfig& c)
{
    if (!CCBezierBy::initWithDuration(t, c))
        return false;
    m_sToConfig = c;
    return true;
}

CCObject* CCBezierTo::copyWithZone(CCZone* pZone)
{
    CCCopyInto<CCBezierTo> copy(pZone);
    CCBezierBy::copyWithZone(copy.zone());
    copy.object()->initWithDuration(m_fDuration, m_sToConfig);
    return copy.object();
}

// Derives the relative curve anew from the untouched absolute one at each start, so a second start
// from another place still ends at the same point.
void CCBezierTo::startWithTarget(CCNode* pTarget)
{
    CCBezierBy::startWithTarget(pTarget);
    if (pTarget)
        m_sConfig = offsetBy(m_sToConfig, m_startPosition);
}

// ---- scale

CCScaleTo* CCScaleTo::actionWithDuration(ccTime duration, float s)
{
    return actionWithDuration(duration, s, s);
}

CCScaleTo* CCScaleTo::actionWithDuration(ccTime duration, float sx, float sy)
{
    CCScaleTo* pAction = new CCScaleTo();
    return ccAutoreleasedOrNull(pAction, pAction->initWithDuration(duration, sx, sy));
}

bool CCScaleTo::initWithDuration(ccTime duration, float s)
{
    return initWithDuration(duration, s, s);
}

bool CCScaleTo::initWithDuration(ccTime duration, float sx, float sy)
{
    if (!CCActionInterval::initWithDuration(duration))
        return false;
    m_fEndScaleX = sx;
    m_fEndScaleY = sy;
    return true;
}

CCObject* CCScaleTo::copyWithZone(CCZone* pZone)
{
    CCCopyInto<CCScaleTo> copy(pZone);
    CCActionInterval::copyWithZone(copy.zone());
    copy.object()->initWithDuration(m_fDuration, m_fEndScaleX, m_fEndScaleY);
    return copy.object();
}

// Reads the current scale per axis, so the change covers whatever distance is left to the end
// scale.
void CCScaleTo::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    if (!pTarget)
        return;
    m_fStartScaleX = pTarget->getScaleX();
    m_fStartScaleY = pTarget->getScaleY();
    m_fDeltaX = m_fEndScaleX - m_fStartScaleX;
    m_fDeltaY = m_fEndScaleY - m_fStartScaleY;
}

void CCScaleTo::updateTarget(ccTime time)
{
    m_pTarget->setScaleX(m_fStartScaleX + m_fDeltaX * time);
    m_pTarget->setScaleY(m_fStartScaleY + m_fDeltaY * time);
}

CCScaleBy* CCScaleBy::actionWithDuration(ccTime duration, float s)
{
    return actionWithDuration(duration, s, s);
}

CCScaleBy* CCScaleBy::actionWithDuration(ccTime duration, float sx, float sy)
{
    CCScaleBy* pAction = new CCScaleBy();
    return ccAutoreleasedOrNull(pAction, pAction->initWithDuration(duration, sx, sy));
}

// No further init is needed here: the factors sit in the end scale fields, which the base copy
// passes on.
CCObject* CCScaleBy::copyWithZone(CCZone* pZone)
{
    CCCopyInto<CCScaleBy> copy(pZone);
    return CCScaleTo::copyWithZone(copy.zone());
}

void CCScaleBy::startWithTarget(CCNode* pTarget)
{
    CCScaleTo::startWithTarget(pTarget);
    if (!pTarget)
        return;
    // Here the end scale fields hold factors, so the base's differences are replaced. A start of 2
    // with factor 3 gives 6 - 2 = 4 and ends at 6, where the base would have ended at 3.
    m_fDeltaX = m_fStartScaleX * m_fEndScaleX - m_fStartScaleX;
    m_fDeltaY = m_fStartScaleY * m_fEndScaleY - m_fStartScaleY;
}

CCActionInterval* CCScaleBy::reverse()
{
    // Undoing a factor takes its reciprocal, not its negative: 4 is reversed by 0.25.
    return CCScaleBy::actionWithDuration(m_fDuration, 1 / m_fEndScaleX, 1 / m_fEndScaleY);
}

} // namespace engine2d

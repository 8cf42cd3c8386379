// The action root, the finite-time base, the speed action and the follow action.
#include "CCAction.h"

#include <algorithm>
#include <cstdio>

#include "CCActionInterval.h"
#include "CCDirector.h"
#include "CCNode.h"
#include "actions/CCActionSupport.h"
#include "ccMacros.h"

namespace engine2d
{

CCAction::CCAction() : m_nTag(kCCActionTagInvalid) {}

CCAction* CCAction::action()
{
    CCAction* pAction = new CCAction();
    pAction->autorelease();
    return pAction;
}

char* CCAction::description()
{
    // The caller owns the array and must free it with delete[]. The text takes at most 30
    // characters plus the terminator, as an int needs up to 11.
    char* pszDescription = new char[100];
    snprintf(pszDescription, 100, "<CCAction | Tag = %d>", m_nTag);
    return pszDescription;
}

CCObject* CCAction::copyWithZone(CCZone* pZone)
{
    CCCopyInto<CCAction> copy(pZone);
    // Subclasses call this with their own copy's zone and ignore the result, so the tag lands in
    // the object they are filling.
    copy.object()->m_nTag = m_nTag;
    return copy.object();
}

void CCAction::startWithTarget(CCNode* pTarget)
{
    // Neither pointer is retained here, so the target has to outlive the running action or the
    // action has to be stopped first.
    m_pOriginalTarget = pTarget;
    m_pTarget = pTarget;
}

// ---- speed

CCSpeed::~CCSpeed()
{
    CC_SAFE_RELEASE(m_pInnerAction);
}

CCSpeed* CCSpeed::actionWithAction(CCActionInterval* pAction, float fRate)
{
    CCSpeed* pSpeed = new CCSpeed();
    // If init refuses the arguments, as it does for a null pAction, the caller gets null and no
    // half-built action.
    return ccAutoreleasedOrNull(pSpeed, pSpeed->initWithAction(pAction, fRate));
}

bool CCSpeed::initWithAction(CCActionInterval* pAction, float fRate)
{
    if (!CC_CHECK(pAction != NULL))
        return false;
    replaceRetained(m_pInnerAction, pAction);
    m_fSpeed = fRate;
    return true;
}

CCObject* CCSpeed::copyWithZone(CCZone* pZone)
{
    CCCopyInto<CCSpeed> copy(pZone);
    CCAction::copyWithZone(copy.zone());
    // The inner action is copied and not shared, because it carries its own target and progress.
    // The copy is autoreleased, and initWithAction takes the lasting reference.
    if (m_pInnerAction)
        copy.object()->initWithAction(autoreleasedCopy(m_pInnerAction), m_fSpeed);
    return copy.object();
}

bool CCSpeed::isDone()
{
    // Without an inner action there is nothing to run, so the action counts as done and can be
    // removed.
    return !m_pInnerAction || m_pInnerAction->isDone();
}

void CCSpeed::startWithTarget(CCNode* pTarget)
{
    CCAction::startWithTarget(pTarget);
    if (m_pInnerAction)
        m_pInnerAction->startWithTarget(pTarget);
}

void CCSpeed::stop()
{
    if (m_pInnerAction)
        m_pInnerAction->stop();
    CCAction::stop();
}

void CCSpeed::step(ccTime dt)
{
    // The rate scales time and not the inner duration: at speed 2 a dt of 0.1 advances the inner
    // action by 0.2, so it ends in half the time. Speed 0 holds it still.
    if (m_pInnerAction)
        m_pInnerAction->step(dt * m_fSpeed);
}

CCSpeed* CCSpeed::reverse()
{
    if (!m_pInnerAction)
        return nullptr;
    // Only the inner action is reversed; the rate stays. If the inner action has no reverse and
    // returns null, the init check makes this null too.
    return actionWithAction(m_pInnerAction->reverse(), m_fSpeed);
}

// ---- follow

CCFollow::CCFollow()
    : m_pobFollowedNode(nullptr), m_bBoundarySet(false), m_bBoundaryFullyCovered(false), m_fLeftBoundary(0),
      m_fRightBoundary(0), m_fTopBoundary(0), m_fBottomBoundary(0)
{
}

CCFollow::~CCFollow()
{
    CC_SAFE_RELEASE(m_pobFollowedNode);
}

CCFollow* CCFollow::actionWithTarget(CCNode* pFollowedNode)
{
    CCFollow* pFollow = new CCFollow();
    return ccAutoreleasedOrNull(pFollow, pFollow->initWithTarget(pFollowedNode));
}

CCFollow* CCFollow::actionWithTarget(CCNode* pFollowedNode, const CCRect& rect)
{
    CCFollow* pFollow = new CCFollow();
    return ccAutoreleasedOrNull(pFollow, pFollow->initWithTarget(pFollowedNode, rect));
}

bool CCFollow::initWithTarget(CCNode* pFollowedNode)
{
    if (!CC_CHECK(pFollowedNode != NULL))
        return false;
    replaceRetained(m_pobFollowedNode, pFollowedNode);
    m_bBoundarySet = false;
    m_bBoundaryFullyCovered = false;
    CCSize winSize = CCDirector::sharedDirector()->getWinSize();
    // The window size is taken once, here. An action that should follow a changed window must be
    // initialised again.
    m_obFullScreenSize = CCPoint(winSize.width, winSize.height);
    m_obHalfScreenSize = CCPoint(winSize.width * 0.5f, winSize.height * 0.5f);
    return true;
}

bool CCFollow::initWithTarget(CCNode* pFollowedNode, const CCRect& rect)
{
    // Runs first because it clears both flags and sets the screen size that the limits below are
    // computed from.
    if (!initWithTarget(pFollowedNode))
        return false;
    m_bBoundarySet = true;
    const float x = rect.origin.x, y = rect.origin.y, w = rect.size.width, h = rect.size.height;
    // The limits are positions of the moved node, not of the followed one. For a 480 x 320 window
    // and a world of 1000 x 320 at the origin, x may run from -520 to 0 and y stays at 0. For a
    // world 400 wide, left is 80 and right is 0, so both become 40, which leaves equal margins.
    m_fLeftBoundary = -((x + w) - m_obFullScreenSize.x);
    m_fRightBoundary = -x;
    m_fTopBoundary = -y;
    m_fBottomBoundary = -((y + h) - m_obFullScreenSize.y);
    // A world narrower (or lower) than the window is centred in it.
    if (m_fRightBoundary < m_fLeftBoundary)
        m_fRightBoundary = m_fLeftBoundary = (m_fLeftBoundary + m_fRightBoundary) * 0.5f;
    if (m_fTopBoundary < m_fBottomBoundary)
        m_fTopBoundary = m_fBottomBoundary = (m_fTopBoundary + m_fBottomBoundary) * 0.5f;
    // Each axis has a single possible position, so following could not move anything and step
    // returns early.
    if (m_fTopBoundary == m_fBottomBoundary && m_fLeftBoundary == m_fRightBoundary)
        m_bBoundaryFullyCovered = true;
    return true;
}

CCObject* CCFollow::copyWithZone(CCZone* pZone)
{
    CCCopyInto<CCFollow> copy(pZone);
    CCAction::copyWithZone(copy.zone());
    CCFollow* pCopy = copy.object();
    // The copy follows the same node and takes its own reference, which its destructor gives back.
    replaceRetained(pCopy->m_pobFollowedNode, m_pobFollowedNode);
    pCopy->m_bBoundarySet = m_bBoundarySet;
    pCopy->m_bBoundaryFullyCovered = m_bBoundaryFullyCovered;
    pCopy->m_obHalfScreenSize = m_obHalfScreenSize;
    pCopy->m_obFullScreenSize = m_obFullScreenSize;
    pCopy->m_fLeftBoundary = m_fLeftBoundary;
    pCopy->m_fRightBoundary = m_fRightBoundary;
    pCopy->m_fTopBoundary = m_fTopBoundary;
    pCopy->m_fBottomBoundary = m_fBottomBoundary;
    return pCopy;
}

bool CCFollow::isDone()
{
    // Ends as soon as the followed node is no longer running. The reference held here keeps that
    // node valid for the question.
    return !m_pobFollowedNode || !m_pobFollowedNode->getIsRunning();
}

void CCFollow::step(ccTime dt)
{
    (void)dt;
    if (!m_pTarget || !m_pobFollowedNode)
        return;
    if (m_bBoundarySet && m_bBoundaryFullyCovered)
        return;
    const CCPoint& followed = m_pobFollowedNode->getPosition();
    // Puts the followed point in the middle of the window: with a half width of 240 and the node
    // at x 300, the target goes to -60, and -60 + 300 is 240.
    CCPoint position(m_obHalfScreenSize.x - followed.x, m_obHalfScreenSize.y - followed.y);
    if (m_bBoundarySet)
    {
        // Relies on left <= right and bottom <= top, which initWithTarget ensures. With the range
        // -520 to 0, a node at x 900 asks for -660 and gets -520, so the view stops at the world's
        // edge.
        position.x = std::min(m_fRightBoundary, std::max(m_fLeftBoundary, position.x));
        position.y = std::min(m_fTopBoundary, std::max(m_fBottomBoundary, position.y));
    }
    m_pTarget->setPosition(position);
}

} // namespace engine2d

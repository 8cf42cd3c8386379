// The frame animation action.
#include "CCActionAnimate.h"

#include "CCActionSupport.h"
#include "CCAnimation.h"
#include "CCSprite.h"
#include "CCSpriteFrame.h"
#include "sprite_nodes/SpriteCast.h"

namespace engine2d
{

namespace
{

unsigned int frameCountOf(CCAnimation* pAnimation)
{
    // A missing animation and a missing frame list both count as 0 frames, so callers need a
    // single test.
    CCMutableArray<CCSpriteFrame*>* pFrames = pAnimation ? pAnimation->getFrames() : nullptr;
    return pFrames ? pFrames->count() : 0;
}

// The frame shown at t of n frames: t * n truncated, held within the frames (a script's own update may
// give any number).
unsigned int frameIndexAt(ccTime t, unsigned int n)
{
    // With 4 frames, t 0.5 gives 2 and frame 2 is shown; t 1 gives 4, one past the end, and is
    // held at 3. The negated comparison also sends NaN to frame 0, and the range is checked before
    // the cast because converting an oversized float is undefined.
    const float index = t * n;
    if (!(index > 0))
        return 0;
    return index >= n ? n - 1 : static_cast<unsigned int>(index);
}

} // namespace

CCAnimate::~CCAnimate()
{
    CC_SAFE_RELEASE(m_pAnimation);
    CC_SAFE_RELEASE(m_pOrigFrame);
}

CCAnimate* CCAnimate::actionWithAnimation(CCAnimation* pAnimation)
{
    CCAnimate* pAnimate = new CCAnimate();
    return ccAutoreleasedOrNull(pAnimate, pAnimate->initWithAnimation(pAnimation));
}

CCAnimate* CCAnimate::actionWithAnimation(CCAnimation* pAnimation, bool bRestoreOriginalFrame)
{
    CCAnimate* pAnimate = new CCAnimate();
    return ccAutoreleasedOrNull(pAnimate, pAnimate->initWithAnimation(pAnimation, bRestoreOriginalFrame));
}

CCAnimate* CCAnimate::actionWithDuration(ccTime duration, CCAnimation* pAnimation, bool bRestoreOriginalFrame)
{
    CCAnimate* pAnimate = new CCAnimate();
    return ccAutoreleasedOrNull(pAnimate,
                                pAnimate->initWithDuration(duration, pAnimation, bRestoreOriginalFrame));
}

bool CCAnimate::initWithAnimation(CCAnimation* pAnimation)
{
    if (!CC_CHECK(pAnimation != NULL))
        return false;
    return initWithAnimation(pAnimation, true);
}

bool CCAnimate::initWithAnimation(CCAnimation* pAnimation, bool bRestoreOriginalFrame)
{
    if (!CC_CHECK(pAnimation))
        return false;
    // The duration follows from the frames: 4 frames with a delay of 0.25 make 1 second. An
    // animation without frames gives 0.
    return initWithDuration(frameCountOf(pAnimation) * pAnimation->getDelay(), pAnimation,
                            bRestoreOriginalFrame);
}

bool CCAnimate::initWithDuration(ccTime duration, CCAnimation* pAnimation, bool bRestoreOriginalFrame)
{
    if (!CC_CHECK(pAnimation != NULL))
        return false;
    if (!CCActionInterval::initWithDuration(duration))
        return false;
    m_bRestoreOriginalFrame = bRestoreOriginalFrame;
    replaceRetained(m_pAnimation, pAnimation);
    // A frame saved by an earlier run does not belong to the new setup, and stop must not bring it
    // back.
    CC_SAFE_RELEASE_NULL(m_pOrigFrame);
    return true;
}

void CCAnimate::setAnimation(CCAnimation* pAnimation)
{
    // Null is ignored and the old animation stays. The duration is not recomputed, so the new
    // frames are spread over the old time.
    if (pAnimation)
        replaceRetained(m_pAnimation, pAnimation);
}

CCObject* CCAnimate::copyWithZone(CCZone* pZone)
{
    CCCopyInto<CCAnimate> copy(pZone);
    CCActionInterval::copyWithZone(copy.zone());
    // The animation is shared between both actions. The saved original frame is not passed on; the
    // copy takes its own when it starts.
    if (m_pAnimation)
        copy.object()->initWithDuration(m_fDuration, m_pAnimation, m_bRestoreOriginalFrame);
    return copy.object();
}

void CCAnimate::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    CC_SAFE_RELEASE_NULL(m_pOrigFrame);
    CCSprite* pSprite = asSprite(pTarget);
    // Saved at every start, so a restarted action restores what the sprite showed just before that
    // run. Targets that are not sprites are left alone.
    if (m_bRestoreOriginalFrame && pSprite)
        replaceRetained(m_pOrigFrame, pSprite->displayedFrame());
}

void CCAnimate::stop()
{
    CCSprite* pSprite = asSprite(m_pTarget);
    // Done before the base class stops, while m_pTarget is still known to be the sprite that was
    // animated.
    if (m_bRestoreOriginalFrame && pSprite && m_pOrigFrame)
        pSprite->setDisplayFrame(m_pOrigFrame);
    CCActionInterval::stop();
}

void CCAnimate::updateTarget(ccTime time)
{
    CCSprite* pSprite = asSprite(m_pTarget);
    const unsigned int n = frameCountOf(m_pAnimation);
    if (!pSprite || n == 0)
        return;
    CCSpriteFrame* pFrame = m_pAnimation->getFrames()->getObjectAtIndex(frameIndexAt(time, n));
    // Updates usually come more often than frame changes, so the sprite is touched only when the
    // frame differs.
    if (!pSprite->isFrameDisplayed(pFrame))
        pSprite->setDisplayFrame(pFrame);
}

CCActionInterval* CCAnimate::reverse()
{
    if (!m_pAnimation)
        return nullptr;
    CCMutableArray<CCSpriteFrame*>* pReversed = new CCMutableArray<CCSpriteFrame*>();
    // The index is unsigned, so it counts from n down to 1 and uses i - 1; a test for i >= 0 would
    // not end. Three frames are copied in the order 2, 1, 0.
    for (unsigned int i = frameCountOf(m_pAnimation); i > 0; --i)
        pReversed->addObject(autoreleasedCopy(m_pAnimation->getFrames()->getObjectAtIndex(i - 1)));
    CCAnimation* pAnimation =
        CCAnimation::animationWithName(m_pAnimation->getName(), pReversed, m_pAnimation->getDelay());
    pReversed->release();
    // Passes the current duration on instead of deriving it from the frame delay, so a length set
    // through actionWithDuration is kept.
    return CCAnimate::actionWithDuration(m_fDuration, pAnimation, m_bRestoreOriginalFrame);
}

} // namespace engine2d

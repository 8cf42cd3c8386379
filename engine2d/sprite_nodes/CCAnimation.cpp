// Frame animations.
#include "CCAnimation.h"

#include "CCTexture2D.h"
#include "CCTextureCache.h"
#include "ccMacros.h"

namespace engine2d
{

// Builds animations, each a list of sprite frames with a delay and possibly a name, and keeps
// shared ones in a cache by name. The creators and the shorter init forms fill in a null list or a
// zero delay and end in initWithFrames, which takes a list of its own; addFrame appends to the
// list held, and setFrames swaps in the caller's. The cache is created on first use and lives
// until it is purged.
CCAnimation::CCAnimation() : m_fDelay(0.0f), m_pobFrames(nullptr) {}

CCAnimation::~CCAnimation()
{
    CC_SAFE_RELEASE(m_pobFrames);
}

bool CCAnimation::initWithFrames(CCMutableArray<CCSpriteFrame*>* pFrames, float fDelay)
{
    m_fDelay = fDelay;
    // The new list is made before the old one is released, so the animation's own list may be
    // passed in. It is stored without a retain, so the reference arrayWithArray returns is the one
    // the destructor gives up.
    CCMutableArray<CCSpriteFrame*>* pOwnFrames = CCMutableArray<CCSpriteFrame*>::arrayWithArray(pFrames);
    CC_SAFE_RELEASE(m_pobFrames);
    m_pobFrames = pOwnFrames;
    return true;
}

bool CCAnimation::initWithFrames(CCMutableArray<CCSpriteFrame*>* pFrames)
{
    return initWithFrames(pFrames, 0.0f);
}

bool CCAnimation::init()
{
    return initWithFrames(nullptr, 0.0f);
}

bool CCAnimation::initWithName(const char* pszName, CCMutableArray<CCSpriteFrame*>* pFrames, float fDelay)
{
    setName(pszName);
    return initWithFrames(pFrames, fDelay);
}

bool CCAnimation::initWithName(const char* pszName, CCMutableArray<CCSpriteFrame*>* pFrames)
{
    return initWithName(pszName, pFrames, 0.0f);
}

bool CCAnimation::initWithName(const char* pszName, float fDelay)
{
    return initWithName(pszName, nullptr, fDelay);
}

bool CCAnimation::initWithName(const char* pszName)
{
    return initWithName(pszName, nullptr, 0.0f);
}

CCAnimation* CCAnimation::animationWithName(const char* pszName, CCMutableArray<CCSpriteFrame*>* pFrames,
                                            float fDelay)
{
    CCAnimation* pAnimation = new CCAnimation();
    pAnimation->initWithName(pszName, pFrames, fDelay);
    pAnimation->autorelease();
    return pAnimation;
}

CCAnimation* CCAnimation::animationWithName(const char* pszName, float fDelay)
{
    return animationWithName(pszName, nullptr, fDelay);
}

CCAnimation* CCAnimation::animationWithName(const char* pszName, CCMutableArray<CCSpriteFrame*>* pFrames)
{
    return animationWithName(pszName, pFrames, 0.0f);
}

CCAnimation* CCAnimation::animationWithName(const char* pszName)
{
    return animationWithName(pszName, nullptr, 0.0f);
}

CCAnimation* CCAnimation::animationWithFrames(CCMutableArray<CCSpriteFrame*>* pFrames, float fDelay)
{
    CCAnimation* pAnimation = new CCAnimation();
    pAnimation->initWithFrames(pFrames, fDelay);
    pAnimation->autorelease();
    return pAnimation;
}

CCAnimation* CCAnimation::animationWithFrames(CCMutableArray<CCSpriteFrame*>* pFrames)
{
    return animationWithFrames(pFrames, 0.0f);
}

CCAnimation* CCAnimation::animation()
{
    return animationWithFrames(nullptr, 0.0f);
}

void CCAnimation::addFrame(CCSpriteFrame* pFrame)
{
    // A constructed animation gets its list on first use.
    if (!m_pobFrames)
        m_pobFrames = new CCMutableArray<CCSpriteFrame*>();
    m_pobFrames->addObject(pFrame);
}

void CCAnimation::addFrameWithTexture(CCTexture2D* pTexture, const CCRect& rect)
{
    if (pTexture)
        addFrame(CCSpriteFrame::frameWithTexture(pTexture, rect));
}

void CCAnimation::addFrameWithFileName(const char* pszFileName)
{
    if (!pszFileName)
        return;
    CCTexture2D* pTexture = CCTextureCache::sharedTextureCache()->addImage(pszFileName);
    if (!pTexture)
        return;
    const CCSize& size = pTexture->getContentSize();
    // The rectangle covers the whole texture: a content size of 64 by 32 gives (0, 0, 64, 32).
    addFrame(CCSpriteFrame::frameWithTexture(pTexture, CCRect(0, 0, size.width, size.height)));
}

void CCAnimation::setFrames(CCMutableArray<CCSpriteFrame*>* pFrames)
{
    // Retaining first keeps the list alive when it is the one already held. The list is shared,
    // not copied, so a later addFrame also changes the caller's; null drops the list until
    // addFrame makes a new one.
    CC_SAFE_RETAIN(pFrames);
    CC_SAFE_RELEASE(m_pobFrames);
    m_pobFrames = pFrames;
}

// ---- cache

namespace
{

CCAnimationCache* s_pSharedAnimationCache = nullptr;

} // namespace

CCAnimationCache::CCAnimationCache() : m_pAnimations(nullptr) {}

CCAnimationCache::~CCAnimationCache()
{
    CC_SAFE_RELEASE(m_pAnimations);
}

CCAnimationCache* CCAnimationCache::sharedAnimationCache()
{
    if (!s_pSharedAnimationCache)
    {
        s_pSharedAnimationCache = new CCAnimationCache();
        s_pSharedAnimationCache->init();
    }
    return s_pSharedAnimationCache;
}

void CCAnimationCache::purgeSharedAnimationCache()
{
    CCAnimationCache* pCache = s_pSharedAnimationCache;
    // Cleared before the release, so that code run by the destructors cannot get the dying cache;
    // a later sharedAnimationCache builds a new, empty one.
    s_pSharedAnimationCache = nullptr;
    CC_SAFE_RELEASE(pCache);
}

bool CCAnimationCache::init()
{
    // A repeated init gives up the former dictionary, so the cache starts empty again.
    CC_SAFE_RELEASE(m_pAnimations);
    m_pAnimations = new CCMutableDictionary<std::string, CCAnimation*>();
    return true;
}

void CCAnimationCache::addAnimation(CCAnimation* pAnimation, const char* pszName)
{
    if (m_pAnimations && pAnimation && pszName)
        m_pAnimations->setObject(pAnimation, pszName);
}

void CCAnimationCache::removeAnimationByName(const char* pszName)
{
    if (m_pAnimations && pszName)
        m_pAnimations->removeObjectForKey(pszName);
}

CCAnimation* CCAnimationCache::animationByName(const char* pszName)
{
    if (!m_pAnimations || !pszName)
        return nullptr;
    // The animation is handed out without a retain here; a caller that keeps it past a removal or
    // purge must retain it.
    return m_pAnimations->objectForKey(pszName);
}

} // namespace engine2d

// The motion streak: a ribbon kept in world coordinates behind a moving node.
#include "CCMotionStreak.h"

#include "CCPointExtension.h"
#include "CCRibbon.h"
#include "ccMacros.h"

namespace engine2d
{

// Trails a textured band behind a moving node. Creation builds a ribbon, adds it as a child and
// schedules updateMotion, which reads the node's world position, lays a point once the node has
// gone far enough and moves the ribbon's clock on. Texture and blend calls are handed to the
// ribbon; without one, the getters return defaults and the setters do nothing.
CCMotionStreak::CCMotionStreak() : m_pRibbon(nullptr), m_fSegThreshold(0), m_fWidth(0) {}

CCMotionStreak::~CCMotionStreak()
{
    CC_SAFE_RELEASE(m_pRibbon);
}

CCMotionStreak* CCMotionStreak::streakWithFade(float fade, float seg, const char* path, float width,
                                               float length, const ccColor4B& color)
{
    CCMotionStreak* pStreak = new CCMotionStreak();
    if (!pStreak->initWithFade(fade, seg, path, width, length, color))
    {
        delete pStreak;
        return nullptr;
    }
    pStreak->autorelease();
    return pStreak;
}

bool CCMotionStreak::initWithFade(float fade, float seg, const char* path, float width, float length,
                                  const ccColor4B& color)
{
    // Made before the members change, so a failure leaves an earlier ribbon in place.
    CCRibbon* pRibbon = CCRibbon::ribbonWithWidth(width, path, length, color, fade);
    if (!pRibbon)
        return false;
    m_fSegThreshold = seg;
    m_fWidth = width;
    m_tLastLocation = CCPointZero;
    // Held, not only a child: a script may remove the ribbon from the streak.
    pRibbon->retain();
    if (m_pRibbon)
    {
        removeChild(m_pRibbon, true);
        m_pRibbon->release();
    }
    m_pRibbon = pRibbon;
    addChild(m_pRibbon);
    schedule(schedule_selector(CCMotionStreak::updateMotion), 0);
    return true;
}

void CCMotionStreak::updateMotion(ccTime delta)
{
    if (!m_pRibbon)
        return;
    const CCPoint location = convertToWorldSpace(CCPointZero);
    // The negated position cancels the translation the ribbon inherits as a child, so points laid
    // in world coordinates stay put while the node moves on.
    m_pRibbon->setPosition(ccpNeg(location));
    // Measured from the last laid point, not the last frame, so slow steps add up until they pass
    // the threshold.
    if (ccpDistance(m_tLastLocation, location) > m_fSegThreshold)
    {
        m_pRibbon->addPointAt(location, m_fWidth);
        m_tLastLocation = location;
    }
    m_pRibbon->update(delta);
}

CCTexture2D* CCMotionStreak::getTexture()
{
    return m_pRibbon ? m_pRibbon->getTexture() : nullptr;
}

void CCMotionStreak::setTexture(CCTexture2D* pTexture)
{
    if (m_pRibbon)
        m_pRibbon->setTexture(pTexture);
}

ccBlendFunc CCMotionStreak::getBlendFunc()
{
    return m_pRibbon ? m_pRibbon->getBlendFunc() : ccBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
}

void CCMotionStreak::setBlendFunc(ccBlendFunc blendFunc)
{
    if (m_pRibbon)
        m_pRibbon->setBlendFunc(blendFunc);
}

} // namespace engine2d

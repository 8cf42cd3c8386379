// The blink, fade and tint interval actions.
#include "CCActionColor.h"

#include <climits>
#include <cmath>

#include "CCActionSupport.h"
#include "CCNode.h"
#include "CCProtocols.h"

namespace engine2d
{

namespace
{

// A colour or opacity value as the byte the node receives: truncated to an integer, its low byte kept.
// Values outside the int range (only a script's own update can give them) are held at its ends first.
GLubyte lowByteOf(float value)
{
    // Converting NaN to an integer has no defined result, so it is answered before the cast.
    if (std::isnan(value))
        return 0;
    const float kIntLimit = 2147483520.0f; // the largest float below 2^31
    // The cast to int is defined just for values that fit, hence the clamp comes first. It does
    // not limit the result to 0..255: 127.5 gives 127, 300 gives 44 and -20.7 gives 236.
    value = std::fmax(-kIntLimit, std::fmin(kIntLimit, value));
    return static_cast<GLubyte>(static_cast<int>(value));
}

// Gives null for a missing target as well as for a node that offers no colour protocol. Callers
// test the result, so a fade or tint on such a node runs its time without changing anything.
CCRGBAProtocol* rgbaOf(CCNode* pTarget)
{
    return pTarget ? pTarget->convertToRGBAProtocol() : nullptr;
}

void setOpacityOf(CCNode* pTarget, float opacity)
{
    if (CCRGBAProtocol* pRGBA = rgbaOf(pTarget))
        pRGBA->setOpacity(lowByteOf(opacity));
}

} // namespace

// ---- blink

CCBlink* CCBlink::actionWithDuration(ccTime duration, unsigned int uBlinks)
{
    CCBlink* pAction = new CCBlink();
    return ccAutoreleasedOrNull(pAction, pAction->initWithDuration(duration, uBlinks));
}

bool CCBlink::initWithDuration(ccTime duration, unsigned int uBlinks)
{
    if (!CCActionInterval::initWithDuration(duration))
        return false;
    // Stored as a signed int; copyWithZone and reverse cast it back to the unsigned type that this
    // method takes.
    m_nTimes = static_cast<int>(uBlinks);
    return true;
}

CCObject* CCBlink::copyWithZone(CCZone* pZone)
{
    CCCopyInto<CCBlink> copy(pZone);
    CCActionInterval::copyWithZone(copy.zone());
    copy.object()->initWithDuration(m_fDuration, static_cast<unsigned int>(m_nTimes));
    return copy.object();
}

// Splits the run into m_nTimes equal slices; the node is hidden in the first half of a slice and
// visible in the second. With two blinks a slice is 0.5, so time 0.1 hides the node, 0.3 shows it
// and 0.5 hides it again.
void CCBlink::updateTarget(ccTime time)
{
    // A finished blink leaves the visibility alone. Without this, time 1 with a slice of 0.5 would
    // leave a remainder of 0 and hide the node at the end.
    if (isDone())
        return;
    const ccTime slice = 1.0f / m_nTimes;
    const ccTime m = fmodf(time, slice);
    m_pTarget->setIsVisible(m > slice / 2);
}

CCActionInterval* CCBlink::reverse()
{
    // The reverse is a fresh blink with the same duration and count, so it too starts with the
    // node hidden.
    return CCBlink::actionWithDuration(m_fDuration, static_cast<unsigned int>(m_nTimes));
}

// ---- fades

CCFadeIn* CCFadeIn::actionWithDuration(ccTime d)
{
    CCFadeIn* pAction = new CCFadeIn();
    return ccAutoreleasedOrNull(pAction, pAction->initWithDuration(d));
}

CCObject* CCFadeIn::copyWithZone(CCZone* pZone)
{
    CCCopyInto<CCFadeIn> copy(pZone);
    // The duration is the one parameter of this fade, so the base copy is enough and no further
    // init follows.
    return CCActionInterval::copyWithZone(copy.zone());
}

// Runs from 0 to 255 whatever opacity the node had before; time 0.5 gives 127.5, sent as 127.
void CCFadeIn::updateTarget(ccTime time)
{
    setOpacityOf(m_pTarget, 255 * time);
}

CCActionInterval* CCFadeIn::reverse()
{
    return CCFadeOut::actionWithDuration(m_fDuration);
}

CCFadeOut* CCFadeOut::actionWithDuration(ccTime d)
{
    CCFadeOut* pAction = new CCFadeOut();
    return ccAutoreleasedOrNull(pAction, pAction->initWithDuration(d));
}

CCObject* CCFadeOut::copyWithZone(CCZone* pZone)
{
    CCCopyInto<CCFadeOut> copy(pZone);
    return CCActionInterval::copyWithZone(copy.zone());
}

// The mirror of CCFadeIn: it starts at 255 even if the node was already partly transparent, and
// ends at 0.
void CCFadeOut::updateTarget(ccTime time)
{
    setOpacityOf(m_pTarget, 255 * (1 - time));
}

CCActionInterval* CCFadeOut::reverse()
{
    return CCFadeIn::actionWithDuration(m_fDuration);
}

CCFadeTo* CCFadeTo::actionWithDuration(ccTime duration, GLubyte opacity)
{
    CCFadeTo* pAction = new CCFadeTo();
    return ccAutoreleasedOrNull(pAction, pAction->initWithDuration(duration, opacity));
}

bool CCFadeTo::initWithDuration(ccTime duration, GLubyte opacity)
{
    if (!CCActionInterval::initWithDuration(duration))
        return false;
    m_toOpacity = opacity;
    return true;
}

CCObject* CCFadeTo::copyWithZone(CCZone* pZone)
{
    CCCopyInto<CCFadeTo> copy(pZone);
    CCActionInterval::copyWithZone(copy.zone());
    // Just the goal is handed over; the starting opacity is read from the node when the copy
    // starts.
    copy.object()->initWithDuration(m_fDuration, m_toOpacity);
    return copy.object();
}

// Records the opacity to fade from, so each start measures from the node's state at that moment.
// Without the colour protocol the old value stays, but updateTarget then does nothing either.
void CCFadeTo::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    if (CCRGBAProtocol* pRGBA = rgbaOf(pTarget))
        m_fromOpacity = pRGBA->getOpacity();
}

void CCFadeTo::updateTarget(ccTime time)
{
    // The byte operands are promoted to int before the subtraction, so a downward fade works: from
    // 200 to 50 the difference is -150 and time 0.5 gives 125.
    setOpacityOf(m_pTarget, m_fromOpacity + (m_toOpacity - m_fromOpacity) * time);
}

// ---- tints

CCTintTo* CCTintTo::actionWithDuration(ccTime duration, GLubyte red, GLubyte green, GLubyte blue)
{
    CCTintTo* pAction = new CCTintTo();
    return ccAutoreleasedOrNull(pAction, pAction->initWithDuration(duration, red, green, blue));
}

bool CCTintTo::initWithDuration(ccTime duration, GLubyte red, GLubyte green, GLubyte blue)
{
    if (!CCActionInterval::initWithDuration(duration))
        return false;
    m_to = ccc3(red, green, blue);
    return true;
}

CCObject* CCTintTo::copyWithZone(CCZone* pZone)
{
    CCCopyInto<CCTintTo> copy(pZone);
    CCActionInterval::copyWithZone(copy.zone());
    copy.object()->initWithDuration(m_fDuration, m_to.r, m_to.g, m_to.b);
    return copy.object();
}

// Captures the colour once per start. Reading it again during updates would make the interpolation
// start from its own output.
void CCTintTo::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    if (CCRGBAProtocol* pRGBA = rgbaOf(pTarget))
        m_from = pRGBA->getColor();
}

// Interpolates the three channels separately and sets them in one call. A channel going from 255
// to 0 is at 191.25 when time is 0.25, sent as 191.
void CCTintTo::updateTarget(ccTime time)
{
    if (CCRGBAProtocol* pRGBA = rgbaOf(m_pTarget))
        pRGBA->setColor(ccc3(lowByteOf(m_from.r + (m_to.r - m_from.r) * time),
                             lowByteOf(m_from.g + (m_to.g - m_from.g) * time),
                             lowByteOf(m_from.b + (m_to.b - m_from.b) * time)));
}

CCTintBy* CCTintBy::actionWithDuration(ccTime duration, GLshort deltaRed, GLshort deltaGreen,
                                       GLshort deltaBlue)
{
    CCTintBy* pAction = new CCTintBy();
    return ccAutoreleasedOrNull(pAction,
                                pAction->initWithDuration(duration, deltaRed, deltaGreen, deltaBlue));
}

// The deltas are signed shorts, so a channel can be lowered as well as raised.
bool CCTintBy::initWithDuration(ccTime duration, GLshort deltaRed, GLshort deltaGreen, GLshort deltaBlue)
{
    if (!CCActionInterval::initWithDuration(duration))
        return false;
    m_deltaR = deltaRed;
    m_deltaG = deltaGreen;
    m_deltaB = deltaBlue;
    return true;
}

CCObject* CCTintBy::copyWithZone(CCZone* pZone)
{
    CCCopyInto<CCTintBy> copy(pZone);
    CCActionInterval::copyWithZone(copy.zone());
    copy.object()->initWithDuration(m_fDuration, m_deltaR, m_deltaG, m_deltaB);
    return copy.object();
}

// Keeps the starting channels so that updateTarget can compute from start plus delta * time;
// adding to the current colour instead would accumulate from frame to frame.
void CCTintBy::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    if (CCRGBAProtocol* pRGBA = rgbaOf(pTarget))
    {
        const ccColor3B color = pRGBA->getColor();
        m_fromR = color.r;
        m_fromG = color.g;
        m_fromB = color.b;
    }
}

// The sum is not clamped to a byte: from 200 with a delta of 100, time 0.5 gives 250, but time 1
// gives 300, which lowByteOf turns into 44. Choose deltas that keep start plus delta within
// 0..255.
void CCTintBy::updateTarget(ccTime time)
{
    if (CCRGBAProtocol* pRGBA = rgbaOf(m_pTarget))
        pRGBA->setColor(ccc3(lowByteOf(m_fromR + m_deltaR * time), lowByteOf(m_fromG + m_deltaG * time),
                             lowByteOf(m_fromB + m_deltaB * time)));
}

CCActionInterval* CCTintBy::reverse()
{
    // Negating a short yields an int, hence the casts. A relative tint can be reversed without
    // knowing the starting colour.
    return CCTintBy::actionWithDuration(m_fDuration, static_cast<GLshort>(-m_deltaR),
                                        static_cast<GLshort>(-m_deltaG), static_cast<GLshort>(-m_deltaB));
}

} // namespace engine2d

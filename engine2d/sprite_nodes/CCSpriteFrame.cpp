// Sprite frames.
#include "CCSpriteFrame.h"

#include "SpriteScale.h"
#include "CCTexture2D.h"
#include "ccMacros.h"

namespace engine2d
{

// Describes one rectangle of a texture together with the rotation, offset and original size that
// belong to it. Both factories and copyWithZone end in the five-argument initWithTexture, which
// fills every field and derives the rectangle in points from the one in pixels. The frame holds
// one reference on its texture, exchanged in setTexture and dropped in the destructor; the pointer
// starts as null so that the first exchange has nothing to release.
CCSpriteFrame::CCSpriteFrame() : m_bRotated(false), m_pobTexture(nullptr) {}

CCSpriteFrame::~CCSpriteFrame()
{
    CC_SAFE_RELEASE(m_pobTexture);
}

CCSpriteFrame* CCSpriteFrame::frameWithTexture(CCTexture2D* pTexture, const CCRect& rect)
{
    CCSpriteFrame* pFrame = new CCSpriteFrame();
    pFrame->initWithTexture(pTexture, rect);
    pFrame->autorelease();
    return pFrame;
}

CCSpriteFrame* CCSpriteFrame::frameWithTexture(CCTexture2D* pTexture, const CCRect& rectInPixels,
                                               bool rotated, const CCPoint& offsetInPixels,
                                               const CCSize& originalSizeInPixels)
{
    CCSpriteFrame* pFrame = new CCSpriteFrame();
    pFrame->initWithTexture(pTexture, rectInPixels, rotated, offsetInPixels, originalSizeInPixels);
    pFrame->autorelease();
    return pFrame;
}

bool CCSpriteFrame::initWithTexture(CCTexture2D* pTexture, const CCRect& rect)
{
    CCRect rectInPixels = rectPointsToPixels(rect);
    // A plain rectangle counts as untrimmed: no rotation, no offset, and an original size equal to
    // its own.
    return initWithTexture(pTexture, rectInPixels, false, CCPointZero, rectInPixels.size);
}

bool CCSpriteFrame::initWithTexture(CCTexture2D* pTexture, const CCRect& rectInPixels, bool rotated,
                                    const CCPoint& offsetInPixels, const CCSize& originalSizeInPixels)
{
    setTexture(pTexture);
    m_obRectInPixels = rectInPixels;
    m_obRect = rectPixelsToPoints(rectInPixels);
    m_bRotated = rotated;
    m_obOffsetInPixels = offsetInPixels;
    m_obOriginalSizeInPixels = originalSizeInPixels;
    return true;
}

CCObject* CCSpriteFrame::copyWithZone(CCZone* /*pZone*/)
{
    CCSpriteFrame* pCopy = new CCSpriteFrame();
    pCopy->initWithTexture(m_pobTexture, m_obRectInPixels, m_bRotated, m_obOffsetInPixels,
                           m_obOriginalSizeInPixels);
    // Not autoreleased, unlike the factories' frames: the caller owns this reference.
    return pCopy;
}

void CCSpriteFrame::setTexture(CCTexture2D* pTexture)
{
    // Retain comes first: releasing first could destroy the texture when the same one is set
    // again.
    CC_SAFE_RETAIN(pTexture);
    CC_SAFE_RELEASE(m_pobTexture);
    m_pobTexture = pTexture;
}

} // namespace engine2d

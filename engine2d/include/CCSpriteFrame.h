// A rectangle of a texture with what is needed to show it as its untrimmed image.
#ifndef ENGINE2D_CCSPRITEFRAME_H
#define ENGINE2D_CCSPRITEFRAME_H

#include "CCGeometry.h"
#include "CCObject.h"

namespace engine2d
{

class CCTexture2D;

class CCSpriteFrame : public CCObject
{
  public:
    CCSpriteFrame();
    ~CCSpriteFrame() override;

    // New autoreleased frames: the rect in points (not rotated, no offset, untrimmed = the rect), or
    // everything in texture pixels.
    static CCSpriteFrame* frameWithTexture(CCTexture2D* pTexture, const CCRect& rect);
    static CCSpriteFrame* frameWithTexture(CCTexture2D* pTexture, const CCRect& rectInPixels, bool rotated,
                                           const CCPoint& offsetInPixels, const CCSize& originalSizeInPixels);

    bool initWithTexture(CCTexture2D* pTexture, const CCRect& rect);
    bool initWithTexture(CCTexture2D* pTexture, const CCRect& rectInPixels, bool rotated,
                         const CCPoint& offsetInPixels, const CCSize& originalSizeInPixels);

    // A new frame with a count of 1 (not autoreleased) of the same texture and pixel values.
    CCObject* copyWithZone(CCZone* pZone) override;

    // Each setter changes only its own rectangle.
    const CCRect& getRectInPixels() const { return m_obRectInPixels; }
    void setRectInPixels(const CCRect& rectInPixels) { m_obRectInPixels = rectInPixels; }
    const CCRect& getRect() const { return m_obRect; }
    void setRect(const CCRect& rect) { m_obRect = rect; }
    bool isRotated() const { return m_bRotated; }
    void setRotated(bool bRotated) { m_bRotated = bRotated; }
    const CCPoint& getOffsetInPixels() const { return m_obOffsetInPixels; }
    void setOffsetInPixels(const CCPoint& offsetInPixels) { m_obOffsetInPixels = offsetInPixels; }
    const CCSize& getOriginalSizeInPixels() const { return m_obOriginalSizeInPixels; }
    void setOriginalSizeInPixels(const CCSize& sizeInPixels) { m_obOriginalSizeInPixels = sizeInPixels; }
    CCTexture2D* getTexture() const { return m_pobTexture; }
    // Retains the new texture, then releases the old one; null clears it.
    void setTexture(CCTexture2D* pTexture);

  protected:
    CCRect m_obRectInPixels;
    bool m_bRotated;
    CCRect m_obRect;
    CCPoint m_obOffsetInPixels;
    CCSize m_obOriginalSizeInPixels;
    CCTexture2D* m_pobTexture;
};

} // namespace engine2d

#endif

// The node that shows part of an image by a percentage: a pie around the anchor point or a growing bar.
#ifndef ENGINE2D_CCPROGRESSTIMER_H
#define ENGINE2D_CCPROGRESSTIMER_H

#include "CCNode.h"
#include "ccTypes.h"

namespace engine2d
{

class CCSprite;
class CCTexture2D;

enum CCProgressTimerType : int
{
    kCCProgressTimerTypeRadialCCW = 0,
    kCCProgressTimerTypeRadialCW = 1,
    kCCProgressTimerTypeHorizontalBarLR = 2,
    kCCProgressTimerTypeHorizontalBarRL = 3,
    kCCProgressTimerTypeVerticalBarBT = 4,
    kCCProgressTimerTypeVerticalBarTB = 5,
};

// The sprite only lends its texture, colour, opacity, flips and blend function; it is never drawn. The
// geometry is built at a change of percentage and dropped at a change of type or sprite.
class CCProgressTimer : public CCNode
{
  public:
    CCProgressTimer();
    ~CCProgressTimer() override;

    // Autoreleased, or null when the sprite cannot be made.
    static CCProgressTimer* progressWithFile(const char* pszFileName);
    static CCProgressTimer* progressWithTexture(CCTexture2D* pTexture);
    bool initWithFile(const char* pszFileName);
    bool initWithTexture(CCTexture2D* pTexture);

    int getType() const { return m_eType; }
    void setType(int type);
    float getPercentage() const { return m_fPercentage; }
    // Clamped to 0..100.
    void setPercentage(float fPercentage);
    CCSprite* getSprite() const { return m_pSprite; }
    void setSprite(CCSprite* pSprite);

    void draw() override;

    int getVertexDataCount() const { return m_nVertexDataCount; }
    const ccV2F_C4F_T2F* getVertexData() const { return m_pVertexData; }

  private:
    bool isRadial() const;
    bool isBar() const;
    void freeVertexData();
    void allocateVertexData(int count);
    void updateRadial();
    void updateBar();
    // Places vertex i at a texture coordinate: its position first, then the sprite's flips.
    void placeVertex(int index, ccTex2F texCoord);
    ccVertex2F vertexFromTexCoord(ccTex2F texCoord) const;
    ccTex2F textureMax() const;

    int m_eType;
    float m_fPercentage;
    CCSprite* m_pSprite;
    int m_nVertexDataCount;
    ccV2F_C4F_T2F* m_pVertexData;
};

} // namespace engine2d

#endif

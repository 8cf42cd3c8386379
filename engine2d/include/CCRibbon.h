// A textured band along a series of points, stored in segments of 50 points, each point fading out.
#ifndef ENGINE2D_CCRIBBON_H
#define ENGINE2D_CCRIBBON_H

#include "CCMutableArray.h"
#include "CCNode.h"
#include "CCProtocols.h"
#include "ccTypes.h"

namespace engine2d
{

class CCTexture2D;

// Points one segment holds.
constexpr unsigned int kCCRibbonSegmentPoints = 50;

class CCRibbonSegment : public CCObject
{
  public:
    CCRibbonSegment();

    // Both empty the segment; init gives true.
    bool init();
    void reset();
    // A new text of 100 bytes that the caller frees with delete[].
    char* description();
    // Draws the points still visible; with a fade time each point fades over it after it was made.
    void draw(float curTime, float fadeTime, const ccColor4B& color);

    GLfloat m_pVerts[kCCRibbonSegmentPoints * 6];
    GLfloat m_pCoords[kCCRibbonSegmentPoints * 4];
    GLubyte m_pColors[kCCRibbonSegmentPoints * 8];
    float m_pCreationTime[kCCRibbonSegmentPoints];
    bool m_bFinished;
    unsigned int m_uEnd;
    unsigned int m_uBegin;
};

class CCRibbon : public CCNode, public CCTextureProtocol
{
  public:
    CCRibbon();
    ~CCRibbon() override;

    // Autoreleased, or null when the image cannot be loaded. A fade time of 0 keeps every point.
    static CCRibbon* ribbonWithWidth(float w, const char* path, float length, const ccColor4B& color,
                                     float fade);
    bool initWithWidth(float w, const char* path, float length, const ccColor4B& color, float fade);

    // Appends a point (in points; stored in pixels) widened sideways into two vertices.
    void addPointAt(CCPoint location, float width);
    // Positive when p lies left of the line from l2 to l1.
    float sideOfLine(const CCPoint& p, const CCPoint& l1, const CCPoint& l2);
    void update(ccTime delta) override;
    void draw() override;

    CCTexture2D* getTexture() override { return m_pTexture; }
    void setTexture(CCTexture2D* pTexture) override;
    virtual float getTextureLength() { return m_fTextureLength; }
    virtual void setTextureLength(float fLength) { m_fTextureLength = fLength; }
    ccBlendFunc getBlendFunc() override { return m_tBlendFunc; }
    void setBlendFunc(ccBlendFunc blendFunc) override { m_tBlendFunc = blendFunc; }
    virtual ccColor4B getColor() { return m_tColor; }
    virtual void setColor(ccColor4B color) { m_tColor = color; }

    CCMutableArray<CCRibbonSegment*>* getSegments() const { return m_pSegments; }
    CCMutableArray<CCRibbonSegment*>* getDeletedSegments() const { return m_pDeletedSegments; }

  private:
    // The segment that takes the next point: a fresh one continuing the band when the current one is full.
    CCRibbonSegment* currentSegment();

    CCTexture2D* m_pTexture;
    float m_fTextureLength;
    ccBlendFunc m_tBlendFunc;
    ccColor4B m_tColor;
    CCMutableArray<CCRibbonSegment*>* m_pSegments;
    CCMutableArray<CCRibbonSegment*>* m_pDeletedSegments;
    CCPoint m_tLastPoint1;
    CCPoint m_tLastPoint2;
    CCPoint m_tLastLocation;
    float m_fTexVPos;
    float m_fCurTime;
    float m_fFadeTime;
    float m_fDelta;
    float m_fLastWidth;
    bool m_bPastFirstPoint;
};

} // namespace engine2d

#endif

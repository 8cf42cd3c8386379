// The ribbon and its segments.
#include "CCRibbon.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "BlendScope.h"
#include "CCDirector.h"
#include "CCPointExtension.h"
#include "CCTexture2D.h"
#include "CCTextureCache.h"
#include "ccMacros.h"
#include "support/FrameDraws.h"

namespace engine2d
{

namespace
{
// Keeps a textured band as a row of segments and draws it, fading from the oldest point on.
// addPointAt turns a position and a width into two vertices across the path and stores them in the
// segment that currentSegment picks; update moves the clock; draw passes the clock, fade time and
// colour to the segments, which write the alphas and drop expired points from their front. Full
// segments whose points have expired go to a pool when later points are added, and are used again
// from there.
const float kHalfPi = 1.5707964f;

// v rotated by the angle about the origin.
CCPoint rotated(const CCPoint& v, float angle)
{
    const float c = cosf(angle);
    const float s = sinf(angle);
    return CCPoint(v.x * c - v.y * s, v.x * s + v.y * c);
}

// Point i of a segment: two vertices across the band and their texture coordinates (0, v) and (1, v).
void storePoint(CCRibbonSegment* pSegment, unsigned int i, const CCPoint& left, const CCPoint& right, float v,
                float creationTime)
{
    GLfloat* verts = &pSegment->m_pVerts[i * 6];
    verts[0] = left.x;
    verts[1] = left.y;
    verts[2] = 0;
    verts[3] = right.x;
    verts[4] = right.y;
    verts[5] = 0;
    GLfloat* coords = &pSegment->m_pCoords[i * 4];
    coords[0] = 0;
    coords[1] = v;
    coords[2] = 1;
    coords[3] = v;
    pSegment->m_pCreationTime[i] = creationTime;
}
} // namespace

CCRibbonSegment::CCRibbonSegment()
    : m_pVerts(), m_pCoords(), m_pColors(), m_pCreationTime(), m_bFinished(false), m_uEnd(0), m_uBegin(0)
{
}

bool CCRibbonSegment::init()
{
    reset();
    return true;
}

void CCRibbonSegment::reset()
{
    m_uEnd = 0;
    m_uBegin = 0;
    m_bFinished = false;
}

// The caller owns the buffer and must free it with delete[].
char* CCRibbonSegment::description()
{
    char* pszDescription = new char[100];
    snprintf(pszDescription, 100, "<CCRibbonSegment | end = %u, begin = %u>", m_uEnd, m_uBegin);
    return pszDescription;
}

void CCRibbonSegment::draw(float curTime, float fadeTime, const ccColor4B& color)
{
    // Every slot has been filled and has expired. A segment still being filled cannot get here, as
    // m_uBegin stops at m_uEnd.
    if (m_uBegin >= kCCRibbonSegmentPoints)
    {
        m_bFinished = true;
        return;
    }
    // Never updated, or never fading: one solid colour.
    if (curTime == 0 || fadeTime == 0)
    {
        // The ribbon has switched the colour array off, so this colour applies to the whole strip.
        glColor4f(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f);
    }
    else
    {
        glEnableClientState(GL_COLOR_ARRAY);
        // Points are stored in time order, so the expired ones are at the front and counting them
        // moves m_uBegin past exactly those.
        for (unsigned int i = m_uBegin; i < m_uEnd; ++i)
        {
            GLubyte* colors = &m_pColors[i * 8];
            // With a fade time of 2, a point laid at 4 and drawn at 5 has age 0.5 and alpha 127.
            const float age = (curTime - m_pCreationTime[i]) / fadeTime;
            GLubyte alpha = 0;
            if (age > 1)
                ++m_uBegin;
            else
                alpha = static_cast<GLubyte>(255 - 255 * age);
            for (int corner = 0; corner < 2; ++corner)
            {
                colors[corner * 4 + 0] = color.r;
                colors[corner * 4 + 1] = color.g;
                colors[corner * 4 + 2] = color.b;
                colors[corner * 4 + 3] = alpha;
            }
        }
        // Set after the loop, so that colours start at the same m_uBegin as the vertices and
        // coordinates below.
        glColorPointer(4, GL_UNSIGNED_BYTE, 0, &m_pColors[m_uBegin * 8]);
    }
    if (m_uEnd <= m_uBegin)
        return;
    glVertexPointer(3, GL_FLOAT, 0, &m_pVerts[m_uBegin * 6]);
    glTexCoordPointer(2, GL_FLOAT, 0, &m_pCoords[m_uBegin * 4]);
    FrameDraws::drawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>((m_uEnd - m_uBegin) * 2));
}

CCRibbon::CCRibbon()
    : m_pTexture(nullptr),
      m_fTextureLength(0), m_tBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}, m_tColor{0, 0, 0, 0},
      m_pSegments(nullptr), m_pDeletedSegments(nullptr), m_fTexVPos(0), m_fCurTime(0), m_fFadeTime(0),
      m_fDelta(0), m_fLastWidth(0), m_bPastFirstPoint(false)
{
}

CCRibbon::~CCRibbon()
{
    CC_SAFE_RELEASE(m_pSegments);
    CC_SAFE_RELEASE(m_pDeletedSegments);
    CC_SAFE_RELEASE(m_pTexture);
}

CCRibbon* CCRibbon::ribbonWithWidth(float w, const char* path, float length, const ccColor4B& color,
                                    float fade)
{
    CCRibbon* pRibbon = new CCRibbon();
    if (!pRibbon->initWithWidth(w, path, length, color, fade))
    {
        delete pRibbon;
        return nullptr;
    }
    pRibbon->autorelease();
    return pRibbon;
}

bool CCRibbon::initWithWidth(float w, const char* path, float length, const ccColor4B& color, float fade)
{
    // Loaded first, so a failure leaves the old segments and texture untouched.
    CCTexture2D* pTexture = path ? CCTextureCache::sharedTextureCache()->addImage(path) : nullptr;
    if (!pTexture)
        return false;
    CC_SAFE_RELEASE(m_pSegments);
    CC_SAFE_RELEASE(m_pDeletedSegments);
    m_pSegments = new CCMutableArray<CCRibbonSegment*>();
    m_pDeletedSegments = new CCMutableArray<CCRibbonSegment*>();
    CCRibbonSegment* pSegment = new CCRibbonSegment();
    m_pSegments->addObject(pSegment);
    pSegment->release();

    m_fTextureLength = length;
    m_tColor = color;
    m_fFadeTime = fade;
    m_tLastLocation = CCPointZero;
    m_fLastWidth = w * 0.5f;
    m_fTexVPos = 0;
    m_fCurTime = 0;
    m_fDelta = 0;
    m_bPastFirstPoint = false;
    m_tBlendFunc = ccBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};

    pTexture->retain();
    CC_SAFE_RELEASE(m_pTexture);
    m_pTexture = pTexture;
    // The v coordinate keeps growing along the band, so the image has to repeat.
    ccTexParams params = {GL_LINEAR, GL_LINEAR, GL_REPEAT, GL_REPEAT};
    m_pTexture->setTexParameters(&params);
    return true;
}

void CCRibbon::setTexture(CCTexture2D* pTexture)
{
    CC_SAFE_RETAIN(pTexture);
    CC_SAFE_RELEASE(m_pTexture);
    m_pTexture = pTexture;
    if (pTexture)
        setContentSize(pTexture->getContentSizeInPixels());
}

// Returns a segment with room for a point. Finished segments move to the pool first; then the
// current one is returned unless it is full, in which case a pooled or new one is appended. The
// pointer is borrowed from m_pSegments, which holds the reference.
CCRibbonSegment* CCRibbon::currentSegment()
{
    CCRibbonSegment* pCurrent = m_pSegments->getLastObject();
    // Finished segments wait in the pool; the current one always stays.
    for (unsigned int i = m_pSegments->count(); i-- > 0;)
    {
        CCRibbonSegment* pSegment = m_pSegments->getObjectAtIndex(i);
        if (pSegment != pCurrent && pSegment->m_bFinished)
        {
            // Added to the pool before it leaves the list, so a reference is held throughout;
            // walking backwards keeps the indices still to come right.
            m_pDeletedSegments->addObject(pSegment);
            m_pSegments->removeObjectAtIndex(i);
        }
    }
    if (pCurrent->m_uEnd < kCCRibbonSegmentPoints)
        return pCurrent;

    CCRibbonSegment* pFresh = m_pDeletedSegments->getObjectAtIndex(0);
    if (pFresh)
    {
        // Keeps the segment alive between pool and list, and matches the reference that new gives
        // in the other branch; the release below drops either.
        pFresh->retain();
        m_pDeletedSegments->removeObjectAtIndex(0);
    }
    else
    {
        pFresh = new CCRibbonSegment();
    }
    pFresh->reset();
    // The fresh segment repeats the last point, so the band has no gap.
    const unsigned int last = kCCRibbonSegmentPoints - 1;
    memcpy(pFresh->m_pVerts, &pCurrent->m_pVerts[last * 6], 6 * sizeof(GLfloat));
    memcpy(pFresh->m_pCoords, &pCurrent->m_pCoords[last * 4], 4 * sizeof(GLfloat));
    // With the time copied as well, both copies of the point fade alike.
    pFresh->m_pCreationTime[0] = pCurrent->m_pCreationTime[last];
    // A count of 1 also keeps addPointAt from laying a start point of its own.
    pFresh->m_uEnd = 1;
    m_pSegments->addObject(pFresh);
    pFresh->release();
    return pFresh;
}

// Appends one cross-section of the band. The first call just remembers where the path starts,
// since a direction needs two points. Going from (0, 0) to (10, 0) with width 4 and scale 1, the
// new vertices are (10, 2) and (10, -2).
void CCRibbon::addPointAt(CCPoint location, float width)
{
    if (!m_pSegments)
        return;
    const CCPoint point = ccpMult(location, CCDirector::sharedDirector()->getContentScaleFactor());
    const float halfWidth = width * 0.5f;
    if (!m_bPastFirstPoint)
    {
        m_fLastWidth = halfWidth;
        m_tLastLocation = point;
        m_bPastFirstPoint = true;
        return;
    }
    // The vector points back along the path; a quarter turn more puts the negative offset on the
    // left of the direction of travel.
    const float angle = ccpToAngle(ccpSub(m_tLastLocation, point)) + kHalfPi;
    const CCPoint left = ccpAdd(point, rotated(CCPoint(-halfWidth, 0), angle));
    const CCPoint right = ccpAdd(point, rotated(CCPoint(halfWidth, 0), angle));
    // With a texture length of 32, a step of 16 advances v by 0.5.
    const float v = m_fTexVPos + ccpDistance(m_tLastLocation, point) / m_fTextureLength;

    CCRibbonSegment* pSegment = currentSegment();
    // True for the first segment alone, as later ones begin with a copied point. Its start is laid
    // at the remembered position, turned to the angle of this step and dated one update back.
    if (pSegment->m_uEnd == 0)
    {
        storePoint(pSegment, 0, ccpAdd(m_tLastLocation, rotated(CCPoint(-m_fLastWidth, 0), angle)),
                   ccpAdd(m_tLastLocation, rotated(CCPoint(m_fLastWidth, 0), angle)), m_fTexVPos,
                   m_fCurTime - m_fDelta);
        pSegment->m_uEnd = 1;
    }
    storePoint(pSegment, pSegment->m_uEnd, left, right, v, m_fCurTime);
    m_fTexVPos = v;
    m_tLastLocation = point;
    m_tLastPoint1 = left;
    m_tLastPoint2 = right;
    m_fLastWidth = halfWidth;
    ++pSegment->m_uEnd;
}

float CCRibbon::sideOfLine(const CCPoint& p, const CCPoint& l1, const CCPoint& l2)
{
    return (l1.x - l2.x) * (p.y - l1.y) - (l1.y - l2.y) * (p.x - l1.x);
}

// The clock runs on the caller's deltas, and the last delta is kept to back-date the band's first
// point.
void CCRibbon::update(ccTime delta)
{
    m_fCurTime += delta;
    m_fDelta = delta;
}

void CCRibbon::draw()
{
    if (!m_pSegments || m_pSegments->count() == 0)
        return;
    // Off for segments drawn in one solid colour, which would otherwise read an array instead; it
    // is switched on again at the end for the nodes that follow.
    glDisableClientState(GL_COLOR_ARRAY);
    glBindTexture(GL_TEXTURE_2D, m_pTexture ? m_pTexture->getName() : 0);
    {
        BlendScope blend(m_tBlendFunc);
        for (unsigned int i = 0; i < m_pSegments->count(); ++i)
            m_pSegments->getObjectAtIndex(i)->draw(m_fCurTime, m_fFadeTime, m_tColor);
    }
    glEnableClientState(GL_COLOR_ARRAY);
}

} // namespace engine2d

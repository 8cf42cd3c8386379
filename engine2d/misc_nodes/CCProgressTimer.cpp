// The progress timer: radial and bar geometry over the texture of its sprite.
#include "CCProgressTimer.h"

#include <GL/gl.h>

#include <cfloat>

#include "BlendScope.h"
#include "CCPointExtension.h"
#include "CCSprite.h"
#include "CCTexture2D.h"
#include "CCTextureCache.h"
#include "ccMacros.h"
#include "support/FrameDraws.h"

namespace engine2d
{

namespace
{
// Draws part of a sprite's texture, as a pie or as a bar, according to a percentage. setPercentage
// clamps the value and builds or adjusts an array of vertices through updateRadial or updateBar;
// draw then sends that array with the sprite's texture and blend function. Points are worked out
// in texture coordinates, with v running down, and placeVertex turns them into positions. Changing
// the type or the sprite discards the array, so nothing is drawn until a later setPercentage
// brings a different value.
const float kTwoPi = 6.2831855f;
// The radial boundary corners as bit pairs: counter-clockwise reads them from the top bits down,
// clockwise from the bottom bits up.
const unsigned int kRadialCorners = 0x1E;

// Returns a unit corner, with (0, 0) at the top left. Counter-clockwise the order is (0, 0), (0,
// 1), (1, 1), (1, 0) and clockwise it is the reverse, so both start with the corner reached first
// when leaving 12 o'clock.
CCPoint boundaryCorner(int type, int index)
{
    if (index < 0 || index > 3)
        return CCPoint(0, 0);
    if (type == kCCProgressTimerTypeRadialCCW)
        return CCPoint((kRadialCorners >> (7 - 2 * index)) & 1, (kRadialCorners >> (6 - 2 * index)) & 1);
    if (type == kCCProgressTimerTypeRadialCW)
        return CCPoint((kRadialCorners >> (2 * index + 1)) & 1, (kRadialCorners >> (2 * index)) & 1);
    return CCPoint(0, 0);
}

CCPoint scaled(const CCPoint& unit, const ccTex2F& max)
{
    return CCPoint(unit.x * max.u, unit.y * max.v);
}

ccTex2F texOf(const CCPoint& p)
{
    return tex2(p.x, p.y);
}
} // namespace

CCProgressTimer::CCProgressTimer()
    : m_eType(kCCProgressTimerTypeRadialCCW), m_fPercentage(0), m_pSprite(nullptr), m_nVertexDataCount(0),
      m_pVertexData(nullptr)
{
}

CCProgressTimer::~CCProgressTimer()
{
    freeVertexData();
    CC_SAFE_RELEASE(m_pSprite);
}

CCProgressTimer* CCProgressTimer::progressWithFile(const char* pszFileName)
{
    CCProgressTimer* pTimer = new CCProgressTimer();
    if (!pTimer->initWithFile(pszFileName))
    {
        delete pTimer;
        return nullptr;
    }
    pTimer->autorelease();
    return pTimer;
}

CCProgressTimer* CCProgressTimer::progressWithTexture(CCTexture2D* pTexture)
{
    CCProgressTimer* pTimer = new CCProgressTimer();
    if (!pTimer->initWithTexture(pTexture))
    {
        delete pTimer;
        return nullptr;
    }
    pTimer->autorelease();
    return pTimer;
}

bool CCProgressTimer::initWithFile(const char* pszFileName)
{
    CCTexture2D* pTexture =
        pszFileName ? CCTextureCache::sharedTextureCache()->addImage(pszFileName) : nullptr;
    return initWithTexture(pTexture);
}

bool CCProgressTimer::initWithTexture(CCTexture2D* pTexture)
{
    CCSprite* pSprite = CCSprite::spriteWithTexture(pTexture);
    if (!pSprite)
        return false;
    CC_SAFE_RETAIN(pSprite);
    CC_SAFE_RELEASE(m_pSprite);
    m_pSprite = pSprite;
    m_fPercentage = 0;
    freeVertexData();
    setAnchorPoint(CCPoint(0.5f, 0.5f));
    setContentSize(m_pSprite->getContentSize());
    m_eType = kCCProgressTimerTypeRadialCCW;
    return true;
}

void CCProgressTimer::setType(int type)
{
    if (type == m_eType)
        return;
    // updateBar reuses an existing array without checking its size, so one left from a radial type
    // must go before the type changes.
    freeVertexData();
    m_eType = type;
}

void CCProgressTimer::setSprite(CCSprite* pSprite)
{
    if (pSprite == m_pSprite)
        return;
    // Retaining first keeps the new sprite alive if the old one held the last reference to it.
    CC_SAFE_RETAIN(pSprite);
    CC_SAFE_RELEASE(m_pSprite);
    m_pSprite = pSprite;
    freeVertexData();
}

void CCProgressTimer::setPercentage(float fPercentage)
{
    if (fPercentage == m_fPercentage)
        return;
    m_fPercentage = clampf(fPercentage, 0, 100);
    // Without a sprite there is nothing to take the geometry from.
    if (!m_pSprite)
        return;
    if (isRadial())
        updateRadial();
    else if (isBar())
        updateBar();
}

bool CCProgressTimer::isRadial() const
{
    return m_eType == kCCProgressTimerTypeRadialCCW || m_eType == kCCProgressTimerTypeRadialCW;
}

bool CCProgressTimer::isBar() const
{
    return m_eType >= kCCProgressTimerTypeHorizontalBarLR && m_eType <= kCCProgressTimerTypeVerticalBarTB;
}

void CCProgressTimer::freeVertexData()
{
    delete[] m_pVertexData;
    m_pVertexData = nullptr;
    m_nVertexDataCount = 0;
}

// New vertices all take the sprite's colour as it is now.
void CCProgressTimer::allocateVertexData(int count)
{
    // The caller must have freed the old array and made sure of a sprite; neither is checked here.
    m_pVertexData = new ccV2F_C4F_T2F[count]();
    m_nVertexDataCount = count;
    const ccColor3B c = m_pSprite->getColor();
    const float alpha = m_pSprite->getOpacity() / 255.0f;
    ccColor4F colour = {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, alpha};
    CCTexture2D* pTexture = m_pSprite->getTexture();
    if (pTexture && pTexture->getHasPremultipliedAlpha())
    {
        // Premultiplied textures need the colour scaled by alpha as well: opacity 51 gives alpha
        // 0.2, so a full red of 1 becomes 0.2.
        colour.r *= alpha;
        colour.g *= alpha;
        colour.b *= alpha;
    }
    for (int i = 0; i < count; ++i)
        m_pVertexData[i].colors = colour;
}

ccTex2F CCProgressTimer::textureMax() const
{
    CCTexture2D* pTexture = m_pSprite ? m_pSprite->getTexture() : nullptr;
    return pTexture ? tex2(pTexture->getMaxS(), pTexture->getMaxT()) : tex2(0, 0);
}

// Maps the used part of the texture onto its size in pixels and turns v over, because vertex y
// runs up. With max.u 0.5 and a width of 64, u 0.25 gives x 32; v equal to max.v gives y 0. The
// zero test guards the divisions.
ccVertex2F CCProgressTimer::vertexFromTexCoord(ccTex2F texCoord) const
{
    CCTexture2D* pTexture = m_pSprite ? m_pSprite->getTexture() : nullptr;
    const ccTex2F max = textureMax();
    if (!pTexture || max.u == 0 || max.v == 0)
        return vertex2(0, 0);
    const CCSize size = pTexture->getContentSizeInPixels();
    return vertex2(texCoord.u * size.width / max.u, size.height * (1 - texCoord.v / max.v));
}

void CCProgressTimer::placeVertex(int index, ccTex2F texCoord)
{
    ccV2F_C4F_T2F& vertex = m_pVertexData[index];
    // Taken before the flips below, so a flipped sprite shows a mirrored picture while the pie or
    // bar still grows the same way.
    vertex.vertices = vertexFromTexCoord(texCoord);
    const ccTex2F max = textureMax();
    if (m_pSprite->isFlipX())
        texCoord.u = max.u - texCoord.u;
    if (m_pSprite->isFlipY())
        texCoord.v = max.v - texCoord.v;
    vertex.texCoords = texCoord;
}

// Builds a fan: the centre, the 12 o'clock point, the corners already passed, then the point where
// the sweep ray leaves the texture rectangle. Clockwise at 25 percent with a centred anchor, the
// ray leaves through the right edge, edge 1, so the fan has one corner and 1 + 3 = 4 vertices.
void CCProgressTimer::updateRadial()
{
    const ccTex2F max = textureMax();
    const float alpha = m_fPercentage / 100;
    const CCPoint mid = scaled(m_tAnchorPoint, max);
    const CCPoint top(mid.x, 0);
    // Because v runs down, a positive angle turns clockwise on screen; the counter-clockwise type
    // takes the rest of the circle, 0.75 of a turn at 25 percent.
    const float angle = kTwoPi * (m_eType == kCCProgressTimerTypeRadialCW ? alpha : 1 - alpha);
    const CCPoint sweep = ccpRotateByAngle(top, mid, angle);

    CCPoint exit = top;
    int edges = 0;
    if (alpha == 1)
    {
        // A full turn points the ray at 12 o'clock just as zero does, so the four corners are set
        // directly and the exit stays at the top.
        edges = 4;
    }
    else if (alpha != 0)
    {
        float minT = FLT_MAX;
        for (int i = 0; i <= 4; ++i)
        {
            CCPoint edgeA = scaled(boundaryCorner(m_eType, i % 4), max);
            CCPoint edgeB = scaled(boundaryCorner(m_eType, (i + 3) % 4), max);
            // Edges 0 and 4 are the halves of the top edge that meet at 12 o'clock.
            if (i == 0)
                edgeB = ccpMidpoint(edgeA, edgeB);
            else if (i == 4)
                edgeA = ccpMidpoint(edgeA, edgeB);
            float s = 0, t = 0;
            if (!ccpLineIntersect(edgeA, edgeB, mid, sweep, &s, &t))
                continue;
            // Both halves lie on one line and give the same t, so s has to tell which half the ray
            // crosses.
            if ((i == 0 || i == 4) && (s < 0 || s > 1))
                continue;
            // A negative t lies behind the centre. The smallest of the others is the nearest edge,
            // and on a tie the lower index stays.
            if (t >= 0 && t < minT)
            {
                minT = t;
                edges = i;
            }
        }
        if (minT != FLT_MAX)
            exit = ccpAdd(mid, ccpMult(ccpSub(sweep, mid), minT));
    }

    const int count = edges + 3;
    // While the sweep stays on one edge the count holds and just the last vertex moves; passing a
    // corner changes the count and rebuilds the fan.
    if (count != m_nVertexDataCount)
        freeVertexData();
    if (!m_pVertexData)
    {
        allocateVertexData(count);
        placeVertex(0, texOf(mid));
        placeVertex(1, texOf(top));
        for (int i = 0; i < edges; ++i)
            placeVertex(i + 2, texOf(scaled(boundaryCorner(m_eType, i), max)));
    }
    placeVertex(count - 1, texOf(exit));
}

// Numbers the corners so that 0 to 3 form a triangle strip over the filled part. For bottom-to-top
// at 25 percent, the moving pair sits at 0.75 of max.v, a quarter of the height up.
void CCProgressTimer::updateBar()
{
    const ccTex2F max = textureMax();
    const float alpha = m_fPercentage / 100;
    // Per type: the two vertices on the fixed edge, then the two that follow the percentage.
    struct Placement
    {
        int index;
        ccTex2F texCoord;
    };
    Placement fixed[2];
    Placement moving[2];
    switch (m_eType)
    {
    case kCCProgressTimerTypeHorizontalBarLR:
        fixed[0] = {0, tex2(0, 0)};
        fixed[1] = {1, tex2(0, max.v)};
        moving[0] = {3, tex2(alpha * max.u, max.v)};
        moving[1] = {2, tex2(alpha * max.u, 0)};
        break;
    case kCCProgressTimerTypeHorizontalBarRL:
        fixed[0] = {2, tex2(max.u, max.v)};
        fixed[1] = {3, tex2(max.u, 0)};
        moving[0] = {1, tex2((1 - alpha) * max.u, 0)};
        moving[1] = {0, tex2((1 - alpha) * max.u, max.v)};
        break;
    case kCCProgressTimerTypeVerticalBarBT:
        fixed[0] = {1, tex2(0, max.v)};
        fixed[1] = {3, tex2(max.u, max.v)};
        moving[0] = {0, tex2(0, (1 - alpha) * max.v)};
        moving[1] = {2, tex2(max.u, (1 - alpha) * max.v)};
        break;
    default:
        fixed[0] = {0, tex2(0, 0)};
        fixed[1] = {2, tex2(max.u, 0)};
        moving[0] = {1, tex2(0, alpha * max.v)};
        moving[1] = {3, tex2(max.u, alpha * max.v)};
        break;
    }
    if (!m_pVertexData)
    {
        allocateVertexData(4);
        for (const Placement& p : fixed)
            placeVertex(p.index, p.texCoord);
    }
    for (const Placement& p : moving)
        placeVertex(p.index, p.texCoord);
}

// Does not enable the client arrays itself: vertex, colour and texture coordinate arrays have to
// be on already.
void CCProgressTimer::draw()
{
    if (!m_pVertexData || !m_pSprite)
        return;
    BlendScope blend(m_pSprite->getBlendFunc());
    CCTexture2D* pTexture = m_pSprite->getTexture();
    glBindTexture(GL_TEXTURE_2D, pTexture ? pTexture->getName() : 0);
    const GLsizei stride = sizeof(ccV2F_C4F_T2F);
    glVertexPointer(2, GL_FLOAT, stride, &m_pVertexData[0].vertices);
    glTexCoordPointer(2, GL_FLOAT, stride, &m_pVertexData[0].texCoords);
    glColorPointer(4, GL_FLOAT, stride, &m_pVertexData[0].colors);
    FrameDraws::drawArrays(isRadial() ? GL_TRIANGLE_FAN : GL_TRIANGLE_STRIP, 0, m_nVertexDataCount);
}

} // namespace engine2d

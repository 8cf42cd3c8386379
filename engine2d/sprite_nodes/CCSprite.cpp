// Sprites: creation, texture rectangle and coordinates, colour, drawing, frames and animations.
#include "CCSprite.h"

#include <cmath>
#include <utility>

#include "CCAnimation.h"
#include "CCCommon.h"
#include "CCNinePatchInfo.h"
#include "CCSpriteBatchNode.h"
#include "CCSpriteDrawBatch.h"
#include "CCSpriteFrame.h"
#include "CCSpriteFrameCache.h"
#include "CCTexture2D.h"
#include "CCTextureAtlas.h"
#include "CCTextureCache.h"
#include "SpriteScale.h"
#include "base_nodes/CCNodeWalk.h"
#include "ccMacros.h"
#include "support/FrameDraws.h"

namespace engine2d
{

namespace
{

// Draws a textured quad and keeps its corners, texture coordinates and colours in step with the
// sprite's rectangle, flips, rotation flag, colour and opacity. A sprite with a texture is set up
// through init, then setTexture, then the rectangle, since coordinates are worked out from the
// texture's size. Rectangle, frame and flip changes end in setTextureRectInPixels. A sprite either
// renders itself, in draw, or belongs to a batch node; then changes are marked dirty or written to
// the atlas and draw does nothing. Animations, its own or the shared cache's, only supply frames
// to display.
const float kDegreesToRadians = 0.017453292f;
using SpriteDrawBatch::kDefaultBlend;

bool isDefaultBlend(const ccBlendFunc& blend)
{
    return blend.src == kDefaultBlend.src && blend.dst == kDefaultBlend.dst;
}

GLuint textureName(CCTexture2D* pTexture)
{
    return pTexture ? pTexture->getName() : 0;
}

// The creators' rule: the sprite autoreleased when its init succeeded, else gone.
CCSprite* autoreleasedOrNull(CCSprite* pSprite, bool bInitialised)
{
    if (!bInitialised)
    {
        pSprite->release();
        return nullptr;
    }
    pSprite->autorelease();
    return pSprite;
}

CCRect wholeTexture(CCTexture2D* pTexture)
{
    const CCSize size = pTexture->getContentSize();
    return CCRect(0, 0, size.width, size.height);
}

} // namespace

// Leaves a complete, empty sprite. The creators use the kInitLater constructor instead, because
// the init method they call runs init itself.
CCSprite::CCSprite() : CCSprite(kInitLater)
{
    CCSprite::init();
}

CCSprite::CCSprite(InitLater)
    : m_bDirty(false), m_bRecursiveDirty(false), m_bHasChildren(false), m_bUsesBatchNode(false),
      m_bRectRotated(false), m_bOpacityModifyRGB(false), m_bFlipX(false), m_bFlipY(false),
      m_pobTextureAtlas(nullptr), m_pobTexture(nullptr), m_pAnimations(nullptr),
      m_uAtlasIndex(CCSpriteIndexNotInitialized), m_eHonorParentTransform(CC_HONOR_PARENT_TRANSFORM_ALL),
      m_sBlendFunc(kDefaultBlend), m_sQuad(), m_fNinePatchScaleX(1.0f), m_fNinePatchScaleY(1.0f),
      m_nOpacity(255), m_sColor(ccc3(255, 255, 255)), m_sColorUnmodified(ccc3(255, 255, 255))
{
}

CCSprite::~CCSprite()
{
    CC_SAFE_RELEASE(m_pobTexture);
    CC_SAFE_RELEASE(m_pobTextureAtlas);
    CC_SAFE_RELEASE(m_pAnimations);
}

// ---- creation

CCSprite* CCSprite::spriteWithTexture(CCTexture2D* pTexture)
{
    CCSprite* pSprite = new CCSprite(kInitLater);
    return autoreleasedOrNull(pSprite, pSprite->initWithTexture(pTexture));
}

CCSprite* CCSprite::spriteWithTexture(CCTexture2D* pTexture, const CCRect& rect)
{
    CCSprite* pSprite = new CCSprite(kInitLater);
    return autoreleasedOrNull(pSprite, pSprite->initWithTexture(pTexture, rect));
}

CCSprite* CCSprite::spriteWithTexture(CCTexture2D* /*pTexture*/, const CCRect& /*rect*/,
                                      const CCPoint& /*offset*/)
{
    return nullptr;
}

CCSprite* CCSprite::spriteWithSpriteFrame(CCSpriteFrame* pSpriteFrame)
{
    CCSprite* pSprite = new CCSprite(kInitLater);
    return autoreleasedOrNull(pSprite, pSprite->initWithSpriteFrame(pSpriteFrame));
}

CCSprite* CCSprite::spriteWithSpriteFrameName(const char* pszSpriteFrameName)
{
    CCSprite* pSprite = new CCSprite(kInitLater);
    return autoreleasedOrNull(pSprite, pSprite->initWithSpriteFrameName(pszSpriteFrameName));
}

CCSprite* CCSprite::spriteWithFile(const char* pszFileName)
{
    CCSprite* pSprite = new CCSprite(kInitLater);
    return autoreleasedOrNull(pSprite, pSprite->initWithFile(pszFileName));
}

CCSprite* CCSprite::spriteWithFile(const char* pszFileName, const CCRect& rect)
{
    CCSprite* pSprite = new CCSprite(kInitLater);
    return autoreleasedOrNull(pSprite, pSprite->initWithFile(pszFileName, rect));
}

CCSprite* CCSprite::spriteWithBatchNode(CCSpriteBatchNode* pBatchNode, const CCRect& rect)
{
    CCSprite* pSprite = new CCSprite(kInitLater);
    return autoreleasedOrNull(pSprite, pSprite->initWithBatchNode(pBatchNode, rect));
}

CCSprite* CCSprite::spriteWithSpriteSheet(CCSpriteBatchNode* pSpriteSheet, const CCRect& rect)
{
    return spriteWithBatchNode(pSpriteSheet, rect);
}

// The empty rectangle is set directly: with no texture and no offset its quad is the zero corners below.
bool CCSprite::init()
{
    m_uAtlasIndex = CCSpriteIndexNotInitialized;
    // Must come before setTexture below, which returns at once while this flag is set and would
    // leave the old texture in place.
    m_bUsesBatchNode = false;
    setTextureAtlas(nullptr);
    m_pobBatchNode = nullptr;
    m_bDirty = m_bRecursiveDirty = false;
    m_nOpacity = 255;
    m_sColor = m_sColorUnmodified = ccc3(255, 255, 255);
    setTexture(nullptr);
    m_bFlipX = m_bFlipY = false;
    m_fNinePatchScaleX = m_fNinePatchScaleY = 1.0f;
    m_tAnchorPoint = CCPoint(0.5f, 0.5f);
    m_obUnflippedOffsetPositionFromCenter = CCPointZero;
    m_bRectRotated = false;
    const ccV3F_C4B_T2F corner = {{0, 0, 0}, {255, 255, 255, 255}, {0, 0}};
    m_sQuad = {corner, corner, corner, corner};
    m_obRectInPixels = m_obRect = CCRectZero;
    m_obOffsetPositionInPixels = CCPointZero;
    setContentSizeInPixels(CCSizeZero);
    return true;
}

bool CCSprite::initWithTexture(CCTexture2D* pTexture, const CCRect& rect)
{
    if (!pTexture)
        return false;
    // init also takes the sprite out of batch mode, so that setTexture is obeyed; a null texture
    // fails above it and leaves the sprite untouched.
    init();
    setTexture(pTexture);
    setTextureRect(rect);
    return true;
}

bool CCSprite::initWithTexture(CCTexture2D* pTexture)
{
    return pTexture && initWithTexture(pTexture, wholeTexture(pTexture));
}

bool CCSprite::initWithFile(const char* pszFilename)
{
    CCTexture2D* pTexture =
        pszFilename ? CCTextureCache::sharedTextureCache()->addImage(pszFilename) : nullptr;
    return initWithTexture(pTexture);
}

bool CCSprite::initWithFile(const char* pszFilename, const CCRect& rect)
{
    CCTexture2D* pTexture =
        pszFilename ? CCTextureCache::sharedTextureCache()->addImage(pszFilename) : nullptr;
    return initWithTexture(pTexture, rect);
}

bool CCSprite::initWithSpriteFrame(CCSpriteFrame* pSpriteFrame)
{
    if (!pSpriteFrame)
        return false;
    // This shows the frame's bare rectangle; setDisplayFrame then adds its offset, rotation and
    // original size. The result reports the texture step only.
    bool bInitialised = initWithTexture(pSpriteFrame->getTexture(), pSpriteFrame->getRect());
    setDisplayFrame(pSpriteFrame);
    return bInitialised;
}

bool CCSprite::initWithSpriteFrameName(const char* pszSpriteFrameName)
{
    if (!pszSpriteFrameName)
        return false;
    return initWithSpriteFrame(
        CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(pszSpriteFrameName));
}

bool CCSprite::initWithBatchNode(CCSpriteBatchNode* pBatchNode, const CCRect& rect)
{
    // The texture and rectangle are set while the sprite still renders itself, since init would
    // undo batch mode and setTexture would do nothing in it.
    if (!pBatchNode || !initWithTexture(pBatchNode->getTexture(), rect))
        return false;
    useBatchNode(pBatchNode);
    return true;
}

bool CCSprite::initWithSpriteSheet(CCSpriteBatchNode* pSpriteSheet, const CCRect& rect)
{
    return initWithBatchNode(pSpriteSheet, rect);
}

bool CCSprite::initWithBatchNodeRectInPixels(CCSpriteBatchNode* pBatchNode, const CCRect& rect)
{
    if (!pBatchNode || !initWithTexture(pBatchNode->getTexture()))
        return false;
    setTextureRectInPixels(rect, false, rect.size);
    useBatchNode(pBatchNode);
    return true;
}

// ---- modes

void CCSprite::useSelfRender()
{
    m_uAtlasIndex = CCSpriteIndexNotInitialized;
    m_bUsesBatchNode = false;
    setTextureAtlas(nullptr);
    m_pobBatchNode = nullptr;
    m_bDirty = m_bRecursiveDirty = false;
    // In batch mode a rectangle change only marks the sprite dirty and leaves the corners behind,
    // so they are worked out again from the current rectangle and offset.
    updateQuadVertices();
}

void CCSprite::useBatchNode(CCSpriteBatchNode* pBatchNode)
{
    if (!CC_CHECK(pBatchNode != NULL))
        return;
    m_bUsesBatchNode = true;
    setTextureAtlas(pBatchNode->getTextureAtlas());
    m_pobBatchNode = pBatchNode;
}

void CCSprite::setTextureAtlas(CCTextureAtlas* pTextureAtlas)
{
    CC_SAFE_RETAIN(pTextureAtlas);
    CC_SAFE_RELEASE(m_pobTextureAtlas);
    m_pobTextureAtlas = pTextureAtlas;
}

CCSpriteBatchNode* CCSprite::getSpriteBatchNode() const
{
    return static_cast<CCSpriteBatchNode*>(m_pobBatchNode.get());
}

// Changes the link alone; the batch flag and the atlas are set by useBatchNode.
void CCSprite::setSpriteBatchNode(CCSpriteBatchNode* pBatchNode)
{
    m_pobBatchNode = pBatchNode;
}

// ---- texture and rectangle

void CCSprite::setTexture(CCTexture2D* pTexture)
{
    // In batch mode the texture drawn is the atlas's, so a texture of the sprite's own is refused.
    if (m_bUsesBatchNode)
        return;
    CC_SAFE_RETAIN(pTexture);
    CC_SAFE_RELEASE(m_pobTexture);
    m_pobTexture = pTexture;
    updateBlendFunc();
}

void CCSprite::updateBlendFunc()
{
    const bool bPremultiplied = m_pobTexture && m_pobTexture->getHasPremultipliedAlpha();
    m_sBlendFunc = bPremultiplied ? kDefaultBlend : ccBlendFunc{GL_ONE, GL_ZERO};
    m_bOpacityModifyRGB = bPremultiplied;
}

bool CCSprite::hasNinePatch()
{
    return m_pobTexture && m_pobTexture->getNinePatchInfo();
}

void CCSprite::setTextureRect(const CCRect& rect)
{
    const CCRect rectInPixels = rectPointsToPixels(rect);
    setTextureRectInPixels(rectInPixels, false, rectInPixels.size);
}

// `size` is the full, untrimmed size; `rect` is the area drawn, its width and height given as seen
// upright even when `rotated`. The rotation flag has to be stored before updateTextureCoords, and
// the content size before the offset, because those steps read them.
void CCSprite::setTextureRectInPixels(const CCRect& rect, bool rotated, const CCSize& size)
{
    m_obRectInPixels = rect;
    m_obRect = rectPixelsToPoints(rect);
    m_bRectRotated = rotated;
    setContentSizeInPixels(size);
    updateTextureCoords(m_obRectInPixels);

    CCPoint relativeOffset = m_obUnflippedOffsetPositionFromCenter;
    if (m_bFlipX)
        relativeOffset.x = -relativeOffset.x;
    if (m_bFlipY)
        relativeOffset.y = -relativeOffset.y;
    // Centres the rectangle in the content and shifts it by the frame's offset. With content 100
    // wide, a rectangle 60 wide and an offset of 5, x is 5 + 20 = 25; flipped it is -5 + 20 = 15,
    // so the margins of 25 and 15 change sides.
    m_obOffsetPositionInPixels =
        CCPoint(relativeOffset.x + (m_tContentSizeInPixels.width - m_obRectInPixels.size.width) * 0.5f,
                relativeOffset.y + (m_tContentSizeInPixels.height - m_obRectInPixels.size.height) * 0.5f);

    if (m_bUsesBatchNode)
        m_bDirty = true;
    else
        updateQuadVertices();
}

void CCSprite::updateQuadVertices()
{
    const float x1 = m_obOffsetPositionInPixels.x;
    const float y1 = m_obOffsetPositionInPixels.y;
    const float x2 = x1 + m_obRectInPixels.size.width;
    const float y2 = y1 + m_obRectInPixels.size.height;
    m_sQuad.bl.vertices = vertex3(x1, y1, 0);
    m_sQuad.br.vertices = vertex3(x2, y1, 0);
    m_sQuad.tl.vertices = vertex3(x1, y2, 0);
    m_sQuad.tr.vertices = vertex3(x2, y2, 0);
}

void CCSprite::updateTextureCoords(const CCRect& rect)
{
    CCTexture2D* pTexture =
        m_bUsesBatchNode ? (m_pobTextureAtlas ? m_pobTextureAtlas->getTexture() : nullptr) : m_pobTexture;
    if (!pTexture)
        return;
    const float atlasWidth = static_cast<float>(pTexture->getPixelsWide());
    const float atlasHeight = static_cast<float>(pTexture->getPixelsHigh());
    // A rotated area lies on its side: its width runs along v, its height along u.
    const float extentU = m_bRectRotated ? rect.size.height : rect.size.width;
    // For a 256 by 128 texture and a rectangle at (64, 32) of 32 by 16, upright gives u 0.25 to
    // 0.375 and v 0.25 to 0.375; rotated gives u 0.25 to 0.3125 and v 0.25 to 0.5.
    const float extentV = m_bRectRotated ? rect.size.width : rect.size.height;
    float left = rect.origin.x / atlasWidth;
    float right = left + extentU / atlasWidth;
    float top = rect.origin.y / atlasHeight;
    float bottom = top + extentV / atlasHeight;
    if (m_bRectRotated)
    {
        // The sprite's x axis runs along v here, so a horizontal flip swaps top and bottom.
        if (m_bFlipX)
            std::swap(top, bottom);
        if (m_bFlipY)
            std::swap(left, right);
        m_sQuad.bl.texCoords = tex2(left, top);
        m_sQuad.br.texCoords = tex2(left, bottom);
        m_sQuad.tl.texCoords = tex2(right, top);
        m_sQuad.tr.texCoords = tex2(right, bottom);
    }
    else
    {
        if (m_bFlipX)
            std::swap(left, right);
        if (m_bFlipY)
            std::swap(top, bottom);
        // v grows downwards in the image, as the rectangle's y does, so the lower corners take the
        // larger value unless flipped.
        m_sQuad.bl.texCoords = tex2(left, bottom);
        m_sQuad.br.texCoords = tex2(right, bottom);
        m_sQuad.tl.texCoords = tex2(left, top);
        m_sQuad.tr.texCoords = tex2(right, top);
    }
}

void CCSprite::setFlipX(bool bFlipX)
{
    setFlip(&m_bFlipX, bFlipX);
}

void CCSprite::setFlipY(bool bFlipY)
{
    setFlip(&m_bFlipY, bFlipY);
}

void CCSprite::setFlip(bool* pFlip, bool bValue)
{
    if (*pFlip == bValue)
        return;
    *pFlip = bValue;
    // Copies, because setTextureRectInPixels takes references and writes the very members these
    // values come from.
    const CCRect rect = m_obRectInPixels;
    const CCSize size = m_tContentSizeInPixels;
    setTextureRectInPixels(rect, m_bRectRotated, size);
}

// ---- colour

void CCSprite::setColor(ccColor3B color)
{
    // The colour as given is kept apart, so that each opacity change scales from it and rounding
    // does not build up.
    m_sColor = m_sColorUnmodified = color;
    if (m_bOpacityModifyRGB)
    {
        // Integer division rounds down: 200 at opacity 128 gives 25600 / 255 = 100.
        m_sColor.r = static_cast<GLubyte>(color.r * m_nOpacity / 255);
        m_sColor.g = static_cast<GLubyte>(color.g * m_nOpacity / 255);
        m_sColor.b = static_cast<GLubyte>(color.b * m_nOpacity / 255);
    }
    updateColor();
}

ccColor3B CCSprite::getColor()
{
    return m_bOpacityModifyRGB ? m_sColorUnmodified : m_sColor;
}

void CCSprite::setOpacity(GLubyte opacity)
{
    m_nOpacity = opacity;
    if (m_bOpacityModifyRGB)
        setColor(m_sColorUnmodified);
    updateColor();
}

void CCSprite::updateColor()
{
    const ccColor4B color = ccc4(m_sColor.r, m_sColor.g, m_sColor.b, m_nOpacity);
    m_sQuad.bl.colors = m_sQuad.br.colors = m_sQuad.tl.colors = m_sQuad.tr.colors = color;
    if (!m_bUsesBatchNode)
        return;
    // With a place in the atlas the quad is written now; without one there is nowhere to write, so
    // the change waits behind the dirty flag.
    if (m_uAtlasIndex != CCSpriteIndexNotInitialized)
        writeQuadToAtlas();
    else
        m_bDirty = true;
}

// ---- transform and drawing

CCAffineTransform CCSprite::nodeToParentTransform()
{
    if (!m_bIsTransformDirty)
        return m_tTransform;

    // A step added later acts on a point earlier, so a point is shifted by the anchor, scaled,
    // rotated and then moved to the position; steps that would change nothing are left out.
    CCAffineTransform t = CCAffineTransformIdentity;
    const CCPoint& anchor = m_tAnchorPointInPixels;
    const bool hasAnchor = anchor.x != 0.0f || anchor.y != 0.0f;
    const bool ninePatch = hasNinePatch();
    // Cancels the anchor shift added further down, so the position places the unturned lower left
    // corner while rotation and scale still work about the anchor.
    if (!m_bIsRelativeAnchorPoint && hasAnchor)
        t = CCAffineTransformTranslate(t, anchor.x, anchor.y);
    if (m_tPositionInPixels.x != 0.0f || m_tPositionInPixels.y != 0.0f)
        t = CCAffineTransformTranslate(t, m_tPositionInPixels.x, m_tPositionInPixels.y);
    // Sprite rotation is clockwise in degrees, the matrix turns anticlockwise in radians: 90
    // becomes about -1.57.
    if (m_fRotation != 0.0f)
        t = CCAffineTransformRotate(t, -m_fRotation * kDegreesToRadians);
    if (m_fScaleX != 1.0f || m_fScaleY != 1.0f)
        t = CCAffineTransformScale(t, m_fScaleX, m_fScaleY);
    // With an anchor of 50 and a stretch of 2, a point p ends as (p / 2 - 50) * 2 = p - 100, so
    // the anchor lands in the middle of a 100 pixel patch stretched to 200 while p itself is not
    // scaled.
    if (ninePatch)
        t = CCAffineTransformScale(t, m_fNinePatchScaleX, m_fNinePatchScaleY);
    if (hasAnchor)
        t = CCAffineTransformTranslate(t, -anchor.x, -anchor.y);
    // The anchor refers to the stretched size; the patch itself is drawn at that size, unscaled.
    const float kTiny = 0.000001f;
    // A stretch near zero has no usable inverse, so that step is left out and the squeezed matrix
    // stands.
    if (ninePatch && std::fabs(m_fNinePatchScaleX) >= kTiny && std::fabs(m_fNinePatchScaleY) >= kTiny)
        t = CCAffineTransformScale(t, 1.0f / m_fNinePatchScaleX, 1.0f / m_fNinePatchScaleY);

    m_tTransform = t;
    m_bIsTransformDirty = false;
    return m_tTransform;
}

bool CCSprite::joinDrawBatch()
{
    const GLfloat* pMatrix = ccWalkBatchMatrix(this);
    // The order matters: add takes the quad, so it is reached only when there is a matrix and no
    // nine patch, which draws itself another way. On false, draw renders the sprite by itself.
    return pMatrix && !hasNinePatch() &&
           SpriteDrawBatch::add(textureName(m_pobTexture), m_sBlendFunc, m_sQuad, pMatrix);
}

void CCSprite::draw()
{
    if (m_bUsesBatchNode || joinDrawBatch())
        return;
    // Quads still waiting in the shared batch come earlier in the drawing order, so they have to
    // go out before this sprite and before the matrix and blend state change.
    SpriteDrawBatch::flush();
    ccWalkLoadDrawMatrix(this);
    const bool changeBlend = !isDefaultBlend(m_sBlendFunc);
    if (changeBlend)
        glBlendFunc(m_sBlendFunc.src, m_sBlendFunc.dst);

    if (G_NinePatchInfo* pNinePatch = m_pobTexture ? m_pobTexture->getNinePatchInfo() : nullptr)
    {
        // The size is stretched here, since nodeToParentTransform has taken the nine patch scale
        // back out of the matrix.
        pNinePatch->draw(m_obOffsetPositionInPixels.x, m_obOffsetPositionInPixels.y,
                         m_obRectInPixels.size.width * m_fNinePatchScaleX,
                         m_obRectInPixels.size.height * m_fNinePatchScaleY);
    }
    else
    {
        glBindTexture(GL_TEXTURE_2D, textureName(m_pobTexture));
        const GLsizei stride = sizeof(ccV3F_C4B_T2F);
        // These point straight into the quad in client memory, so no array buffer may be bound.
        // The strip reads four vertices in a row from tl, so it depends on how the quad's members
        // are laid out.
        glVertexPointer(3, GL_FLOAT, stride, &m_sQuad.tl.vertices);
        glColorPointer(4, GL_UNSIGNED_BYTE, stride, &m_sQuad.tl.colors);
        glTexCoordPointer(2, GL_FLOAT, stride, &m_sQuad.tl.texCoords);
        FrameDraws::drawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }

    if (changeBlend)
        glBlendFunc(kDefaultBlend.src, kDefaultBlend.dst);
}

// ---- frames and animations

void CCSprite::setDisplayFrame(CCSpriteFrame* pNewFrame)
{
    if (!pNewFrame)
        return;
    m_obUnflippedOffsetPositionFromCenter = pNewFrame->getOffsetInPixels();
    // The same texture is not set again, which keeps a blend function chosen for the sprite. A
    // batched sprite ignores setTexture, so its frames have to lie on the atlas's texture.
    if (pNewFrame->getTexture() != m_pobTexture)
        setTexture(pNewFrame->getTexture());
    m_bRectRotated = pNewFrame->isRotated();
    setTextureRectInPixels(pNewFrame->getRectInPixels(), pNewFrame->isRotated(),
                           pNewFrame->getOriginalSizeInPixels());
}

bool CCSprite::isFrameDisplayed(CCSpriteFrame* pFrame)
{
    // Frames are compared by area and texture name, not by identity: two frame objects over the
    // same area both count, and offset and rotation play no part.
    return pFrame && CCRect::CCRectEqualToRect(pFrame->getRect(), m_obRect) &&
           textureName(pFrame->getTexture()) == textureName(m_pobTexture);
}

CCSpriteFrame* CCSprite::displayedFrame()
{
    return CCSpriteFrame::frameWithTexture(m_pobTexture, m_obRect);
}

void CCSprite::addAnimation(CCAnimation* pAnimation)
{
    if (!pAnimation)
        return;
    if (!m_pAnimations)
        m_pAnimations = new CCMutableDictionary<std::string, CCAnimation*>();
    m_pAnimations->setObject(pAnimation, pAnimation->getName());
}

CCAnimation* CCSprite::animationByName(const char* pszAnimationName)
{
    if (!m_pAnimations || !pszAnimationName)
        return nullptr;
    return m_pAnimations->objectForKey(pszAnimationName);
}

void CCSprite::showAnimationFrame(CCAnimation* pAnimation, int nFrameIndex)
{
    CCMutableArray<CCSpriteFrame*>* pFrames = pAnimation ? pAnimation->getFrames() : nullptr;
    // Checks the index for both lookups: with 4 frames, 0 to 3 are shown and anything else leaves
    // the current frame.
    if (!pFrames || nFrameIndex < 0 || static_cast<unsigned int>(nFrameIndex) >= pFrames->count())
        return;
    setDisplayFrame(pFrames->getObjectAtIndex(static_cast<unsigned int>(nFrameIndex)));
}

void CCSprite::setDisplayFrame(const char* pszAnimationName, int nFrameIndex)
{
    showAnimationFrame(animationByName(pszAnimationName), nFrameIndex);
}

// Takes the animation from the shared cache, where the method above looks only among the sprite's
// own.
void CCSprite::setDisplayFrameWithAnimationName(const char* pszAnimationName, int nFrameIndex)
{
    if (pszAnimationName)
        showAnimationFrame(CCAnimationCache::sharedAnimationCache()->animationByName(pszAnimationName),
                           nFrameIndex);
}

} // namespace engine2d

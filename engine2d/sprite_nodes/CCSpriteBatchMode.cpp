// Sprites in batch mode: dirty marking, children in the batch node's atlas and the atlas quad.
#include "CCSprite.h"

#include <cmath>

#include "CCArray.h"
#include "CCCommon.h"
#include "CCSpriteBatchNode.h"
#include "CCTexture2D.h"
#include "CCTextureAtlas.h"
#include "ccMacros.h"
#include "sprite_nodes/SpriteCast.h"

namespace engine2d
{

namespace
{

// Keeps a sprite's quad in a shared texture atlas in step with its position, scale, rotation,
// visibility and place in the tree. Setters change the node state and mark the sprite and the
// sprites below it dirty, but compute nothing. When the batch node draws, updateTransform gets a
// matrix from batchTransform, sends the four corners of the rect through it and writes the quad at
// the sprite's atlas index. Child changes go to both the node tree and the batch node: a child is
// attached before it gets a slot, and loses its slot before it is detached.
const float kDegreesToRadians = 0.017453292f;

transformValues_ transformValuesOf(CCSprite* pSprite)
{
    return transformValues_{pSprite->getPositionInPixels(),
                            CCPoint(pSprite->getScaleX(), pSprite->getScaleY()), pSprite->getRotation(),
                            pSprite->getAnchorPointInPixels(), pSprite->getIsVisible()};
}

// The transform of one node on the way up to the batch node, limited to what its child honours.
CCAffineTransform honouredTransform(const transformValues_& values, ccHonorParentTransform honour)
{
    // Each call puts its step in front of those already in t, so a point is first moved by the
    // anchor, then scaled, turned and moved to the position. In another order the position itself
    // would be scaled or turned.
    CCAffineTransform t = CCAffineTransformIdentity;
    if (honour & CC_HONOR_PARENT_TRANSFORM_TRANSLATE)
        t = CCAffineTransformTranslate(t, values.pos.x, values.pos.y);
    // Node rotation counts clockwise in degrees, the matrix counterclockwise in radians, hence the
    // minus sign.
    if (honour & CC_HONOR_PARENT_TRANSFORM_ROTATE)
        t = CCAffineTransformRotate(t, -values.rotation * kDegreesToRadians);
    if (honour & CC_HONOR_PARENT_TRANSFORM_SCALE)
        t = CCAffineTransformScale(t, values.scale.x, values.scale.y);
    return CCAffineTransformTranslate(t, -values.ap.x, -values.ap.y);
}

} // namespace

// ---- dirty marking

void CCSprite::markDirtyAfterTransformChange()
{
    // A set m_bRecursiveDirty means that the subtree is already marked, so several setters in one
    // frame cost one walk.
    if (!m_bUsesBatchNode || m_bRecursiveDirty)
        return;
    m_bDirty = m_bRecursiveDirty = true;
    if (m_bHasChildren)
        setDirtyRecursively(true);
}

void CCSprite::setDirtyRecursively(bool bValue)
{
    m_bDirty = m_bRecursiveDirty = bValue;
    if (!m_bHasChildren || !m_pChildren)
        return;
    for (unsigned int i = 0; i < m_pChildren->count(); ++i)
    {
        if (CCSprite* pChild = asSprite(m_pChildren->objectAtIndex(i)))
            pChild->setDirtyRecursively(true);
    }
}

void CCSprite::setPosition(const CCPoint& pos)
{
    CCNode::setPosition(pos);
    markDirtyAfterTransformChange();
}

void CCSprite::setPositionInPixels(const CCPoint& pos)
{
    CCNode::setPositionInPixels(pos);
    markDirtyAfterTransformChange();
}

void CCSprite::setRotation(float fRotation)
{
    CCNode::setRotation(fRotation);
    markDirtyAfterTransformChange();
}

void CCSprite::setScale(float fScale)
{
    applyScale(true, true, fScale);
}

void CCSprite::setScaleX(float fScaleX)
{
    applyScale(true, false, fScaleX);
}

void CCSprite::setScaleY(float fScaleY)
{
    applyScale(false, true, fScaleY);
}

// A nine-patch sprite's scale stretches the patch; the node itself keeps its scale.
void CCSprite::applyScale(bool bX, bool bY, float fScale)
{
    if (hasNinePatch())
    {
        // The axis not asked for keeps its value: setScaleX(2) passes bX true and bY false, so
        // m_fNinePatchScaleX becomes 2 and the other stays.
        m_fNinePatchScaleX = bX ? fScale : m_fNinePatchScaleX;
        m_fNinePatchScaleY = bY ? fScale : m_fNinePatchScaleY;
        // The transform reads the nine-patch scale.
        m_bIsTransformDirty = true;
    }
    else if (bX && bY)
    {
        CCNode::setScale(fScale);
    }
    else if (bX)
    {
        CCNode::setScaleX(fScale);
    }
    else
    {
        CCNode::setScaleY(fScale);
    }
    markDirtyAfterTransformChange();
}

void CCSprite::setVertexZ(float fVertexZ)
{
    CCNode::setVertexZ(fVertexZ);
    markDirtyAfterTransformChange();
}

void CCSprite::setAnchorPoint(const CCPoint& anchor)
{
    CCNode::setAnchorPoint(anchor);
    markDirtyAfterTransformChange();
}

void CCSprite::setIsVisible(bool bVisible)
{
    CCNode::setIsVisible(bVisible);
    markDirtyAfterTransformChange();
}

void CCSprite::setIsRelativeAnchorPoint(bool bRelative)
{
    // In batch mode the value is ignored, since batchTransform subtracts the anchor on both of its
    // paths.
    if (!m_bUsesBatchNode)
        CCNode::setIsRelativeAnchorPoint(bRelative);
}

// ---- children

void CCSprite::addChild(CCNode* pChild)
{
    if (CC_CHECK(pChild != NULL))
        addChild(pChild, pChild->getZOrder(), pChild->getTag());
}

void CCSprite::addChild(CCNode* pChild, int zOrder)
{
    if (CC_CHECK(pChild != NULL))
        addChild(pChild, zOrder, pChild->getTag());
}

void CCSprite::addChild(CCNode* pChild, int zOrder, int tag)
{
    if (!CC_CHECK(pChild != NULL))
        return;
    CCSprite* pSprite = asSprite(pChild);
    if (m_bUsesBatchNode)
    {
        CCSpriteBatchNode* pBatchNode = getSpriteBatchNode();
        if (pBatchNode && !pBatchNode->acceptsChildrenOf(this))
            return;
        CCTexture2D* pAtlasTexture = m_pobTextureAtlas ? m_pobTextureAtlas->getTexture() : nullptr;
        // The batch is drawn with one texture, so a child must share the atlas's texture name. The
        // test stands before CCNode::addChild so that a refused child is left unattached.
        if (!CC_CHECK(pSprite && m_pobBatchNode && pAtlasTexture && pSprite->getTexture() &&
                      pSprite->getTexture()->getName() == pAtlasTexture->getName()))
            return;
    }
    CCNode::addChild(pChild, zOrder, tag);
    if (pChild->getParent() != this)
        return;
    if (m_bUsesBatchNode)
        getSpriteBatchNode()->insertChild(pSprite, getSpriteBatchNode()->atlasIndexForChild(pSprite, zOrder));
    m_bHasChildren = true;
}

void CCSprite::removeChild(CCNode* pChild, bool bCleanup)
{
    if (!pChild || !m_pChildren || !m_pChildren->containsObject(pChild))
        return;
    // The quads go first, while the child is still attached and held: CCNode::removeChild can drop
    // the last reference to it.
    if (m_bUsesBatchNode && m_pobBatchNode)
    {
        if (CCSprite* pSprite = asSprite(pChild))
            getSpriteBatchNode()->removeSpriteFromAtlas(pSprite);
    }
    CCNode::removeChild(pChild, bCleanup);
}

void CCSprite::removeAllChildrenWithCleanup(bool bCleanup)
{
    if (m_bUsesBatchNode && m_pobBatchNode && m_pChildren)
        getSpriteBatchNode()->removeSpritesFromAtlas(m_pChildren);
    CCNode::removeAllChildrenWithCleanup(bCleanup);
    m_bHasChildren = false;
}

void CCSprite::reorderChild(CCNode* pChild, int zOrder)
{
    if (!CC_CHECK(pChild != NULL) || !CC_CHECK(m_pChildren && m_pChildren->containsObject(pChild)))
        return;
    if (zOrder == pChild->getZOrder())
        return;
    if (!m_bUsesBatchNode)
    {
        CCNode::reorderChild(pChild, zOrder);
        return;
    }
    // In batch mode a new z order means a new atlas slot, so the child is taken out and added
    // again with its subtree. The extra reference keeps it alive while it has no parent.
    pChild->retain();
    removeChild(pChild, false);
    addChild(pChild, zOrder);
    pChild->release();
}

// ---- the atlas quad

void CCSprite::writeQuadToAtlas()
{
    if (m_pobTextureAtlas && m_uAtlasIndex != CCSpriteIndexNotInitialized)
        m_pobTextureAtlas->updateQuad(&m_sQuad, m_uAtlasIndex);
}

// False when a node on the way up is invisible.
bool CCSprite::batchTransform(CCAffineTransform* pMatrix)
{
    // Short path for a sprite directly in the batch node or without a parent. It does not look at
    // visibility; updateTransform tests the sprite's own flag before calling.
    if (!m_pParent || m_pParent == m_pobBatchNode)
    {
        // Most sprites are not turned: no sine and cosine for them.
        float c = 1.0f;
        float s = 0.0f;
        if (m_fRotation != 0.0f)
        {
            const float radians = -m_fRotation * kDegreesToRadians;
            c = cosf(radians);
            s = sinf(radians);
        }
        // With scale 2, no rotation, position (100, 50) and anchor (10, 10), a and d are 2, and
        // the anchor shift makes tx = 100 - 20 = 80 and ty = 50 - 20 = 30. The point (10, 10) then
        // lands on (100, 50).
        CCAffineTransform t =
            CCAffineTransformMake(c * m_fScaleX, s * m_fScaleX, -s * m_fScaleY, c * m_fScaleY,
                                  m_tPositionInPixels.x, m_tPositionInPixels.y);
        *pMatrix = CCAffineTransformTranslate(t, -m_tAnchorPointInPixels.x, -m_tAnchorPointInPixels.y);
        return true;
    }
    CCAffineTransform matrix = CCAffineTransformIdentity;
    ccHonorParentTransform honour = CC_HONOR_PARENT_TRANSFORM_ALL;
    for (CCNode* pNode = this; pNode && pNode != m_pobBatchNode; pNode = pNode->getParent())
    {
        CCSprite* pSprite = asSprite(pNode);
        if (!pSprite)
            break;
        const transformValues_ values = transformValuesOf(pSprite);
        if (!values.visible)
            return false;
        matrix = CCAffineTransformConcat(matrix, honouredTransform(values, honour));
        // A sprite's flags say what it takes from its parent, so they apply on the next turn of
        // the loop; the starting sprite's own values count in full.
        honour = pSprite->getHornorParentTransform();
    }
    *pMatrix = matrix;
    return true;
}

void CCSprite::updateTransform()
{
    if (!m_bDirty || !m_bUsesBatchNode)
        return;
    CCAffineTransform matrix;
    if (!m_bIsVisible || !batchTransform(&matrix))
    {
        // A hidden sprite keeps its atlas slot and gets four equal vertices, a quad of no area.
        // Removing the quad would shift the indexes of the sprites after it.
        m_sQuad.bl.vertices = m_sQuad.br.vertices = m_sQuad.tl.vertices = m_sQuad.tr.vertices =
            vertex3(0, 0, 0);
    }
    else
    {
        const float x1 = m_obOffsetPositionInPixels.x;
        const float y1 = m_obOffsetPositionInPixels.y;
        const float x2 = x1 + m_obRectInPixels.size.width;
        const float y2 = y1 + m_obRectInPixels.size.height;
        auto corner = [&matrix, this](float x, float y)
        {
            return vertex3(x * matrix.a + y * matrix.c + matrix.tx, x * matrix.b + y * matrix.d + matrix.ty,
                           m_fVertexZ);
        };
        m_sQuad.bl.vertices = corner(x1, y1);
        m_sQuad.br.vertices = corner(x2, y1);
        m_sQuad.tl.vertices = corner(x1, y2);
        m_sQuad.tr.vertices = corner(x2, y2);
    }
    writeQuadToAtlas();
    // Both flags must go down here: with m_bRecursiveDirty still set,
    // markDirtyAfterTransformChange would return early and later moves would not reach the quad.
    m_bDirty = m_bRecursiveDirty = false;
}

} // namespace engine2d

// The sprite batch node: its sprites' quads in one atlas, kept in drawing order.
#include "CCSpriteBatchNode.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "CCArray.h"
#include "CCCommon.h"
#include "CCSprite.h"
#include "CCTexture2D.h"
#include "CCTextureAtlas.h"
#include "CCTextureCache.h"
#include "ccMacros.h"
#include "sprite_nodes/SpriteCast.h"

namespace engine2d
{

namespace
{

// Draws many sprites that share one texture with a single atlas draw. For sprites added through
// addChild, m_pobDescendants is the whole tree laid flat in drawing order, and a sprite's atlas
// index is its place both there and among the atlas quads. addChild attaches the child,
// atlasIndexForChild picks its slot from parent and siblings, and insertChild puts in quad and
// entry and moves later indexes up; removal does the reverse, singly or in one pass. draw
// refreshes dirty quads before the atlas is drawn. An init method must succeed before children can
// be added.
const ccBlendFunc kDefaultBlend = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};

// Takes over the reference from new: on failure the release gives it up, on success the
// autorelease pool gets it, so a caller that keeps the node has to retain it.
CCSpriteBatchNode* autoreleasedOrNull(CCSpriteBatchNode* pBatchNode, bool bInitialised)
{
    if (!bInitialised)
    {
        pBatchNode->release();
        return nullptr;
    }
    pBatchNode->autorelease();
    return pBatchNode;
}

CCSprite* spriteAt(CCArray* pArray, unsigned int uIndex)
{
    return pArray && uIndex < pArray->count() ? static_cast<CCSprite*>(pArray->objectAtIndex(uIndex))
                                              : nullptr;
}

const unsigned int kPrefetchAhead = 8;

void prefetchSprite(const CCObject* pSprite)
{
    const char* pBytes = reinterpret_cast<const char*>(pSprite);
    for (std::size_t offset = 0; offset < sizeof(CCSprite); offset += 64)
        __builtin_prefetch(pBytes + offset);
}

// Moves the atlas index of every descendant from position uFrom on by nDelta.
void shiftAtlasIndexes(CCArray* pDescendants, unsigned int uFrom, int nDelta)
{
    for (unsigned int i = uFrom; i < pDescendants->count(); ++i)
    {
        CCSprite* pSprite = spriteAt(pDescendants, i);
        // The cast of -1 wraps to the largest unsigned value, and adding it wraps back: index 5
        // becomes 4.
        pSprite->setAtlasIndex(pSprite->getAtlasIndex() + static_cast<unsigned int>(nDelta));
    }
}

// Takes the sprites that left batch mode out of the descendants in one pass; each one kept moves down by the
// quads removed below its own.
void dropDescendants(CCArray* pDescendants, const std::vector<unsigned int>& removedIndexes)
{
    ccArray* pData = pDescendants->data;
    unsigned int uKept = 0;
    for (unsigned int i = 0; i < pData->num; ++i)
    {
        CCObject* pEntry = pData->items[i];
        CCSprite* pSprite = static_cast<CCSprite*>(pEntry);
        // Leaving sprites are known by this flag alone, so useSelfRender must have run on them
        // before. The release gives up the reference the array held.
        if (!pSprite->isUsesBatchNode())
        {
            pEntry->release();
            continue;
        }
        const unsigned int uIndex = pSprite->getAtlasIndex();
        // removedIndexes must be sorted and free of duplicates, since the distance from its start
        // is taken as the number of quads removed below this one. With 2 and 5 removed, a sprite
        // at 7 moves to 5 and one at 3 moves to 2.
        const auto below = std::lower_bound(removedIndexes.begin(), removedIndexes.end(), uIndex);
        pSprite->setAtlasIndex(uIndex - static_cast<unsigned int>(below - removedIndexes.begin()));
        pData->items[uKept++] = pEntry;
    }
    pData->num = uKept;
}

// The sprite children of a node, for the walks that only sprites take part in.
template <class Visit> void forEachSpriteChild(CCNode* pNode, Visit visit)
{
    CCArray* pChildren = pNode ? pNode->getChildren() : nullptr;
    for (unsigned int i = 0; pChildren && i < pChildren->count(); ++i)
    {
        if (CCSprite* pChild = asSprite(pChildren->objectAtIndex(i)))
            visit(pChild);
    }
}

// Follows the first or the last child down to a sprite without children.
CCSprite* outermostDescendant(CCSprite* pSprite, bool bLast)
{
    for (;;)
    {
        CCArray* pChildren = pSprite->getChildren();
        const unsigned int uCount = pChildren ? pChildren->count() : 0;
        // A child that is not a sprite has no atlas index, so the walk stops at its parent.
        CCSprite* pNext = uCount ? asSprite(pChildren->objectAtIndex(bLast ? uCount - 1 : 0)) : nullptr;
        if (!pNext)
            return pSprite;
        pSprite = pNext;
    }
}

// Where the child sits among its brothers, searched from the end: a child is added last and asks first.
unsigned int indexFromBack(CCArray* pBrothers, CCObject* pChild)
{
    for (unsigned int i = pBrothers->count(); i-- > 0;)
    {
        if (pBrothers->objectAtIndex(i) == pChild)
            return i;
    }
    return kCCArrayNotFound;
}

} // namespace

CCSpriteBatchNode::CCSpriteBatchNode()
    : m_pobTextureAtlas(nullptr), m_blendFunc(kDefaultBlend), m_pobDescendants(nullptr)
{
}

CCSpriteBatchNode::~CCSpriteBatchNode()
{
    // Sprites that outlive this node must not keep pointers to it or its atlas.
    returnDescendantsToSelfRender();
    CC_SAFE_RELEASE(m_pobTextureAtlas);
    CC_SAFE_RELEASE(m_pobDescendants);
}

// ---- creation

CCSpriteBatchNode* CCSpriteBatchNode::batchNodeWithTexture(CCTexture2D* pTexture)
{
    return batchNodeWithTexture(pTexture, kDefaultSpriteBatchCapacity);
}

CCSpriteBatchNode* CCSpriteBatchNode::batchNodeWithTexture(CCTexture2D* pTexture, unsigned int uCapacity)
{
    CCSpriteBatchNode* pBatchNode = new CCSpriteBatchNode();
    return autoreleasedOrNull(pBatchNode, pBatchNode->initWithTexture(pTexture, uCapacity));
}

CCSpriteBatchNode* CCSpriteBatchNode::batchNodeWithFile(const char* pszFileImage)
{
    return batchNodeWithFile(pszFileImage, kDefaultSpriteBatchCapacity);
}

CCSpriteBatchNode* CCSpriteBatchNode::batchNodeWithFile(const char* pszFileImage, unsigned int uCapacity)
{
    CCSpriteBatchNode* pBatchNode = new CCSpriteBatchNode();
    return autoreleasedOrNull(pBatchNode, pBatchNode->initWithFile(pszFileImage, uCapacity));
}

CCSpriteBatchNode* CCSpriteBatchNode::spriteSheetWithTexture(CCTexture2D* pTexture)
{
    return batchNodeWithTexture(pTexture);
}

CCSpriteBatchNode* CCSpriteBatchNode::spriteSheetWithTexture(CCTexture2D* pTexture, unsigned int uCapacity)
{
    return batchNodeWithTexture(pTexture, uCapacity);
}

CCSpriteBatchNode* CCSpriteBatchNode::spriteSheetWithFile(const char* pszFileImage)
{
    return batchNodeWithFile(pszFileImage);
}

CCSpriteBatchNode* CCSpriteBatchNode::spriteSheetWithFile(const char* pszFileImage, unsigned int uCapacity)
{
    return batchNodeWithFile(pszFileImage, uCapacity);
}

bool CCSpriteBatchNode::initWithTexture(CCTexture2D* pTexture, unsigned int uCapacity)
{
    if (!pTexture)
        return false;
    // The new atlas is built before the node changes, so a failed init leaves an earlier atlas and
    // its sprites in place.
    CCTextureAtlas* pAtlas = new CCTextureAtlas();
    if (!pAtlas->initWithTexture(pTexture, uCapacity))
    {
        pAtlas->release();
        return false;
    }
    // A second init starts from an empty batch.
    if (m_pobTextureAtlas)
        removeAllChildrenWithCleanup(true);
    CC_SAFE_RELEASE(m_pobTextureAtlas);
    m_pobTextureAtlas = pAtlas;
    // updateBlendFunc changes the blend only for a texture without premultiplied alpha, so a
    // repeated init needs the default set first.
    m_blendFunc = kDefaultBlend;
    updateBlendFunc();
    if (!m_pChildren)
    {
        m_pChildren = new CCArray();
        m_pChildren->initWithCapacity(uCapacity);
    }
    if (!m_pobDescendants)
    {
        m_pobDescendants = new CCArray();
        m_pobDescendants->initWithCapacity(uCapacity);
    }
    return true;
}

bool CCSpriteBatchNode::initWithFile(const char* pszFileImage, unsigned int uCapacity)
{
    CCTexture2D* pTexture =
        pszFileImage ? CCTextureCache::sharedTextureCache()->addImage(pszFileImage) : nullptr;
    return initWithTexture(pTexture, uCapacity);
}

// ---- texture and blending

CCTexture2D* CCSpriteBatchNode::getTexture()
{
    return m_pobTextureAtlas ? m_pobTextureAtlas->getTexture() : nullptr;
}

void CCSpriteBatchNode::setTexture(CCTexture2D* pTexture)
{
    if (!CC_CHECK(pTexture != NULL && m_pobTextureAtlas != NULL))
        return;
    m_pobTextureAtlas->setTexture(pTexture);
    updateBlendFunc();
}

void CCSpriteBatchNode::updateBlendFunc()
{
    // With premultiplied alpha the colours already carry their alpha and GL_ONE fits as source
    // factor; other textures need GL_SRC_ALPHA. The atlas and its texture must both exist here.
    if (!m_pobTextureAtlas->getTexture()->getHasPremultipliedAlpha())
        m_blendFunc = ccBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
}

void CCSpriteBatchNode::setTextureAtlas(CCTextureAtlas* pTextureAtlas)
{
    if (pTextureAtlas == m_pobTextureAtlas || !CC_CHECK(pTextureAtlas != NULL))
        return;
    pTextureAtlas->retain();
    CC_SAFE_RELEASE(m_pobTextureAtlas);
    m_pobTextureAtlas = pTextureAtlas;
    // The sprites keep the atlas by a plain pointer.
    for (unsigned int i = 0; m_pobDescendants && i < m_pobDescendants->count(); ++i)
        spriteAt(m_pobDescendants, i)->useBatchNode(this);
}

// ---- children

bool CCSpriteBatchNode::acceptsChildrenOf(CCSprite* /*pSprite*/)
{
    return true;
}

void CCSpriteBatchNode::addChild(CCNode* pChild)
{
    if (CC_CHECK(pChild != NULL))
        addChild(pChild, pChild->getZOrder(), pChild->getTag());
}

void CCSpriteBatchNode::addChild(CCNode* pChild, int zOrder)
{
    if (CC_CHECK(pChild != NULL))
        addChild(pChild, zOrder, pChild->getTag());
}

void CCSpriteBatchNode::addChild(CCNode* pChild, int zOrder, int tag)
{
    if (!CC_CHECK(pChild != NULL) || !m_pobTextureAtlas)
        return;
    CCSprite* pSprite = asSprite(pChild);
    if (!CC_CHECK(pSprite != NULL) ||
        !CC_CHECK(pSprite->getTexture() && pSprite->getTexture()->getName() == getTexture()->getName()))
        return;
    // The child must be in the list first, as atlasIndexForChild searches it for the sibling
    // before this one. The parent test then keeps a child that was not attached out of the atlas.
    CCNode::addChild(pChild, zOrder, tag);
    if (pChild->getParent() == this)
        insertChild(pSprite, atlasIndexForChild(pSprite, zOrder));
}

void CCSpriteBatchNode::removeChild(CCNode* pChild, bool bCleanup)
{
    if (!pChild || !m_pChildren || !m_pChildren->containsObject(pChild))
        return;
    if (CCSprite* pSprite = asSprite(pChild))
        removeSpriteFromAtlas(pSprite);
    CCNode::removeChild(pChild, bCleanup);
}

void CCSpriteBatchNode::removeChildAtIndex(unsigned int uIndex, bool bCleanup)
{
    if (CC_CHECK(m_pChildren && uIndex < m_pChildren->count()))
        removeChild(static_cast<CCNode*>(m_pChildren->objectAtIndex(uIndex)), bCleanup);
}

void CCSpriteBatchNode::removeAllChildrenWithCleanup(bool bCleanup)
{
    // Every descendant, not only the direct children: a grandchild left in batch mode would keep this
    // node's atlas by a plain pointer.
    returnDescendantsToSelfRender();
    CCNode::removeAllChildrenWithCleanup(bCleanup);
    if (m_pobDescendants)
        m_pobDescendants->removeAllObjects();
    if (m_pobTextureAtlas)
        m_pobTextureAtlas->removeAllQuads();
}

void CCSpriteBatchNode::returnDescendantsToSelfRender()
{
    // The entries stay in the descendants array, so each caller clears or releases the array
    // afterwards; otherwise draw would go on walking over sprites that have left.
    for (unsigned int i = 0; m_pobDescendants && i < m_pobDescendants->count(); ++i)
        spriteAt(m_pobDescendants, i)->useSelfRender();
}

void CCSpriteBatchNode::reorderChild(CCNode* pChild, int zOrder)
{
    if (!CC_CHECK(pChild != NULL) || !CC_CHECK(m_pChildren && m_pChildren->containsObject(pChild)))
        return;
    if (zOrder == pChild->getZOrder())
        return;
    pChild->retain();
    removeChild(pChild, false);
    addChild(pChild, zOrder);
    pChild->release();
}

// ---- atlas bookkeeping

// A descendant sits at its atlas index and uses this batch node; only a sprite that claims this batch node
// but not that slot needs the search.
bool CCSpriteBatchNode::isDescendant(CCSprite* pSprite)
{
    const unsigned int uIndex = pSprite->getAtlasIndex();
    if (uIndex < m_pobDescendants->count() && m_pobDescendants->objectAtIndex(uIndex) == pSprite)
        return true;
    return pSprite->getSpriteBatchNode() == this && m_pobDescendants->containsObject(pSprite);
}

void CCSpriteBatchNode::insertChild(CCSprite* pSprite, unsigned int uIndex)
{
    // uIndex may equal the count, which appends. A sprite already in the batch would get a second
    // quad and a second entry, so it is refused.
    if (!CC_CHECK(pSprite != NULL) || !CC_CHECK(uIndex <= m_pobDescendants->count()) ||
        !CC_CHECK(!isDescendant(pSprite)))
        return;
    if (m_pobTextureAtlas->getTotalQuads() == m_pobTextureAtlas->getCapacity())
        increaseAtlasCapacity();
    if (!CC_CHECK(m_pobTextureAtlas->getTotalQuads() < m_pobTextureAtlas->getCapacity()))
        return;
    pSprite->useBatchNode(this);
    pSprite->setAtlasIndex(uIndex);
    // The inserted quad may hold vertices from before; the dirty flag makes the next draw compute
    // them for this batch.
    pSprite->setDirty(true);
    m_pobTextureAtlas->insertQuad(&pSprite->getQuad(), uIndex);
    m_pobDescendants->insertObject(pSprite, uIndex);
    // Quad and entry went in at the same index, so what stood there and after is now one place
    // higher. Inserting at 2 among five moves the sprites at 2, 3 and 4 to 3, 4 and 5, and their
    // stored indexes follow here.
    shiftAtlasIndexes(m_pobDescendants, uIndex + 1, +1);
    // The children come after their parent because their slots are worked out from its index. A
    // first child with negative z takes the parent's own slot: with the parent at 4, the child
    // gets 4 and the shift moves the parent to 5.
    forEachSpriteChild(pSprite, [this](CCSprite* pChild)
                       { insertChild(pChild, atlasIndexForChild(pChild, pChild->getZOrder())); });
}

void CCSpriteBatchNode::removeSpriteFromAtlas(CCSprite* pSprite)
{
    // Another batch node's sprite would take a quad of this atlas with it.
    if (!CC_CHECK(pSprite != NULL && pSprite->getSpriteBatchNode() == this))
        return;
    // The descendants array may hold the last reference, and the sprite is still needed for the
    // walk over its children.
    pSprite->retain();
    m_pobTextureAtlas->removeQuadAtIndex(pSprite->getAtlasIndex());
    pSprite->useSelfRender();
    const unsigned int uIndex = m_pobDescendants->indexOfObject(pSprite);
    if (uIndex != kCCArrayNotFound)
    {
        m_pobDescendants->removeObjectAtIndex(uIndex);
        // The entry is gone, so the later sprites start at uIndex itself: once index 3 is removed
        // from 0 to 5, the sprites stored as 4 and 5 become 3 and 4.
        shiftAtlasIndexes(m_pobDescendants, uIndex, -1);
    }
    // The children go after the shift, so each one reads an index that is already up to date.
    forEachSpriteChild(pSprite, [this](CCSprite* pChild) { removeSpriteFromAtlas(pChild); });
    pSprite->release();
}

void CCSpriteBatchNode::collectLeaving(CCSprite* pSprite, std::vector<CCSprite*>* pLeaving)
{
    // A sprite of another batch node is left out together with its children, as its index counts
    // in a different atlas.
    if (!CC_CHECK(pSprite->getSpriteBatchNode() == this))
        return;
    pLeaving->push_back(pSprite);
    forEachSpriteChild(pSprite, [this, pLeaving](CCSprite* pChild) { collectLeaving(pChild, pLeaving); });
}

// One by one, each sprite's quad and entry would move every later quad and descendant down.
void CCSpriteBatchNode::removeSpritesFromAtlas(CCArray* pNodes)
{
    // All leaving sprites are gathered before any of them changes, so the batch node test in
    // collectLeaving sees each one in its old state.
    std::vector<CCSprite*> leaving;
    for (unsigned int i = 0; pNodes && i < pNodes->count(); ++i)
    {
        if (CCSprite* pSprite = asSprite(pNodes->objectAtIndex(i)))
            collectLeaving(pSprite, &leaving);
    }
    if (leaving.empty())
        return;
    std::vector<unsigned int> indexes;
    indexes.reserve(leaving.size());
    for (CCSprite* pSprite : leaving)
    {
        if (CC_CHECK(pSprite->getAtlasIndex() < m_pobTextureAtlas->getTotalQuads()))
            indexes.push_back(pSprite->getAtlasIndex());
        pSprite->useSelfRender();
    }
    std::sort(indexes.begin(), indexes.end());
    // A node listed together with its own ancestor is collected twice; counted twice, it would
    // move the later sprites down too far.
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    m_pobTextureAtlas->removeQuadsAtIndexes(indexes);
    dropDescendants(m_pobDescendants, indexes);
}

// Works out the slot from the sibling just before the child, so the child must already be in its
// parent's list. Children with negative z are drawn before their parent and the others after it,
// which decides between the returns below.
unsigned int CCSpriteBatchNode::atlasIndexForChild(CCSprite* pSprite, int nZ)
{
    CCNode* pParent = pSprite ? pSprite->getParent() : nullptr;
    if (!CC_CHECK(pParent != NULL && pParent->getChildren()))
        return 0;
    CCArray* pBrothers = pParent->getChildren();
    const unsigned int uPosition = indexFromBack(pBrothers, pSprite);
    CCSprite* pPrevious = uPosition != kCCArrayNotFound && uPosition > 0
                              ? asSprite(pBrothers->objectAtIndex(uPosition - 1))
                              : nullptr;
    // Straight under the batch node there is no parent quad to stand before or behind. If the
    // previous sprite is at 3 and its last descendant at 5, the child gets 6.
    if (pParent == this)
        return pPrevious ? highestAtlasIndexInChild(pPrevious) + 1 : 0;
    CCSprite* pParentSprite = asSprite(pParent);
    if (!CC_CHECK(pParentSprite != NULL))
        return 0;
    // With the parent at 4, a first child gets 4 for negative z, which pushes the parent up on
    // insertion, and 5 otherwise.
    if (!pPrevious)
        return nZ < 0 ? pParentSprite->getAtlasIndex() : pParentSprite->getAtlasIndex() + 1;
    if ((pPrevious->getZOrder() < 0) == (nZ < 0))
        return highestAtlasIndexInChild(pPrevious) + 1;
    // With the children in z order, the sibling here is drawn before the parent and this child is
    // the first one after it.
    return pParentSprite->getAtlasIndex() + 1;
}

unsigned int CCSpriteBatchNode::highestAtlasIndexInChild(CCSprite* pSprite)
{
    return CC_CHECK(pSprite != NULL) ? outermostDescendant(pSprite, true)->getAtlasIndex() : 0;
}

unsigned int CCSpriteBatchNode::lowestAtlasIndexInChild(CCSprite* pSprite)
{
    return CC_CHECK(pSprite != NULL) ? outermostDescendant(pSprite, false)->getAtlasIndex() : 0;
}

// Numbers a subtree in drawing order and returns the next free index. Starting at 4 with children
// of z -1, 0 and 2, the first child gets 4, the parent 5, the other two 6 and 7, and 8 comes back.
// Only the stored numbers change; quads and descendants are not moved here.
unsigned int CCSpriteBatchNode::rebuildIndexInOrder(CCSprite* pNode, unsigned int uIndex)
{
    if (!CC_CHECK(pNode != NULL))
        return uIndex;
    forEachSpriteChild(pNode,
                       [this, &uIndex](CCSprite* pChild)
                       {
                           if (pChild->getZOrder() < 0)
                               uIndex = rebuildIndexInOrder(pChild, uIndex);
                       });
    pNode->setAtlasIndex(uIndex++);
    forEachSpriteChild(pNode,
                       [this, &uIndex](CCSprite* pChild)
                       {
                           if (pChild->getZOrder() >= 0)
                               uIndex = rebuildIndexInOrder(pChild, uIndex);
                       });
    return uIndex;
}

void CCSpriteBatchNode::increaseAtlasCapacity()
{
    const unsigned int uCapacity = m_pobTextureAtlas->getCapacity();
    if (!CC_CHECK(uCapacity < CCTextureAtlas::kMaxCapacity))
        return;
    // The capacity grows by about a third, and adding 1 gets it off zero: 29 becomes 40, 1 becomes
    // 2 and 0 becomes 1.
    const unsigned int uNewCapacity = (uCapacity + 1) * 4 / 3;
    if (m_pobTextureAtlas->resizeCapacity(uNewCapacity))
        return;
    // The atlas emptied itself: the sprites leave it too, so no index points past its end.
    CCLogMessage("CCSpriteBatchNode: the atlas cannot grow to %u quads", uNewCapacity);
    returnDescendantsToSelfRender();
    m_pobDescendants->removeAllObjects();
}

void CCSpriteBatchNode::addQuadFromSprite(CCSprite* pSprite, unsigned int uIndex)
{
    if (!pSprite || !CC_CHECK(uIndex <= m_pobTextureAtlas->getTotalQuads()))
        return;
    while (uIndex >= m_pobTextureAtlas->getCapacity() ||
           m_pobTextureAtlas->getCapacity() == m_pobTextureAtlas->getTotalQuads())
    {
        const unsigned int uCapacity = m_pobTextureAtlas->getCapacity();
        increaseAtlasCapacity();
        // If the capacity did not rise, growing has failed and the loop would never end.
        if (m_pobTextureAtlas->getCapacity() <= uCapacity)
            return;
    }
    pSprite->useBatchNode(this);
    pSprite->setAtlasIndex(uIndex);
    m_pobTextureAtlas->insertQuad(&pSprite->getQuad(), uIndex);
    // updateTransform returns early for a clean sprite, so the flag comes first. This method does
    // not enter the sprite among the descendants that draw walks over, so its quad is computed at
    // once.
    pSprite->setDirty(true);
    pSprite->updateTransform();
}

CCSpriteBatchNode* CCSpriteBatchNode::addSpriteWithoutQuad(CCSprite* pChild, unsigned int uZ, int nTag)
{
    if (!pChild)
        return this;
    pChild->setAtlasIndex(uZ);
    unsigned int uPosition = 0;
    for (unsigned int i = 0; i < m_pobDescendants->count(); ++i)
    {
        if (spriteAt(m_pobDescendants, i)->getAtlasIndex() >= uZ)
            ++uPosition;
    }
    m_pobDescendants->insertObject(pChild, uPosition);
    // Calls the base class directly, because this class's addChild would put a quad into the
    // atlas.
    CCNode::addChild(pChild, static_cast<int>(uZ), nTag);
    return this;
}

CCSprite* CCSpriteBatchNode::createSpriteWithRect(const CCRect& rect)
{
    CCSprite* pSprite = new CCSprite();
    initSprite(pSprite, rect);
    pSprite->autorelease();
    return pSprite;
}

void CCSpriteBatchNode::initSprite(CCSprite* pSprite, const CCRect& rect)
{
    // The sprite shares the atlas's texture, so addChild will accept it later; no atlas slot is
    // given here. If its init fails, it stays out of batch mode.
    if (pSprite && pSprite->initWithTexture(getTexture(), rect))
        pSprite->useBatchNode(this);
}

// ---- drawing

void CCSpriteBatchNode::draw()
{
    if (!m_pobTextureAtlas || m_pobTextureAtlas->getTotalQuads() == 0)
        return;
    // A quad's update changes no descendant: the walk reads the array's storage directly, and fetches the
    // sprites a few places ahead into the cache while it updates this one.
    const ccArray* pDescendants = m_pobDescendants->data;
    const unsigned int uCount = pDescendants ? pDescendants->num : 0;
    for (unsigned int i = 0; i < uCount; ++i)
    {
        if (i + kPrefetchAhead < uCount)
            prefetchSprite(pDescendants->items[i + kPrefetchAhead]);
        static_cast<CCSprite*>(pDescendants->items[i])->updateTransform();
    }
    // The default blend is taken to be current on entry: another one is set only when this node's
    // differs, and the default is put back after the draw.
    const bool changeBlend = m_blendFunc.src != kDefaultBlend.src || m_blendFunc.dst != kDefaultBlend.dst;
    if (changeBlend)
        glBlendFunc(m_blendFunc.src, m_blendFunc.dst);
    m_pobTextureAtlas->drawQuads();
    if (changeBlend)
        glBlendFunc(kDefaultBlend.src, kDefaultBlend.dst);
}

void CCSpriteBatchNode::visit()
{
    // The sprites are drawn by draw, from the atlas.
    visitWalk(false);
}

} // namespace engine2d

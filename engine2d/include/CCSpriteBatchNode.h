// The node that draws every sprite of one texture below it with one draw call from a texture atlas.
#ifndef ENGINE2D_CCSPRITEBATCHNODE_H
#define ENGINE2D_CCSPRITEBATCHNODE_H

#include <vector>

#include "CCNode.h"
#include "CCProtocols.h"
#include "ccTypes.h"

namespace engine2d
{

class CCArray;
class CCSprite;
class CCTexture2D;
class CCTextureAtlas;

constexpr unsigned int kDefaultSpriteBatchCapacity = 29;

// Invariant: the descendant at position i has atlas index i and its quad is quad i of the atlas; a
// sprite's children of negative z come before it, the others after it, in the order of its children.
class CCSpriteBatchNode : public CCNode, public CCTextureProtocol
{
  public:
    CCSpriteBatchNode();
    ~CCSpriteBatchNode() override;

    // Autoreleased batch nodes, or null when the init fails.
    static CCSpriteBatchNode* batchNodeWithTexture(CCTexture2D* pTexture);
    static CCSpriteBatchNode* batchNodeWithTexture(CCTexture2D* pTexture, unsigned int uCapacity);
    static CCSpriteBatchNode* batchNodeWithFile(const char* pszFileImage);
    static CCSpriteBatchNode* batchNodeWithFile(const char* pszFileImage, unsigned int uCapacity);
    static CCSpriteBatchNode* spriteSheetWithTexture(CCTexture2D* pTexture);
    static CCSpriteBatchNode* spriteSheetWithTexture(CCTexture2D* pTexture, unsigned int uCapacity);
    static CCSpriteBatchNode* spriteSheetWithFile(const char* pszFileImage);
    static CCSpriteBatchNode* spriteSheetWithFile(const char* pszFileImage, unsigned int uCapacity);

    bool initWithTexture(CCTexture2D* pTexture, unsigned int uCapacity);
    bool initWithFile(const char* pszFileImage, unsigned int uCapacity);

    // Only sprites of the atlas's texture are taken.
    void addChild(CCNode* pChild) override;
    void addChild(CCNode* pChild, int zOrder) override;
    void addChild(CCNode* pChild, int zOrder, int tag) override;
    void removeChild(CCNode* pChild, bool bCleanup) override;
    void removeChildAtIndex(unsigned int uIndex, bool bCleanup);
    void removeAllChildrenWithCleanup(bool bCleanup) override;
    void reorderChild(CCNode* pChild, int zOrder) override;
    // Recomputes the quads of dirty sprites, then draws the whole atlas.
    void draw() override;
    // Draws the atlas; the children appear only through their quads.
    void visit() override;

    CCTexture2D* getTexture() override;
    void setTexture(CCTexture2D* pTexture) override;
    void setBlendFunc(ccBlendFunc blendFunc) override { m_blendFunc = blendFunc; }
    ccBlendFunc getBlendFunc() override { return m_blendFunc; }

    CCTextureAtlas* getTextureAtlas() const { return m_pobTextureAtlas; }
    void setTextureAtlas(CCTextureAtlas* pTextureAtlas);
    CCArray* getDescendants() const { return m_pobDescendants; }
    // Whether a sprite this node draws may take children of its own; a refusal logs its reason.
    virtual bool acceptsChildrenOf(CCSprite* pSprite);

    // Atlas bookkeeping.
    void insertChild(CCSprite* pSprite, unsigned int uIndex);
    void removeSpriteFromAtlas(CCSprite* pSprite);
    // removeSpriteFromAtlas for each sprite of the array, in one pass over the atlas and the descendants.
    void removeSpritesFromAtlas(CCArray* pNodes);
    unsigned int atlasIndexForChild(CCSprite* pSprite, int nZ);
    unsigned int highestAtlasIndexInChild(CCSprite* pSprite);
    unsigned int lowestAtlasIndexInChild(CCSprite* pSprite);
    unsigned int rebuildIndexInOrder(CCSprite* pNode, unsigned int uIndex);
    void increaseAtlasCapacity();

    // Quads without children or descendants (tile layers).
    void addQuadFromSprite(CCSprite* pSprite, unsigned int uIndex);
    CCSpriteBatchNode* addSpriteWithoutQuad(CCSprite* pChild, unsigned int uZ, int nTag);

    // Sprites of the batch texture in batch mode, not yet children.
    CCSprite* createSpriteWithRect(const CCRect& rect);
    void initSprite(CCSprite* pSprite, const CCRect& rect);

  protected:
    bool isDescendant(CCSprite* pSprite);
    // The sprite and its sprite descendants that use this batch node, the sprite first.
    void collectLeaving(CCSprite* pSprite, std::vector<CCSprite*>* pLeaving);
    void updateBlendFunc();
    void returnDescendantsToSelfRender();

    CCTextureAtlas* m_pobTextureAtlas;
    ccBlendFunc m_blendFunc;
    CCArray* m_pobDescendants;
};

// The batch node's older names.
class CCSpriteSheetInternalOnly : public CCSpriteBatchNode
{
};

class CCSpriteSheet : public CCSpriteSheetInternalOnly
{
};

} // namespace engine2d

#endif

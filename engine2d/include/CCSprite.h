// The node that shows a rectangle of a texture, drawn by itself or by a sprite batch node.
#ifndef ENGINE2D_CCSPRITE_H
#define ENGINE2D_CCSPRITE_H

#include <string>

#include "CCMutableDictionary.h"
#include "CCNode.h"
#include "CCProtocols.h"
#include "ccTypes.h"

namespace engine2d
{

class CCAnimation;
class CCSpriteBatchNode;
class CCSpriteFrame;
class CCTexture2D;
class CCTextureAtlas;

// The atlas index of a sprite without a place in an atlas.
constexpr unsigned int CCSpriteIndexNotInitialized = 0xffffffffu;

// Which parts of its parent's transform a batch-mode child sprite follows.
enum
{
    CC_HONOR_PARENT_TRANSFORM_TRANSLATE = 1 << 0,
    CC_HONOR_PARENT_TRANSFORM_ROTATE = 1 << 1,
    CC_HONOR_PARENT_TRANSFORM_SCALE = 1 << 2,
    CC_HONOR_PARENT_TRANSFORM_ALL = CC_HONOR_PARENT_TRANSFORM_TRANSLATE | CC_HONOR_PARENT_TRANSFORM_ROTATE |
                                    CC_HONOR_PARENT_TRANSFORM_SCALE,
};
typedef unsigned int ccHonorParentTransform;

// What a batch-mode sprite's quad takes from each node between it and its batch node.
struct transformValues_
{
    CCPoint pos;
    CCPoint scale;
    float rotation;
    CCPoint ap;
    bool visible;
};

class CCSprite : public CCNode, public CCTextureProtocol, public CCRGBAProtocol
{
  public:
    // The constructor runs init: an untextured, white, self-drawing sprite.
    CCSprite();
    ~CCSprite() override;

    // Autoreleased sprites, or null when the init fails.
    static CCSprite* spriteWithTexture(CCTexture2D* pTexture);
    static CCSprite* spriteWithTexture(CCTexture2D* pTexture, const CCRect& rect);
    // Not supported: null.
    static CCSprite* spriteWithTexture(CCTexture2D* pTexture, const CCRect& rect, const CCPoint& offset);
    static CCSprite* spriteWithSpriteFrame(CCSpriteFrame* pSpriteFrame);
    static CCSprite* spriteWithSpriteFrameName(const char* pszSpriteFrameName);
    static CCSprite* spriteWithFile(const char* pszFileName);
    static CCSprite* spriteWithFile(const char* pszFileName, const CCRect& rect);
    static CCSprite* spriteWithBatchNode(CCSpriteBatchNode* pBatchNode, const CCRect& rect);
    static CCSprite* spriteWithSpriteSheet(CCSpriteBatchNode* pSpriteSheet, const CCRect& rect);

    virtual bool init();
    bool initWithTexture(CCTexture2D* pTexture);
    bool initWithTexture(CCTexture2D* pTexture, const CCRect& rect);
    bool initWithSpriteFrame(CCSpriteFrame* pSpriteFrame);
    bool initWithSpriteFrameName(const char* pszSpriteFrameName);
    bool initWithFile(const char* pszFilename);
    bool initWithFile(const char* pszFilename, const CCRect& rect);
    bool initWithBatchNode(CCSpriteBatchNode* pBatchNode, const CCRect& rect);
    bool initWithSpriteSheet(CCSpriteBatchNode* pSpriteSheet, const CCRect& rect);
    bool initWithBatchNodeRectInPixels(CCSpriteBatchNode* pBatchNode, const CCRect& rect);

    void setVertexZ(float fVertexZ) override;
    void setRotation(float fRotation) override;
    void setScale(float fScale) override;
    void setScaleX(float fScaleX) override;
    void setScaleY(float fScaleY) override;
    void setPosition(const CCPoint& pos) override;
    void setPositionInPixels(const CCPoint& pos) override;
    void setIsVisible(bool bVisible) override;
    void setAnchorPoint(const CCPoint& anchor) override;
    // Refused in batch mode.
    void setIsRelativeAnchorPoint(bool bRelative) override;

    void addChild(CCNode* pChild) override;
    void addChild(CCNode* pChild, int zOrder) override;
    // In batch mode only sprites of the batch node's texture are taken, and none by a batch node that
    // refuses its sprites children (a tile layer).
    void addChild(CCNode* pChild, int zOrder, int tag) override;
    void removeChild(CCNode* pChild, bool bCleanup) override;
    void removeAllChildrenWithCleanup(bool bCleanup) override;
    void reorderChild(CCNode* pChild, int zOrder) override;
    // Self-render mode only.
    void draw() override;
    CCRGBAProtocol* convertToRGBAProtocol() override { return this; }
    CCAffineTransform nodeToParentTransform() override;

    ccBlendFunc getBlendFunc() override { return m_sBlendFunc; }
    void setBlendFunc(ccBlendFunc blendFunc) override { m_sBlendFunc = blendFunc; }
    virtual void setDirtyRecursively(bool bValue);
    GLubyte getOpacity() override { return m_nOpacity; }
    void setOpacity(GLubyte opacity) override;
    ccColor3B getColor() override;
    void setColor(ccColor3B color) override;
    void setIsOpacityModifyRGB(bool bValue) override { m_bOpacityModifyRGB = bValue; }
    bool getIsOpacityModifyRGB() override { return m_bOpacityModifyRGB; }
    // Self-render mode only; sets the blend function and opacity-modifies-RGB for the texture.
    void setTexture(CCTexture2D* pTexture) override;
    CCTexture2D* getTexture() override { return m_pobTexture; }

    bool isDirty() const { return m_bDirty; }
    void setDirty(bool bDirty) { m_bDirty = bDirty; }
    const ccV3F_C4B_T2F_Quad& getQuad() const { return m_sQuad; }
    bool isTextureRectRotated() const { return m_bRectRotated; }
    unsigned int getAtlasIndex() const { return m_uAtlasIndex; }
    void setAtlasIndex(unsigned int uAtlasIndex) { m_uAtlasIndex = uAtlasIndex; }
    const CCRect& getTextureRect() const { return m_obRect; }
    bool isUsesBatchNode() const { return m_bUsesBatchNode; }
    void setUsesSpriteBatchNode(bool bUsesBatchNode) { m_bUsesBatchNode = bUsesBatchNode; }
    // The atlas is retained; the batch node is not, and reads null once it has died.
    CCTextureAtlas* getTextureAtlas() const { return m_pobTextureAtlas; }
    void setTextureAtlas(CCTextureAtlas* pTextureAtlas);
    CCSpriteBatchNode* getSpriteBatchNode() const;
    void setSpriteBatchNode(CCSpriteBatchNode* pBatchNode);
    ccHonorParentTransform getHornorParentTransform() const { return m_eHonorParentTransform; }
    void setHornorParentTransform(ccHonorParentTransform eHonor) { m_eHonorParentTransform = eHonor; }
    const CCPoint& getOffsetPositionInPixels() const { return m_obOffsetPositionInPixels; }
    bool isFlipX() const { return m_bFlipX; }
    bool isFlipY() const { return m_bFlipY; }

    void useSelfRender();
    void useBatchNode(CCSpriteBatchNode* pBatchNode);
    void useSpriteSheetRender(CCSpriteBatchNode* pSpriteSheet) { useBatchNode(pSpriteSheet); }

    void setTextureRect(const CCRect& rect);
    void setTextureRectInPixels(const CCRect& rect, bool rotated, const CCSize& size);
    void setFlipX(bool bFlipX);
    void setFlipY(bool bFlipY);

    void setDisplayFrame(CCSpriteFrame* pNewFrame);
    bool isFrameDisplayed(CCSpriteFrame* pFrame);
    // A new autoreleased frame of the current texture and rect.
    CCSpriteFrame* displayedFrame();
    void addAnimation(CCAnimation* pAnimation);
    CCAnimation* animationByName(const char* pszAnimationName);
    // A missing animation or frame index leaves the sprite as it is.
    void setDisplayFrame(const char* pszAnimationName, int nFrameIndex);
    void setDisplayFrameWithAnimationName(const char* pszAnimationName, int nFrameIndex);

    // Batch mode: recomputes the quad when dirty and writes it to the atlas.
    void updateTransform();
    void updateColor();

  protected:
    // For the creators, whose initWith... call runs init: only the members' first values, no init of its own.
    enum InitLater
    {
        kInitLater
    };
    explicit CCSprite(InitLater);

    void updateTextureCoords(const CCRect& rectInPixels);
    void setFlip(bool* pFlip, bool bValue);
    void updateBlendFunc();
    void updateQuadVertices();
    void markDirtyAfterTransformChange();
    void applyScale(bool bX, bool bY, float fScale);
    bool batchTransform(CCAffineTransform* pMatrix);
    void writeQuadToAtlas();
    bool hasNinePatch();
    // Drawn by the walk: the quad goes to the sprite batch instead of its own GL draw (false when it cannot).
    bool joinDrawBatch();
    void showAnimationFrame(CCAnimation* pAnimation, int nFrameIndex);

    // The flags first, right after the node's fields, so that a move reads and marks them in the lines it
    // touches anyway; then pointers, words and bytes: no padding between them (every sprite has these bytes).
    bool m_bDirty;
    bool m_bRecursiveDirty;
    bool m_bHasChildren;
    bool m_bUsesBatchNode;
    bool m_bRectRotated;
    bool m_bOpacityModifyRGB;
    bool m_bFlipX;
    bool m_bFlipY;
    CCTextureAtlas* m_pobTextureAtlas;
    CCNodeLink m_pobBatchNode;
    CCTexture2D* m_pobTexture;
    CCMutableDictionary<std::string, CCAnimation*>* m_pAnimations;
    unsigned int m_uAtlasIndex;
    ccHonorParentTransform m_eHonorParentTransform;
    ccBlendFunc m_sBlendFunc;
    CCRect m_obRect;
    CCRect m_obRectInPixels;
    CCPoint m_obOffsetPositionInPixels;
    CCPoint m_obUnflippedOffsetPositionFromCenter;
    ccV3F_C4B_T2F_Quad m_sQuad;
    float m_fNinePatchScaleX;
    float m_fNinePatchScaleY;
    GLubyte m_nOpacity;
    ccColor3B m_sColor;
    ccColor3B m_sColorUnmodified;
};

} // namespace engine2d

#endif

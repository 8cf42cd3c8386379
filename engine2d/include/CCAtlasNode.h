// Base of nodes that draw many equal cells of one texture in a single call (labels, tile-map atlases).
#ifndef ENGINE2D_CCATLASNODE_H
#define ENGINE2D_CCATLASNODE_H

#include "CCNode.h"
#include "CCProtocols.h"

namespace engine2d
{

class CCTextureAtlas;

class CCAtlasNode : public CCNode, public CCRGBAProtocol, public CCTextureProtocol
{
  public:
    CCAtlasNode();
    ~CCAtlasNode() override;

    static CCAtlasNode* atlasWithTileFile(const char* tile, int tileWidth, int tileHeight, int itemsToRender);
    // False for a null name, a tile side <= 0, a texture without room for one tile, or an image that cannot
    // be loaded.
    bool initWithTileFile(const char* tile, int tileWidth, int tileHeight, int itemsToRender);

    virtual CCTextureAtlas* getTextureAtlas() { return m_pTextureAtlas; }
    virtual void setTextureAtlas(CCTextureAtlas* textureAtlas);
    bool getIsOpacityModifyRGB() override { return m_bIsOpacityModifyRGB; }
    void setIsOpacityModifyRGB(bool bValue) override { m_bIsOpacityModifyRGB = bValue; }
    ccBlendFunc getBlendFunc() override { return m_tBlendFunc; }
    void setBlendFunc(ccBlendFunc blendFunc) override { m_tBlendFunc = blendFunc; }
    GLubyte getOpacity() override { return m_cOpacity; }
    void setOpacity(GLubyte opacity) override;
    ccColor3B getColor() override;
    void setColor(ccColor3B color) override;
    // Subclasses fill the atlas here.
    virtual void updateAtlasValues() {}
    CCTexture2D* getTexture() override;
    void setTexture(CCTexture2D* texture) override;

    void draw() override;
    CCRGBAProtocol* convertToRGBAProtocol() override { return this; }

    unsigned int getItemsPerRow() const { return m_uItemsPerRow; }
    unsigned int getItemsPerColumn() const { return m_uItemsPerColumn; }
    unsigned int getItemWidth() const { return m_uItemWidth; }
    unsigned int getItemHeight() const { return m_uItemHeight; }

  protected:
    void updateBlendFunc();
    void updateOpacityModifyRGB();
    void calculateMaxItems();

    unsigned int m_uItemsPerRow;
    unsigned int m_uItemsPerColumn;
    unsigned int m_uItemWidth;
    unsigned int m_uItemHeight;
    ccColor3B m_tColorUnmodified;
    CCTextureAtlas* m_pTextureAtlas;
    bool m_bIsOpacityModifyRGB;
    ccBlendFunc m_tBlendFunc;
    GLubyte m_cOpacity;
    ccColor3B m_tColor;
};

} // namespace engine2d

#endif

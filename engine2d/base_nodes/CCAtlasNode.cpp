// The atlas node: cell sizes, colour and opacity, and the one-call draw of its atlas.
#include "CCAtlasNode.h"

#include "CCDirector.h"
#include "CCTexture2D.h"
#include "CCTextureAtlas.h"
#include "ccMacros.h"

namespace engine2d
{

CCAtlasNode::CCAtlasNode()
    : m_uItemsPerRow(0), m_uItemsPerColumn(0), m_uItemWidth(0), m_uItemHeight(0), m_tColorUnmodified{0, 0, 0},
      m_pTextureAtlas(nullptr), m_bIsOpacityModifyRGB(false), m_tBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA},
      m_cOpacity(0), m_tColor{0, 0, 0}
{
}

CCAtlasNode::~CCAtlasNode()
{
    // Gives up the reference taken in setTextureAtlas; the atlas lives on if someone else retains
    // it.
    CC_SAFE_RELEASE(m_pTextureAtlas);
}

CCAtlasNode* CCAtlasNode::atlasWithTileFile(const char* tile, int tileWidth, int tileHeight,
                                            int itemsToRender)
{
    CCAtlasNode* node = new CCAtlasNode();
    if (!node->initWithTileFile(tile, tileWidth, tileHeight, itemsToRender))
    {
        delete node;
        return nullptr;
    }
    // The caller gets no reference of its own and must retain the node to keep it beyond the
    // current autorelease pool.
    node->autorelease();
    return node;
}

bool CCAtlasNode::initWithTileFile(const char* tile, int tileWidth, int tileHeight, int itemsToRender)
{
    if (!CC_CHECK(tile && itemsToRender >= 0))
        return false;
    // Tile sizes come in points and are kept in pixels, fractions cut: 16 points at scale 2 give
    // 32. The check below refuses a size that ends up as 0, which calculateMaxItems would divide
    // by.
    const float scale = CCDirector::sharedDirector()->getContentScaleFactor();
    const int itemWidth = static_cast<int>(tileWidth * scale);
    const int itemHeight = static_cast<int>(tileHeight * scale);
    if (!CC_CHECK(itemWidth > 0 && itemHeight > 0))
        return false;
    m_uItemWidth = static_cast<unsigned int>(itemWidth);
    m_uItemHeight = static_cast<unsigned int>(itemHeight);
    m_cOpacity = 255;
    m_tColor = m_tColorUnmodified = ccColor3B{255, 255, 255};
    m_bIsOpacityModifyRGB = true;
    m_tBlendFunc = ccBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};

    CCTextureAtlas* atlas = new CCTextureAtlas();
    if (!atlas->initWithFile(tile, static_cast<unsigned int>(itemsToRender)))
    {
        atlas->release();
        return false;
    }
    // The node takes its own reference here, so the one from new is released right after. The
    // update calls that follow read the texture through this atlas and must come later.
    setTextureAtlas(atlas);
    atlas->release();
    updateBlendFunc();
    updateOpacityModifyRGB();
    calculateMaxItems();
    // A texture smaller than one cell in either direction gives a count of 0 and fails the init.
    return CC_CHECK(m_uItemsPerRow > 0 && m_uItemsPerColumn > 0);
}

void CCAtlasNode::setTextureAtlas(CCTextureAtlas* textureAtlas)
{
    // Retained before the old one is released, so that setting the atlas already held cannot free
    // it in between.
    CC_SAFE_RETAIN(textureAtlas);
    CC_SAFE_RELEASE(m_pTextureAtlas);
    m_pTextureAtlas = textureAtlas;
}

void CCAtlasNode::setOpacity(GLubyte opacity)
{
    m_cOpacity = opacity;
    // Scales again from the unmodified colour; starting from m_tColor would darken it further with
    // each change.
    if (m_bIsOpacityModifyRGB)
        setColor(m_tColorUnmodified);
}

ccColor3B CCAtlasNode::getColor()
{
    // Gives back the colour as it was set, not the one scaled by opacity that draw uses.
    return m_bIsOpacityModifyRGB ? m_tColorUnmodified : m_tColor;
}

void CCAtlasNode::setColor(ccColor3B color)
{
    m_tColor = m_tColorUnmodified = color;
    if (m_bIsOpacityModifyRGB)
    {
        // Premultiplied textures need the colour scaled by opacity as well. The product is
        // computed as int, so it does not overflow a byte: 200 at opacity 128 is 25600 / 255,
        // stored as 100.
        m_tColor.r = static_cast<GLubyte>(color.r * m_cOpacity / 255);
        m_tColor.g = static_cast<GLubyte>(color.g * m_cOpacity / 255);
        m_tColor.b = static_cast<GLubyte>(color.b * m_cOpacity / 255);
    }
}

CCTexture2D* CCAtlasNode::getTexture()
{
    return m_pTextureAtlas ? m_pTextureAtlas->getTexture() : nullptr;
}

void CCAtlasNode::setTexture(CCTexture2D* texture)
{
    if (!CC_CHECK(m_pTextureAtlas))
        return;
    m_pTextureAtlas->setTexture(texture);
    updateBlendFunc();
    updateOpacityModifyRGB();
}

void CCAtlasNode::updateBlendFunc()
{
    CCTexture2D* texture = getTexture();
    if (texture && !texture->getHasPremultipliedAlpha())
        m_tBlendFunc = ccBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
}

void CCAtlasNode::updateOpacityModifyRGB()
{
    CCTexture2D* texture = getTexture();
    m_bIsOpacityModifyRGB = texture && texture->getHasPremultipliedAlpha();
}

void CCAtlasNode::calculateMaxItems()
{
    CCTexture2D* texture = getTexture();
    if (!texture)
        return;
    const CCSize size = texture->getContentSizeInPixels();
    // Whole cells only, a partial one at the edge is dropped: 100 pixels with 32-pixel cells give
    // 3.
    m_uItemsPerColumn = static_cast<unsigned int>(size.height / m_uItemHeight);
    m_uItemsPerRow = static_cast<unsigned int>(size.width / m_uItemWidth);
}

void CCAtlasNode::draw()
{
    if (!m_pTextureAtlas)
        return;
    // One colour set by glColor4f covers all quads, so the per-vertex colour array is off during
    // the draw and on again at the end for the nodes drawn after.
    glDisableClientState(GL_COLOR_ARRAY);
    glColor4f(m_tColor.r / 255.0f, m_tColor.g / 255.0f, m_tColor.b / 255.0f, m_cOpacity / 255.0f);
    // GL_ONE, GL_ONE_MINUS_SRC_ALPHA is taken as the blend state already in force, so it is only
    // changed, and put back afterwards, when this node uses another.
    const bool defaultBlend = m_tBlendFunc.src == GL_ONE && m_tBlendFunc.dst == GL_ONE_MINUS_SRC_ALPHA;
    if (!defaultBlend)
        glBlendFunc(m_tBlendFunc.src, m_tBlendFunc.dst);
    m_pTextureAtlas->drawQuads();
    if (!defaultBlend)
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnableClientState(GL_COLOR_ARRAY);
}

} // namespace engine2d

// Plain sprites drawn in batches: mixed scenes read back against the same scenes with batching off, and the
// GL draws each kind of neighbour costs.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

#include "CCCamera.h"
#include "CCGrid.h"
#include "CCLabelTTF.h"
#include "CCLayer.h"
#include "CCRenderTexture.h"
#include "CCSprite.h"
#include "CCSpriteBatchNode.h"
#include "ColorPatch.h"
#include "SpriteFixtures.h"
#include "sprite_nodes/CCSpriteDrawBatch.h"

namespace
{

int s_nDraws = 0;

template <class Function> Function realGl(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

// Every GL draw of the program is counted on its way to the driver.
extern "C" void glDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    static auto s_real = realGl<void (*)(GLenum, GLint, GLsizei)>("glDrawArrays");
    ++s_nDraws;
    s_real(mode, first, count);
}

extern "C" void glDrawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices)
{
    static auto s_real = realGl<void (*)(GLenum, GLsizei, GLenum, const GLvoid*)>("glDrawElements");
    ++s_nDraws;
    s_real(mode, count, type, indices);
}

namespace engine2d
{
namespace
{

using testing::GlTest;

using Patch = testing::ColorPatch;

// Clips its children to a window rectangle around the node's own walk, as widgets with a clip do.
class Clipped : public CCNode
{
  public:
    void visit() override
    {
        glEnable(GL_SCISSOR_TEST);
        glScissor(20, 300, 30, 40);
        CCNode::visit();
        glDisable(GL_SCISSOR_TEST);
    }
};

// Draws a node into a render texture from its own draw, as effects that paint offscreen do.
class PaintsOffscreen : public CCNode
{
  public:
    PaintsOffscreen(CCRenderTexture* pTarget, CCNode* pPainted) : m_pTarget(pTarget), m_pPainted(pPainted) {}
    void draw() override
    {
        m_pTarget->beginWithClear(0, 0, 0.5f, 1);
        m_pPainted->visit();
        m_pTarget->endToLua();
    }

  private:
    CCRenderTexture* m_pTarget;
    CCNode* m_pPainted;
};

// Draws another node from its draw, as transitions draw their scenes.
class DrawsAnother : public Patch
{
  public:
    DrawsAnother(CCNode* pOther) : Patch(ccc3(0, 90, 90), CCSize(30, 30)), m_pOther(pOther) {}
    void draw() override
    {
        Patch::draw();
        m_pOther->visit();
    }

  private:
    CCNode* m_pOther;
};

// A sprite of a sheet cell (red, green, blue or the corner cell), autoreleased.
CCSprite* cell(int column, int row, float x, float y, float rotation = 0, float scale = 1)
{
    CCSprite* pSprite =
        CCSprite::spriteWithTexture(testing::sheetTexture(), CCRect(16.0f * column, 16.0f * row, 16, 16));
    pSprite->setPosition(CCPoint(x, y));
    pSprite->setRotation(rotation);
    pSprite->setScale(scale);
    return pSprite;
}

class SpriteDrawBatchTest : public testing::SpriteGlTest
{
  protected:
    void TearDown() override
    {
        SpriteDrawBatch::setEnabled(true);
        testing::SpriteGlTest::TearDown();
    }

    // The window after the root's walk, and the GL draws it took.
    std::vector<std::uint8_t> drawn(CCNode* pRoot, bool bBatching, int* pDraws)
    {
        SpriteDrawBatch::setEnabled(bBatching);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        s_nDraws = 0;
        pRoot->visit();
        *pDraws = s_nDraws;
        testing::expectEngineGlDefaults();
        return testing::readRgba(0, 0, kWidth, kHeight);
    }

    // Draws the root both ways: the same pixels, and the draws batching takes. Corners moved on the CPU
    // round apart from GL's own transform in the last bits, which can turn a filtered texel by one step.
    static const int kRounding = 1;
    int batchedDraws(CCNode* pRoot)
    {
        int unbatchedDraws = 0, draws = 0;
        const std::vector<std::uint8_t> unbatched = drawn(pRoot, false, &unbatchedDraws);
        const std::vector<std::uint8_t> batched = drawn(pRoot, true, &draws);
        size_t lit = 0, different = 0, firstDifferent = 0;
        for (size_t i = 0; i < unbatched.size(); i += 4)
        {
            lit += unbatched[i] || unbatched[i + 1] || unbatched[i + 2];
            bool bDifferent = false;
            for (size_t c = 0; c < 3; ++c)
                bDifferent = bDifferent || std::abs(unbatched[i + c] - batched[i + c]) > kRounding;
            firstDifferent = bDifferent && !different ? i : firstDifferent;
            different += bDifferent;
        }
        EXPECT_GT(lit, 0u) << "the scene is drawn";
        const size_t x = firstDifferent / 4 % kWidth, y = firstDifferent / 4 / kWidth;
        EXPECT_EQ(different, 0u) << "of " << lit << " lit pixels; the first at (" << x << ", " << y
                                 << "): " << int(unbatched[firstDifferent]) << " "
                                 << int(unbatched[firstDifferent + 1]) << " "
                                 << int(unbatched[firstDifferent + 2]) << " against "
                                 << int(batched[firstDifferent]) << " " << int(batched[firstDifferent + 1])
                                 << " " << int(batched[firstDifferent + 2]);
        return draws;
    }
};

TEST_F(SpriteDrawBatchTest, AMixedSceneDrawsTheSamePixelsBatchedAsSpriteBySprite)
{
    CCNode* pRoot = CCNode::node();
    pRoot->setPosition(CCPoint(13, 7));
    pRoot->setRotation(3);
    // Overlapping sprites, turned and scaled, with children behind and in front, a colour and opacity.
    for (int i = 0; i < 12; ++i)
        pRoot->addChild(
            cell(i % 4 % 2, i % 4 / 2, 40.0f + 11 * i, 60.0f + 5 * i, 17.0f * i, 1.0f + 0.25f * (i % 3)));
    CCSprite* pParent = cell(1, 1, 250, 80, -20, 2);
    pParent->addChild(cell(0, 0, 4, 4, 30), -1);
    pParent->addChild(cell(0, 1, 12, 10, -45), 1);
    pParent->setColor(ccc3(200, 120, 60));
    pParent->setOpacity(150);
    pRoot->addChild(pParent);
    // Another texture and blend functions between sprites of the sheet.
    CCSprite* pOther = CCSprite::spriteWithTexture(testing::plainTexture(8, 8, ccc4(90, 200, 40, 128)));
    pOther->setPosition(CCPoint(70, 70));
    pOther->setScale(4);
    pRoot->addChild(pOther);
    CCSprite* pAdded = cell(0, 0, 80, 75, 10, 2);
    pAdded->setBlendFunc(ccBlendFunc{GL_SRC_ALPHA, GL_ONE});
    pRoot->addChild(pAdded);
    pRoot->addChild(cell(1, 0, 90, 80, 0, 2));
    // A node of its own draw, a layer, a label and a batch node, each between overlapping sprites.
    Patch* pPatch = new Patch(ccc3(90, 90, 200), CCSize(40, 30));
    pPatch->autorelease();
    pPatch->setPosition(CCPoint(120, 120));
    pRoot->addChild(pPatch);
    pRoot->addChild(cell(1, 1, 150, 135, 5, 2));
    pRoot->addChild(CCLayerColor::layerWithColorWidthHeight(ccc4(40, 0, 80, 120), 100, 60));
    pRoot->addChild(cell(0, 1, 30, 30, 0, 3));
    CCLabelTTF* pLabel = CCLabelTTF::labelWithString("batch", "", 24);
    pLabel->setPosition(CCPoint(160, 200));
    pRoot->addChild(pLabel);
    pRoot->addChild(cell(1, 1, 170, 205, 0, 2));
    CCSpriteBatchNode* pBatch = CCSpriteBatchNode::batchNodeWithTexture(testing::sheetTexture());
    for (int i = 0; i < 3; ++i)
        pBatch->addChild(cell(i % 2, 0, 200.0f + 9 * i, 200.0f, 25.0f * i, 1.5f));
    pRoot->addChild(pBatch);
    pRoot->addChild(cell(0, 1, 215, 205, 0, 2));
    // A grid over a sprite with a sprite child; a moved camera; a clip; a render texture painted during the
    // walk and drawn in it; a node that draws another from its draw.
    CCSprite* pGridded = cell(1, 1, 400, 100, 0, 3);
    pGridded->addChild(cell(0, 0, 0, 0));
    CCGridBase* pGrid = CCGrid3D::gridWithGridSize(ccg(4, 4));
    pGrid->setIsActive(true);
    pGridded->setGrid(pGrid);
    pRoot->addChild(pGridded);
    pRoot->addChild(cell(0, 1, 410, 110, 0, 2));
    CCSprite* pFilmed = cell(1, 0, 500, 100, 0, 2);
    pFilmed->getCamera()->setEyeXYZ(-3, -2, 0.5f);
    pFilmed->getCamera()->setCenterXYZ(-3, -2, 0);
    pRoot->addChild(pFilmed);
    pRoot->addChild(cell(0, 0, 505, 105, 0, 2));
    Clipped* pClipped = new Clipped();
    pClipped->autorelease();
    pClipped->addChild(cell(1, 1, 310, 310, 0, 4));
    pRoot->addChild(cell(0, 0, 300, 300, 0, 4));
    pRoot->addChild(pClipped);
    pRoot->addChild(cell(0, 1, 335, 335, 0, 4));
    CCRenderTexture* pTarget = CCRenderTexture::renderTextureWithWidthAndHeight(64, 64);
    CCNode* pPainted = CCNode::node();
    pPainted->addChild(cell(1, 1, 20, 20, 15, 2));
    pPainted->addChild(cell(0, 0, 40, 30));
    PaintsOffscreen* pPainter = new PaintsOffscreen(pTarget, pPainted);
    pPainter->autorelease();
    pRoot->addChild(cell(0, 0, 600, 300, 0, 2));
    pRoot->addChild(pPainter);
    pTarget->setPosition(CCPoint(620, 320));
    pRoot->addChild(pTarget);
    pRoot->addChild(cell(1, 0, 640, 330, 0, 2));
    CCNode* pElsewhere = CCNode::node();
    pElsewhere->addChild(cell(1, 1, 10, 10, 40, 2));
    pElsewhere->addChild(cell(0, 1, 20, 15, 0, 2));
    DrawsAnother* pDrawsAnother = new DrawsAnother(pElsewhere);
    pDrawsAnother->autorelease();
    pDrawsAnother->setPosition(CCPoint(700, 100));
    pRoot->addChild(cell(0, 0, 705, 105, 0, 2));
    pRoot->addChild(pDrawsAnother);

    int unbatchedDraws = 0;
    drawn(pRoot, false, &unbatchedDraws);
    EXPECT_LT(batchedDraws(pRoot), unbatchedDraws);
}

struct DrawCase
{
    const char* name;
    // Adds to the root what the case draws.
    std::function<void(CCNode*)> build;
    int draws;
};

class SpriteDrawBatchCount : public SpriteDrawBatchTest, public ::testing::WithParamInterface<DrawCase>
{
};

TEST_P(SpriteDrawBatchCount, TakesTheDrawsItsNeighboursForce)
{
    CCNode* pRoot = CCNode::node();
    GetParam().build(pRoot);
    EXPECT_EQ(batchedDraws(pRoot), GetParam().draws);
}

void addRow(CCNode* pParent, int count, float y)
{
    for (int i = 0; i < count; ++i)
        pParent->addChild(cell(i % 2, 0, 20.0f + 12 * i, y, 9.0f * i));
}

const DrawCase kDrawCases[] = {
    {"OneTextureOneDraw", [](CCNode* p) { addRow(p, 40, 50); }, 1},
    {"NestedSpritesStayInTheBatch",
     [](CCNode* p)
     {
         CCSprite* pParent = cell(1, 1, 100, 100, 10, 2);
         addRow(pParent, 5, 0);
         p->addChild(pParent);
     },
     1},
    {"EachTextureChangeDraws",
     [](CCNode* p)
     {
         addRow(p, 3, 50);
         CCSprite* pOther = CCSprite::spriteWithTexture(testing::plainTexture(8, 8, ccc4(200, 0, 0, 255)));
         pOther->setPosition(CCPoint(40, 50));
         p->addChild(pOther);
         addRow(p, 3, 55);
     },
     3},
    {"ABlendChangeDraws",
     [](CCNode* p)
     {
         addRow(p, 3, 50);
         CCSprite* pAdded = cell(0, 0, 30, 50);
         pAdded->setBlendFunc(ccBlendFunc{GL_SRC_ALPHA, GL_ONE});
         p->addChild(pAdded);
         addRow(p, 3, 55);
     },
     3},
    {"ANodeOfItsOwnDrawEndsTheBatch",
     [](CCNode* p)
     {
         addRow(p, 3, 50);
         Patch* pPatch = new Patch(ccc3(0, 0, 200), CCSize(30, 30));
         pPatch->autorelease();
         pPatch->setPosition(CCPoint(30, 40));
         p->addChild(pPatch);
         addRow(p, 3, 55);
     },
     3},
    {"AGridEndsTheBatch",
     [](CCNode* p)
     {
         addRow(p, 3, 50);
         CCNode* pGridded = CCNode::node();
         CCGridBase* pGrid = CCGrid3D::gridWithGridSize(ccg(2, 2));
         pGrid->setIsActive(true);
         pGridded->setGrid(pGrid);
         addRow(pGridded, 2, 60);
         p->addChild(pGridded);
         addRow(p, 3, 55);
     },
     // the row before, the row in the grid, the grid's own draw, the row after
     4},
    {"AClipEndsTheBatch",
     [](CCNode* p)
     {
         addRow(p, 3, 320);
         Clipped* pClipped = new Clipped();
         pClipped->autorelease();
         addRow(pClipped, 3, 330);
         p->addChild(pClipped);
         addRow(p, 3, 325);
     },
     3},
};

INSTANTIATE_TEST_SUITE_P(Neighbours, SpriteDrawBatchCount, ::testing::ValuesIn(kDrawCases),
                         [](const ::testing::TestParamInfo<DrawCase>& info) { return info.param.name; });

} // namespace
} // namespace engine2d

// The drawing walk keeps its matrices on the CPU: it must draw what a walk on GL's matrix stack draws.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "CCActionManager.h"
#include "CCArray.h"
#include "CCAutoreleasePool.h"
#include "CCCamera.h"
#include "CCNode.h"
#include "CCScheduler.h"
#include "CCSprite.h"
#include "CCSpriteBatchNode.h"
#include "CCTexture2D.h"
#include "EngineDoubles.h"
#include "EngineGlState.h"
#include "GlTest.h"
#include "Held.h"
#include "Pixels.h"

namespace engine2d
{
namespace
{

using testing::DirectorState;
using testing::GlTest;
using testing::Held;
using testing::RecordingGrid;
using testing::Rgb;
using Matrix = std::array<GLfloat, 16>;

Matrix currentModelview()
{
    Matrix m;
    glGetFloatv(GL_MODELVIEW_MATRIX, m.data());
    return m;
}

// Fills its content rectangle with one colour.
class Patch : public CCNode
{
  public:
    Patch(Rgb color, const CCSize& size) : m_color(color) { setContentSize(size); }

    void draw() override
    {
        const CCSize& size = getContentSizeInPixels();
        const GLfloat vertices[] = {0, 0, size.width, 0, 0, size.height, size.width, size.height};
        glDisable(GL_TEXTURE_2D);
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glColor4ub(m_color.r, m_color.g, m_color.b, 255);
        glVertexPointer(2, GL_FLOAT, 0, vertices);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        testing::useEngineGlDefaults();
    }

  private:
    Rgb m_color;
};

// Walks its children itself on GL's matrix stack, as widgets with a clip of their own do.
class OwnWalk : public Patch
{
  public:
    using Patch::Patch;
    void visit() override
    {
        glPushMatrix();
        transform();
        draw();
        for (unsigned int i = 0; m_pChildren && i < m_pChildren->count(); ++i)
            static_cast<CCNode*>(m_pChildren->objectAtIndex(i))->visit();
        glPopMatrix();
    }
};

// Draws another node from its draw, moved, as a transition draws its scenes.
class DrawsAnother : public Patch
{
  public:
    DrawsAnother(Rgb color, const CCSize& size, CCNode* pOther) : Patch(color, size), m_pOther(pOther) {}
    void draw() override
    {
        Patch::draw();
        glPushMatrix();
        glTranslatef(15, 5, 0);
        m_pOther->visit();
        glPopMatrix();
    }

  private:
    CCNode* m_pOther;
};

// The walk as GL's matrix stack does it: a push, the node's transform, its children and its draw, a pop.
void stackWalk(CCNode* pNode)
{
    if (!pNode->getIsVisible())
        return;
    glPushMatrix();
    CCGridBase* pGrid = pNode->getGrid();
    const bool gridActive = pGrid && pGrid->getIsActive();
    if (gridActive)
    {
        pGrid->preDraw();
        pNode->transformAncestors();
    }
    pNode->transform();
    CCArray* pChildren = pNode->getChildren();
    unsigned int i = 0;
    for (; pChildren && i < pChildren->count(); ++i)
    {
        CCNode* pChild = static_cast<CCNode*>(pChildren->objectAtIndex(i));
        if (pChild->getZOrder() >= 0)
            break;
        stackWalk(pChild);
    }
    pNode->draw();
    for (; pChildren && i < pChildren->count(); ++i)
        stackWalk(static_cast<CCNode*>(pChildren->objectAtIndex(i)));
    if (gridActive)
        pGrid->postDraw(pNode);
    glPopMatrix();
}

void makeWhite(CCTexture2D* pTexture)
{
    const std::vector<unsigned char> texels(8 * 8 * 4, 255);
    pTexture->initWithData(texels.data(), kCCTexture2DPixelFormat_RGBA8888, 8, 8, CCSize(8, 8));
}

class NodeWalkTest : public GlTest
{
  protected:
    void SetUp() override
    {
        GlTest::SetUp();
        testing::useEngineGlDefaults();
    }
    void TearDown() override
    {
        CCPoolManager::getInstance()->pop();
        CCScheduler::purgeSharedScheduler();
        CCActionManager::purgeSharedManager();
        DirectorState::reset();
        testing::gridLog().clear();
        GlTest::TearDown();
    }

    // Draws the tree inside a translation and returns the whole window; GL's matrix must be as it was.
    std::vector<std::uint8_t> drawn(CCNode* pRoot, void (*walk)(CCNode*))
    {
        glClear(GL_COLOR_BUFFER_BIT);
        glPushMatrix();
        glTranslatef(7, 3, 0);
        const Matrix before = currentModelview();
        walk(pRoot);
        EXPECT_EQ(currentModelview(), before);
        glPopMatrix();
        return testing::readRgba(0, 0, kWidth, kHeight);
    }
};

TEST_F(NodeWalkTest, ANestedTreeDrawsTheSamePixelsAsAWalkOnTheMatrixStack)
{
    const CCSize patch(60, 40);
    Held<Patch> root(Rgb{40, 40, 40}, CCSize(300, 200));
    root->setPosition(CCPoint(120, 80));
    root->setRotation(10);
    root->setScale(0.9f);

    Held<Patch> turned(Rgb{255, 0, 0}, patch), skewed(Rgb{0, 255, 0}, patch), behind(Rgb{0, 0, 255}, patch);
    turned->setAnchorPoint(CCPoint(0.5f, 0.5f));
    turned->setPosition(CCPoint(150, 100));
    turned->setRotation(-35);
    turned->setScaleX(1.5f);
    skewed->setPosition(CCPoint(20, 30));
    skewed->setSkewX(20);
    skewed->setSkewY(-10);
    skewed->setScaleY(-1.2f);
    skewed->setVertexZ(0.5f);
    behind->setPosition(CCPoint(-20, -10));
    root->addChild(turned.get(), 1);
    turned->addChild(skewed.get());
    turned->addChild(behind.get(), -1);

    // A moved camera, and under it a child that is walked on the CPU again.
    Held<Patch> filmed(Rgb{255, 255, 0}, patch), underCamera(Rgb{255, 0, 255}, CCSize(20, 20));
    filmed->setPosition(CCPoint(300, 20));
    filmed->setAnchorPoint(CCPoint(0.5f, 0.5f));
    filmed->getCamera()->setEyeXYZ(-30, -20, 0.5f);
    filmed->getCamera()->setCenterXYZ(-30, -20, 0);
    underCamera->setPosition(CCPoint(10, 10));
    underCamera->setRotation(45);
    filmed->addChild(underCamera.get());
    root->addChild(filmed.get());

    // A grid (that draws nothing of its own) over a node with a child.
    Held<RecordingGrid> grid;
    grid->setActive(true);
    Held<Patch> gridded(Rgb{0, 255, 255}, patch), underGrid(Rgb{128, 0, 0}, CCSize(10, 30));
    gridded->setPosition(CCPoint(40, 150));
    gridded->setGrid(grid.get());
    underGrid->setPosition(CCPoint(5, 5));
    gridded->addChild(underGrid.get());
    root->addChild(gridded.get());

    // A node that walks its children itself after a sibling that left its own matrix in GL, one that draws
    // a node (its own by setParent, not a child) from its draw, a hidden one, a batch and a sprite.
    Held<Patch> sibling(Rgb{64, 0, 64}, CCSize(10, 10));
    sibling->setPosition(CCPoint(260, 120));
    sibling->setRotation(70);
    root->addChild(sibling.get());
    Held<OwnWalk> ownWalk(Rgb{0, 128, 0}, patch);
    Held<Patch> underOwnWalk(Rgb{0, 0, 128}, CCSize(15, 15));
    ownWalk->setPosition(CCPoint(220, 150));
    ownWalk->setRotation(20);
    underOwnWalk->setPosition(CCPoint(30, 10));
    underOwnWalk->setScale(1.5f);
    ownWalk->addChild(underOwnWalk.get());
    root->addChild(ownWalk.get());

    Held<Patch> elsewhere(Rgb{128, 128, 0}, CCSize(25, 25));
    elsewhere->setPosition(CCPoint(5, 5));
    elsewhere->setRotation(30);
    Held<DrawsAnother> drawsAnother(Rgb{0, 128, 128}, patch, elsewhere.get());
    drawsAnother->setPosition(CCPoint(600, 300));
    drawsAnother->setScale(1.3f);
    elsewhere->setParent(drawsAnother.get());
    root->addChild(drawsAnother.get());

    Held<Patch> hidden(Rgb{255, 255, 255}, patch);
    hidden->setIsVisible(false);
    root->addChild(hidden.get());

    Held<CCTexture2D> texture;
    makeWhite(texture.get());
    CCSpriteBatchNode* pBatch = CCSpriteBatchNode::batchNodeWithTexture(texture.get());
    pBatch->setPosition(CCPoint(400, 60));
    pBatch->setRotation(-15);
    for (int i = 0; i < 3; ++i)
    {
        CCSprite* pSprite = CCSprite::spriteWithTexture(texture.get(), CCRect(0, 0, 8, 8));
        pSprite->setPosition(CCPoint(20.0f * i, 10.0f * i));
        pSprite->setScale(2.0f + i);
        pSprite->setRotation(12.0f * i);
        pBatch->addChild(pSprite);
    }
    root->addChild(pBatch);
    CCSprite* pSprite = CCSprite::spriteWithTexture(texture.get(), CCRect(0, 0, 8, 8));
    pSprite->setPosition(CCPoint(250, 60));
    pSprite->setScale(3);
    pSprite->setColor(ccc3(200, 100, 50));
    root->addChild(pSprite);

    const std::vector<std::uint8_t> expected = drawn(root.get(), stackWalk);
    const std::vector<std::uint8_t> walked = drawn(root.get(), [](CCNode* pNode) { pNode->visit(); });
    size_t lit = 0, different = 0;
    for (size_t i = 0; i < expected.size(); i += 4)
    {
        lit += expected[i] || expected[i + 1] || expected[i + 2];
        for (size_t c = 0; c < 3; ++c)
        {
            if (std::abs(expected[i + c] - walked[i + c]) > testing::kPixelTolerance)
            {
                ++different;
                break;
            }
        }
    }
    EXPECT_GT(lit, 30000u) << "the tree is drawn";
    EXPECT_EQ(different, 0u) << "of " << lit << " lit pixels";
}

} // namespace
} // namespace engine2d

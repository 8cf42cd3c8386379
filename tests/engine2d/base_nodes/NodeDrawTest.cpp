// Nodes, cameras, the drawing walk and the GL configuration against the real GL in the hidden test window.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "CCActionManager.h"
#include "CCArray.h"
#include "CCAutoreleasePool.h"
#include "CCCamera.h"
#include "CCConfiguration.h"
#include "CCNode.h"
#include "CCScheduler.h"
#include "CCSprite.h"
#include "CCSpriteBatchNode.h"
#include "CCTexture2D.h"
#include "ColorPatch.h"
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

// Draws node trees and cameras into the test window and compares modelview matrices, pixels and
// drawing order with values worked out by hand or by GL itself. The first tests use nodes that log
// their name and keep the matrix they were drawn with. The last one draws a mixed tree twice, by a
// plain recursion on GL's matrix stack and by the engine's visit, and compares the two windows.
// Scheduler, action manager, director state and grid log are shared by the process, so fixtures
// whose tests touch them put them back before the GL fixture ends. Matrices are column by column,
// with the translation in elements 12 to 14.
Matrix currentModelview()
{
    Matrix m;
    glGetFloatv(GL_MODELVIEW_MATRIX, m.data());
    return m;
}

::testing::AssertionResult matrixNear(const Matrix& actual, const Matrix& expected, float tolerance = 1e-4f)
{
    for (size_t i = 0; i < 16; ++i)
    {
        // Written as a negated "within tolerance" so that a NaN, for which each comparison is
        // false, counts as a failure.
        if (!(std::fabs(actual[i] - expected[i]) <= tolerance))
            return ::testing::AssertionFailure()
                   << "element " << i << " is " << actual[i] << ", expected " << expected[i];
    }
    return ::testing::AssertionSuccess();
}

// Fills its content rectangle with one colour, the engine's way (client arrays), and logs its drawing.
class QuadNode : public CCNode
{
  public:
    // The log is borrowed, not owned, and has to outlive the node.
    QuadNode(std::string name, std::vector<std::string>* log, Rgb color = Rgb{255, 0, 0})
        : m_name(std::move(name)), m_log(log), m_color(color)
    {
    }

    void draw() override
    {
        m_log->push_back(m_name);
        // Taken from GL at the moment of drawing, so it shows the matrix the walk really loaded,
        // not the one the node would compute.
        drawnWith = currentModelview();
        const CCSize& size = getContentSizeInPixels();
        // The corners run lower left, lower right, upper left, upper right, the order a
        // two-triangle strip needs. With an empty content size nothing is filled, yet the name is
        // still logged.
        const GLfloat vertices[] = {0, 0, size.width, 0, 0, size.height, size.width, size.height};
        glColor4ub(m_color.r, m_color.g, m_color.b, 255);
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, vertices);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glDisableClientState(GL_VERTEX_ARRAY);
    }
    void tick(ccTime) { ++ticks; }

    Matrix drawnWith{};
    int ticks = 0;

  private:
    std::string m_name;
    std::vector<std::string>* m_log;
    Rgb m_color;
};

class NodeDrawTest : public GlTest
{
  protected:
    void TearDown() override
    {
        // A timer, an action or a grid entry left behind would show up in the next test.
        CCScheduler::purgeSharedScheduler();
        CCActionManager::purgeSharedManager();
        DirectorState::reset();
        testing::gridLog().clear();
        GlTest::TearDown();
    }

    // A fixture member, so it outlives the nodes, which are locals of the test bodies and point to
    // it.
    std::vector<std::string> log;
};

TEST_F(NodeDrawTest, VisitDrawsNegativeChildrenThenTheNodeThenTheRest)
{
    Held<QuadNode> parent("parent", &log), first("1", &log), minus("-1", &log), zero("0", &log),
        second("1b", &log);
    // Added out of order on purpose: the walk goes by z order, and the two children with z 1 keep
    // the order they were added in. Zero counts as in front, so "0" comes after the parent.
    parent->addChild(first.get(), 1);
    parent->addChild(minus.get(), -1);
    parent->addChild(zero.get(), 0);
    parent->addChild(second.get(), 1);
    parent->visit();
    EXPECT_EQ(log, (std::vector<std::string>{"-1", "parent", "0", "1", "1b"}));
}

TEST_F(NodeDrawTest, AnInvisibleNodeHidesItsChildrenButKeepsItsTimers)
{
    Held<QuadNode> parent("parent", &log), hidden("hidden", &log), grandchild("grandchild", &log);
    parent->addChild(hidden.get());
    hidden->addChild(grandchild.get());
    hidden->setIsVisible(false);
    // Entering the parent enters the hidden child too. Visibility concerns the visit alone: one
    // tick reaches the hidden node's timer although neither it nor its grandchild is drawn.
    parent->onEnter();
    hidden->schedule(schedule_selector(QuadNode::tick));

    parent->visit();
    CCScheduler::sharedScheduler()->tick(0.1f);
    EXPECT_EQ(log, std::vector<std::string>{"parent"});
    EXPECT_EQ(hidden->ticks, 1);
    // Undoes the onEnter and drops the timer before the held nodes are released.
    parent->onExit();
    parent->cleanup();
}

TEST_F(NodeDrawTest, ChildrenLandWhereTheirTransformsPutThem)
{
    const Rgb red{255, 0, 0}, green{0, 255, 0}, black{0, 0, 0};
    Held<QuadNode> parent("parent", &log, black), scaled("scaled", &log, red), turned("turned", &log, green);
    parent->setPosition(CCPoint(200, 100));
    parent->setScale(2);
    scaled->setContentSize(CCSize(20, 10));
    scaled->setPosition(CCPoint(10, 5));
    turned->setContentSize(CCSize(20, 10));
    // Rotation turns about the anchor, so with the anchor in the middle the centre stays at (50,
    // 50) in the parent, which is (200 + 2 * 50, 100 + 2 * 50) = (300, 200) in the window.
    turned->setAnchorPoint(CCPoint(0.5f, 0.5f));
    turned->setPosition(CCPoint(50, 50));
    turned->setRotation(90);
    parent->addChild(scaled.get());
    parent->addChild(turned.get());

    parent->visit();
    // scaled: (10..30, 5..15) in the parent, doubled and moved to (220..260, 110..130)
    EXPECT_TRUE(testing::regionNear(221, 111, 38, 18, red));
    EXPECT_TRUE(testing::pixelNear(219, 120, black));
    EXPECT_TRUE(testing::pixelNear(261, 120, black));
    EXPECT_TRUE(testing::pixelNear(240, 131, black));
    // turned: standing 10 wide and 20 high around (50, 50), i.e. (290..310, 180..220) in the window
    EXPECT_TRUE(testing::regionNear(291, 181, 18, 38, green));
    EXPECT_TRUE(testing::pixelNear(300, 178, black));
    EXPECT_TRUE(testing::pixelNear(312, 200, black));
}

TEST_F(NodeDrawTest, CameraIsAppliedAroundTheAnchorPoint)
{
    Held<QuadNode> node("node", &log);
    node->setContentSize(CCSize(100, 50));
    node->setAnchorPoint(CCPoint(0.5f, 0.5f));
    node->setPosition(CCPoint(300, 200));
    node->getCamera()->setEyeXYZ(0, 10, 100);

    node->visit();
    // The expected matrix is built by GL itself: the lower left corner is (300 - 50, 200 - 25),
    // then the camera's look-at is set between a move to the anchor point and one back. The push
    // and pop leave the stack as it was.
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(250, 175, 0); // the position, less the anchor point
    glTranslatef(50, 25, 0);
    ccLookAt(0, 10, 100, 0, 0, 0, 0, 1, 0);
    glTranslatef(-50, -25, 0);
    Matrix expected = currentModelview();
    glPopMatrix();
    EXPECT_TRUE(matrixNear(node->drawnWith, expected));
}

// Every walk over the deepest tree a node may be in, on the test's own (main) thread: the leaf is drawn
// one pixel further right per level, through a grid that applies all its ancestors again.
TEST_F(NodeDrawTest, TheDeepestTreeIsEnteredDrawnExitedCleanedUpAndDestroyed)
{
    CCNode* root = new CCNode();
    CCNode* deepest = root;
    // The root and the kCCNodeMaxDepth - 2 nodes made here leave exactly one level for the leaf.
    // Each of those nodes moves one pixel right and the leaf does not, so the leaf ends at x =
    // kCCNodeMaxDepth - 2.
    for (unsigned int depth = 1; depth < kCCNodeMaxDepth - 1; ++depth)
    {
        CCNode* child = new CCNode();
        child->setPosition(CCPoint(1, 0));
        deepest->addChild(child);
        // The parent keeps the child alive from here on, so releasing the root later takes down
        // the whole chain.
        child->release();
        deepest = child;
    }
    QuadNode* leaf = new QuadNode("leaf", &log);
    deepest->addChild(leaf);
    leaf->release();
    ASSERT_EQ(leaf->getParent(), deepest) << "the leaf is at the deepest level";
    // A refused addChild leaves the node without a parent. The limit counts the depth of the
    // subtree being added too: putting the root under one more node would push the leaf a level
    // too deep.
    Held<CCNode> refused;
    leaf->addChild(refused.get());
    EXPECT_EQ(refused->getParent(), nullptr) << "one level deeper is refused";
    Held<CCNode> top;
    top->addChild(root);
    EXPECT_EQ(root->getParent(), nullptr) << "so is the tree below one more node";

    root->onEnter();
    root->onEnterTransitionDidFinish();
    EXPECT_TRUE(leaf->getIsRunning());
    Held<RecordingGrid> grid;
    // The active grid makes the walk apply the ancestors a second time, hence twice the distance
    // in the drawn matrix, while convertToWorldSpace counts them once.
    leaf->setGrid(grid.get());
    grid->setActive(true);
    root->visit();
    EXPECT_EQ(log, (std::vector<std::string>{"leaf"}));
    EXPECT_NEAR(leaf->drawnWith[12], 2 * (kCCNodeMaxDepth - 2), 1e-3)
        << "the parent's matrix, then the ancestors again";
    EXPECT_NEAR(leaf->convertToWorldSpace(CCPointZero).x, kCCNodeMaxDepth - 2, 1e-3);
    root->onExit();
    root->cleanup();
    EXPECT_FALSE(leaf->getIsRunning());

    // Keeps the leaf alive past its tree, so that its parent pointer can still be read after the
    // root and the nodes between are destroyed.
    leaf->retain();
    root->release();
    EXPECT_EQ(leaf->getParent(), nullptr) << "the whole chain above it is gone";
    leaf->release();
}

TEST_F(NodeDrawTest, ActiveGridFramesTheDrawingReappliesTheAncestorsAndSkipsTheCamera)
{
    Held<QuadNode> parent("parent", &log), child("child", &log);
    Held<RecordingGrid> grid;
    parent->setPosition(CCPoint(100, 0));
    child->setPosition(CCPoint(10, 0));
    child->getCamera()->setEyeXYZ(0, 0, 50);
    parent->addChild(child.get());
    child->setGrid(grid.get());
    // One reference is the test's own and one is the node's.
    EXPECT_EQ(grid->retainCount(), 2u);

    grid->setActive(true);
    parent->visit();
    EXPECT_EQ(testing::gridLog(), (std::vector<std::string>{"preDraw", "postDraw"}));
    // Element 12 is 100 + 100 + 10 = 210. Had the camera been applied, its eye at height 50 would
    // have left -50 in element 14, which is 0 here.
    Matrix expected = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 210, 0, 0, 1};
    EXPECT_TRUE(matrixNear(child->drawnWith, expected)) << "parent, parent again, then the child; no camera";

    grid->setActive(false);
    // Emptied first, so that what the inactive grid's visit might add is the only thing that could
    // be found.
    testing::gridLog().clear();
    parent->visit();
    EXPECT_TRUE(testing::gridLog().empty());
}

class CameraGlTest : public GlTest
{
  protected:
    void TearDown() override
    {
        DirectorState::reset();
        GlTest::TearDown();
    }
};

TEST_F(CameraGlTest, ARestingCameraChangesNothingAndAMovedOneLooksUntilRestored)
{
    const Matrix identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    Held<CCCamera> camera;
    // At rest the eye is a tiny distance above the centre; locate must not let even that into the
    // matrix.
    camera->locate();
    EXPECT_TRUE(matrixNear(currentModelview(), identity));

    camera->setEyeXYZ(0, 0, 10);
    // The second round checks that a camera whose values have not changed since the last locate
    // still gives the same view, not just the first one after a setter.
    for (int time = 0; time < 2; ++time)
    {
        glLoadIdentity();
        camera->locate();
        EXPECT_TRUE(matrixNear(currentModelview(), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -10, 1}));
    }
    camera->restore();
    glLoadIdentity();
    camera->locate();
    EXPECT_TRUE(matrixNear(currentModelview(), identity));
}

TEST_F(CameraGlTest, LookAtFromTheSideAndFromNowhere)
{
    // Seen from x = 10 towards the origin, world x becomes the view's depth and world z points to
    // the left. The origin lands at depth -10, in front of the viewer.
    ccLookAt(10, 0, 0, 0, 0, 0, 0, 1, 0);
    EXPECT_TRUE(matrixNear(currentModelview(), {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, -10, 1}));

    glLoadIdentity();
    // Eye and centre coincide, so the viewing direction has no length and normalising it would
    // divide by zero. The result need only be finite.
    ccLookAt(1, 2, 3, 1, 2, 3, 0, 1, 0);
    for (GLfloat value : currentModelview())
        EXPECT_TRUE(std::isfinite(value));
}

using ConfigurationGlTest = GlTest;

TEST_F(ConfigurationGlTest, ReadsTheDriverOnce)
{
    CCConfiguration* configuration = CCConfiguration::sharedConfiguration();
    EXPECT_EQ(configuration, CCConfiguration::sharedConfiguration());
    EXPECT_TRUE(configuration->isInitialized());

    // Asked of GL directly, so the configuration is compared with this driver's real limits
    // instead of fixed numbers.
    GLint maxTextureSize = 0, maxStackDepth = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    glGetIntegerv(GL_MAX_MODELVIEW_STACK_DEPTH, &maxStackDepth);
    EXPECT_GT(maxTextureSize, 0);
    EXPECT_EQ(configuration->getMaxTextureSize(), maxTextureSize);
    EXPECT_EQ(configuration->getMaxModelviewStackDepth(), maxStackDepth);

    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    EXPECT_EQ(configuration->getGLVersion(), CCConfiguration::glVersionClass(version));
    EXPECT_GE(configuration->getGLVersion(), 2) << version << ": render textures and grids need it";

    // This needs a context that still gives its extensions as one text. The first name ends at the
    // first space; if there is none, find returns npos and substr takes the whole text.
    std::string extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    std::string first = extensions.substr(0, extensions.find(' '));
    EXPECT_TRUE(configuration->hasGLExtension(first.c_str()));
    EXPECT_FALSE(configuration->hasGLExtension("GL_NO_SUCH_extension"));
    EXPECT_FALSE(configuration->isSupportsPVRTC());
}

// ---- the walk against one on GL's matrix stack

// Fills its content rectangle with one colour.
class Patch : public testing::ColorPatch
{
  public:
    // Turns the tests' Rgb into the engine's colour type; the drawing is left to ColorPatch.
    Patch(Rgb color, const CCSize& size) : ColorPatch(ccc3(color.r, color.g, color.b), size) {}
};

// Walks its children itself on GL's matrix stack, as widgets with a clip of their own do.
class OwnWalk : public Patch
{
  public:
    using Patch::Patch;
    void visit() override
    {
        // Relies on GL's current matrix being the parent's when visit is called, because transform
        // multiplies onto it. The node draws before its children whatever their z order, and the
        // array may be null when there are none.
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
        // The shift is in this node's own coordinates, so its matrix must be the current one in GL
        // during draw. The pop puts it back for whatever is drawn next.
        glPushMatrix();
        glTranslatef(15, 5, 0);
        m_pOther->visit();
        glPopMatrix();
    }

  private:
    // Borrowed: the test keeps the other node alive.
    CCNode* m_pOther;
};

// The walk as GL's matrix stack does it: a push, the node's transform, its children and its draw, a pop.
void stackWalk(CCNode* pNode)
{
    // Hiding a node drops its whole subtree, before anything is pushed.
    if (!pNode->getIsVisible())
        return;
    glPushMatrix();
    CCGridBase* pGrid = pNode->getGrid();
    const bool gridActive = pGrid && pGrid->getIsActive();
    if (gridActive)
    {
        pGrid->preDraw();
        // The ancestors are multiplied on top of a matrix that already contains them. With a grid
        // that changes no matrix in preDraw they therefore count twice, just as they do in the
        // engine's walk.
        pNode->transformAncestors();
    }
    pNode->transform();
    CCArray* pChildren = pNode->getChildren();
    // Shared by both loops, and relies on children sorted by z order. With z orders -1, 0 and 1
    // the first loop walks index 0 and stops at 1, the node draws, and the second loop goes on
    // with 1 and 2.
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
    // Called before the pop, so the node's own matrix is still current.
    if (gridActive)
        pGrid->postDraw(pNode);
    glPopMatrix();
}

void makeWhite(CCTexture2D* pTexture)
{
    // 8 * 8 texels of four bytes, all 255: opaque white, so a sprite shows just its own colour.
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
        // Popped first, so that autoreleased sprites and batches let go of their textures while
        // the GL context is still there.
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
        // A starting matrix other than identity: a walk that ignored what the caller had set up
        // would draw everything 7 pixels to the left and 3 down.
        glTranslatef(7, 3, 0);
        const Matrix before = currentModelview();
        walk(pRoot);
        // Compared exactly, without a tolerance, because a walk has to hand back the saved matrix
        // and not one it computed.
        EXPECT_EQ(currentModelview(), before);
        glPopMatrix();
        return testing::readRgba(0, 0, kWidth, kHeight);
    }
};

TEST_F(NodeWalkTest, ANestedTreeDrawsTheSamePixelsAsAWalkOnTheMatrixStack)
{
    const CCSize patch(60, 40);
    Held<Patch> root(Rgb{40, 40, 40}, CCSize(300, 200));
    // The root is itself moved, turned and shrunk, so an error in combining a child's matrix with
    // its parent's shows in every branch.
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
    // A negative scale mirrors the patch, which also reverses the winding of its triangles.
    skewed->setScaleY(-1.2f);
    skewed->setVertexZ(0.5f);
    behind->setPosition(CCPoint(-20, -10));
    root->addChild(turned.get(), 1);
    turned->addChild(skewed.get());
    // A negative z order puts this patch beneath its parent, covering the first half of the child
    // loop.
    turned->addChild(behind.get(), -1);

    // A moved camera, and under it a child that is walked on the CPU again.
    Held<Patch> filmed(Rgb{255, 255, 0}, patch), underCamera(Rgb{255, 0, 255}, CCSize(20, 20));
    filmed->setPosition(CCPoint(300, 20));
    filmed->setAnchorPoint(CCPoint(0.5f, 0.5f));
    // Eye and centre differ only in height, so the camera looks straight down: it shifts the patch
    // by (30, 20) and does not turn it.
    filmed->getCamera()->setEyeXYZ(-30, -20, 0.5f);
    filmed->getCamera()->setCenterXYZ(-30, -20, 0);
    underCamera->setPosition(CCPoint(10, 10));
    underCamera->setRotation(45);
    filmed->addChild(underCamera.get());
    root->addChild(filmed.get());

    // A grid (that draws nothing of its own) over a node with a child.
    Held<RecordingGrid> grid;
    // Both walks use this grid, so each must apply the ancestors a second time for the two
    // pictures to agree.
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
    // Sets only the parent pointer. The node is not in the child array, so it is drawn once, from
    // the other node's draw.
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
        // Three different matrices in one batch: positions (0, 0), (20, 10) and (40, 20), scales
        // 2, 3 and 4, rotations 0, 12 and 24 degrees.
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

    // The same tree is drawn both times, the reference first. The lambda captures nothing, so it
    // can be passed as a plain function pointer.
    const std::vector<std::uint8_t> expected = drawn(root.get(), stackWalk);
    const std::vector<std::uint8_t> walked = drawn(root.get(), [](CCNode* pNode) { pNode->visit(); });
    size_t lit = 0, different = 0;
    for (size_t i = 0; i < expected.size(); i += 4)
    {
        // Counts a pixel as lit when one of its colour bytes is not zero; alpha is left out here
        // and in the comparison.
        lit += expected[i] || expected[i + 1] || expected[i + 2];
        for (size_t c = 0; c < 3; ++c)
        {
            // The bytes are promoted to int before the subtraction, so a darker reference gives a
            // negative difference, not a wrapped one.
            if (std::abs(expected[i + c] - walked[i + c]) > testing::kPixelTolerance)
            {
                ++different;
                // One differing channel is enough, so a pixel counts once and the total can be set
                // against the lit ones.
                break;
            }
        }
    }
    // Two black windows would agree as well, so the comparison means something only if enough was
    // drawn.
    EXPECT_GT(lit, 30000u) << "the tree is drawn";
    EXPECT_EQ(different, 0u) << "of " << lit << " lit pixels";
}

} // namespace
} // namespace engine2d

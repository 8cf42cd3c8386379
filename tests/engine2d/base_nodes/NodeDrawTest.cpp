// Nodes, cameras and the GL configuration against the real GL in the hidden test window.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "CCActionManager.h"
#include "CCCamera.h"
#include "CCConfiguration.h"
#include "CCNode.h"
#include "CCScheduler.h"
#include "EngineDoubles.h"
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

::testing::AssertionResult matrixNear(const Matrix& actual, const Matrix& expected, float tolerance = 1e-4f)
{
    for (size_t i = 0; i < 16; ++i)
    {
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
    QuadNode(std::string name, std::vector<std::string>* log, Rgb color = Rgb{255, 0, 0})
        : m_name(std::move(name)), m_log(log), m_color(color)
    {
    }

    void draw() override
    {
        m_log->push_back(m_name);
        drawnWith = currentModelview();
        const CCSize& size = getContentSizeInPixels();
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
        CCScheduler::purgeSharedScheduler();
        CCActionManager::purgeSharedManager();
        DirectorState::reset();
        testing::gridLog().clear();
        GlTest::TearDown();
    }

    std::vector<std::string> log;
};

TEST_F(NodeDrawTest, VisitDrawsNegativeChildrenThenTheNodeThenTheRest)
{
    Held<QuadNode> parent("parent", &log), first("1", &log), minus("-1", &log), zero("0", &log),
        second("1b", &log);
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
    parent->onEnter();
    hidden->schedule(schedule_selector(QuadNode::tick));

    parent->visit();
    CCScheduler::sharedScheduler()->tick(0.1f);
    EXPECT_EQ(log, std::vector<std::string>{"parent"});
    EXPECT_EQ(hidden->ticks, 1);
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

TEST_F(NodeDrawTest, ActiveGridFramesTheDrawingReappliesTheAncestorsAndSkipsTheCamera)
{
    Held<QuadNode> parent("parent", &log), child("child", &log);
    Held<RecordingGrid> grid;
    parent->setPosition(CCPoint(100, 0));
    child->setPosition(CCPoint(10, 0));
    child->getCamera()->setEyeXYZ(0, 0, 50);
    parent->addChild(child.get());
    child->setGrid(grid.get());
    EXPECT_EQ(grid->retainCount(), 2u);

    grid->setActive(true);
    parent->visit();
    EXPECT_EQ(testing::gridLog(), (std::vector<std::string>{"preDraw", "postDraw"}));
    Matrix expected = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 210, 0, 0, 1};
    EXPECT_TRUE(matrixNear(child->drawnWith, expected)) << "parent, parent again, then the child; no camera";

    grid->setActive(false);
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
    camera->locate();
    EXPECT_TRUE(matrixNear(currentModelview(), identity));

    camera->setEyeXYZ(0, 0, 10);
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
    ccLookAt(10, 0, 0, 0, 0, 0, 0, 1, 0);
    EXPECT_TRUE(matrixNear(currentModelview(), {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, -10, 1}));

    glLoadIdentity();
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

    GLint maxTextureSize = 0, maxStackDepth = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    glGetIntegerv(GL_MAX_MODELVIEW_STACK_DEPTH, &maxStackDepth);
    EXPECT_GT(maxTextureSize, 0);
    EXPECT_EQ(configuration->getMaxTextureSize(), maxTextureSize);
    EXPECT_EQ(configuration->getMaxModelviewStackDepth(), maxStackDepth);

    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    EXPECT_EQ(configuration->getGLVersion(), CCConfiguration::glVersionClass(version));
    EXPECT_GE(configuration->getGLVersion(), 2) << version << ": render textures and grids need it";

    std::string extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    std::string first = extensions.substr(0, extensions.find(' '));
    EXPECT_TRUE(configuration->hasGLExtension(first.c_str()));
    EXPECT_FALSE(configuration->hasGLExtension("GL_NO_SUCH_extension"));
    EXPECT_FALSE(configuration->isSupportsPVRTC());
}

} // namespace
} // namespace engine2d

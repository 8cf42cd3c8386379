// Colour layers drawn as clears: frames of mixed scenes read back (colour and depth) against the same frames
// with every layer drawn as its quad, and which layers became clears.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <dlfcn.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "CCLayer.h"
#include "CCRenderTexture.h"
#include "CCScene.h"
#include "CCSprite.h"
#include "EngineDoubles.h"
#include "EngineGlState.h"
#include "GlTest.h"
#include "Pixels.h"
#include "layers_scenes_transitions_nodes/ColorFillClear.h"
#include "support/FrameDraws.h"

namespace
{

int s_nDraws = 0;

} // namespace

// Every GL draw of the program is counted on its way to the driver.
extern "C" void glDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    static auto s_real = reinterpret_cast<void (*)(GLenum, GLint, GLsizei)>(dlsym(RTLD_NEXT, "glDrawArrays"));
    ++s_nDraws;
    s_real(mode, first, count);
}

namespace engine2d
{
namespace
{

using testing::DirectorState;
using testing::GlTest;

const ccColor4B kBackground = {32, 96, 160, 255};

CCLayerColor* layer(ccColor4B color, float width = 960, float height = 640)
{
    return CCLayerColor::layerWithColorWidthHeight(color, width, height);
}

CCLayerColor* background()
{
    return layer(kBackground);
}

// A small red layer behind (z < 0) and a small green one in front of the layers at z = 0.
CCNode* withLayersAtDepth(CCNode* pNode)
{
    CCLayerColor* pBehind = layer(ccc4(255, 0, 0, 255), 100, 100);
    pBehind->setPosition(CCPoint(50, 50));
    pBehind->setVertexZ(-10);
    CCLayerColor* pInFront = layer(ccc4(0, 255, 0, 255), 100, 100);
    pInFront->setPosition(CCPoint(100, 100));
    pInFront->setVertexZ(10);
    pNode->addChild(pBehind);
    pNode->addChild(pInFront);
    return pNode;
}

struct Frame
{
    std::vector<std::uint8_t> rgba;
    std::vector<GLuint> depth;
    int draws;
};

// A frame as the director draws one: the depth test on, the buffers cleared, then what the case draws.
Frame drawnFrame(const std::function<void()>& draw, bool bClears)
{
    ColorFillClear::setEnabled(bClears);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    FrameDraws::noteCleared();
    s_nDraws = 0;
    draw();
    Frame frame;
    frame.draws = s_nDraws;
    frame.rgba = testing::readRgba(0, 0, GlTest::kWidth, GlTest::kHeight);
    frame.depth.resize(static_cast<size_t>(GlTest::kWidth) * GlTest::kHeight);
    glReadPixels(0, 0, GlTest::kWidth, GlTest::kHeight, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 frame.depth.data());
    glDisable(GL_DEPTH_TEST);
    testing::expectEngineGlDefaults();
    return frame;
}

template <class T> size_t firstDifference(const std::vector<T>& a, const std::vector<T>& b)
{
    size_t i = 0;
    while (i < a.size() && a[i] == b[i])
        ++i;
    return i;
}

struct FillCase
{
    const char* name;
    std::function<void()> draw;
    int clears; // layers drawn as clears
};

class ColorFillClearTest : public GlTest, public ::testing::WithParamInterface<FillCase>
{
  protected:
    void SetUp() override
    {
        GlTest::SetUp();
        DirectorState::reset();
        testing::useEngineGlDefaults();
    }
    void TearDown() override
    {
        ColorFillClear::setEnabled(true);
        GlTest::TearDown();
    }
};

TEST_P(ColorFillClearTest, DrawsTheQuadsPixelsAndDepth)
{
    const FillCase& c = GetParam();
    const Frame quads = drawnFrame(c.draw, false);
    const Frame cleared = drawnFrame(c.draw, true);

    const size_t pixel = firstDifference(quads.rgba, cleared.rgba) / 4;
    EXPECT_EQ(pixel, quads.rgba.size() / 4) << "pixel (" << pixel % kWidth << ", " << pixel / kWidth << ")";
    const size_t depth = firstDifference(quads.depth, cleared.depth);
    ASSERT_EQ(depth, quads.depth.size())
        << "depth at (" << depth % kWidth << ", " << depth / kWidth << "): " << quads.depth[depth]
        << " against " << cleared.depth[depth];
    EXPECT_EQ(quads.draws - cleared.draws, c.clears);
}

void visitBackgroundWith(CCLayerColor* pLayer, const std::function<void(CCLayerColor*)>& change)
{
    change(pLayer);
    withLayersAtDepth(pLayer)->visit();
}

void visitChanged(const std::function<void(CCLayerColor*)>& change)
{
    visitBackgroundWith(background(), change);
}

void noChange(CCLayerColor*) {}

// A square in front of the layers at z = 0 drawn by GL calls of the node's own, without the engine's draws
// or a vertex array: in immediate mode, as pixels, or in immediate mode followed by the base class's draw,
// as overrides often end. Its base is a node or a class that says it draws nothing.
enum class OwnDraw
{
    kImmediate,
    kPixels,
    kImmediateThenBase,
};

template <class Base> class OwnGlDraw : public Base
{
  public:
    explicit OwnGlDraw(OwnDraw how) : m_how(how) {}
    void draw() override
    {
        glDisable(GL_TEXTURE_2D);
        if (m_how == OwnDraw::kPixels)
        {
            const std::vector<std::uint8_t> pixels(80 * 80 * 4, 200);
            glRasterPos2f(200, 150);
            glDrawPixels(80, 80, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        }
        else
        {
            glColor4ub(200, 40, 40, 255);
            glBegin(GL_TRIANGLE_STRIP);
            glVertex2f(200, 150);
            glVertex2f(280, 150);
            glVertex2f(200, 230);
            glVertex2f(280, 230);
            glEnd();
            glColor4ub(255, 255, 255, 255);
        }
        glEnable(GL_TEXTURE_2D);
        if (m_how == OwnDraw::kImmediateThenBase)
            Base::draw();
    }

  private:
    OwnDraw m_how;
};

template <class Base = CCNode> void afterOwnGlDraw(OwnDraw how)
{
    OwnGlDraw<Base>* pDraw = new OwnGlDraw<Base>(how);
    pDraw->autorelease();
    pDraw->setVertexZ(10);
    pDraw->visit();
    visitChanged(noChange);
}

void underASceneAndALayer()
{
    CCScene* pScene = CCScene::node();
    CCLayer* pLayer = CCLayer::node();
    pLayer->addChild(withLayersAtDepth(background()));
    pScene->addChild(pLayer);
    pScene->visit();
}

void withEnabled(GLenum state, const std::function<void()>& draw)
{
    glEnable(state);
    draw();
    glDisable(state);
}

void underAColourMask()
{
    glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE);
    visitChanged(noChange);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void scissored(const std::function<void()>& draw)
{
    glEnable(GL_SCISSOR_TEST);
    glScissor(100, 80, 300, 200);
    draw();
    glDisable(GL_SCISSOR_TEST);
}

void intoRenderTexture(CCNode* pPainted)
{
    CCRenderTexture* pTarget = CCRenderTexture::renderTextureWithWidthAndHeight(256, 128);
    pTarget->beginWithClear(1, 1, 1, 1);
    pPainted->visit();
    pTarget->endToLua();
    pTarget->setPosition(CCPoint(300, 200));
    pTarget->visit();
}

INSTANTIATE_TEST_SUITE_P(
    LayerColor, ColorFillClearTest,
    ::testing::Values(
        // The fill writes the quad's depth: what lies behind it stays hidden.
        FillCase{"FirstInTheFrame", [] { visitChanged(noChange); }, 1},
        FillCase{"TurnedHalfWayAboutItsCentre",
                 [] { visitChanged([](CCLayerColor* p) { p->setRotation(180); }); }, 1},
        FillCase{"ReplacingBlendFunction",
                 [] {
                     visitChanged([](CCLayerColor* p) { p->setBlendFunc(ccBlendFunc{GL_ONE, GL_ZERO}); });
                 },
                 1},
        FillCase{"UnderAScissor", [] { scissored([] { visitChanged(noChange); }); }, 1},
        // A node whose class says it draws nothing of its own is no draw of the frame.
        FillCase{"UnderASceneAndALayer", underASceneAndALayer, 1},
        // A clear obeys the colour mask as a draw does.
        FillCase{"UnderAColourMask", underAColourMask, 1},
        // Over an earlier draw the depth test may hide parts of the quad.
        FillCase{"AfterAnotherDraw",
                 []
                 {
                     withLayersAtDepth(layer(ccc4(9, 9, 9, 255), 300, 300))->visit();
                     visitChanged(noChange);
                 },
                 0},
        FillCase{"AfterAnImmediateModeDraw", [] { afterOwnGlDraw(OwnDraw::kImmediate); }, 0},
        FillCase{"AfterAPixelDraw", [] { afterOwnGlDraw(OwnDraw::kPixels); }, 0},
        FillCase{"AfterADrawThatEndsInTheBaseDraw", [] { afterOwnGlDraw(OwnDraw::kImmediateThenBase); }, 0},
        // A class derived from one that draws nothing may draw.
        FillCase{"AfterADrawOfALayersSubclass", [] { afterOwnGlDraw<CCLayer>(OwnDraw::kImmediate); }, 0},
        FillCase{"AfterAnotherDrawWithoutDepthTest",
                 []
                 {
                     glDisable(GL_DEPTH_TEST);
                     layer(ccc4(9, 9, 9, 255), 300, 300)->visit();
                     background()->visit();
                 },
                 1},
        // A draw obeys these, a clear does not.
        FillCase{"UnderAStencilTest",
                 []
                 {
                     glStencilFunc(GL_NEVER, 0, 0xff);
                     withEnabled(GL_STENCIL_TEST, [] { visitChanged(noChange); });
                     glStencilFunc(GL_ALWAYS, 0, 0xff);
                 },
                 0},
        FillCase{"UnderAnAlphaTest",
                 []
                 {
                     glAlphaFunc(GL_LESS, 0.5f);
                     withEnabled(GL_ALPHA_TEST, [] { visitChanged(noChange); });
                     glAlphaFunc(GL_ALWAYS, 0);
                 },
                 0},
        FillCase{"Translucent", [] { visitChanged([](CCLayerColor* p) { p->setOpacity(200); }); }, 0},
        FillCase{"AddingBlendFunction",
                 [] {
                     visitChanged([](CCLayerColor* p) { p->setBlendFunc(ccBlendFunc{GL_ONE, GL_ONE}); });
                 },
                 0},
        FillCase{"Smaller", [] { visitBackgroundWith(layer(kBackground, 959, 640), noChange); }, 0},
        FillCase{"Moved", [] { visitChanged([](CCLayerColor* p) { p->setPosition(CCPoint(1, 0)); }); }, 0},
        FillCase{"Turned", [] { visitChanged([](CCLayerColor* p) { p->setRotation(5); }); }, 0},
        FillCase{"Gradient",
                 [] {
                     visitBackgroundWith(CCLayerGradient::layerWithColor(kBackground, ccc4(0, 0, 0, 255)),
                                         noChange);
                 },
                 0},
        // A render texture has no depth buffer: a layer of its size is a clear there, not after it.
        FillCase{"InsideARenderTexture", [] { intoRenderTexture(layer(kBackground, 256, 128)); }, 1},
        FillCase{"SmallerInsideARenderTexture", [] { intoRenderTexture(layer(kBackground, 200, 128)); }, 0}),
    [](const ::testing::TestParamInfo<FillCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace engine2d

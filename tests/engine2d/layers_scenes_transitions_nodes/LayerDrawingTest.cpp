// Colour and gradient layers: their vertex data and what they draw with the real GL.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include "CCLayer.h"
#include "EngineDoubles.h"
#include "EngineGlState.h"
#include "GlTest.h"
#include "Held.h"
#include "Pixels.h"

// Found by argument lookup, so beside the type.
namespace engine2d
{

// EXPECT_EQ on two colours calls this. Alpha takes part in the comparison, so a corner with the
// right colour but the wrong fade still fails.
static bool operator==(ccColor4B a, ccColor4B b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// GoogleTest prints a failed comparison through this operator. The channels are bytes, which a
// stream would write as characters, hence the casts to int.
static std::ostream& operator<<(std::ostream& out, ccColor4B c)
{
    return out << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

} // namespace engine2d

using namespace engine2d;
using engine2d::testing::DirectorState;
using engine2d::testing::Held;
using engine2d::testing::pixelNear;
using engine2d::testing::regionNear;
using engine2d::testing::Rgb;

namespace
{

// Shows the corners the layer hands to GL.
template <class Layer> class Peek : public Layer
{
  public:
    // The `this->` is required: the base class depends on the template parameter, so an
    // unqualified member name would not be looked up in it.
    const ccColor4B& color(int corner) const { return this->m_tQuadColors[corner]; }
    const ccVertex2F& vertex(int corner) const { return this->m_tQuadVertices[corner]; }
};
using PeekGradient = Peek<CCLayerGradient>;
using PeekColor = Peek<CCLayerColor>;

// The values index the layer's colour and vertex arrays as well as GradientCase::corners, so the
// order must stay that of the quad's corners. The loop over the corners also needs them
// consecutive.
enum Corner
{
    kBottomLeft,
    kBottomRight,
    kTopLeft,
    kTopRight
};

const ccColor4B kOpaqueWhite = {255, 255, 255, 255};
const ccColor4B kOpaqueBlack = {0, 0, 0, 255};

ccColor4B grey(GLubyte value, GLubyte alpha = 255)
{
    return ccColor4B{value, value, value, alpha};
}

struct GradientCase
{
    const char* name;
    ccColor4B start;
    ccColor4B end;
    CCPoint vector;
    ccColor4B corners[4]; // bottom left, bottom right, top left, top right
};

// Looks at computed corner colours alone and draws nothing, so it does without the GL fixture.
class GradientCornersTest : public ::testing::TestWithParam<GradientCase>
{
  protected:
    void SetUp() override { DirectorState::reset(); }
};

TEST_P(GradientCornersTest, MixTheColoursAlongTheVector)
{
    const GradientCase& c = GetParam();
    Held<PeekGradient> layer;
    // The vector is passed as the case gives it, not normalised, so cases can also show what its
    // length does.
    ASSERT_TRUE(layer->initWithColor(c.start, c.end, c.vector));

    for (int corner = kBottomLeft; corner <= kTopRight; ++corner)
        EXPECT_EQ(layer->color(corner), c.corners[corner]) << "corner " << corner;
}

// Along an axis the corners expect 255 * (1 - 1/√2) / 2 = 37.3 and 255 * (1 + 1/√2) / 2 = 217.7,
// truncated to 37 and 217, so neither pure colour is reached. "ToTheRight" has a vector of length
// 3 and the same two values: direction counts, length does not. "ZeroVector" has no direction, so
// each corner keeps the start colour, with alpha 255 instead of the start's 40.
INSTANTIATE_TEST_SUITE_P(
    LayerGradient, GradientCornersTest,
    ::testing::Values(
        // The two-colour form's vector: the start colour at the top.
        GradientCase{
            "Downwards", kOpaqueWhite, kOpaqueBlack, {0, -1}, {grey(37), grey(37), grey(217), grey(217)}},
        GradientCase{
            "ToTheRight", kOpaqueWhite, kOpaqueBlack, {3, 0}, {grey(217), grey(37), grey(217), grey(37)}},
        // Channels are truncated: 127.5 gives 127, and the unit vector's rounding takes the last step off.
        GradientCase{
            "Diagonal", kOpaqueBlack, kOpaqueWhite, {1, 1}, {grey(0), grey(127), grey(127), grey(254)}},
        GradientCase{"ZeroVector",
                     {10, 20, 30, 40},
                     kOpaqueBlack,
                     {0, 0},
                     {{10, 20, 30, 255}, {10, 20, 30, 255}, {10, 20, 30, 255}, {10, 20, 30, 255}}},
        // The two alphas fade like the colours; the layer itself stays opaque.
        GradientCase{"FadingOut",
                     {255, 0, 0, 255},
                     {255, 0, 0, 0},
                     {0, -1},
                     {{255, 0, 0, 37}, {255, 0, 0, 37}, {255, 0, 0, 217}, {255, 0, 0, 217}}}),
    [](const ::testing::TestParamInfo<GradientCase>& info) { return std::string(info.param.name); });

// The steps build on one another: each setter changes one input of the same layer, and the corner
// read next shows that the colours were computed again without a draw.
TEST(LayerGradientTest, TwoColourFormAndSettersRecomputeTheCorners)
{
    DirectorState::reset();
    Held<PeekGradient> layer;
    ASSERT_TRUE(layer->initWithColor(kOpaqueWhite, kOpaqueBlack));
    EXPECT_EQ(layer->color(kTopLeft), grey(217));
    EXPECT_EQ(layer->getOpacity(), 255);

    // Turning the vector upwards moves the white start to the bottom, so the top left falls from
    // 217 to 37.
    layer->setVector(CCPoint(0, 1));
    EXPECT_EQ(layer->color(kTopLeft), grey(37));
    // With both ends white the direction no longer matters and the corner is full white.
    layer->setEndColor(ccc3(255, 255, 255));
    EXPECT_EQ(layer->color(kTopLeft), grey(255));
    layer->setStartColor(ccc3(0, 0, 0));
    EXPECT_EQ(layer->color(kBottomLeft), grey(37));
    // The top left now lies near the transparent end and keeps 0.146 of the start's 255, which is
    // alpha 37. Its grey stays 217: the colour is not multiplied by the alpha.
    layer->setEndOpacity(0);
    EXPECT_EQ(layer->color(kTopLeft), grey(217, 37));
    layer->setStartOpacity(0);
    EXPECT_EQ(layer->color(kTopLeft), grey(217, 0));
    EXPECT_EQ(layer->getStartColor().r, 0);
}

TEST(LayerColorTest, VerticesCoverTheContentSizeInPixels)
{
    DirectorState::reset();
    // A factor other than 1 tells points from pixels: the 10x20 layer must have vertices up to
    // (20, 40), while its content size stays in points.
    DirectorState::current().contentScaleFactor = 2.0f;
    Held<PeekColor> layer;
    ASSERT_TRUE(layer->initWithColorWidthHeight(kOpaqueWhite, 10, 20));

    auto expectVertex = [&](int corner, float x, float y)
    {
        EXPECT_FLOAT_EQ(layer->vertex(corner).x, x) << "corner " << corner;
        EXPECT_FLOAT_EQ(layer->vertex(corner).y, y) << "corner " << corner;
    };
    expectVertex(kBottomLeft, 0, 0);
    expectVertex(kBottomRight, 20, 0);
    expectVertex(kTopLeft, 0, 40);
    expectVertex(kTopRight, 20, 40);
    EXPECT_FLOAT_EQ(layer->getContentSize().height, 20.0f);

    // Changing one side must leave the other alone: x becomes 5 * 2 = 10 and y stays 40.
    layer->changeWidth(5);
    expectVertex(kTopRight, 10, 40);
    layer->changeHeight(6);
    expectVertex(kTopRight, 10, 12);
    layer->changeWidthAndHeight(1, 2);
    expectVertex(kTopRight, 2, 4);
    // The scale factor lives in shared director state, so it is put back for whatever test runs
    // next.
    DirectorState::reset();
}

TEST(LayerColorTest, WithoutASizeItFillsTheWindow)
{
    DirectorState::reset();
    CCLayerColor* pLayer = CCLayerColor::layerWithColor(ccColor4B{1, 2, 3, 4});
    ASSERT_NE(pLayer, nullptr);
    EXPECT_FLOAT_EQ(pLayer->getContentSize().width, 960.0f);
    // The fourth component of the colour becomes the layer's opacity.
    EXPECT_EQ(pLayer->getOpacity(), 4);
    EXPECT_EQ(pLayer->getColor().b, 3);
    EXPECT_EQ(pLayer->convertToRGBAProtocol(), static_cast<CCRGBAProtocol*>(pLayer));
}

class LayerDrawingTest : public engine2d::testing::GlTest
{
  protected:
    void SetUp() override
    {
        GlTest::SetUp();
        DirectorState::reset();
        engine2d::testing::useEngineGlDefaults();
    }
};

TEST_F(LayerDrawingTest, AColourLayerFillsItsRectangle)
{
    CCLayerColor* pLayer = CCLayerColor::layerWithColorWidthHeight(ccColor4B{255, 0, 0, 255}, 50, 40);
    pLayer->setPosition(CCPoint(10, 20));

    pLayer->visit();

    EXPECT_TRUE(regionNear(10, 20, 50, 40, Rgb{255, 0, 0}));
    // These are the first pixels outside each edge: the layer covers columns 10 to 59 and rows 20
    // to 59. Only the first element names its type, from which the list's element type is deduced
    // for the other braces.
    for (auto [x, y] : {std::pair{9, 30}, {60, 30}, {30, 19}, {30, 60}})
        EXPECT_TRUE(pixelNear(x, y, Rgb{0, 0, 0})) << x << ", " << y;
    engine2d::testing::expectEngineGlDefaults();
}

struct BlendCase
{
    const char* name;
    GLubyte opacity;
    ccBlendFunc blend;
    Rgb overBlue;
};

// The parameter comes in through WithParamInterface because the base fixture is already a test
// class; TestWithParam would add a second Test base.
class LayerBlendTest : public LayerDrawingTest, public ::testing::WithParamInterface<BlendCase>
{
};

TEST_P(LayerBlendTest, DrawsWithItsBlendFunctionAndRestoresTheDefault)
{
    const BlendCase& c = GetParam();
    // A blue background keeps the layer's red and what remains of the destination in separate
    // channels.
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    CCLayerColor* pLayer = CCLayerColor::layerWithColorWidthHeight(ccColor4B{255, 0, 0, c.opacity}, 20, 20);
    pLayer->setBlendFunc(c.blend);

    pLayer->visit();

    EXPECT_TRUE(pixelNear(10, 10, c.overBlue));
    engine2d::testing::expectEngineGlDefaults();
}

// In "Translucent" red is 255 * 128/255 = 128 and blue 255 * 127/255 = 127; a literal GL_ONE
// source factor would have left red at 255. "OwnFunction" has the same opacity but its function is
// used as set, so full red is added to full blue.
INSTANTIATE_TEST_SUITE_P(
    LayerColor, LayerBlendTest,
    ::testing::Values(BlendCase{"Opaque", 255, {GL_ONE, GL_ONE_MINUS_SRC_ALPHA}, {255, 0, 0}},
                      // A translucent layer with the default function blends by its alpha.
                      BlendCase{"Translucent", 128, {GL_ONE, GL_ONE_MINUS_SRC_ALPHA}, {128, 0, 127}},
                      BlendCase{"OwnFunction", 128, {GL_ONE, GL_ONE}, {255, 0, 255}}),
    [](const ::testing::TestParamInfo<BlendCase>& info) { return std::string(info.param.name); });

TEST_F(LayerDrawingTest, AGradientShadesFromTopToBottom)
{
    CCLayerGradient* pLayer = CCLayerGradient::layerWithColor(kOpaqueWhite, kOpaqueBlack);
    // The layer is created without a size and would fill the window; at 100 pixels high, a row
    // number is also a percentage of the fade.
    pLayer->setContentSize(CCSize(100, 100));

    pLayer->visit();

    // Pixel rows sample the corners' 37 and 217 at their centres.
    const int tolerance = 3;
    // Row y expects 37 + 180 * (y + 0.5) / 100: 37.9 for row 0, 127.9 for row 50 and 216.1 for row
    // 99.
    EXPECT_TRUE(pixelNear(50, 0, Rgb{38, 38, 38}, tolerance));
    EXPECT_TRUE(pixelNear(50, 50, Rgb{128, 128, 128}, tolerance));
    EXPECT_TRUE(pixelNear(50, 99, Rgb{216, 216, 216}, tolerance));
    EXPECT_TRUE(pixelNear(0, 99, Rgb{216, 216, 216}, tolerance)) << "the same along a row";
    // Row 100 is the first above the layer, so black here shows that the new content size reached
    // the drawn quad.
    EXPECT_TRUE(pixelNear(50, 100, Rgb{0, 0, 0}));
}

} // namespace
